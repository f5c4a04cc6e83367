#pragma once
// The command record that travels from a control to its engine and on to
// the host: the command text, the height of the control it came from and
// its screen origin (for placing pop-up menus), and the sender.

#include <QPointer>
#include <QString>

class QObject;

struct RHelpAction {
    QString Command;
    int Height = 0;
    int X = 0;
    int Y = 0;
    QPointer<QObject> Sender;
};
