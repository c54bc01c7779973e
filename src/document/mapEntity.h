#pragma once
// The document: the worldspawn entity of a map, with its archives, class list, selection, undo
// store, file name, current layer and view flags.

#include "document/documentEvents.h"
#include "document/entity.h"
#include "document/entityArray.h"
#include "document/entityRef.h"
#include "document/undoTool.h"
#include "platform/notifier.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class edit;
class pos3D;
class resourceProvider;

using documentObserver = std::function<void(const documentChange&)>;
using documentSubscription = notifier<const documentChange&>::subscription;

namespace viewFlag {
constexpr uint8_t grid = 1;
constexpr uint8_t snap = 2;
constexpr uint8_t snapAngles = 4;
constexpr uint8_t modified = 8;
} // namespace viewFlag

struct markedVertex {
    vec3 p{0, 0, 0};
    entity* owner = nullptr;
};

class mapEntity : public entity {
  public:
    // A new document using `classes`, with its first layer "layer1" current.
    explicit mapEntity(entityClassList* classes);
    ~mapEntity() override;

    // Hands the child to the current layer.
    entity* addChild(std::unique_ptr<entity> child) override;
    entity* childContainer() override;

    // The incremental reader: reads up to 50 worldspawn-level entities per call; the load is
    // finished when entitiesRead is 0 after a call. `defaultWad` is put first in the WAD list;
    // archives and the class list the map names are loaded through `resources`.
    // A map in a format the reader does not know ends the load, after its message, with
    // readFlags::unreadableFormat in the answer.
    uint32_t readStep(fileBuffer& file, textureArchive* defaultWad, uint32_t flags,
                      resourceProvider& resources);

    // The "wad" value the map was read with, while its archive list is still the one that value
    // gave; none once the list changed (or for a map that named none). The writers write it back
    // as read: archives not found on this machine must not rename the map's own.
    const std::string* wadValueAsRead() const;

    void addWad(textureArchive* archive);
    void removeWad(textureArchive* archive);
    bool containsWad(const textureArchive* archive) const;
    void clearWads() { wads.clear(); }
    // Replaces the list; the faces keep their textures until they are resolved again.
    void setWads(wadList list) { wads = std::move(list); }
    const wadList& getWads() const { return wads; }

    entityClassList* getClassList() const { return classList; }
    void setClassList(entityClassList* list) { classList = list; }

    entity* getCurrentLayer() const { return currentLayer; }
    void setCurrentLayer(entity* layer) { currentLayer = layer; }

    bool isModified() const { return (viewFlags & viewFlag::modified) != 0; }
    // Outside an edit, a change of the flag is announced (the title's marker follows it); an edit
    // sets it on commit.
    void setModified();
    void clearModified();

    const std::string& getFileName() const { return fileName; }
    void setFileName(std::string name) { fileName = std::move(name); }

    // The selection accessors.
    entityArray& getSelection() { return selection; }
    std::size_t selectionCount() const { return selection.num(); }
    entity* selectionItem(std::size_t n) const {
        return n < selection.num() ? selection.at(n) : nullptr;
    }
    void selectOnly(entity* e) {
        selection.clear();
        selection.add(e);
    }

    undoTool& getUndo() { return *undo; }

    // ---- events (edit.cpp) ----
    // The observer is told of every completed step until the subscription goes. It may not
    // start an edit while being told.
    [[nodiscard]] documentSubscription subscribe(documentObserver observer);
    bool notifying() const { return events.notifying(); }
    // Tells the observers of a change made outside an edit: a click that selects, a layer made
    // current. Edits, undo and redo announce themselves.
    void announce(const documentChange& change);
    void selectionChanged();
    // Makes `layer` the current layer and tells the observers when that changes it (the tray,
    // the layer windows). setCurrentLayer is the quiet setter the edits use.
    void chooseCurrentLayer(entity* layer);
    // Tells the observers that the document is closing; once, and at the latest when it is
    // destroyed.
    void announceClosing();
    edit* activeEdit() const { return openEdit; }

    // ---- entity references (edit.cpp) ----
    // The entity of the map with this identity, or none.
    entity* findEntity(entityId id);
    entityRef refTo(const entity* e) { return entityRef(*this, e); }
    const std::shared_ptr<documentAnchor>& anchorForRefs() const { return anchor; }
    // The tree was changed other than through an edit (reading, tests): the index of identities
    // is rebuilt when next asked.
    void invalidateIndex() { indexDirty = true; }
    // Whether every identity in the map resolves to the entity that has it (tests).
    bool indexIsExact();
    // Follows a completed step in the index of identities.
    void followInIndex(const documentChange& change);

    // Undoable editing (undoRecording.cpp). Each call begins a step of the undo store, which
    // clears the redo data, and marks the map modified.
    //
    // Replaces `e` in the tree by a deep copy (at the end of e's list) and keeps `e` in the step;
    // answers the copy, which is what the caller edits. None when `e` is not in the map.
    entity* prepareModify(entity* e);
    // The same for every selected entity; each copy takes its entity's place in the selection.
    undoTool::stepIndex prepareModifySelection();
    // The same for every entity that owns marked vertices; the vertex records follow the copies.
    undoTool::stepIndex prepareModifyMarked();
    // `e`, in the map, was put there by the edit. The record and delete calls begin no step when
    // none of their entities is in the map.
    void recordAddition(entity* e);
    void recordAdditionOfSelection();
    // Takes the entities out of the tree into the step; they and their subtrees leave the
    // selection and the marked vertices.
    void recordDeletion(entity* e);
    void recordDeletions(const std::vector<entity*>& entities);
    void recordDeletionOfSelection();
    // The undo store's undo and redo on this document; false when there was nothing to do.
    bool undoStep();
    bool redoStep();

    uint16_t entitiesRead = 0;
    uint8_t viewFlags = viewFlag::grid | viewFlag::snap | viewFlag::snapAngles;
    std::vector<markedVertex> markedVertices;
    pos3D* camera = nullptr;

  protected:
    const entityClassList* documentClassList() const override { return classList; }

  private:
    friend class edit;
    uint32_t finishWorldspawn(fileBuffer& file, uint32_t flags);
    bool replayStep(bool undoing);
    void rebuildIndex();
    void notifyObservers(const documentChange& change);

    notifier<const documentChange&> events;
    std::unordered_map<entityId, entity*> index;
    bool indexDirty = true;
    bool closingAnnounced = false;
    edit* openEdit = nullptr;
    std::shared_ptr<documentAnchor> anchor = std::make_shared<documentAnchor>(documentAnchor{this});

    entityArray selection;
    wadList wads;
    wadList wadsAsRead;
    std::optional<std::string> wadKeyAsRead;
    entityClassList* classList;
    std::unique_ptr<undoTool> undo;
    std::string fileName = "unnamed.map";
    entity* currentLayer = nullptr;
};

// Makes a layer entity with the standard keys ("XMPstate" "0", colour 0.8 0.1 0.1).
std::unique_ptr<entity> makeLayer(std::string_view name);
