#pragma once
// The in-memory map: entities with ordered keys, a brush part of up to 32 faces and child
// entities. Every brush is an entity of class "brush"; the document (mapEntity) is the worldspawn.

#include "document/linkedList.h"
#include "document/textureName.h"
#include "geometry/plane.h"
#include "geometry/winding.h"
#include "platform/asciiText.h"
#include "textures/textureArchive.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class brush;
class entity;
class entityClass;
class entityClassList;
class fileBuffer;

// The next entity serial number (see entity::serialNumber).
uint64_t newSerialNumber();

// The identity of an entity: it survives the copy an edit makes of it (see entity::identity).
using entityId = uint64_t;

// At most MAXKEYS - 1 keys per entity added by hand (setTypedKey); a file's keys are all kept.
constexpr int MAXKEYS = 250;
// A brush holds at most this many faces when made or edited in the editor.
constexpr int MAXFACES = 32;
// A brush read from a file keeps up to this many: a face of such a brush has at most 59 edges, and
// the 4 of the square its polygon starts from fit the 64 points of a winding.
constexpr int MAX_FILE_FACES = 60;
// An origin x of this value marks an entity without origin.
constexpr float NO_ORIGIN = 65000.0f;
// An angle of this value marks an entity without angle.
constexpr int16_t NO_ANGLE = 32600;

// The reader's flag word, passed in and returned by every read operation.
namespace readFlags {
constexpr uint32_t noResources = 1;  // do not load the archives / class list the map names
constexpr uint32_t forInsertion = 2; // read for insertion into another map
constexpr uint32_t tooManyFacesShown = 4;
constexpr uint32_t invalidCharShown = 8;
constexpr uint32_t endOfFileShown = 16; // end of file met inside an entity or brush
constexpr uint32_t badPointShown = 32;  // a face point without its brackets
constexpr uint32_t badNumberShown = 64; // a number that is not one, or is out of range
constexpr uint32_t tooDeepShown = 128;  // blocks nested deeper than MAX_NESTING
constexpr uint32_t badAxisShown = 256;  // a Valve 220 texture axis without its brackets
// The map is in a face format this reader does not know (brush primitives, patches, surface
// flags): it was refused with a message and nothing more is read.
constexpr uint32_t unreadableFormat = 512;
} // namespace readFlags

// Blocks nested deeper than this are left out when reading: real maps nest a handful of levels
// (layer, group, entity, brush), and every walk of the tree recurses once per level.
constexpr int MAX_NESTING = 64;

// The texture axes a face written in the Valve 220 form carries explicitly: the texture's s
// direction and its t direction in map space. Its offsets, rotation and scales stay in the face's
// own fields. Kept exactly as read, so a save gives back every alignment.
struct textureAxes {
    dvec3 s{0, 0, 0};
    dvec3 t{0, 0, 0};
    bool operator==(const textureAxes&) const = default;
};

struct face {
    std::array<dvec3, 3> points{}; // the three defining points as read, exactly
    texture* tex = nullptr;        // resolved from the name through the document's archives
    float rotation = 0;
    float xoffset = 0;
    float yoffset = 0;
    float xscale = 1;
    float yscale = 1;
    uint32_t word32 = 0;
    textureName name; // texture name as read (may exceed 15 characters)
    plane pl;         // computed from the points
    // A Valve 220 face's explicit texture axes; none for a face in the classic form.
    std::unique_ptr<textureAxes> axes;
    windingSlot w; // rebuilt by brush building; none until built
    brush* owner = nullptr;
    int displayList = -1;
    uint8_t word8 = 0;
    bool pointsAsRead = false; // the points came from a map file

    // Sets the three points and recomputes the plane: normal = (a - b) x (c - b), normalised.
    void setPoints(const dvec3& a, const dvec3& b, const dvec3& c);
    // Whether the points were read from a file and still define the face's plane: true from
    // reading until an edit gives the face another plane. Such a face is written with its own
    // points, so a map saved unchanged gives the compiler the very planes the mapper wrote.
    bool keepsPointsAsRead() const;
    // A copy owned by `newOwner`: points, plane, texture fields and winding; no render caches.
    std::unique_ptr<face> copyFor(brush* newOwner) const;

