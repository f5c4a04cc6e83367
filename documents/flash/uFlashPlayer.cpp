#include "documents/flash/uFlashPlayer.h"

#include "platform/BoundedRead.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "platform/Win1251.h"

#include <QPointer>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr qsizetype HeaderSize = 8; // signature, version, file length
constexpr int TagEnd = 0;
constexpr int TagShowFrame = 1;
constexpr int TagDoAction = 12;
constexpr quint8 ActionEnd = 0x00;
constexpr quint8 ActionGetUrl = 0x83;
const QByteArray FsCommandPrefix = QByteArrayLiteral("fscommand:");

// Reads little-endian values and bits off a byte range; every read past the
// end fails instead of reading on.
class TReader {
public:
    TReader(const QByteArray& bytes, qsizetype begin, qsizetype end)
        : m_bytes(bytes), m_pos(begin), m_end(end) {}

    qsizetype Pos() const { return m_pos; }
    qsizetype Left() const { return m_end - m_pos; }

    std::optional<quint32> Unsigned(int size) {
        if (Left() < size) return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value |= quint32(quint8(m_bytes.at(m_pos + i))) << (8 * i);
        m_pos += size;
        return value;
    }

    bool Skip(qsizetype size) {
        if (size < 0 || Left() < size) return false;
        m_pos += size;
        return true;
    }

    // A zero-ended string; nullopt when no zero comes before the end.
    std::optional<QByteArray> CString() {
        for (qsizetype i = m_pos; i < m_end; ++i) {
            if (m_bytes.at(i) != '\0') continue;
            QByteArray text = m_bytes.mid(m_pos, i - m_pos);
            m_pos = i + 1;
            return text;
        }
        return std::nullopt;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos;
    qsizetype m_end;
};

// The frame rectangle: 5 bits of field size, then four signed fields of
// that size (twips), padded to a whole byte.
std::optional<QSize> ReadRect(const QByteArray& bytes, qsizetype& pos, qsizetype end) {
    if (pos >= end) return std::nullopt;
    const int bits = quint8(bytes.at(pos)) >> 3;
    const qsizetype size = (5 + 4 * bits + 7) / 8;
    if (end - pos < size) return std::nullopt;
    qsizetype bitPos = 5;
    const auto field = [&] {
        qint64 value = 0;
        for (int i = 0; i < bits; ++i, ++bitPos) {
            const quint8 byte = quint8(bytes.at(pos + bitPos / 8));
            value = (value << 1) | ((byte >> (7 - bitPos % 8)) & 1);
        }
        if (bits > 0 && (value >> (bits - 1)) & 1) value -= qint64(1) << bits;
        return value;
    };
    const qint64 xMin = field(), xMax = field(), yMin = field(), yMax = field();
    pos += size;
    return QSize(int(std::clamp<qint64>((xMax - xMin) / 20, 0, INT_MAX)),
                 int(std::clamp<qint64>((yMax - yMin) / 20, 0, INT_MAX)));
}

// The zlib stream inflated to exactly size bytes; nullopt when it ends
// short of them or is damaged. No more than one byte beyond is inflated,
// and memory grows with what the stream really holds, not with its claim.
std::optional<QByteArray> InflateBody(const QByteArray& packed, qsizetype size) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData())) + HeaderSize;
    stream.avail_in = uInt(packed.size() - HeaderSize);
    QByteArray out;
    std::array<char, 16384> chunk;
    int status = Z_OK;
    while (out.size() < size && status == Z_OK) {
        const qsizetype want = std::min<qsizetype>(qsizetype(chunk.size()), size - out.size());
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = uInt(want);
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk.data(), want - qsizetype(stream.avail_out));
    }
    // Filled: the stream must go on or end whole (its checksum read); a
    // stream cut right after the body is as short as one cut inside it.
    if (out.size() == size && status == Z_OK) {
        char next;
        stream.next_out = reinterpret_cast<Bytef*>(&next);
        stream.avail_out = 1;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_OK && stream.avail_out == 0) status = Z_STREAM_END;
    }
    inflateEnd(&stream);
    if (out.size() < size || status != Z_STREAM_END) return std::nullopt;
    return out;
}

