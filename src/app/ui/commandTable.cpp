/*
 * Keeps the command handlers by id and builds handlers that look up their map, view or tool when
 * the command runs, not when it is registered. They hold the frame by reference, so it must
 * outlive them. Handlers that work on the current tool go through cancelledTool first, which drops
 * an operation under way.
 */
#include "app/ui/commandTable.h"

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/cameraWindow.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "platform/qt/qtKeyMap.h"
#include "platform/userPrompts.h"
#include "tools/toolSet.h"

#include <QtGui/QKeyEvent>

#include <algorithm>

void commandTable::add(uint16_t id, handler h) {
    // The assignment below would silently replace an earlier handler, so a duplicate is caught
    // first.
    CINDRAL_ASSERT_TEXT(handlers.count(id) == 0, "one handler per command id");
    handlers[id] = std::move(h);
}

bool commandTable::run(uint16_t id, bool shift) const {
    const auto it = handlers.find(id);
    if (it == handlers.end())
        return false;
    it->second(shift);
    return true;
}

std::vector<uint16_t> commandTable::ids() const {
    std::vector<uint16_t> out;
    out.reserve(handlers.size());
    for (const auto& [id, h] : handlers)
        out.push_back(id);
    // The hash map has no dependable order; sorting makes the result ascending.
    std::sort(out.begin(), out.end());
    return out;
}

commandTable::handler withMap(mainFrame& frame, std::function<void(mapEntity&, bool)> f) {
    return [&frame, f = std::move(f)](bool shift) {
        if (mapEntity* map = frame.activeMap())
            f(*map, shift);
    };
}

commandTable::handler withView(mainFrame& frame, std::function<void(mapWindow&, bool)> f) {
    return [&frame, f = std::move(f)](bool shift) {
        if (mapWindow* view = frame.activeView())
            f(*view, shift);
    };
}

pressedAccelerator acceleratorOf(const QKeyEvent& key) {
    pressedAccelerator out;
    const Qt::KeyboardModifiers m = key.modifiers();
    if (m & Qt::ShiftModifier)
        out.modifiers |= keyMod::shift;
    if (m & Qt::ControlModifier)
        out.modifiers |= keyMod::control;
    if (m & Qt::AltModifier)
        out.modifiers |= keyMod::alt;
    const QString text = key.text();
    // Only a single ASCII character is passed on: empty or longer text, or an 'é' (233), gives 0.
    const char character = text.size() == 1 && text[0].unicode() < 128 ? text[0].toLatin1() : 0;
    out.id = findAccelerator(virtualKeyFromEvent(key), out.modifiers, character);
    return out;
}

tool* cancelledTool(mainFrame& frame, pos& view) {
    toolSet* tools = frame.getSession().tools();
    tool* current = tools ? tools->current() : nullptr;
    if (current)
        current->cancel(view);
    return current;
}

commandTable::handler onActiveTool(mainFrame& frame, void (tool::*operation)(pos&), bool camera) {
    return [&frame, operation, camera](bool) {
        // Looked up on each run, since the active window changes. Without a view the handler
        // returns before cancelledTool, leaving a drag elsewhere untouched.
        pos* view = frame.activeView() ? &frame.activeView()->view() : nullptr;
        if (!view && camera)
            if (cameraWindow* w = activeCameraWindow(frame))
                view = &w->camera();
        if (!view)
            return;
        if (tool* t = cancelledTool(frame, *view))
            (t->*operation)(*view);
    };
}

// Without a view the tool is neither cancelled nor returned, so a caller that finds current set
// can rely on view being set too.
idleTool idleToolFor(mainFrame& frame, const mapEntity& map) {
    pos* view = frame.viewFor(&map);
    tool* current = view ? cancelledTool(frame, *view) : nullptr;
    if (!current)
        return {};
    return {current, view};
}
