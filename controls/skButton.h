#pragma once
// The buttons of structure files. Both send their action when the user
// clicks them, with their height and screen origin, so a pop-up menu named
// in the action opens right under the button.
//
// The speed button adds a glyph from the archive, a down state that groups
// and commands drive, separate hints for its two states and a menu chevron.

#include "engine/skControl.h"
#include "engine/skPlacement.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <functional>

class TSkButton : public QPushButton, public TSkControl {
    Q_OBJECT
    // Skins select on it: TSkButton[transparent="false"].
    Q_PROPERTY(bool transparent READ Transparent WRITE SetTransparent)

public:
    static constexpr QLatin1String TypeKeyword{"button"};

    explicit TSkButton(QWidget* parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);
    // A transparent button lets its parent show around what the skin draws.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);

    void ToggleVisible() { setVisible(isHidden()); }

    // The user's click goes here: the engine's click handler, unless a
    // control the button is linked to takes its clicks over.
    std::function<void(QObject* sender)> OnClick;

    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override;

protected:
    // Enter presses the button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TAlignment m_alignment = taCenter;
    bool m_wordWrap = false;
    bool m_transparent = true;
};

// The TSkButton of that name, or null with the miss reported.
TSkButton* GetButton(TSkStract& engine, const QString& name);

class TSkSpeedButton : public QToolButton, public TSkControl {
    Q_OBJECT
    Q_PROPERTY(bool transparent READ Transparent WRITE SetTransparent)

public:
    static constexpr QLatin1String TypeKeyword{"sp_button"};

    explicit TSkSpeedButton(QWidget* parent = nullptr);

    // The down state as commands see it; only Down is drawn.
    bool StickyDown = false;
    QString HintDown;
    QString HintUp;

    // Buttons of one parent with the same group index other than 0 are down
    // one at a time; a click puts a grouped button down and keeps it there.
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index) { m_groupIndex = index; }
    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    // Down, then the sticky state from it (the key "down", "spbutton_down");
    // the hint stays.
    void SetDownSticky(bool down);

    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);

    // The glyph: a Windows bitmap from the archive (or the disk beside it).
    // Bytes that are no bitmap throw EInvalidGraphic and leave the old glyph.
    void LoadGlyph(const QString& name);
    bool ShowGlyph() const { return m_showGlyph; }

    // The chevron shows even without a menu to open.
    bool ShowChevron() const { return m_showChevron; }
    void SetChevronMenu(QMenu* menu);
    QMenu* ChevronMenu() const { return m_chevronMenu; }

    void ToggleVisible() { setVisible(isHidden()); }
    // Decided on the sticky state, not on Down: a group may have put the
    // button down behind the commands' back.
    void ToggleDown();
    // The hint of the present state, when one is given for it.
    void UpdateHint();

    // The user's click goes here; the engine's click handler by default.
    std::function<void(QObject* sender)> OnClick;

    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;

private:
    int m_groupIndex = 0;
    bool m_transparent = true;
    bool m_showGlyph = false;
    bool m_showChevron = false;
    QPointer<QMenu> m_chevronMenu;
    QMenu* m_noMenu = nullptr;
};

// The TSkSpeedButton of that name, or null with the miss reported.
TSkSpeedButton* GetSpeedButton(TSkStract& engine, const QString& name);
// The first speed button whose action's command (before its first "*") is
// name and, when param is not empty, whose arguments (all after that "*")
// are param, Latin case aside; null, silently, when none is.
TSkSpeedButton* FindSpeedButtonByAction(TSkStract& engine, const QString& name,
                                        const QString& param = QString());
