#pragma once
// The rubber-band selectors: a drag from an empty spot (or one of the Modes commands) draws a band;
// at the button-up what it catches is selected and the tool that handed over becomes current
// again.

#include "tools/picking.h"
#include "tools/plainTool.h"

class partialSelector : public plainTool {
  public:
    partialSelector(toolSet& owner, int picture = toolPicture::areaSelector);

    void mouseDown(pos& view, int x, int y, int button) override;
    void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) override;
    void mouseUp(pos& view, int x, int y, int button) override;
    std::string caption() const override;
    void cancel(pos& view) override;
    void selectNone(pos& view) override;
    toolCursor cursor() const override;
    bool dragsIn(const pos& view) const override;

  protected:
    // What the band collects.
    virtual bandRule rule() const;
    // Whether Shift adds point entities.
    virtual bool shiftAddsPoints() const;
    // The band was released: what it caught is selected (without Control the selection is
    // cleared first).
    virtual void bandReleased(pos& view, const band& area);

  private:
    void restorePrevious(pos& view);

    pos* dragView = nullptr;
    int32_t startU = 0;
    int32_t startV = 0;
};

class fullSelector : public partialSelector {
  public:
    explicit fullSelector(toolSet& owner);
    std::string caption() const override;

  protected:
    bandRule rule() const override;
};

class multiHandleSelector : public partialSelector {
  public:
    explicit multiHandleSelector(toolSet& owner);
    std::string caption() const override;
    bool showsHandles() const override;

  protected:
    bandRule rule() const override;
};

class entityFullSelector : public partialSelector {
  public:
    explicit entityFullSelector(toolSet& owner);
    std::string caption() const override;
    bool showsEntityDetails(const pos& view) const override;
    std::optional<pen> entityBoxPen() const override;

  protected:
    bandRule rule() const override;
    bool shiftAddsPoints() const override;
};

// The touch-up tool's band: it marks the corners of the selected brushes that lie in it (without
// Control the marks before go; the selected brushes stay selected).
class multiVerticeSelector : public partialSelector {
  public:
    explicit multiVerticeSelector(toolSet& owner);
    std::string caption() const override;
    bool worksOnVertices() const override;

  protected:
    void bandReleased(pos& view, const band& area) override;
};
