#pragma once
// What the 2D views of one editor share: the open views, the current tool with the flag that
// swallows the next button release, and the settings the views draw and act with. The editor
// session owns one and hands it to every view window, so a change of the options (a View menu
// toggle, the Options sheet, the entity bindings) reaches every view. Tests and benchmarks make
// their own; the base answers the default settings.

#include "views/mapDrawing.h"
#include "views/viewList.h"

#include <cstdint>

class entity;
class viewTool;

class viewContext {
  public:
    viewContext() = default;
    virtual ~viewContext() = default;
    viewContext(const viewContext&) = delete;
    viewContext& operator=(const viewContext&) = delete;

    // The open views, most recently activated first.
    viewList& views() { return list; }
    const viewList& views() const { return list; }

    // The current tool (none at start-up and at exit; every caller checks).
    viewTool* currentTool() const { return tool; }
    void setCurrentTool(viewTool* current) { tool = current; }

    // Set by the D-key zoom and by a tool switch made while a button is down; the next button-up
    // in a 2D view then reaches no tool. Cleared by the next button-down, button-up or
    // double-click.
    bool ignoreNextButtonUp() const { return ignoreButtonUp; }
    void setIgnoreNextButtonUp(bool on) { ignoreButtonUp = on; }

    // The options that change what a view draws.
    virtual drawSettings drawing() const { return {}; }
    // "Track mouse focus": the pointer entering a view gives it the keyboard.
    virtual bool trackMouse() const { return false; }
    // The prototype entity a key (a virtual-key code) is bound to, the first binding of that key;
    // none when the key is not bound.
    virtual const entity* boundEntity(uint8_t /*virtualKey*/) const { return nullptr; }

  private:
    viewList list;
    viewTool* tool = nullptr;
    bool ignoreButtonUp = false;
};
