/*
 * Fills a place in the tool list with a tool that answers its caption and the vertex question from
 * what the constructor stored. The events and commands overridden here have empty bodies, so they
 * change nothing; mouseMove is not among them and stays as the base class has it.
 */
#include "tools/laterTool.h"

// Inside the parentheses name and vertices are the parameters, which hide the members.
laterTool::laterTool(toolSet& owner, int picture, std::string name, bool vertices)
    : tool(owner, picture), name(std::move(name)), vertices(vertices) {}

std::string laterTool::caption() const {
    return name;
}

bool laterTool::worksOnVertices() const {
    return vertices;
}

void laterTool::mouseDown(pos&, int, int, int) {}
void laterTool::mouseUp(pos&, int, int, int) {}
void laterTool::doubleClick(pos&, int, int, int) {}
void laterTool::viewActivated(pos&) {}
void laterTool::select(pos&, entity*, bool) {}
void laterTool::cancel(pos&) {}
void laterTool::drawSelection(pos&, drawContext&) {}
void laterTool::insertPrimitive(pos&, int, int) {}
void laterTool::deleteSelection(pos&) {}
void laterTool::group(pos&) {}
void laterTool::ungroup(pos&) {}
void laterTool::undrawSelection(pos&, entity*, bool) {}
void laterTool::copy(pos&) {}
void laterTool::paste(pos&) {}
void laterTool::cut(pos&) {}
void laterTool::selectNone(pos&) {}
void laterTool::csgSubtract(pos&) {}
void laterTool::csgIntersect(pos&) {}
void laterTool::hollow(pos&) {}
void laterTool::classChosen(pos&, int) {}
