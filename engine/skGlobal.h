#pragma once
// A pop-up menu's item: a QAction that is also a control of the engine, so
// its click reaches the engine's shared handler and sends ActionText.

#include "engine/skControl.h"

#include <QAction>
#include <QString>

class TSkItem : public QAction, public TSkControl {
    Q_OBJECT

public:
    explicit TSkItem(QObject* owner) : QAction(owner) {
        // A checkable action flips its own mark when chosen: put it back.
        connect(this, &QAction::toggled, this, [this](bool on) {
            if (on != m_mark) setChecked(m_mark);
        });
    }

    // A favourite's action part, by which the item is found to be removed.
    QString Favorite;
    // The command the item sends: the control's action.
    QString& ActionText = Action;

    // The check mark; only the structure and commands move it, never a click.
    void SetMark(bool on) {
        m_mark = on;
        if (on) setCheckable(true);
        setChecked(on);
        if (!on) setCheckable(false);
    }

private:
    bool m_mark = false;
};
