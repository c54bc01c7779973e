/*
 * Translates Qt key codes into one-byte Windows virtual-key codes. The keypad is tried first, then
 * the ranges of letters, digits and function keys by arithmetic, then a table of single keys. The
 * native keysym is used just where Qt's own code is ambiguous: left or right modifiers and the
 * keypad's separator. Nothing is stored between calls, so the result depends on the arguments
 * alone.
 */
#include "platform/qt/qtKeyMap.h"

#include <QtGui/QKeyEvent>

namespace {

// X keysyms of the keys Qt reports without telling the side.
constexpr quint32 XK_SHIFT_L = 0xffe1;
constexpr quint32 XK_SHIFT_R = 0xffe2;
constexpr quint32 XK_CONTROL_L = 0xffe3;
constexpr quint32 XK_CONTROL_R = 0xffe4;
constexpr quint32 XK_ALT_L = 0xffe9;
constexpr quint32 XK_ALT_R = 0xffea;
// The left key needs no constant: a Meta key with another keysym, or with none, counts as the left
// one.
constexpr quint32 XK_SUPER_R = 0xffec;
constexpr quint32 XK_KP_SEPARATOR = 0xffac;

// Digits go to 96 to 105, so keypad 5 gives 96 + 5 = 101. A result of 0 tells virtualKeyFromQt()
// to go on with its main table, which is how Enter on the keypad still becomes 13.
uint8_t keypadKey(int key, quint32 keysym) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<uint8_t>(96 + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
    // Which character the decimal key types depends on the layout, so period and comma are treated
    // alike and the keysym picks between separator (108) and decimal (110).
    case Qt::Key_Comma:
        return keysym == XK_KP_SEPARATOR ? 108 : 110;
    case Qt::Key_Slash:
        return 111;
    default:
        return 0; // navigation keys of the pad without Num Lock are the main ones
    }
}

// `generic` must be 16, 17 or 18, since everything but 16 and 17 is handled as Alt. Keysym 0xffe4
// with 17 matches the right side and gives 163. A keysym of 0 matches neither side and gives
// `generic` back.
uint8_t sided(quint32 keysym, quint32 left, quint32 right, uint8_t generic) {
    if (keysym == left)
        return static_cast<uint8_t>(generic == 16 ? 160 : generic == 17 ? 162 : 164);
    if (keysym == right)
        return static_cast<uint8_t>(generic == 16 ? 161 : generic == 17 ? 163 : 165);
    return generic;
}

} // namespace

uint8_t virtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey) {
    // This has to come before the main ranges because Qt uses the same key value for both places:
    // Key_5 is 101 with the keypad modifier and '5' (53) without it.
    if (modifiers & Qt::KeypadModifier)
        if (const uint8_t code = keypadKey(key, nativeVirtualKey))
            return code;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<uint8_t>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<uint8_t>('0' + (key - Qt::Key_0));
    // Qt numbers the function keys consecutively, so F1 to F24 become 112 to 135; F12 is 112 + 11
    // = 123.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<uint8_t>(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab, though it is the same physical key.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return sided(nativeVirtualKey, XK_SHIFT_L, XK_SHIFT_R, 16);
    case Qt::Key_Control:
        return sided(nativeVirtualKey, XK_CONTROL_L, XK_CONTROL_R, 17);
    case Qt::Key_Alt:
        return sided(nativeVirtualKey, XK_ALT_L, XK_ALT_R, 18);
    // The side is already known here, so the keysym is not consulted and the code equals that of a
    // right Alt.
    case Qt::Key_AltGr:
        return 165; // the right Alt key of layouts that make it AltGr
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Select:
        return 41;
    case Qt::Key_Execute:
        return 43;
    case Qt::Key_Print:
    case Qt::Key_SysReq:
        return 44;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Help:
        return 47;
    case Qt::Key_Super_L:
    case Qt::Key_Meta:
        return nativeVirtualKey == XK_SUPER_R ? 92 : 91;
    case Qt::Key_Super_R:
        return 92;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    // The symbols of the digit row with Shift held are still the digit keys.
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    // The keypad's asterisk has returned 106 before this point, so what arrives is Shift+8. Plus,
    // minus, period, comma and slash below are split from their keypad twins in the same way.
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 222;
    // Callers must take 0 as "no code", for instance for letters outside A to Z.
    default:
        return 0;
    }
}

// The event supplies the keysym that the side tests need: Key_Control with 0xffe3 gives 162.
uint8_t virtualKeyFromEvent(const QKeyEvent& event) {
    return virtualKeyFromQt(event.key(), event.modifiers(), event.nativeVirtualKey());
}
