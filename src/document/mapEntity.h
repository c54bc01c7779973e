#pragma once
// The document: the worldspawn entity of a map, with its archives, class list, selection, undo
// store, file name, current layer and view flags.

#include "document/entity.h"
#include "document/entityArray.h"
#include "document/undoTool.h"

#include <memory>
#include <optional>
#include <string>

class pos3D;
class resourceProvider;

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
    const wadList& getWads() const { return wads; }

    entityClassList* getClassList() const { return classList; }
    void setClassList(entityClassList* list) { classList = list; }

    entity* getCurrentLayer() const { return currentLayer; }
    void setCurrentLayer(entity* layer) { currentLayer = layer; }

    bool isModified() const { return (viewFlags & viewFlag::modified) != 0; }
    void setModified() { viewFlags |= viewFlag::modified; }
    void clearModified() { viewFlags &= static_cast<uint8_t>(~viewFlag::modified); }

    const std::string& getFileName() const { return fileName; }
    void setFileName(std::string name) { fileName = std::move(name); }

    // The selection accessors.
    entityArray& getSelection() { return selection; }
    std::size_t selectionCount() const { return selection.num(); }
    entity* selectionItem(std::size_t n) const { return n < selection.num() ? selection.at(n) : nullptr; }
    void selectOnly(entity* e) {
        selection.clear();
        selection.add(e);
    }

    undoTool& getUndo() { return *undo; }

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
    uint32_t finishWorldspawn(fileBuffer& file, uint32_t flags);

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
