/*
 * Checks the hot-key table. TextToShortCut turns key texts into numeric shortcut codes, and
 * AddHotKey stores each entry's page, code and command. Find picks the entry for a code and page,
 * while VirtualKeyOf and ShortCutOfKey turn a Qt key press into the same kind of code, so a
 * pressed key can be compared with a configured one. Modifier flags are OR-ed onto the key code,
 * and a code of 0 stands for text the parser could not read.
 */
#include "engine/skHotKey.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Short aliases for the modifier flags, which the expectations below OR onto key codes.
constexpr int Shift = TSkHotKey::scShift;
constexpr int Ctrl = TSkHotKey::scCtrl;
constexpr int Alt = TSkHotKey::scAlt;

// Modifiers may come in any order and any Latin case, and key names must be the exact short forms
// (Esc, not Escape). Letters and digits give their upper-case ASCII code. Anything else yields 0,
// including a trailing space, the wrong separator, F13 or a non-Latin letter.
TEST(TSkHotKey, TextToShortCutReadsWindowsShortcutCodes) {
    const struct {
        const char* Text;
        int Code;
    } cases[] = {
        {"F1", 112},
        {"F12", 123},
        {"Ctrl+F2", Ctrl | 113},
        {"Shift+Alt+Q", Shift | Alt | 81},
        {"Alt+Shift+Q", Shift | Alt | 81},
        {"Ctrl+Alt+Shift+Del", Ctrl | Alt | Shift | 46},
        {"ctrl+a", Ctrl | 65},
        {"Esc", 27},
        {"Enter", 13},
        {"Space", 32},
        {"BkSp", 8},
        {"Tab", 9},
        {"PgUp", 33},
        {"PgDn", 34},
        {"End", 35},
        {"Home", 36},
        {"Left", 37},
        {"Up", 38},
        {"Right", 39},
        {"Down", 40},
        {"Ins", 45},
        {"Del", 46},
        {"Z", 90},
        {"7", 55},
        // Texts the platform cannot read.
        {"", 0},
        {"Ctrl+", 0},
        {"Escape", 0},
        {"F13", 0},
        {"F2 ", 0},
        {"AB", 0},
        {"Ctrl-F2", 0},
        {"Ctrl+Я", 0},
    };
    // The streamed text names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(TSkHotKey::TextToShortCut(QString::fromUtf8(c.Text)), c.Code) << c.Text;
}

// Only the first star splits, so later stars and the "//" chain stay in the command. Text without
// a star becomes all key with an empty command, and a leading star leaves an empty key text, code
// 0.
TEST(TSkHotKey, AddHotKeySplitsAtTheFirstStar) {
    TSkHotKey keys;
    keys.AddHotKey(QStringLiteral("F2*label*title*x//form_close*1"), 3);
    keys.AddHotKey(QStringLiteral("Ctrl+S"), -1);
    keys.AddHotKey(QStringLiteral("*orphan"), 0);

    ASSERT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys.PageIdOf(0), 3);
    EXPECT_EQ(keys.ShortCutOf(0), 113);
    EXPECT_EQ(keys.CommandOf(0), QStringLiteral("label*title*x//form_close*1"));
    EXPECT_EQ(keys.PageIdOf(1), -1);
    EXPECT_EQ(keys.ShortCutOf(1), Ctrl | 'S');
    EXPECT_EQ(keys.CommandOf(1), QString());
    EXPECT_EQ(keys.ShortCutOf(2), 0);
    EXPECT_EQ(keys.CommandOf(2), QStringLiteral("orphan"));

    // Indexes past the end or below zero read as 0 and an empty string rather than failing.
    for (int index : {3, 100, -1}) {
        EXPECT_EQ(keys.PageIdOf(index), 0);
        EXPECT_EQ(keys.ShortCutOf(index), 0);
        EXPECT_EQ(keys.CommandOf(index), QString());
    }
}

