#pragma once
// Finding the files a map or an option names. Quake data often comes from DOS and Windows: names
// with backslashes, drive letters and upper-case file names that the disk holds in another case.

#include <string>
#include <string_view>
#include <vector>

// The name under which `name` can be opened here, or empty. Tried in order: as given; with
// backslashes as slashes; without a drive prefix ("c:"); then with its file name (and each folder
// name) matched ignoring case.
std::string resolveExistingFile(std::string_view name);

// The directory prefixes tried, in order, when a file cannot be opened under its name alone.
class searchPath {
  public:
    static constexpr std::size_t MAX_PREFIXES = 9;
    static constexpr std::size_t MAX_PREFIX_LENGTH = 255;

    // Appends a prefix (a directory ending with "/", or empty); once nine are stored, each further
    // prefix overwrites the ninth. Longer prefixes than 255 characters are refused.
    void addSearchDirectory(std::string_view prefix);
    const std::vector<std::string>& prefixes() const { return list; }
    void clear() { list.clear(); }

    // The first openable name among `name` itself, each prefix + `name`, and each prefix + the
    // bare file name of `name`; empty when none.
    std::string find(std::string_view name) const;

  private:
    std::vector<std::string> list;
};

// The directory part of a path, with its trailing "/" ("" when there is none).
std::string directoryOf(std::string_view path);
// The file name part of a path ("name.ext"), whatever its separators.
std::string_view fileNamePart(std::string_view path);

// A folder setting as a path to open: a leading "~" stands for the user's home folder, so the
// default "~/quake" and settings carried to another machine name the same place for its user.
std::string expandHomeFolder(std::string_view path);
