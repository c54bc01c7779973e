#pragma once
// The tools' window side in the editor: the view-side part of the Qt host, and the frame's share
// (its context and class menus, its commands, the tray's sides field and tool display, the
// options the tools read, the small dialogs they open).

#include "tools/ui/qtToolHost.h"

class mainFrame;

class frameToolHost : public qtToolHost {
  public:
    explicit frameToolHost(mainFrame& frame) : frame(frame) {}

    int popup(pos& view, int x, int y, toolPopup menu) override;
    void command(uint16_t id) override;
    std::string sidesText() const override;
    void setSidesText(const std::string& text) override;
    void toolChanged(int index) override;
    bool smartSelection() const override;
    std::string defaultEntity() const override;
    std::optional<int> askHollowWidth() override;
    int askIllegalVertex(illegalVertexDialog which) override;
    // The properties dialog of the entity, modeless, one per map and entity.
    bool openProperties(mapEntity& map, entity& e) override;
    std::optional<std::string> askPathName() override;
    // With the camera window's drawing context current.
    void onCamera(mapEntity& map, const std::function<void(pos3D&)>& f) override;
    void updateModeMenus() override;

  private:
    mainFrame& frame;
};
