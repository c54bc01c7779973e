#pragma once
// The one path by which a change reaches a document. An `edit` opens an undo step, records what
// it changes (entities replaced by copies, added, deleted, keys changed), and on commit() marks
// the map modified and tells the document's observers once. An edit that ends without commit() (a
// refusal, an error, an exception) leaves the map exactly as it was, with no undo step left.
//
//     edit e(document, "Hollow");
//     for (entity* copy : e.modify(targets)) ...change the copies...
//     e.commit();
//
// Edits do not nest, and an observer may not start one while it is being told of another.

#include "document/documentEvents.h"
#include "document/entity.h"
#include "document/undoTool.h"

#include <memory>
#include <string>
#include <vector>

class mapEntity;

class edit {
  public:
    edit(mapEntity& document, std::string caption = {});
    ~edit();
    edit(const edit&) = delete;
    edit& operator=(const edit&) = delete;

    mapEntity& document() const { return doc; }
    const std::string& caption() const { return name; }

    // The undo step of this edit, begun on first use (the redo data goes then).
    undoTool::stepIndex step();

    // Replaces `e` by a copy that keeps its identity and its place, and answers the copy, which
    // is what the caller changes. An entity already replaced by this edit answers itself; one not
    // in the map answers none. Selection, marked vertices and the current layer follow the copies.
    entity* modify(entity* e);
    std::vector<entity*> modify(const std::vector<entity*>& entities);
    void modifySelection();
    void modifyMarked();

    // Puts `e` into the document (its current layer) and records it.
    entity* add(std::unique_ptr<entity> e);
    // Puts `e` at the end of `parent`'s list and records it.
    entity* addTo(entity& parent, std::unique_ptr<entity> e);
    // `e`, put into the map by the caller during this edit, is new.
    void added(entity* e);
    void addedSelection();

    // Takes the entities out of the map into the undo step (they leave the selection and the
    // marked vertices; a taken current layer is replaced by the first layer).
    void remove(const std::vector<entity*>& entities);
    void remove(entity* e) { remove(std::vector<entity*>{e}); }
    void removeSelection();

    // `e`, a copy or an addition this edit made, is about to be taken out of the tree by the
    // caller (to be wrapped, replaced or dropped): the step no longer puts it in, and observers
    // see the entity it replaced as removed.
    void forget(entity* e);

    // `e` is about to have its keys changed in place (no copy of its subtree is made). Call
    // before changing them; undo swaps the keys back.
    void changeKeys(entity* e);

    // `e` is about to change as a setting of the map rather than as an edit of it (the map's link
    // to its class file, with every class that follows from it): the map is marked modified and
    // the observers are told of `e`, but no undo step holds the change (Ctrl+Z does not flip a
    // setting).
    void changeSetting(entity* e);
    // The same for a setting held by the map itself rather than by an entity (its archive list).
    void changeSetting();

    // An entity this edit replaced or added, or the copy it made in place of `e`.
    entity* current(entity* e) const;

    // Whether anything was recorded.
    bool changed() const {
        return stepBegun || !keyOnly.empty() || !settings.empty() || settingOfMap;
    }

    // Sets the modified flag and tells the observers. An edit that recorded nothing commits
    // quietly (but still tells of a selection or layer change made meanwhile).
    void commit();
    bool committed() const { return done; }

    // What has been recorded so far (tests).
    const documentChange& pending() const { return change; }

  private:
    struct snapshot;
    void abandon();

    mapEntity& doc;
    std::string name;
    std::unique_ptr<snapshot> before;
    documentChange change;
    std::vector<entity*> keyOnly;
    std::vector<entity*> settings;
    bool settingOfMap = false;
    bool stepBegun = false;
    undoTool::stepIndex stepAt = 0;
    bool done = false;
};
