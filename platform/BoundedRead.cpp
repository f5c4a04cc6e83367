#include "platform/BoundedRead.h"
#include "platform/Strings.h"

#include <QFile>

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

TOpenedFile::TOpenedFile(const QString& path) {
    // Opened without waiting: a FIFO with no writer would hold the open
    // itself. Regular files do not heed the flag when read.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        m_error = SystemError(errno);
        if (fd >= 0) ::close(fd);
        return;
    }
    m_fd = fd;
    m_mode = status.st_mode;
    m_size = status.st_size;
    if (!S_ISREG(status.st_mode)) m_error = QStringLiteral("not a regular file");
}

TOpenedFile::~TOpenedFile() {
    if (m_fd >= 0) ::close(m_fd);
}

bool TOpenedFile::IsRegular() const {
    return IsOpen() && S_ISREG(m_mode);
}

bool TOpenedFile::IsFolder() const {
    return IsOpen() && S_ISDIR(m_mode);
}

bool TOpenedFile::IsExecutable() const {
    return IsOpen() && (m_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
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
    if (!file.IsOpen()) {
        result.Error = file.Error();
        return result;
    }
    if (!file.IsRegular()) {
        result.Outcome = TReadOutcome::NotRegular;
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
