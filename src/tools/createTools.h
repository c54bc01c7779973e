#pragma once
// The six creation tools: a rectangle dragged in a 2D view becomes a new brush (cuboid, wedge,
// column, pyramid, sphere, hemisphere) two depth-grid steps deep, after which the brush selector
// is current with the new brush selected.

#include "tools/plainTool.h"

#include <string>

// The tray's sides value: below 3 (text that is no number included) gives 3, above 30 (any
// negative number included) gives 30; the corrected value is written back. The field's text is
// read as a signed number and compared without sign.
int sidesSetting(toolHost& host);

class createCube : public plainTool {
  public:
    explicit createCube(toolSet& owner, int picture = toolPicture::createCube);

    void mouseDown(pos& view, int x, int y, int button) override;
    void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) override;
    void mouseUp(pos& view, int x, int y, int button) override;
    void select(pos& view, entity* e, bool toggle) override;
    std::string caption() const override;
    void cancel(pos& view) override;
    toolCursor cursor() const override;
    bool dragsIn(const pos& view) const override;

    int32_t startU = 0;
    int32_t startV = 0;

  protected:
    // The shape: its generator fills the brush from the start s and the size d (which it may
    // change) and answers the status text; false when it refused.
    virtual bool build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status);
    // The face limit of spheres and hemispheres: true when the sides read now are allowed.
    virtual bool sidesAllowed(pos& view);

  private:
    // The end point of the drag: Shift makes a square, then the grid snaps it.
    void endPoint(const pos& view, int x, int y, int32_t& u, int32_t& v) const;

    pos* dragView = nullptr;
};

class createWedge : public createCube {
  public:
    explicit createWedge(toolSet& owner);
    std::string caption() const override;
    toolCursor cursor() const override;

  protected:
    bool build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) override;
};

class createColumn : public createCube {
  public:
    explicit createColumn(toolSet& owner);
    std::string caption() const override;
    toolCursor cursor() const override;

  protected:
    bool build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) override;
};

class createPyramid : public createCube {
  public:
    explicit createPyramid(toolSet& owner);
    std::string caption() const override;
    toolCursor cursor() const override;

  protected:
    bool build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) override;
};

class createSphere : public createCube {
  public:
    explicit createSphere(toolSet& owner);
    std::string caption() const override;
    toolCursor cursor() const override;

  protected:
    bool build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) override;
    bool sidesAllowed(pos& view) override;
};

class createHemisphere : public createCube {
  public:
    explicit createHemisphere(toolSet& owner);
    std::string caption() const override;
    toolCursor cursor() const override;

  protected:
    bool build(brush& b, vec3& s, vec3& d, texture* tex, std::string& status) override;
    bool sidesAllowed(pos& view) override;
};