    // Faces come from a pool of large blocks (faceStore.cpp): a big map holds hundreds of
    // thousands, and a general-purpose heap spends more on their headers, and on merging freed
    // neighbours when a map is closed, than on the faces themselves.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

class brush {
  public:
    brush();
    brush(const brush&) = delete;
    brush& operator=(const brush&) = delete;

    vec3 mins;
    vec3 maxs;
    std::array<uint8_t, 3> colour{};

    int getNumFaces() const { return static_cast<int>(faces.size()); }
    face* faceAt(int i) const { return faces[static_cast<std::size_t>(i)].get(); }
    const std::vector<std::unique_ptr<face>>& getFaces() const { return faces; }

    // Adds a face with three points; none when the brush already holds `limit` faces.
    face* addFace(const dvec3& a, const dvec3& b, const dvec3& c, int limit = MAXFACES);
    // Appends a face made elsewhere; none (and the face is dropped) when the brush already holds
    // `limit` faces.
    face* appendFace(std::unique_ptr<face> f, int limit = MAXFACES);
    // Takes face i out, later faces move down one place.
    std::unique_ptr<face> takeFaceAt(int i);
    int indexOfFace(const face* f) const;
    void clearFaces();

    // Empty box: 99999 / -99999 on each axis.
    void resetBox();
    void extendBox(const vec3& p);

    // Replaces this brush's faces with copies of `other`'s; box and colour copied too.
    void copyFrom(const brush& other);

    // The entity whose brush part this is.
    entity* getEntity() const { return holder; }

  private:
    friend class entity;
    entity* holder = nullptr;
    std::vector<std::unique_ptr<face>> faces;
};

class entity : public listBase {
  public:
    // An entity of class "brush" with keys "XMPcindralflags" and "classname".
    entity();
    ~entity() override;

    vec3 origin{NO_ORIGIN, 0, 0};
    int16_t angle = NO_ANGLE;
    uint8_t groupState = 1; // 1 normally; 2 while opened as the leading group; 0 for the document
    uint32_t flags = 0;     // the value of "XMPcindralflags"
    int displayList = -1;

    bool hasOrigin() const { return origin[0] != NO_ORIGIN; }
    // A number no other entity of this run has had. Undo records that keep a pointer into the map
    // check it before trusting the pointer: a freed entity's address can be reused by a new one.
    uint64_t serialNumber() const { return serial; }
    // Which entity of the map this is. An edit replaces an entity by a copy that keeps its
    // identity (copyForEdit), so windows and tools that hold an identity find the edited entity;
    // duplicates and pasted copies get identities of their own.
    entityId identity() const { return ident; }

    // The keys with what is derived from them, taken and put back whole: an edit of keys only
    // (a rename, a properties change) is undone by swapping these.
    struct keyState {
        std::vector<std::pair<std::string, std::string>> keys;
        vec3 origin;
        int16_t angle;
        uint32_t flags;
        entityClass* cls;
    };
    keyState takeKeyState() const { return {keys, origin, angle, flags, cls}; }
    void swapKeyState(keyState& other);

    brush& getBrush() { return brushPart; }
    const brush& getBrush() const { return brushPart; }
    int getNumFaces() const { return brushPart.getNumFaces(); }
    linkedList<entity>& getEntityList() { return entitylist; }
    const linkedList<entity>& getEntityList() const { return entitylist; }
    entityClass* getClass() const { return cls; }
    void setClass(entityClass* to);

