#pragma once
// The seam for the shell: opening a document and starting a program. The
// shell never runs a command line: documents open through the desktop,
// programs start with an argument list.

#include <QString>
#include <QStringList>

class TShell {
public:
    virtual ~TShell() = default;
    virtual bool OpenDocument(const QString& file, const QString& parameters) = 0;
    // Starts a program and leaves it running on its own.
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) = 0;
    // Ends the event loop of the program with that code.
    virtual void Exit(int code) = 0;

    static TShell& Current();
    static TShell* Install(TShell* shell);
};
