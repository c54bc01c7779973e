/*
 * Checks two translations to Windows virtual key numbers. virtualKeyFromQt is run over a table of
 * plain values: key, modifiers and native keysym. virtualKeyFromEvent is then given whole
 * QKeyEvents, which shows that the same three values are picked out of an event. The numbers
 * expected from the events follow the same rules as the table.
 */
#include "platform/qt/qtKeyMap.h"

#include <QtGui/QKeyEvent>
#include <gtest/gtest.h>

namespace {

// One row of the table: the three inputs and the number expected. A keysym of 0 stands for an
// event without a native symbol, and a code of 0 is the answer for a key that gets no number.
struct keyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 keysym;
    int code;
};

// Several rows repeat a Qt key to show what else decides the result. Qt::Key_Shift gives 160 with
// keysym 0xffe1, 161 with 0xffe2 and the side-neutral 16 with keysym 0. Qt::Key_Plus gives 107
// from the pad but 187 with Shift.
TEST(qtKeyMap, givesTheWindowsVirtualKeyNumbers) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Qt reports a pad digit with the same key code as the top row, so this modifier alone
    // separates 96 from 48 for Qt::Key_0.
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    const keyCase cases[] = {
        {Qt::Key_A, none, 0, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 0, 90},
        {Qt::Key_0, none, 0, 48},
        {Qt::Key_9, none, 0, 57},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, 49}, // Shift+1 is still the 1 key
        {Qt::Key_ParenRight, Qt::ShiftModifier, 0, 48},
        {Qt::Key_Left, none, 0, 37},
        {Qt::Key_Up, none, 0, 38},
        {Qt::Key_Right, none, 0, 39},
        {Qt::Key_Down, none, 0, 40},
        {Qt::Key_Home, none, 0, 36},
        {Qt::Key_End, none, 0, 35},
        {Qt::Key_PageUp, none, 0, 33},
        {Qt::Key_Insert, none, 0, 45},
        {Qt::Key_Delete, none, 0, 46},
        {Qt::Key_Escape, none, 0, 27},
        {Qt::Key_Return, none, 0, 13},
        {Qt::Key_Enter, pad, 0, 13},
        {Qt::Key_Space, none, 0, 32},
        {Qt::Key_Tab, none, 0, 9},
        {Qt::Key_Backspace, none, 0, 8},
        {Qt::Key_F1, none, 0, 112},
        {Qt::Key_F12, none, 0, 123},
        {Qt::Key_F24, none, 0, 135},
        {Qt::Key_0, pad, 0, 96},
        {Qt::Key_9, pad, 0, 105},
        {Qt::Key_Asterisk, pad, 0, 106},
        {Qt::Key_Plus, pad, 0, 107},
        {Qt::Key_Minus, pad, 0, 109},
        {Qt::Key_Period, pad, 0, 110},
        {Qt::Key_Comma, pad, 0xffac, 108},
        {Qt::Key_Slash, pad, 0, 111},
        {Qt::Key_Home, pad, 0, 36}, // the pad without Num Lock
        {Qt::Key_Shift, none, 0xffe1, 160},
        {Qt::Key_Shift, none, 0xffe2, 161},
        {Qt::Key_Shift, none, 0, 16},
        {Qt::Key_Control, none, 0xffe3, 162},
        {Qt::Key_Control, none, 0xffe4, 163},
        {Qt::Key_Control, none, 0, 17},
        {Qt::Key_Alt, none, 0xffe9, 164},
        {Qt::Key_Alt, none, 0xffea, 165},
        {Qt::Key_Alt, none, 0, 18},
        {Qt::Key_AltGr, none, 0xfe03, 165},
        {Qt::Key_CapsLock, none, 0, 20},
        {Qt::Key_NumLock, none, 0, 144},
        {Qt::Key_Pause, none, 0, 19},
        {Qt::Key_Print, none, 0, 44},
        {Qt::Key_Menu, none, 0, 93},
        {Qt::Key_Super_L, none, 0, 91},
        {Qt::Key_Super_R, none, 0, 92},
        {Qt::Key_Semicolon, none, 0, 186},
        {Qt::Key_Colon, Qt::ShiftModifier, 0, 186},
        {Qt::Key_Equal, none, 0, 187},
        {Qt::Key_Plus, Qt::ShiftModifier, 0, 187},
        {Qt::Key_Comma, none, 0, 188},
        {Qt::Key_Minus, none, 0, 189},
        {Qt::Key_Period, none, 0, 190},
        {Qt::Key_Slash, none, 0, 191},
        {Qt::Key_QuoteLeft, none, 0, 192},
        {Qt::Key_AsciiTilde, Qt::ShiftModifier, 0, 192},
        {Qt::Key_BracketLeft, none, 0, 219},
        {Qt::Key_Backslash, none, 0, 220},
        {Qt::Key_BracketRight, none, 0, 221},
        {Qt::Key_Apostrophe, none, 0, 222},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, 0, 222},
        {Qt::Key_unknown, none, 0, 0},
        {Qt::Key_VolumeUp, none, 0, 0},
    };
    // EXPECT lets the remaining rows run after a mismatch. std::hex stays in force, so the keysym
    // is printed in hex too; modifiers are not printed, so two rows with the same key and keysym
    // are told apart by the expected code.
    for (const keyCase& c : cases)
        EXPECT_EQ(virtualKeyFromQt(c.key, c.modifiers, c.keysym), c.code)
            << "Qt key 0x" << std::hex << c.key << " keysym 0x" << c.keysym;
}

TEST(qtKeyMap, readsKeyEvents) {
    // This longer constructor takes the native scan code, virtual key and modifiers. The 0xffe2 in
    // the virtual key place is what turns the neutral 16 into 161.
    const QKeyEvent rightShift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 62, 0xffe2, 0);
    EXPECT_EQ(virtualKeyFromEvent(rightShift), 161);
    // The short constructor leaves the native codes at 0, so the pad modifier has to be enough: 96
    // + 7 = 103.
    const QKeyEvent padSeven(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, "7");
    EXPECT_EQ(virtualKeyFromEvent(padSeven), 103);
    const QKeyEvent semicolon(QEvent::KeyPress, Qt::Key_Semicolon, Qt::NoModifier, ";");
    EXPECT_EQ(virtualKeyFromEvent(semicolon), 186);
}

} // namespace
