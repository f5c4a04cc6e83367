#pragma once
// The hot keys of a form: key texts ("Ctrl+F2", "Shift+Alt+Q", "Esc") with
// the command each one runs, kept in the order they were added. Shortcut
// codes are Windows shortcut values: the virtual-key code plus $2000
// for Shift, $4000 for Ctrl and $8000 for Alt; 0 means "unreadable" and
// never matches a key press.

#include <QList>
#include <QString>
#include <Qt>

class QKeyEvent;

namespace skHotKey {

// One hot key (a record of its own, not the archive's directory entry).
struct TData {
    int PageId = -1; // notebook page that owns it; -1 = every page
    QString Command;
    int ShortCut = 0;
};

} // namespace skHotKey

class TSkHotKey {
public:
    static constexpr int scShift = 0x2000;
    static constexpr int scCtrl = 0x4000;
    static constexpr int scAlt = 0x8000;
    // Virtual-key codes the forms test for themselves.
    static constexpr int vkEscape = 27;
    static constexpr int vkE = 69;
    static constexpr int vkQ = 81;

    // spec = key text "*" command; the command is everything after the first
    // "*" (it may hold "*" itself). A spec without "*" is all key text.
    void AddHotKey(const QString& spec, int page);

    int Count() const { return int(m_items.size()); }
    // Past the end: 0, 0 and an empty command.
    int PageIdOf(int index) const;
    int ShortCutOf(int index) const;
    QString CommandOf(int index) const;

    // Index of the first entry, in the order added, with that code on page -1
    // or on page; -1 when none. Code 0 never matches.
    int Find(int shortCut, int page) const;

    // Key text -> shortcut code; 0 when the text cannot be read.
    static int TextToShortCut(const QString& text);
    // The code of a key (virtual-key code) pressed with these modifiers.
    static int ShortCutOfKey(int virtualKey, Qt::KeyboardModifiers modifiers);
    // The virtual-key code of a key event, 0 for keys without one. Letters
    // and digits come from the physical key where the platform reports it,
    // so the codes do not change with a Cyrillic layout.
    static int VirtualKeyOf(const QKeyEvent& event);

private:
    QList<skHotKey::TData> m_items;
};
