/*
 * Tracks open windows with their maps, to close a map's windows together and to keep listed
 * windows out of MDI arranging. Entries hold QPointers, so a window destroyed elsewhere reads as
 * null, and its destroyed signal then drops the entry.
 */
#include "app/ui/dialogList.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QWidget>

#include <algorithm>

dialogList::~dialogList() {
    // The windows are only disconnected, not deleted: Qt owns them and they may outlive the list.
    for (const entry& e : entries)
        if (e.window)
            disconnect(e.window, nullptr, this, nullptr);
}

void dialogList::add(QWidget* window, mapEntity* map) {
    if (!window)
        return;
    for (entry& e : entries)
        if (e.window == window) {
            // Returning here also avoids connecting destroyed a second time.
            e.map = map;
            return;
        }
    entries.push_back({window, map});
    connect(window, &QObject::destroyed, this, &dialogList::forget);
}

void dialogList::remove(QWidget* window) {
    if (window)
        disconnect(window, nullptr, this, nullptr);
    // Called directly because the signal that would have led here is now disconnected; the window
    // itself stays open.
    forget(window);
}

void dialogList::forget(QObject* window) {
    // Qt clears QPointers before it emits destroyed, so a dying window's entry is found by its
    // null; the address comparison serves remove, whose window is still alive.
    std::erase_if(entries, [window](const entry& e) { return !e.window || e.window == window; });
}

bool dialogList::contains(const QWidget* window) const {
    return std::any_of(entries.begin(), entries.end(),
                       [window](const entry& e) { return e.window && e.window == window; });
}

// None can also mean a registered window without a map; contains tells the two apart.
mapEntity* dialogList::mapOf(const QWidget* window) const {
    for (const entry& e : entries)
        if (e.window && e.window == window)
            return e.map;
    return nullptr;
}

std::vector<QWidget*> dialogList::windows() const {
    std::vector<QWidget*> out;
    for (const entry& e : entries)
        if (e.window)
            out.push_back(e.window);
    return out;
}

std::vector<QWidget*> dialogList::windowsOf(const mapEntity* map) const {
    std::vector<QWidget*> out;
    for (const entry& e : entries)
        if (e.window && e.map == map)
            out.push_back(e.window);
    return out;
}

void dialogList::closeWindowsOf(const mapEntity* map) {
    // Windows that belong to no map are stored with null, so going on would close all of those.
    if (!map)
        return;
    // windowsOf returns a copy, which the loop needs because entries shrinks as windows go.
    for (QWidget* w : windowsOf(map)) {
        // The close request goes to the MDI frame when the window is held by one.
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QPointer<QWidget> target(frame ? static_cast<QWidget*>(frame) : w);
        QPointer<QWidget> window(w);
        // The pointer is tested again because the close request may itself have destroyed the
        // window.
        if (!target->close() && target)
            delete target.data();
        // A window that was only hidden, or whose deletion is deferred, still exists and must be
        // unlisted by hand.
        if (window)
            remove(window);
    }
}

template <class arrange> void dialogList::arrangeAround(QMdiArea& area, arrange&& f) const {
    // Qt arranges every visible child: the dialogs step out while the others are arranged and come
    // back where they were.
    struct held {
        QMdiSubWindow* child;
        QRect geometry;
    };
    std::vector<held> away;
    for (QMdiSubWindow* child : area.subWindowList()) {
        // Skipped so that the loop at the end does not show a window that was hidden before.
        if (!child->isVisible())
            continue;
        if (contains(child) || contains(child->widget())) {
            away.push_back({child, child->geometry()});
            child->hide();
        }
    }
    f(area);
    for (const held& h : away) {
        h.child->show();
        h.child->setGeometry(h.geometry);
    }
}

void dialogList::tile(QMdiArea& area) const {
    arrangeAround(area, [](QMdiArea& a) { a.tileSubWindows(); });
}

void dialogList::cascade(QMdiArea& area) const {
    arrangeAround(area, [](QMdiArea& a) { a.cascadeSubWindows(); });
}
