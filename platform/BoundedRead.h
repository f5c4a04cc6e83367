#pragma once
// The one read of a disk file that outside data names (pages, style sheets,
// pictures, lists, charts, skins, movies). Only a regular file is read, and
// only a regular file is opened: a FIFO blocks its reader, a device may never
// end, and opening some devices acts. It is read in pieces and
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

// A disk file opened as ReadBoundedFile opens it, for the few pieces a check
// reads of it (a program's headers, the head the opener's kind is told by).
// The name is looked at first, and only a regular file is opened: opening a
// FIFO or a device may block or act. All it says comes from that look and
// the one file then opened, never from another look at the name, which may
// name another file by then.
class TOpenedFile {
public:
    explicit TOpenedFile(const QString& path);
    ~TOpenedFile();
    TOpenedFile(const TOpenedFile&) = delete;
    TOpenedFile& operator=(const TOpenedFile&) = delete;

    // The name stands for something, open or not.
    bool Exists() const { return m_found; }
    // A regular file, and open.
    bool IsRegular() const { return m_fd >= 0; }
    // A folder, never opened.
    bool IsFolder() const;
    // A regular file with some execute permission: someone may run it.
    bool IsExecutable() const;
    // Why it is not open.
    const QString& Error() const { return m_error; }
    // At most bytes (a small count) from offset of a regular file: fewer
    // where the file ends, none when the read fails.
    QByteArray ReadAt(qint64 offset, qint64 bytes) const;
    // A name that opens this very file again for as long as this stays
    // open, whatever takes its name meanwhile: for readers that open by name
    // themselves. Its own name where /proc is not there; empty when it is not
    // open.
    QString ReopenName() const;

private:
    friend TBoundedRead ReadBoundedFile(const QString&, const TReadLimit&);

    QString m_path;
    int m_fd = -1;
    bool m_found = false;
    unsigned m_mode = 0;
    qint64 m_size = 0;
    QString m_error;
};

// For bytes read some other way, such as an archive entry, the same cut:
// bytes holding more than the limit are cut as it says, and the log line is
// said (none when the limit names no kind).
void SayPastLimit(const QString& name, const TReadLimit& limit);
void CutPastLimit(QByteArray& bytes, const TReadLimit& limit);
