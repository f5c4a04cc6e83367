#pragma once
// A pop-up menu's item: a QAction that is also a control of the engine, so
// its click reaches the engine's shared handler and sends ActionText.

#include "engine/skControl.h"

#include <QAction>
#include <QString>

class TSkItem : public QAction, public TSkControl {
    Q_OBJECT

public:
    explicit TSkItem(QObject* owner) : QAction(owner) {}

    // A favourite's action part, by which the item is found to be removed.
    QString Favorite;
    // The command the item sends: the control's action.
    QString& ActionText = Action;
};
