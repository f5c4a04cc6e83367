#include "engine/skHotKey.h"

#include "archive/uUtils.h"
#include "platform/SysUtils.h"

#include <QKeyEvent>

namespace {

struct TKeyName {
    const char* Name;
    int Code;
};

// Key names as shortcut texts in the data write them.
constexpr TKeyName KeyNames[] = {
    {"BkSp", 8},  {"Tab", 9},    {"Enter", 13}, {"Esc", 27},  {"Space", 32},
    {"PgUp", 33}, {"PgDn", 34},  {"End", 35},   {"Home", 36}, {"Left", 37},
    {"Up", 38},   {"Right", 39}, {"Down", 40},  {"Ins", 45},  {"Del", 46},
};

constexpr int vkF1 = 112;
constexpr int vkNumpad0 = 96;
constexpr int FunctionKeys = 12;

struct TModifierName {
    const char* Prefix;
    int Flag;
};

constexpr TModifierName ModifierNames[] = {
    {"Shift+", TSkHotKey::scShift},
    {"Ctrl+", TSkHotKey::scCtrl},
    {"Alt+", TSkHotKey::scAlt},
};

struct TQtKey {
    int Key;
    int Code;
};

// Keys whose meaning does not depend on the keyboard layout.
constexpr TQtKey NamedQtKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},   {Qt::Key_Shift, 16},  {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
};

struct TScanCode {
    quint32 ScanCode;
    int Code;
};

// The letter and digit keys of the US layout by their XKB keycode (the
// evdev code + 8), as xcb and Wayland report them: under a Cyrillic layout
// the physical key still gives its Latin code, so hot keys work in any layout.
constexpr TScanCode LetterScanCodes[] = {
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'},
    {18, '9'}, {19, '0'}, {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'},
    {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'}, {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'},
    {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'}, {52, 'Z'}, {53, 'X'}, {54, 'C'},
    {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
};

// Removes a modifier prefix from the front of text; returns its flag or 0.
int TakeModifier(QString& text) {
    for (const TModifierName& m : ModifierNames) {
        const QString prefix = QLatin1String(m.Prefix);
        if (text.size() >= prefix.size() && SameName(text.left(prefix.size()), prefix)) {
            text.remove(0, prefix.size());
            return m.Flag;
        }
    }
    return 0;
}

int KeyNameToCode(const QString& name) {
    for (const TKeyName& k : KeyNames)
        if (SameName(name, QLatin1String(k.Name))) return k.Code;
    for (int i = 1; i <= FunctionKeys; ++i)
        if (SameName(name, QStringLiteral("F%1").arg(i))) return vkF1 + i - 1;
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c.unicode();
    }
    return 0;
}

bool IsLatinLetter(int key) {
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}
bool IsDigit(int key) {
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

} // namespace

void TSkHotKey::AddHotKey(const QString& spec, int page) {
    QString command = spec;
    QString keyText;
    SplitFirst(command, QStringLiteral("*"), keyText);
    m_items.append({page, command, TextToShortCut(keyText)});
}

int TSkHotKey::PageIdOf(int index) const {
    return index >= 0 && index < Count() ? m_items.at(index).PageId : 0;
}

int TSkHotKey::ShortCutOf(int index) const {
    return index >= 0 && index < Count() ? m_items.at(index).ShortCut : 0;
}

QString TSkHotKey::CommandOf(int index) const {
    return index >= 0 && index < Count() ? m_items.at(index).Command : QString();
}

int TSkHotKey::Find(int shortCut, int page) const {
    if (shortCut == 0) return -1;
    for (int i = 0; i < Count(); ++i) {
        const skHotKey::TData& item = m_items.at(i);
        if (item.ShortCut == shortCut && (item.PageId == -1 || item.PageId == page)) return i;
    }
    return -1;
}

int TSkHotKey::TextToShortCut(const QString& text) {
    QString rest = text;
    int modifiers = 0;
    while (const int flag = TakeModifier(rest))
        modifiers |= flag;
    const int key = KeyNameToCode(rest);
    return key == 0 ? 0 : key | modifiers;
}

int TSkHotKey::ShortCutOfKey(int virtualKey, Qt::KeyboardModifiers modifiers) {
    if (virtualKey <= 0) return 0;
    int code = virtualKey;
    if (modifiers & Qt::ShiftModifier) code |= scShift;
    if (modifiers & Qt::ControlModifier) code |= scCtrl;
    if (modifiers & Qt::AltModifier) code |= scAlt;
    return code;
}

int TSkHotKey::VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    for (const TQtKey& k : NamedQtKeys)
        if (k.Key == key) return k.Code;
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + 24) return vkF1 + (key - Qt::Key_F1);
    if (event.modifiers() & Qt::KeypadModifier)
        return IsDigit(key) ? vkNumpad0 + (key - Qt::Key_0) : 0;
    // A Latin letter is taken as the layout gives it, so a Latin layout other
    // than US keeps its own letters; anything else typed on a letter or digit
    // key (Cyrillic, shifted digits) is taken by its physical place.
    if (IsLatinLetter(key)) return key;
    for (const TScanCode& s : LetterScanCodes)
        if (s.ScanCode == event.nativeScanCode()) return s.Code;
    return IsDigit(key) ? key : 0;
}