// The FSCommand calls of one DoAction tag's body, added to the frame's calls
// up to the limits (the rest counted in the movie); false when it is damaged.
bool ReadActions(TReader actions, TFlashMovie& movie, int& kept, QList<TFlashCommand>& into) {
    const int version = movie.Version;
    const auto text = [version](const QByteArray& bytes) {
        // Movies before version 6 keep their strings in the system's code page.
        return version >= 6 ? QString::fromUtf8(bytes) : Win1251::Decode(bytes);
    };
    while (actions.Left() > 0) {
        const quint8 code = quint8(*actions.Unsigned(1));
        if (code == ActionEnd) return true;
        if (code < 0x80) continue; // no payload
        const std::optional<quint32> length = actions.Unsigned(2);
        if (!length || actions.Left() < qsizetype(*length)) return false;
        if (code != ActionGetUrl) {
            actions.Skip(*length);
            continue;
        }
        const qsizetype next = actions.Pos() + *length;
        const std::optional<QByteArray> url = actions.CString();
        const std::optional<QByteArray> target = url ? actions.CString() : std::nullopt;
        if (!target || actions.Pos() > next) return false;
        actions.Skip(next - actions.Pos());
        if (url->size() < FsCommandPrefix.size() ||
            qstrnicmp(url->constData(), FsCommandPrefix.constData(), FsCommandPrefix.size()) != 0)
            continue;
        // The rest is still read: damage anywhere refuses the movie.
        if (into.size() >= FlashMovieLimits::MaxFrameCommands ||
            kept >= FlashMovieLimits::MaxMovieCommands) {
            ++movie.DroppedCommands;
            continue;
        }
        into.append({text(url->mid(FsCommandPrefix.size())), text(*target)});
        ++kept;
    }
    return true;
}

// Reads the movie's body after the header; false when it is damaged.
bool ReadBody(const QByteArray& body, TFlashMovie& movie) {
    qsizetype pos = 0;
    const std::optional<QSize> frameSize = ReadRect(body, pos, body.size());
    if (!frameSize) return false;
    TReader reader(body, pos, body.size());
    const std::optional<quint32> rate = reader.Unsigned(2);
    const std::optional<quint32> count = reader.Unsigned(2);
    if (!count) return false;
    movie.FrameSize = *frameSize;
    movie.Rate = quint16(*rate);

    int frame = 0;
    int kept = 0;
    while (reader.Left() > 0) {
        const std::optional<quint32> head = reader.Unsigned(2);
        if (!head) return false;
        const int code = int(*head >> 6);
        quint32 length = *head & 0x3F;
        if (length == 0x3F) {
            const std::optional<quint32> longLength = reader.Unsigned(4);
            if (!longLength) return false;
            length = *longLength;
        }
        if (reader.Left() < qint64(length)) return false;
        if (code == TagEnd) break;
        if (code == TagShowFrame) {
            ++frame;
        } else if (code == TagDoAction && frame < int(*count)) {
            QList<TFlashCommand> commands = movie.Commands.value(frame);
            if (!ReadActions(TReader(body, reader.Pos(), reader.Pos() + length), movie, kept,
                             commands))
                return false;
            if (!commands.isEmpty()) movie.Commands[frame] = std::move(commands);
        }
        reader.Skip(length);
    }
    movie.FrameCount = int(*count);
    return true;
}

} // namespace

double TFlashMovie::FramesPerSecond() const {
    return Rate == 0 ? FlashMovieLimits::DefaultRate : Rate / 256.0;
}

