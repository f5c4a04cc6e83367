#pragma once
// The media clip of structure files (type "media"): a sound or video clip
// played by a QMediaPlayer. The control itself is never shown; video shows
// in a view laid over the section's parent, behind the parent's other
// controls, while the clip has video. A linked track bar follows the
// clip on a timer, and pressing and releasing the bar seeks and tells the
// engine. Positions and lengths are in milliseconds. This unit is the
// media module: the programs open it when a structure first makes a clip
// (documents/skMediaModule.h), and never link it.

#include "controls/skTrackBar.h"
#include "documents/media/skMediaModule.h"
#include "platform/BoundedRead.h"

#include <QPointer>
#include <QString>
#include <QVideoFrame>
#include <QWidget>

#include <functional>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QTimer;
class QVideoSink;

// Video frames painted by an ordinary child widget, kept in proportion on
// black. It stacks among its siblings like any control; QVideoWidget embeds
// a native window, which would cover the parent's controls, the clip's own
// track bar among them.
class TVideoView : public QWidget {
    Q_OBJECT

public:
    // The sink belongs to the player's side: it outlives this view whichever
    // of the two goes first.
    TVideoView(QWidget* parent, QVideoSink* sink);

    // The last frame the player gave; invalid before the first.
    const QVideoFrame& Frame() const { return m_frame; }
    // Back to black, so a clip opened next never shows the last one's frame.
    void ClearFrame();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVideoFrame m_frame;
};

class TSkMedia : public QWidget, public TMediaClip {
    Q_OBJECT
    Q_INTERFACES(TMediaClip)

public:
    static constexpr QLatin1String TypeKeyword = MediaModule::TypeKeyword;
    static constexpr int TimerInterval = 300;
    static inline const QString TrackDownCommand = QStringLiteral("media_track_down*");
    static inline const QString TrackUpCommand = QStringLiteral("media_track_up*");

    // display: where video shows (the section's parent); the control lies
    // on it too, hidden.
    explicit TSkMedia(QWidget* display);
    ~TSkMedia() override;

    // Where the bar's press and release go (the engine's dispatcher).
    std::function<void(RHelpAction&)> OnAction;
    void SetOnAction(std::function<void(RHelpAction&)> onAction) override {
        OnAction = std::move(onAction);
    }

    // Closes the clip playing now, opens the named one (against the program
    // folder; looked up as written, then ignoring case) and plays it once the
    // player has loaded it (a pause or stop asked meanwhile holds). An
    // empty name does nothing; a file that does not exist throws EFOpenError
    // and leaves no clip open; one that is no regular file (a FIFO, a
    // device) is said in the log and leaves no clip open either. A file the player later finds it
    // cannot play is closed quietly.
    void LoadMedia(const QString& name) override;
    void Play() override;
    // Pauses a playing clip, resumes a paused one; the timer stops either way.
    void Pause() override;
    void Stop() override;

    // The bar follows the clip and seeks in it; null unlinks.
    void SetTrackBar(TSkTrackBar* bar) override;
    TSkTrackBar* TrackBar() const { return m_trackBar; }
    // The bar is pressed: the clip halts and the engine hears the position
    // before the move.
    void TrackMouseDown();
    // The bar is released: the clip plays on from the bar's position.
    void TrackMouseUp();
    // The timer's tick: the bar takes the clip's position.
    void TimerTick();

    // The "anchor" of the section places the video over the parent.
    void PlaceDisplay(const QString& anchor) override;

    const QString& FileName() const { return m_fileName; }
    bool IsOpen() const;
    qint64 Position() const;
    qint64 Length() const;

    QMediaPlayer* Player() const { return m_player; }
    QTimer* Timer() const { return m_timer; }
    TVideoView* Display() const { return m_video; }

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the user asked of a clip still loading; done once it has loaded.
    enum class TWanted { Nothing, Play, Pause };

    bool Loaded() const;
    // Plays a loaded clip now, one still loading once it has loaded.
    void PlayWhenLoaded();
    void Close();
    void Unload();
    void Send(const QString& prefix);

    QString m_fileName;
    TWanted m_wanted = TWanted::Nothing;
    // The clip open now was played again after it ended before its start.
    bool m_replayed = false;
    QPointer<TSkTrackBar> m_trackBar;
    QTimer* m_timer;
    QMediaPlayer* m_player;
    // The clip's file as it was checked, held open while the player has it:
    // the player opens it again through the descriptor, not by its name.
    std::unique_ptr<TOpenedFile> m_clipFile;
    QAudioOutput* m_audio;
    QVideoSink* m_sink;
    // A child of the display, not of this hidden control: deleted here.
    QPointer<TVideoView> m_video;
};

// The module's entry point (MediaModule::EntryPoint).
extern "C" Q_DECL_EXPORT QWidget* VelmoraNewMediaClip(QWidget* display);
