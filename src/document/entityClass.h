#pragma once
// Entity classes: how the editor draws an entity, how big it is, its spawnflags, how it is written
// to a .map file, and whether it is a game entity or one of the editor's own organising objects.
// Game classes come from the QUAKED comments of a .qc file; seven special classes are built in.

#include "document/linkedList.h"
#include "geometry/vec3.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class entity;
class fileBuffer;
class mapWriter;

// The kinds the special classes answer (normal classes are kind 1, like embed).
enum class classKind : int {
    brush = 0,
    normal = 1,
    embed = 1,
    layer = 2,
    hidden = 3,
    templateClass = 4,
    templateInstance = 5,
    unknown = 6,
};

class entityClass : public listBase {
  public:
    entityClass() = default;
    ~entityClass() override = default;

    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description; }
    void setName(std::string_view text) { name = text; }
    void setDescription(std::string_view text) { description = text; }
    void addFlagName(std::string_view text) { flagNames.emplace_back(text); }
    const std::vector<std::string>& getFlagNames() const { return flagNames; }

    std::array<float, 3> colour{0, 0, 0};
    std::array<int16_t, 3> mins{-8, -8, -8};
    std::array<int16_t, 3> maxs{8, 8, 8};
    bool hasDefaultFlags = false;
    uint32_t defaultFlags = 0;

    // The 2D drawing pen: the colour, each component times 255 truncated.
    std::array<uint8_t, 3> penColour() const;
    virtual bool hasPen() const { return true; }

    // The name up to its first "_" (the whole name when there is none); "special" for the
    // built-in classes.
    virtual std::string prefix() const;
    virtual bool hasBoundingBox() const { return true; }
    virtual int min(int axis) const { return mins[axis]; }
    virtual int max(int axis) const { return maxs[axis]; }
    // The entity has its own block in a .map file.
    virtual bool isGameEntity() const { return true; }
    virtual bool isSpecial() const { return false; }
    virtual bool isVisible(const entity&) const { return true; }
    // The entity can be selected and edited.
    virtual bool isEnabled(const entity&) const { return true; }
    virtual bool isClosedGroup(const entity& e) const;
    // The entity's box, widened by its children's boxes unless `childrenOnlyWhenClosed` is set
    // and the entity is an open group.
    virtual vec3 boxMins(const entity& e, bool childrenOnlyWhenClosed) const;
    virtual vec3 boxMaxs(const entity& e, bool childrenOnlyWhenClosed) const;
    virtual vec3 brushMins(const entity& e) const;
    virtual vec3 brushMaxs(const entity& e) const;
    virtual classKind kind() const { return classKind::normal; }
    // How an entity of the class comes out in a .map file: what it puts inside the enclosing
    // block (the world's or its game entity's), and the top-level blocks it writes. Defined
    // with the writer (mapWriter.cpp).
    virtual void writeMapInner(const entity& e, mapWriter& out) const;
    virtual void writeMapOuter(const entity& e, mapWriter& out) const;

  protected:
    std::string name;
    std::string description;
    std::vector<std::string> flagNames;
};

// The classes of one .qc file (plus the seven special ones) and the class menu built from them.
class entityClassList : public listBase {
  public:
    // Makes the seven special classes: unknown, brush, embed, hidden, layer, templateInstance,
    // templateClass; "unknown" is the default class.
    entityClassList();
    ~entityClassList() override;

    // Reads a .qc file's QUAKED comments; false when the file cannot be opened.
    bool load(const std::string& fileName);
    // Reads QC text from memory (the fuzzer and tests); `name` is stored as the file name.
    void loadText(std::string_view text, const std::string& name);

    // The first class whose name equals `name` exactly, else the default class.
    entityClass* lookup(std::string_view name) const;
    entityClass* getDefaultClass() const { return defaultClass; }
    const linkedList<entityClass>& getClasses() const { return classes; }
    const std::string& getFileName() const { return fileName; }
    void setFileName(std::string name) { fileName = std::move(name); }
    std::size_t count() const { return classes.count(); }

    // Special classes first in descending name order, then the rest ascending, case-insensitive.
    void sort();

    // The class menu as data: command id 1000 + i picks the class at index i of the list.
    struct menuItem {
        std::string caption;
        int commandId = 0;             // 0 for a submenu
        std::vector<menuItem> submenu; // items of a submenu
    };
    // The popup M holds one submenu S with an empty caption; these are S's items.
    const std::vector<menuItem>& getMenu() const { return menu; }
    void buildMenu();

  private:
    linkedList<entityClass> classes{this};
    entityClass* defaultClass = nullptr;
    std::string fileName;
    std::vector<menuItem> menu;
};

// Reads one QUAKED definition into `cls`, after the "/*QUAKED" that opened it.
void parseQuaked(entityClass& cls, fileBuffer& file);

// The class list used where no document names one: the one the application loaded from its
// options, or a list of the special classes alone until it has.
entityClassList& defaultClassList();
// The entity's class, or the default list's class for unknown entities while it has none (an
// entity made outside a document).
const entityClass& classOf(const entity& e);
void setDefaultClassList(entityClassList* list);

// The first class id of the class menu.
constexpr int CLASS_MENU_FIRST_ID = 1000;
