#pragma once
// The window side of the tools in the editor: the keys and buttons Qt knows to be held, the
// pointer shapes and the mouse capture of the view's drawing surface. What belongs to the main
// frame (its menus, tray, options and dialogs) is left to the frame's own host, which derives
// from this one.

#include "tools/toolHost.h"

#include <QtCore/QObject>

#include <memory>

class QWidget;

class qtToolHost : public toolHost {
  public:
    qtToolHost();
    ~qtToolHost() override;

    bool shiftHeld() const override;
    bool controlHeld() const override;
    bool anyButtonHeld() const override;
    void setCursor(pos& view, toolCursor shape) override;
    void capture(pos& view) override;
    void release(pos& view) override;
    // There is no system sound for a move on Linux: nothing is played.
    void playClick() override {}

    // The drawing surface of a view (none for a view without a window).
    static QWidget* surfaceOf(const pos& view);

  private:
    // The modifiers of the input event being handled, as the tool sees them with its mouse.
    class inputWatch;
    std::unique_ptr<inputWatch> watch;
};
