#pragma once
// What the Face Edit dialog edits, without the dialog: the faces it holds (by owner reference and
// face index, resolved before every use, so an edit that replaced the owner or a face that went
// is followed), the texts its fields show, and the changes it makes, each one undo step. Also the
// selection and replacement of faces by texture for the Find and Replace Texture dialogs.

#include "document/entityRef.h"
#include "document/mapEntity.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class entity;
class mapEntity;
class texture;
struct face;

// The five number fields and the name, in the dialog's order of meaning.
struct faceFields {
    std::string name;
    std::string scaleX;
    std::string scaleY;
    std::string shiftX;
    std::string shiftY;
    std::string rotate;
    bool operator==(const faceFields&) const = default;
};

// A face name is at most this many characters (the game's texture name field).
constexpr std::size_t FACE_NAME_LIMIT = 15;

// The texture of `name` in the map's archives: the first archive that has it; the last archive's
// placeholder when none does.
texture* lookupInArchives(const mapEntity& map, const std::string& name);

class faceEditor {
  public:
    explicit faceEditor(mapEntity& map);

    struct held {
        entityRef owner;
        int index = -1;
    };
    // Offers a face. Without `add` the set becomes that face alone; with it the face leaves the
    // set when it is in it, else it joins. Answers whether any face is left.
    bool accept(entity& owner, int index, bool add);
    // The faces that still exist, with their owners; vanished ones are dropped from the set.
    std::vector<std::pair<entity*, face*>> faces();
    bool empty() { return faces().empty(); }
    std::size_t count() { return faces().size(); }
    mapEntity& map() const { return *document; }

    // The fields as the dialog shows them: the first face's values, a field left empty when the
    // faces differ in it. The display is remembered: Apply changes only what differs from it.
    faceFields display();
    const faceFields& shown() const { return lastShown; }
    // "No error" or the first faulty face's fault.
    std::string status();

    // Apply: every field that is not empty and differs from what was shown is written into every
    // face, as one edit. False, with `error` saying which field, when a number is not one (nothing
    // is changed then); false without error when there was nothing to change.
    bool apply(const faceFields& fields, std::string& error);
    // Fit along the one face's axes: the fields it gives (scales, shifts, rotation 0), none with
    // `message` saying why.
    std::optional<faceFields> fit(const faceFields& fields, std::string& message);
    // An arrow key held at a tick: 0 Up, 1 Down, 2 Left, 3 Right. Moves Shift Y or Shift X by 8
    // (each face's own value when the field is empty); answers the fields to show. The ticks of
    // one hold make one undo step together.
    faceFields arrow(int key, const faceFields& fields);
    // The arrow key was released: the next tick starts a step of its own.
    void endHold() { holdKey = -1; }

    // Every face of every selected entity; the faces of the selected entities not in the set now.
    // Answers whether any face is held.
    bool selectAllFaces();
    bool invertSelection();

  private:
    mapEntity* document;
    std::vector<held> set;
    faceFields lastShown;
    // The arrow key held: which, how far it has moved, the fields and display it started from,
    // and the document's change count after its last step.
    documentSubscription following;
    uint64_t changes = 0;
    int holdKey = -1;
    int holdDelta = 0;
    uint64_t holdChanges = 0;
    faceFields holdBase;
    faceFields holdShown;
};

// Find Texture: every entity that uses `tex` is selected (a closed group as a whole), below
// `e`; with `onlyVisible` invisible entities are passed over. Call with the selection cleared.
void selectByTexture(entity& e, mapEntity& map, const texture* tex, bool onlyVisible);
// Texture Replace: every face below each of `roots` (themselves included) that has `from` takes
// `to` (its name too; offsets, scales and rotation stay) and fresh coordinates, as one edit. With
// `onlyVisible` invisible entities are passed over and an invisible closed group ends the walk.
// Answers the number of faces changed.
int replaceTexture(mapEntity& map, const std::vector<entity*>& roots, const texture* from,
                   texture* to, bool onlyVisible);
