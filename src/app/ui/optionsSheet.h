#pragma once
// The Options sheet (1020, "Options"): five pages over a working copy of the options. Leaving a
// page reads it into the copy (a refused number keeps the sheet on that page), "Undo page" fills
// the page again from the copy, OK reads the page and accepts; the caller then takes the copy
// over (acceptOptions). Cancel or closing drops the copy. Every control carries its id as its
// object name.

#include "app/options.h"
#include "app/optionsForm.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <vector>

class entity;
class entityClassList;
class fileDialogs;
class QListWidget;
class QTabBar;
class QVBoxLayout;

class optionsSheet : public QDialog {
    Q_OBJECT
  public:
    // What the sheet asks of the editor around it.
    struct services {
        fileDialogs* files = nullptr;
        // The classes the "Default entity" popup offers; none: the popup stays shut.
        const entityClassList* classes = nullptr;
        // The entity properties dialog, modal, on an entity of no map (a binding's prototype);
        // none: the bindings page's "Edit" is disabled.
        std::function<void(entity& e, QWidget* parent)> editEntity;
        // The key entry dialog; the sheet's own when none.
        std::function<int(QWidget* parent)> chooseKey;
        std::vector<joystickEntry> joysticks;
    };

    optionsSheet(const options& current, services with, QWidget* parent = nullptr);
    ~optionsSheet() override;

    const options& working() const { return *copy; }
    optionsPage currentPage() const { return shown; }
    // Leaves the current page for `page`: false, after the refusal, when the page cannot be read.
    bool showPage(optionsPage page);
    // "Undo page".
    void undoPage();
    // The current page's controls as the form reads them.
    pageValues pageState() const;

  public slots:
    void accept() override;

  private:
    void buildPage();
    void fillPage();
    bool readPage();
    void setValues(const pageValues& values);
    void connectButtons();
    void browse(int editId, const char* title, const char* filters);
    void refreshBindings(int select);
    QWidget* control(int id) const;

    std::unique_ptr<options> copy;
    services with;
    optionsPage shown = optionsPage::files;
    QTabBar* tabs = nullptr;
    QVBoxLayout* pageArea = nullptr;
    QWidget* page = nullptr;
};
