#include "documents/media/skMedia.h"

#include "archive/uLooseFiles.h"
#include "archive/uUtils.h"
#include "controls/skTrackBar.h"
#include "engine/skPlacement.h"
#include "platform/BoundedRead.h"
#include "platform/Exceptions.h"
#include "platform/Shell.h"
#include "platform/Strings.h"

#include <QAudioOutput>
#include <QEvent>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

int ToBarPosition(qint64 ms) {
    return int(std::clamp<qint64>(ms, 0, INT_MAX));
}

} // namespace

TVideoView::TVideoView(QWidget* parent, QVideoSink* sink) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        m_frame = frame;
        update();
    });
}

void TVideoView::ClearFrame() {
    m_frame = QVideoFrame();
    update();
}

void TVideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isValid()) return;
    QVideoFrame::PaintOptions options;
    options.aspectRatioMode = Qt::KeepAspectRatio;
    QVideoFrame frame = m_frame; // painting maps it
    frame.paint(&painter, rect(), options);
}

TSkMedia::TSkMedia(QWidget* display)
    : QWidget(display), m_timer(new QTimer(this)), m_player(new QMediaPlayer(this)),
      m_audio(new QAudioOutput(this)), m_sink(new QVideoSink(this)) {
    // Hidden by its own choice, so that the engine's showing leaves it so.
    hide();
    m_timer->setInterval(TimerInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { Guarded([this] { TimerTick(); }); });

    // Without an audio output the player never reaches the end of a clip.
    m_player->setAudioOutput(m_audio);
    if (display) {
        m_video = new TVideoView(display, m_sink);
        m_video->setObjectName(QStringLiteral("video"));
        m_video->hide();
        PlaceControl(m_video, QStringLiteral("0 0 0 0"));
        // Under the parent's own controls, as video drawn into the parent is.
        m_video->lower();
    }
    m_player->setVideoSink(m_sink);
    // The player finds a clip's video on a thread of its own, so the news can
    // arrive after the next clip has opened: what counts is the clip open now.
    connect(m_player, &QMediaPlayer::hasVideoChanged, this, [this] {
        if (m_video) m_video->setVisible(m_player->hasVideo());
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 length) {
        if (m_trackBar) m_trackBar->setMaximum(ToBarPosition(length));
    });
    // A clip the player cannot decode is closed without a word to the user:
    // the error only reaches the log.
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
                if (error == QMediaPlayer::NoError || !IsOpen()) return;
                qWarning("TSkMedia: cannot play \"%s\": %s",
                         qUtf8Printable(EscapedForLog(m_fileName)),
                         qUtf8Printable(EscapedForLog(text)));
                Unload();
            });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::InvalidMedia && IsOpen()) Unload();
                if (!Loaded()) return;
                // The player seeks to the start as it opens a clip, to the clip's
                // length as far as it knows it then; when its streaming thread is
                // ahead, that is nothing, and the clip ends at once without a
                // sound. Played again it seeks anew, its length known by now.
                if (status == QMediaPlayer::EndOfMedia && m_player->position() == 0 &&
                    m_player->duration() > 0 && !std::exchange(m_replayed, true)) {
                    m_player->play();
                    return;
                }
                // Loaded, every output linked: the news of video has come by now.
                if (m_video) m_video->setVisible(m_player->hasVideo());
                const TWanted wanted = std::exchange(m_wanted, TWanted::Nothing);
                if (wanted == TWanted::Play)
                    m_player->play();
                else if (wanted == TWanted::Pause)
                    m_player->pause();
            });
}

TSkMedia::~TSkMedia() {
    m_timer->stop();
    if (m_trackBar) m_trackBar->removeEventFilter(this);
    m_player->stop();
    m_player->setVideoSink(nullptr);
    delete m_video.data();
}

void TSkMedia::setVisible(bool) {
    // The control only holds the player; it never shows itself.
    QWidget::setVisible(false);
}

bool TSkMedia::IsOpen() const {
    return !m_player->source().isEmpty();
}

bool TSkMedia::Loaded() const {
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::InvalidMedia:
        return false;
    default:
        return IsOpen();
    }
}

void TSkMedia::PlayWhenLoaded() {
    // The player links its outputs on a thread of its own while the clip
    // loads; a play that reaches it before then can be lost.
    if (Loaded())
        m_player->play();
    else
        m_wanted = TWanted::Play;
}

qint64 TSkMedia::Position() const {
    return m_player->position();
}

qint64 TSkMedia::Length() const {
    return m_player->duration();
}

