#pragma once
// The command record that travels from a control to its engine and on to
// the host: the command text, the height of the control it came from and
// its screen origin (for placing pop-up menus), the sender, and where the
// command was written.

#include <QPointer>
#include <QString>

class QObject;

// Structure files are the programs' own code; pages, movies and lists are
// content that anyone may have written, so "run" trusts them less.
enum TActionOrigin { aoStructure, aoDocument };

struct RHelpAction {
    QString Command;
    int Height = 0;
    int X = 0;
    int Y = 0;
    QPointer<QObject> Sender;
    TActionOrigin Origin = aoStructure;
};
