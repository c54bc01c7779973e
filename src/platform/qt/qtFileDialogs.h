#pragma once
// The editor's file dialogs: Qt's own dialog (never the desktop's), whose filters match file
// names in any case, so E1M1.MAP shows under "Quake Maps (*.map)".

#include "platform/fileDialogs.h"

#include <QtCore/QStringList>

class QWidget;

class qtFileDialogs : public fileDialogs {
  public:
    // The dialogs open over `parent` (none: over the active window).
    explicit qtFileDialogs(QWidget* parent = nullptr) : parent(parent) {}
    std::optional<std::string> openFile(const fileDialogRequest& request) override;
    std::optional<std::string> saveFile(const fileDialogRequest& request) override;

  private:
    std::optional<std::string> run(const fileDialogRequest& request, bool save);
    QWidget* parent;
};

// Qt's filter texts for a filter string: "Name (*.a *.b)", the patterns in the brackets whatever
// the name said ("All Maps|*.map;*.xmp|" gives "All Maps (*.map *.xmp)").
QStringList qtNameFilters(std::string_view filters);
