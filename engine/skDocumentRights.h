#pragma once
// A document's rights. Structure files are the programs' own code; pages,
// movies and thumbnail lists are content anyone may have written. Whatever a
// document causes acts with a document's rights to its end: the commands it
// sends, the commands those run in turn, the windows built meanwhile and
// everything those windows do later. One table says what each command keyword
// the dispatcher knows may do then.

#include "engine/skAction.h"

#include <QEventLoop>
#include <QString>

#include <span>

enum class TDocumentRight {
    Allowed, // runs as from a structure file
    Limited, // runs, and its handler keeps to what a document may (the note says how)
    Refused, // not run; one line in the log
};

struct TDocumentRule {
    const char* Keyword;
    const char* Owner; // who runs it: the engine, a control, a document, a host window
    TDocumentRight Right;
    const char* Note; // what it may do for a document, or why it may not
};

// Every keyword, in the order of the README's table.
std::span<const TDocumentRule> DocumentRules();
// Null for a keyword the table does not know: a document may not run it.
const TDocumentRule* FindDocumentRule(const QString& keyword);
// Whether a document's command of that keyword runs; says in the log why not.
bool DocumentMayRun(const QString& keyword);

// The origin of the commands running now at this event-loop level: a
// document's while a document's command (or a window acting with a document's
// rights) is being dispatched. A modal loop entered meanwhile runs the events
// of other windows, which keep their own rights, so the origin holds only at
// the level it was set.
TActionOrigin RunningOrigin();

// While it lives, what is dispatched at this event-loop level acts with a
// document's rights when the origin is a document's; a structure's origin
// changes nothing, so it never gives rights back inside a document's command.
class TOriginScope {
public:
    explicit TOriginScope(TActionOrigin origin);
    ~TOriginScope();
    TOriginScope(const TOriginScope&) = delete;
    TOriginScope& operator=(const TOriginScope&) = delete;

private:
    TActionOrigin m_savedOrigin;
    int m_savedLevel;
};

// Runs the events waiting now, as QCoreApplication::processEvents does, with
// other windows keeping their own rights as in a modal loop: a document's
// command that waits here (printing, a pause) lends its rights to no other
// window's click. Every wait inside a command runs events through this.
void RunPendingEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
