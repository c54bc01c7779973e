#pragma once
// The state of the Multiwads dialog: the names of a map's archives as the user edits them, and
// what "Ok" does with them.

#include <cstddef>
#include <string>
#include <vector>

class mapEntity;
class resourceProvider;

class wadManager {
  public:
    // The file names of the map's archives, in order.
    explicit wadManager(const mapEntity& map);

    const std::vector<std::string>& names() const { return list; }

    // "Add...": appends the archive at `path`; refused ("This map already contains this wad!")
    // when the list names an archive that loading would take for the same one (same file name
    // and extension ignoring case, whatever the folder).
    bool add(const std::string& path);
    // "Remove": the entry goes (nothing for an index beyond the list).
    void remove(std::size_t index);

    // "Ok": refused ("Each map much have at least one wad!") with an empty list, and the map is
    // unchanged. Otherwise the map's archive list becomes the archives loaded by these names in
    // order, its faces are resolved against it and it is modified.
    bool apply(mapEntity& map, resourceProvider& resources) const;

  private:
    std::vector<std::string> list;
};