    // Keys, in insertion order (the order they are written in).
    int numKeys() const { return static_cast<int>(keys.size()); }
    const std::string& keyName(int i) const { return keys[static_cast<std::size_t>(i)].first; }
    const std::string& keyValue(int i) const { return keys[static_cast<std::size_t>(i)].second; }
    // The value of the first key named `name` ignoring case, or none.
    const std::string* getKey(std::string_view name) const;
    // Replaces the key named exactly `name` (it moves to the end) and updates origin, angle,
    // flags or class when the name is one of those keys.
    void setKey(std::string_view name, std::string_view value);
    // Like setKey, but a key named exactly `name` keeps its place in the key order (the writers
    // refresh the worldspawn's keys this way, so saving a saved map gives the same file).
    void setKeyInPlace(std::string_view name, std::string_view value);
    void removeKeyAt(int index);
    // Frees all keys and children and releases the renderer caches.
    void clearKeys();
    void setOrigin(int16_t x, int16_t y, int16_t z);
    void setOriginAxis(int axis, int16_t value);
    void setFlags(uint32_t n);

    // The parent: the entity whose child list holds this one, or none.
    entity* parentEntity() const;

    // Slot 1: appends to the child list (the document hands it to the current layer).
    virtual entity* addChild(std::unique_ptr<entity> child);
    // Slot 2: where new children go.
    virtual entity* childContainer() { return this; }
    // Slot 3: parses the entity body up to its closing brace.
    virtual uint32_t read(fileBuffer& file, const wadList& wads, uint32_t flags);
    // Slot 7: every face's texture by name, then the children's.
    virtual void resolveTextures(const wadList& wads);

    // Deep copy of the entity and its subtree; render caches are not copied. The copies are new
    // entities with identities of their own.
    std::unique_ptr<entity> copy() const;
    // The same copy for an edit: every entity of the copy keeps the identity of its original.
    std::unique_ptr<entity> copyForEdit() const;
    // Unlinks `e` from this subtree (not deleted): it is handed back, none when absent.
    std::unique_ptr<entity> removeFromTree(const entity* e);
    // Where `old` is in this subtree: unlinks it, appends `replacement` to that list, and hands
    // `old` back. None (and `replacement` dropped) when `old` is absent.
    std::unique_ptr<entity> replaceInTree(const entity* old, std::unique_ptr<entity> replacement);
    bool isInSubtree(const entity* e) const;
    // The entity in this subtree whose list holds `e`, or none.
    entity* findParent(const entity* e) const;
    bool subtreeContainsFace(const face* f) const;
    entity* ownerOfFace(const face* f);

    std::size_t countEntities() const;
    std::size_t countBrushes() const;
    std::size_t countLights() const;
    // Depth-first: the first entity after `after` (from the start when none) with `key` = `value`,
    // both ignoring case.
    entity* findByKeyValue(const entity* after, std::string_view key, std::string_view value);
    // Every entity of the subtree gets the class its "classname" names in `list`.
    void resolveClasses(const entityClassList& list);

  protected:
    // The class list a document names for its whole tree; none for other entities.
    virtual const entityClassList* documentClassList() const { return nullptr; }
    // The class list that "classname" is looked up in: the containing document's, else the
    // default list.
    const entityClassList& classListForLookup() const;
    void readKeyPair(fileBuffer& file, std::string_view& name, std::string_view& value);
    // The body reader; `closedByBrace` tells whether it ended at a "}" rather than end of file.
    // `depth` counts the blocks this one is nested in.
    uint32_t readBody(fileBuffer& file, const wadList& wads, uint32_t flags, bool& closedByBrace,
                      int depth = 0);

  private:
    void addKey(std::string_view name, std::string_view value);
    void updateFieldFromKey(std::string_view name, std::string_view value);

    brush brushPart;
    linkedList<entity> entitylist{this};
    std::unique_ptr<entity> copyKeeping(bool keepIdentity) const;

    uint64_t serial = newSerialNumber();
    entityId ident = serial;
    std::vector<std::pair<std::string, std::string>> keys;
    entityClass* cls = nullptr;
};

// Reads consecutive face lines into `b` and builds it. Stops before a double quote or "}".
uint32_t readFaces(brush& b, fileBuffer& file, const wadList& wads, uint32_t flags);
