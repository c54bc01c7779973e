#pragma once
// The entity properties dialog (1001 "Entity Properties"): name, class, origin, spawnflags,
// difficulty, the editor's display flags and every other key of one entity. Until Apply or OK
// every change lives in the controls; Apply makes the keys the entity's in one undo step that
// records only its keys (a layer of 100,000 brushes is not copied to rename it).
//
// An entity of a map gets a modeless dialog, one per map and entity, that follows the map: it
// refills when the entity changes elsewhere (an undo, another window) and closes when the entity
// leaves the map. An entity that belongs to no map (an entity binding's prototype) is edited in a
// modal dialog that changes it directly.

#include "app/entityForm.h"
#include "document/entityRef.h"
#include "document/mapEntity.h"

#include <QtCore/QPoint>
#include <QtWidgets/QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

class dialogList;
class entityClassList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class entityPropertiesDialog : public QDialog {
    Q_OBJECT
  public:
    // The modeless dialog of `e`, an entity of `map` (the map itself for its worldspawn).
    entityPropertiesDialog(mapEntity& map, entity& e, QWidget* parent = nullptr);
    // The dialog of an entity of no map.
    explicit entityPropertiesDialog(entity& detached, QWidget* parent = nullptr);
    ~entityPropertiesDialog() override;

    // The map (none for an entity of no map) and the entity shown (none once it has gone).
    mapEntity* map() const { return ref.document(); }
    const entityRef& target() const { return ref; }
    entity* shownEntity() const;

    // Everything from the entity, the dialog raised without being activated.
    void fill();
    // Apply: the controls become the entity's keys. False, after a message naming the field, when
    // the controls cannot be applied; the entity is unchanged then.
    bool apply();
    // The controls read into a form.
    const entityForm& form();
    bool isWide() const;

    // The modal helpers the dialog runs; tests put their own answers in.
    std::function<keyRow(const std::string& title, const keyRow& key)> editKey;
    std::function<std::string(const std::string& angle)> pickAngle;
    std::function<std::optional<int>(QPoint where)> pickClass;

  private:
    void build();
    void readControls();
    void showForm();
    void showRows();
    void showClassParts();
    void classTyped();
    void chooseClass();
    void selectRow(int row);
    void rowDoubleClicked(int row);
    void toggleWidth();
    void noOrigin();
    void seeViewpoint();
    void followChange(const documentChange& change);
    const entityClassList& classes() const;
    bool refuse(const std::string& text);

    entityRef ref;
    entity* detached = nullptr;
    documentSubscription events;
    entityForm current;
    bool filling = false;

    QLineEdit* entityName = nullptr;
    QLineEdit* className = nullptr;
    QPushButton* classButton = nullptr;
    std::array<QLineEdit*, 3> origin{};
    std::array<QCheckBox*, 8> spawnflags{};
    std::array<QCheckBox*, 4> difficulty{};
    std::array<QCheckBox*, 5> displayFlags{};
    QListWidget* names = nullptr;
    QListWidget* values = nullptr;
    QPlainTextEdit* description = nullptr;
    QLabel* knownPicture = nullptr;
    QPushButton* moreLess = nullptr;
    QWidget* keysPanel = nullptr;
};

// Opens the dialog of `e` in `map`, or raises the one already open for them. It is registered as
// a window of the map, so closing the map closes it.
entityPropertiesDialog* openEntityProperties(dialogList& dialogs, mapEntity& map, entity& e,
                                             QWidget* parent);
// The Options sheet's binding Edit: the modal dialog on an entity of no map. True when OK
// applied the controls to it.
bool editDetachedEntity(entity& e, QWidget* parent);
