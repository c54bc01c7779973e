// The texture windows' commands: the texture browser (Ctrl+T raises the map's browser, with
// Shift a new one opens) and the Wad Manager, and what the browsers ask of the frame.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/commandTable.h"
#include "app/ui/mainFrame.h"
#include "textures/ui/browserHost.h"
#include "textures/ui/multiwadsDialog.h"
#include "textures/ui/textureBrowser.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>

namespace {

// A child of the frame created after its MDI area, so it outlives every browser in it.
class frameBrowserHost : public QObject, public browserHost {
  public:
    explicit frameBrowserHost(mainFrame& frame) : QObject(&frame), frame(frame) {}

    fileDialogs& files() override { return frame.files(); }
    bool captionsShown() const override {
        return frame.getSession().getOptions().noTextureCaptions == 0;
    }
    void favouritesChanged(wadFile& archive) override {
        frame.getSession().getResources().saveFavourites(archive);
    }
    void openMultiwads(mapEntity& map) override {
        multiwadsDialog dialog(map, frame.getSession().getResources(), frame.files(), &frame);
        frame.dialogs().add(&dialog, &map);
        dialog.exec();
    }
    void ignoreNextButtonUp() override {
        frame.getSession().viewState().setIgnoreNextButtonUp(true);
    }

  private:
    mainFrame& frame;
};

void openTextureBrowser(mainFrame& frame, browserHost& host, mapEntity& map, bool alwaysNew) {
    if (!alwaysNew) {
        const std::vector<textureBrowser*> open = browsersOf(&map);
        if (!open.empty()) {
            auto* window = qobject_cast<QMdiSubWindow*>(open.front()->window());
            if (window) {
                window->showNormal();
                frame.mdi()->setActiveSubWindow(window);
            }
            return;
        }
    }
    auto* browser = new textureBrowser(host);
    QMdiSubWindow* window = frame.mdi()->addSubWindow(browser);
    window->setAttribute(Qt::WA_DeleteOnClose);
    browser->attach(&map);
    window->show();
    // Where the MDI area puts a new window, moved and shrunk as far as needed to show all of
    // it: the buttons are along the bottom edge.
    const QRect area = frame.mdi()->viewport()->rect();
    window->resize(window->sizeHint().expandedTo(QSize(720, 560)).boundedTo(area.size()));
    window->move(std::clamp(window->x(), 0, std::max(0, area.width() - window->width())),
                 std::clamp(window->y(), 0, std::max(0, area.height() - window->height())));
    frame.mdi()->setActiveSubWindow(window);
}

} // namespace

void addTextureCommands(mainFrame& frame, commandTable& table) {
    auto* host = new frameBrowserHost(frame);
    table.add(cmd::textureBrowser, withMap(frame, [&frame, host](mapEntity& map, bool shift) {
                  openTextureBrowser(frame, *host, map, shift);
              }));
    table.add(cmd::wadManager,
              withMap(frame, [host](mapEntity& map, bool) { host->openMultiwads(map); }));
}
