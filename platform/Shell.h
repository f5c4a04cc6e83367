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

// Why the desktop opener may not be given that file; empty when it may.
// The opener picks a handler by the file's content, so the content decides
// here too: only document kinds go (text, pages, PDF, pictures, sound,
// video, office documents, movies, folders), never anything that runs.
QString DocumentRefusal(const QString& file);
// The file a name stands for, resolved once (links, "." and ".." followed);
// empty when there is none. What is judged and what is used is this path.
QString ResolvedFile(const QString& file);
// A file that runs as a program: a regular file, executable, and not a
// shared library by what its ELF headers say (a script is a program). A
// file that is malformed or cut short is none. Judged by one look at the
// name, and one open of a regular file only.
bool IsProgramFile(const QString& file);
// Hands the resolved file to the desktop opener when DocumentRefusal allows
// it; otherwise one log line, prefixed with who asked, and false.
bool OpenDocumentFile(const QString& file, const QString& parameters, const char* asker);
// Why a web or mail address may not go to the desktop; empty when it may.
// A mail link goes only when, decoded, it is one or more addresses (in its
// path or its fields to, cc and bcc) and the fields to, cc, bcc, subject
// and body, with no line break but in the body: other fields attach files
// and mail them out, and a line break would start another header.
QString AddressRefusal(const QString& address);
// Hands the address to the desktop when AddressRefusal allows it; otherwise
// one log line and false. A web address goes as written; a mail link is
// made anew of its checked parts, each percent-encoded but its unreserved
// characters (and an address list's "@" and ","), so the mail program reads
// exactly what was checked.
bool OpenAddress(const QString& address, const char* asker);
