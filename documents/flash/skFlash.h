#pragma once
// The Flash movie control of structure files (type "flash", a container):
// our player under a widget that draws no frames, a linked track bar that
// follows the frame and lets the user move in the movie, the movie's
// FSCommand calls and the bar's releases sent to the engine as commands,
// and the movie opened in the external viewer named in the registry.

#include "controls/skTrackBar.h"
#include "documents/flash/uFlashPlayer.h"
#include "engine/skAction.h"
#include "engine/skControl.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class TSkStract;

namespace SkFlashText {
inline const QString FileMissing = QStringLiteral("Не найден файл ");
inline const QString ViewerKey = QStringLiteral("\\Software\\Qvo\\Kestrowan");
inline const QString ViewerValue = QStringLiteral("ViewFlash");
inline const QString TrackCommand = QStringLiteral("flash_track*");
} // namespace SkFlashText

class TSkFlash : public QWidget, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"flash"};
    static constexpr int TimerInterval = 600;

    explicit TSkFlash(QWidget* parent = nullptr);
    ~TSkFlash() override;

    // Receives the commands the control sends; unset, it sends nothing.
    std::function<void(RHelpAction&)> OnAction;

    TFlashPlayer& Player() { return m_player; }
    const QString& MovieName() const { return m_movieName; }
    TSkTrackBar* TrackBar() const { return m_trackBar; }
    QTimer& PositionTimer() { return m_timer; }

    // An empty name does nothing; a missing file is reported and the old
    // movie stays.
    void LoadMovie(const QString& name);
    void SetTrackBar(TSkTrackBar* bar);
    void TrackMouseDown();
    void TrackMouseUp();
    void TimerTick();
    // A frame's command goes to the engine as a command of the document. One
    // sent while another of this movie runs (a command that reloads or moves
    // its own movie) is dropped: "a//a" would otherwise double the work at
    // every level of nesting.
    void FlashCommand(const QString& command, const QString& args);
    void OpenInViewer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Send(const QString& text, TActionOrigin origin);

    TFlashPlayer m_player;
    QTimer m_timer;
    QPointer<TSkTrackBar> m_trackBar;
    QString m_movieName; // as given to LoadMovie
    QString m_moviePath; // the file found for it
    bool m_inFrameCommand = false;
    bool m_reentryLogged = false;
};

// The TSkFlash of that name, or null with the miss reported.
TSkFlash* GetFlash(TSkStract& engine, const QString& name);