TFlashMovie ReadFlashMovie(const QByteArray& bytes) {
    TFlashMovie movie;
    if (bytes.size() < HeaderSize) return movie;
    const QByteArray signature = bytes.left(3);
    if (signature != "FWS" && signature != "CWS") return movie;
    movie.Compressed = signature == "CWS";
    movie.Version = quint8(bytes.at(3));
    const quint32 declared = *TReader(bytes, 4, HeaderSize).Unsigned(4);
    if (declared < HeaderSize || declared > FlashMovieLimits::MaxMovieSize) return movie;
    const qsizetype bodySize = qsizetype(declared) - HeaderSize;

    QByteArray body;
    if (movie.Compressed) {
        std::optional<QByteArray> inflated = InflateBody(bytes, bodySize);
        if (!inflated) return movie;
        body = std::move(*inflated);
    } else {
        if (bytes.size() < qsizetype(declared)) return movie;
        body = bytes.mid(HeaderSize, bodySize);
    }
    TFlashMovie read = movie;
    if (!ReadBody(body, read)) return movie;
    return read;
}

TFlashPlayer::TFlashPlayer(QObject* parent) : QObject(parent), m_timer(this) {
    connect(&m_timer, &QTimer::timeout, this, [this] { Guarded([this] { Advance(); }); });
}

bool TFlashPlayer::LoadMovie(const QString& file) {
    // A movie declares its length, never past the limit: the bytes after it
    // are never looked at, so a longer file is cut there.
    TBoundedRead read =
        ReadBoundedFile(file, {FlashMovieLimits::MaxMovieSize, TPastLimit::Cut, "flash movie"});
    LoadMovieBytes(read.Bytes, file);
    return read.Read();
}

void TFlashPlayer::LoadMovieBytes(const QByteArray& bytes, const QString& name) {
    Stop();
    m_movie = ReadFlashMovie(bytes);
    if (m_movie.DroppedCommands > 0)
        qWarning("Flash: \"%s\": %d frame commands past %d a frame or %d a movie dropped",
                 qUtf8Printable(EscapedForLog(name)), m_movie.DroppedCommands,
                 FlashMovieLimits::MaxFrameCommands, FlashMovieLimits::MaxMovieCommands);
    m_frame = 0;
    m_entered = false;
    m_second.invalidate();
    m_sentThisSecond = 0;
    m_heldBack = 0;
    m_name = name;
    m_timer.setInterval(Interval());
}

int TFlashPlayer::Interval() const {
    return std::max(1, int(std::lround(1000.0 / m_movie.FramesPerSecond())));
}

void TFlashPlayer::Play() {
    if (TotalFrames() == 0) return;
    m_playing = true;
    m_timer.start();
    if (!m_entered) EnterFrame(m_frame);
}

void TFlashPlayer::Stop() {
    m_playing = false;
    m_timer.stop();
}

void TFlashPlayer::GotoFrame(int frame) {
    if (TotalFrames() == 0) return;
    EnterFrame(std::clamp(frame, 0, TotalFrames() - 1));
}

void TFlashPlayer::Advance() {
    if (!m_playing || TotalFrames() == 0) return;
    if (m_frame + 1 < TotalFrames()) {
        EnterFrame(m_frame + 1);
    } else if (m_loop) {
        EnterFrame(0);
    } else {
        Stop();
    }
}

void TFlashPlayer::EnterFrame(int frame) {
    m_frame = frame;
    m_entered = true;
    const auto found = m_movie.Commands.constFind(frame);
    if (found == m_movie.Commands.cend()) return;
    // A command may free this player (its control closed with the form).
    const QList<TFlashCommand> commands = *found;
    const QPointer<TFlashPlayer> self = this;
    for (const TFlashCommand& command : commands) {
        if (!self) return;
        if (!m_second.isValid() || m_second.elapsed() >= 1000) {
            m_second.start();
            m_sentThisSecond = 0;
        }
        if (m_sentThisSecond >= FlashMovieLimits::MaxCommandsPerSecond) {
            if (m_heldBack++ == 0)
                qWarning("Flash: \"%s\": frame commands past %d a second not sent",
                         qUtf8Printable(EscapedForLog(m_name)),
                         FlashMovieLimits::MaxCommandsPerSecond);
            continue;
        }
        ++m_sentThisSecond;
        emit FSCommand(command.Command, command.Args);
    }
}
