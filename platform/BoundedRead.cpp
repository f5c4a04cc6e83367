#include "platform/BoundedRead.h"
#include "platform/Strings.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

// A piece of a read: small beside the limits, large enough that a real file
// takes few calls.
constexpr std::size_t ReadChunk = 64 * 1024;

QString SystemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

void SayPastLimit(const QString& path, const TReadLimit& limit) {
    if (!limit.What) return;
    qWarning("%s: \"%s\" is longer than %lld bytes: %s", limit.What,
             qUtf8Printable(EscapedForLog(path)), qlonglong(limit.Bytes),
             limit.Past == TPastLimit::Refuse ? "not read" : "only its first bytes are read");
}

void CutPastLimit(QByteArray& bytes, const TReadLimit& limit) {
    const qsizetype size = qsizetype(std::max<qint64>(0, limit.Bytes));
    if (bytes.size() <= size) return;
    qsizetype keep = size;
    // The byte past the limit tells whether the cut fell on a line break.
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    if (limit.Past == TPastLimit::CutAtLine && size > 0 && !isBreak(bytes.at(size))) {
        qsizetype at = size - 1;
        while (at >= 0 && !isBreak(bytes.at(at)))
            --at;
        // One line longer than the limit keeps its start.
        if (at >= 0) keep = at + 1;
    }
    if (limit.Past == TPastLimit::Refuse) keep = 0;
    bytes.resize(keep);
    bytes.squeeze();
}

TOpenedFile::TOpenedFile(const QString& path) : m_path(path) {
    // Looked at before it is opened: opening a device acts (a tape rewinds, a
    // serial line raises its control lines) even when nothing is read. A path
    // descriptor looks without opening, following links as an open would.
    const QByteArray name = QFile::encodeName(path);
    const int look = ::open(name.constData(), O_PATH | O_CLOEXEC);
    struct stat looked {};
    if (look < 0 || ::fstat(look, &looked) != 0) {
        m_error = SystemError(errno);
        if (look >= 0) ::close(look);
        return;
    }
    m_found = true;
    m_mode = looked.st_mode;
    m_size = looked.st_size;
    if (!S_ISREG(looked.st_mode)) {
        ::close(look);
        m_error = QStringLiteral("not a regular file");
        return;
    }
    // Opened through what was looked at, so the name standing for another
    // file by now reaches nothing else; by the name only where /proc is not
    // there, and then the two must be one file. Without waiting: a FIFO in
    // its place would hold the open.
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(("/proc/self/fd/" + QByteArray::number(look)).constData(), flags);
    if (fd < 0 && errno == ENOENT) fd = ::open(name.constData(), flags);
    const int openError = errno;
    ::close(look);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0) {
        m_error = SystemError(fd < 0 ? openError : errno);
        if (fd >= 0) ::close(fd);
        return;
    }
    if (opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino ||
        !S_ISREG(opened.st_mode)) {
        ::close(fd);
        m_error = QStringLiteral("another file took its name while it was opened");
        return;
    }
    m_fd = fd;
    m_mode = opened.st_mode;
    m_size = opened.st_size;
}

TOpenedFile::~TOpenedFile() {
    if (m_fd >= 0) ::close(m_fd);
}

QString TOpenedFile::ReopenName() const {
    if (m_fd < 0) return QString();
    const QString proc = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    return QFileInfo::exists(proc) ? proc : m_path;
}

bool TOpenedFile::IsFolder() const {
    return m_found && S_ISDIR(m_mode);
}

bool TOpenedFile::IsExecutable() const {
    return IsRegular() && (m_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

QByteArray TOpenedFile::ReadAt(qint64 offset, qint64 bytes) const {
    if (!IsRegular() || offset < 0 || bytes <= 0) return {};
    QByteArray out(qsizetype(bytes), Qt::Uninitialized);
    qint64 have = 0;
    while (have < bytes) {
        const ssize_t got =
            ::pread(m_fd, out.data() + have, std::size_t(bytes - have), off_t(offset + have));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {};
        if (got == 0) break;
        have += got;
    }
    out.resize(qsizetype(have));
    return out;
}

TBoundedRead ReadBoundedFile(const QString& path, const TReadLimit& limit) {
    TBoundedRead result;
    const TOpenedFile file(path);
    if (!file.IsRegular()) {
        if (file.Exists()) result.Outcome = TReadOutcome::NotRegular;
        result.Error = file.Error();
        return result;
    }

    // One byte past the limit tells a file that goes on. The size stat gives
    // only sets the first room: it may be 0 for a file without end.
    const qint64 wanted = std::max<qint64>(0, limit.Bytes) + 1;
    QByteArray& bytes = result.Bytes;
    bytes.reserve(qsizetype(std::clamp<qint64>(file.m_size + 1, 1, wanted)));
    // Every read asks for a whole piece: some files under /proc take reads
    // only of whole records (/proc/self/pagemap: 8 bytes).
    std::array<char, ReadChunk> piece;
    qint64 have = 0;
    while (have < wanted) {
        const ssize_t got = ::read(file.m_fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.Error = SystemError(errno);
            bytes.clear();
            return result;
        }
        if (got == 0) break;
        const qint64 kept = std::min<qint64>(got, wanted - have);
        // The room doubles, but never past the limit and its one byte.
        if (bytes.capacity() < have + kept)
            bytes.reserve(qsizetype(std::min(wanted, std::max<qint64>(2 * have, have + kept))));
        bytes.append(piece.data(), qsizetype(kept));
        have += kept;
    }
    bytes.resize(qsizetype(have));
    result.Seen = std::max<qint64>(have, file.m_size);

    if (have <= limit.Bytes) {
        result.Outcome = TReadOutcome::Whole;
        return result;
    }
    SayPastLimit(path, limit);
    CutPastLimit(bytes, limit);
    result.Outcome = limit.Past == TPastLimit::Refuse ? TReadOutcome::Refused : TReadOutcome::Cut;
    return result;
}
