#pragma once
// The edit box of structure files. It sends its action when Enter is
// released (the host reads the text itself) and can be restricted to digits.
// Typing and pasting take only what Windows-1251 can hold, as the texts are
// stored in it.

#include "engine/skControl.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

class QValidator;

class TSkEditBox : public QLineEdit, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"edit_box"};

    explicit TSkEditBox(QWidget* parent = nullptr);

    bool NumberOnly() const { return m_numberOnly; }
    // Digits-only mode: typing and pasting take digits 0-9 only, while
    // editing keys (Backspace, Delete, arrows) keep working.
    void SetNumberOnly(bool on);

    // The box whose minimum follows this one, kept only when that box is in
    // digits-only mode now; otherwise the link is cleared.
    void SetMinLink(TSkEditBox* box);
    TSkEditBox* MinLink() const { return m_minLink; }

    // Key release: (virtual-key code, modifiers). The engine hooks its key
    // handler here.
    std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyUp;

    // An edit box is no click sender: its action goes out on Enter only,
    // as written (the host reads the text itself).
    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override;
    QString KeyAction(int key) override;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool m_numberOnly = false;
    QPointer<TSkEditBox> m_minLink;
    QValidator* m_digits;
    QValidator* m_codePage;
};

// The TSkEditBox of that name, or null with the miss reported.
TSkEditBox* GetEditBox(TSkStract& engine, const QString& name);
