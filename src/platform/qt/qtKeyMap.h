#pragma once
// Qt key events to the Windows virtual-key codes that the settings store and the camera use,
// so key bindings keep their meaning in every saved file.

#include <QtCore/Qt>
#include <cstdint>

class QKeyEvent;

// The code of a Qt key, 0 when it has none. `modifiers` tells keypad keys from the main ones;
// `nativeVirtualKey` (the X keysym on X11 and Wayland) tells a left Shift, Control or Alt from the
// right one: without it they give the generic codes 16, 17 and 18. Punctuation follows the US
// layout's keys: ';' and ':' are 186, '=' 187, ',' 188, '-' 189, '.' 190, '/' 191, '`' 192,
// '[' 219, '\' 220, ']' 221, '\'' 222.
uint8_t virtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey = 0);
uint8_t virtualKeyFromEvent(const QKeyEvent& event);