void TSkMedia::LoadMedia(const QString& name) {
    if (name.isEmpty()) return;
    m_fileName = name;
    Close();
    const QString full = MakeFullPath(name);
    QString path = FindLooseFile(full);
    // A FIFO or a device is there, but no clip: said below, not thrown.
    if (path.isEmpty() && QFileInfo::exists(full)) path = full;
    if (path.isEmpty()) throw EFOpenError(QStringLiteral("Cannot open the clip \"%1\"").arg(name));
    // The player reads on threads of its own and would wait forever on a
    // FIFO or a device: it gets only a regular file, looked at before it is
    // opened, and opens that very file again, whatever takes its name after.
    auto opened = std::make_unique<TOpenedFile>(ResolvedFile(path));
    if (!opened->IsRegular()) {
        qWarning("TSkMedia: \"%s\" not played: %s", qUtf8Printable(EscapedForLog(path)),
                 qUtf8Printable(EscapedForLog(opened->Error())));
        return;
    }
    m_clipFile = std::move(opened);
    m_player->setSource(QUrl::fromLocalFile(m_clipFile->ReopenName()));
    if (m_trackBar) {
        m_trackBar->setMaximum(ToBarPosition(m_player->duration()));
        m_timer->start();
    }
    PlayWhenLoaded();
}

void TSkMedia::Play() {
    m_timer->start();
    if (IsOpen()) PlayWhenLoaded();
}

void TSkMedia::Pause() {
    // Without a clip the timer is left as it was.
    if (!IsOpen()) return;
    if (m_wanted == TWanted::Play)
        m_wanted = TWanted::Pause;
    else if (m_wanted == TWanted::Pause)
        m_wanted = TWanted::Play;
    else if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    else if (m_player->playbackState() == QMediaPlayer::PausedState)
        PlayWhenLoaded();
    m_timer->stop();
}

void TSkMedia::Stop() {
    m_timer->stop();
    // First: the player's stop reports the clip loaded again.
    m_wanted = TWanted::Nothing;
    if (IsOpen()) {
        m_player->stop();
        m_player->setPosition(0);
    }
    if (m_trackBar) m_trackBar->SetPosition(0);
}

void TSkMedia::SetTrackBar(TSkTrackBar* bar) {
    if (m_trackBar) m_trackBar->removeEventFilter(this);
    m_trackBar = bar;
    // Filtered, not replaced: the bar still moves under the mouse.
    if (bar) bar->installEventFilter(this);
}

void TSkMedia::TrackMouseDown() {
    m_timer->stop();
    if (!IsOpen()) return;
    // Halts where it is: the release seeks from here.
    if (Loaded())
        m_player->pause();
    else
        m_wanted = TWanted::Pause;
    Send(TrackDownCommand);
}

void TSkMedia::TrackMouseUp() {
    if (!IsOpen() || !m_trackBar) return;
    m_player->setPosition(m_trackBar->Position());
    m_timer->start();
    PlayWhenLoaded();
    Send(TrackUpCommand);
}

void TSkMedia::TimerTick() {
    if (m_trackBar) m_trackBar->SetPosition(ToBarPosition(m_player->position()));
}

void TSkMedia::PlaceDisplay(const QString& anchor) {
    if (m_video) PlaceControl(m_video, anchor);
}

bool TSkMedia::eventFilter(QObject* watched, QEvent* event) {
    // The type first: a bar being destroyed still sends events, and the
    // pointer must not be compared as a track bar then.
    switch (event->type()) {
    // The bar itself takes a double click as a second press.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched == m_trackBar) Guarded([this] { TrackMouseDown(); });
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_trackBar) Guarded([this] { TrackMouseUp(); });
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TSkMedia::Close() {
    m_wanted = TWanted::Nothing;
    m_replayed = false;
    m_player->stop();
    m_player->setSource(QUrl());
    m_clipFile.reset();
    if (m_video) {
        m_video->hide();
        m_video->ClearFrame();
    }
}

void TSkMedia::Unload() {
    m_timer->stop();
    Close();
    if (m_trackBar) m_trackBar->SetPosition(0);
}

void TSkMedia::Send(const QString& prefix) {
    if (!OnAction || !m_trackBar) return;
    RHelpAction action;
    action.Command = prefix + QString::number(m_trackBar->Position());
    // The engine may free this control while the command runs.
    const auto onAction = OnAction;
    onAction(action);
}

QWidget* VelmoraNewMediaClip(QWidget* display) {
    return new TSkMedia(display);
}
