#pragma once
// The seam for the shell: opening a document and starting a program. The
// shell never runs a command line: documents open through the desktop,
// programs start with an argument list.

#include <QString>
#include <QStringList>

class TShell {
public:
    virtual ~TShell() = default;
    // Hands the file to the desktop's handler for its kind. It never starts
    // the file as a program, whatever the file is; parameters have no place
    // to go and are dropped.
    virtual bool OpenDocument(const QString& file, const QString& parameters) = 0;
    // Starts a program and leaves it running on its own.
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) = 0;
    // Starts a program and returns once it has ended, however it ends (a
    // crash included); the event loop runs meanwhile. False when it could
    // not be started.
    virtual bool RunAndWait(const QString& program, const QStringList& arguments,
                            const QString& workingFolder) = 0;
    // Ends the event loop of the program with that code; asked before the
    // loop runs, the loop ends as soon as it starts.
    virtual void Exit(int code) = 0;

    static TShell& Current();
    static TShell* Install(TShell* shell);
};
