#pragma once
// Our stand-in for a Flash player: it reads a movie's header (FWS, or CWS
// inflated with zlib), its frame size, rate and frame count, and the one
// kind of script the Flash control passes on (a frame's DoAction holding a
// GetURL to "FSCommand:name"), and runs the movie's timeline on a timer.
// It draws no frames.
//
// Frames are numbered from 0. A movie of no frames (none loaded, a file
// short of its declared length, or damaged) makes every call do nothing.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

struct TFlashCommand {
    QString Command; // the URL after "FSCommand:"
    QString Args;    // the GetURL's target
};

struct TFlashMovie {
    int Version = 0;
    bool Compressed = false;
    QSize FrameSize;  // pixels
    quint16 Rate = 0; // frames a second, 8.8 fixed point
    int FrameCount = 0;
    // The FSCommand calls of each frame that has any, in the movie's order,
    // no more than the limits allow.
    QHash<int, QList<TFlashCommand>> Commands;
    // The calls left out past the limits.
    int DroppedCommands = 0;

    // The rate the timeline plays at; a rate of 0 plays at DefaultRate.
    double FramesPerSecond() const;
};

// The movie in those bytes; a file short of its declared length or damaged
// anywhere gives a movie of no frames. Never reads past the bytes given, the
// declared length or MaxMovieSize. A frame keeps its first
// MaxFrameCommands calls and the movie its first MaxMovieCommands; the rest
// are counted, not kept.
TFlashMovie ReadFlashMovie(const QByteArray& bytes);

namespace FlashMovieLimits {
// No movie is read (or inflated) beyond this many bytes.
inline constexpr qsizetype MaxMovieSize = 64 * 1024 * 1024;
inline constexpr double DefaultRate = 12.0;
// Each call is a command the engine runs when its frame is entered (a page
// opened, a window maximised), 200,000 of them in one frame fit in 5 MB: a
// frame sends no more than a person could mean it to, and a movie of many
// frames keeps no more than this many in all.
inline constexpr int MaxFrameCommands = 64;
inline constexpr int MaxMovieCommands = 4096;
// However a movie repeats its frames (looping at its fastest rate), it sends
// no more than this many calls in a second of play.
inline constexpr int MaxCommandsPerSecond = MaxFrameCommands;
} // namespace FlashMovieLimits

class TFlashPlayer : public QObject {
    Q_OBJECT

public:
    explicit TFlashPlayer(QObject* parent = nullptr);

    // Reads the file; the timeline stops at frame 0. False (and a movie of
    // no frames) when the file cannot be read. Calls dropped past the limits
    // are said once in the log, naming the movie.
    bool LoadMovie(const QString& file);
    void LoadMovieBytes(const QByteArray& bytes, const QString& name = QString());
    const TFlashMovie& Movie() const { return m_movie; }
    int TotalFrames() const { return m_movie.FrameCount; }

    int CurrentFrame() const { return m_frame; }
    bool Playing() const { return m_playing; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

    // Starts the timer; the frame the timeline stands on is entered first
    // when it has not been since the load.
    void Play();
    void Stop();
    // Jumps to the frame (clamped to the movie) and enters it.
    void GotoFrame(int frame);
    // One tick of the timeline: the next frame is entered; at the last, the
    // movie starts again when looping and stops otherwise.
    void Advance();
    // The timer's interval in milliseconds.
    int Interval() const;

signals:
    // The movie called FSCommand with that command and its arguments.
    void FSCommand(const QString& command, const QString& args);

private:
    void EnterFrame(int frame);

    TFlashMovie m_movie;
    QTimer m_timer;
    int m_frame = 0;
    bool m_playing = false;
    bool m_loop = false;
    bool m_entered = false;
    // The second of play the calls sent are counted in, and its count.
    QElapsedTimer m_second;
    int m_sentThisSecond = 0;
    int m_heldBack = 0; // calls not sent, said once a load
    QString m_name;
};
