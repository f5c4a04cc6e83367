#pragma once
// The one read of a disk file that outside data names (pages, style sheets,
// pictures, lists, charts, skins, movies). Only a regular file is read: a
// FIFO blocks its reader and a device may never end, so the file is opened
// without waiting and judged by what was opened. It is read in pieces and
// never past the caller's limit, whatever its size says: files under /proc
// say 0 and may never end. A file past its limit is said once in the log.

#include <QByteArray>
#include <QString>

// What a file past its limit gives.
enum class TPastLimit {
    Cut,       // its first Bytes (a movie: what it declares lies before)
    CutAtLine, // its first Bytes less the line the cut broke (lists and charts are cut anyway)
    Refuse,    // nothing (a cut page, sheet or picture would be broken)
};

struct TReadLimit {
    qint64 Bytes;
    TPastLimit Past;
    // Names the kind of file in the log line ("chart", "style sheet"); null
    // when the caller says the refusal in its own words.
    const char* What;
};

enum class TReadOutcome { Whole, Cut, Refused, NotRegular, Failed };

struct TBoundedRead {
    TReadOutcome Outcome = TReadOutcome::Failed;
    QByteArray Bytes; // the whole file, or its first limit bytes when Cut
    // Bytes known to be in the file; past the limit, more than the limit.
    qint64 Seen = 0;
    QString Error; // why nothing was read (NotRegular, Failed)
    bool Read() const { return Outcome == TReadOutcome::Whole || Outcome == TReadOutcome::Cut; }
};

TBoundedRead ReadBoundedFile(const QString& path, const TReadLimit& limit);

// For bytes read some other way, such as an archive entry, the same cut:
// bytes holding more than the limit are cut as it says, and the log line is
// said (none when the limit names no kind).
void SayPastLimit(const QString& name, const TReadLimit& limit);
void CutPastLimit(QByteArray& bytes, const TReadLimit& limit);