// The entries in order are: 0 on page 1, 1 on page 0, 2 on every page (-1), 3 on page 0 again, and
// 4 with an unreadable key. Page 0 finds 1, the earlier of its two entries, ahead of the
// every-page entry 2. Page 2 has no entry of its own and falls back to 2, and page -1 matches only
// the -1 entry.
TEST(TSkHotKey, FindTakesTheFirstEntryOfThePageOrOfEveryPage) {
    TSkHotKey keys;
    keys.AddHotKey(QStringLiteral("F2*one"), 1);
    keys.AddHotKey(QStringLiteral("F2*zero"), 0);
    keys.AddHotKey(QStringLiteral("F2*every"), -1);
    keys.AddHotKey(QStringLiteral("F2*zero again"), 0);
    keys.AddHotKey(QStringLiteral("Nonsense*never"), -1);

    const int f2 = TSkHotKey::TextToShortCut(QStringLiteral("F2"));
    EXPECT_EQ(keys.Find(f2, 0), 1);
    EXPECT_EQ(keys.Find(f2, 1), 0);
    EXPECT_EQ(keys.Find(f2, 2), 2);
    EXPECT_EQ(keys.Find(f2, -1), 2);
    EXPECT_EQ(keys.Find(Ctrl | 113, 0), -1);
    EXPECT_EQ(keys.Find(0, -1), -1); // an unreadable key text never matches
}

// Without a scan code, a non-Latin letter or a shifted symbol gives 0; with one (24 for the Q key,
// 10 for the 1 key here) the physical key is found. A typed Latin letter wins over the scan code,
// the keypad modifier changes a digit's code, and keypad Enter and Backtab give the Return and Tab
// codes.
TEST(TSkHotKey, KeyPressesBecomeVirtualKeys) {
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        quint32 ScanCode;
        int VirtualKey;
    } cases[] = {
        {Qt::Key_Q, Qt::NoModifier, 0, 81},
        {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, 24, 81},
        // Russian layout: the physical Q key types "й".
        {0x0439, Qt::NoModifier, 24, 81},
        {0x0439, Qt::NoModifier, 0, 0},
        // Shift+1 types "!"; the key is still 1.
        {Qt::Key_Exclam, Qt::ShiftModifier, 10, 49},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, 0},
        // A Latin layout other than US: the letter typed counts.
        {Qt::Key_A, Qt::NoModifier, 24, 65},
        {Qt::Key_7, Qt::NoModifier, 0, 55},
        {Qt::Key_5, Qt::KeypadModifier, 0, 101},
        {Qt::Key_F5, Qt::NoModifier, 71, 116},
        {Qt::Key_Escape, Qt::NoModifier, 9, 27},
        {Qt::Key_Return, Qt::NoModifier, 0, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, 13},
        {Qt::Key_PageDown, Qt::NoModifier, 0, 34},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, 9},
    };
    for (const auto& c : cases) {
        // The native key and native modifiers are 0, so only the Qt key, the modifiers and the
        // scan code can decide the result.
        const QKeyEvent event(QEvent::KeyPress, c.Key, c.Modifiers, c.ScanCode, 0, 0);
        EXPECT_EQ(TSkHotKey::VirtualKeyOf(event), c.VirtualKey) << std::hex << c.Key;
    }
}

// Keypad and Meta are dropped, and a zero key stays 0 whatever is held. The last check masks a
// parsed code with 0xFF to get the bare key back, so the code rebuilt from a press equals the text
// written in the other modifier order.
TEST(TSkHotKey, ShortCutOfKeyCountsShiftCtrlAndAltOnly) {
    EXPECT_EQ(TSkHotKey::ShortCutOfKey(81, Qt::ControlModifier | Qt::AltModifier), Ctrl | Alt | 81);
    EXPECT_EQ(
        TSkHotKey::ShortCutOfKey(113, Qt::ShiftModifier | Qt::KeypadModifier | Qt::MetaModifier),
        Shift | 113);
    EXPECT_EQ(TSkHotKey::ShortCutOfKey(0, Qt::ControlModifier), 0);
    EXPECT_EQ(
        TSkHotKey::ShortCutOfKey(TSkHotKey::TextToShortCut(QStringLiteral("Ctrl+Alt+E")) & 0xFF,
                                 Qt::ControlModifier | Qt::AltModifier),
        TSkHotKey::TextToShortCut(QStringLiteral("Alt+Ctrl+E")));
}

} // namespace
