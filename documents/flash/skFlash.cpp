/*
 * Drives a Flash movie control for structure files and links it to an optional track bar. The
 * movie plays in the player member. While a bar is linked, the timer copies the current frame into
 * the bar's position. The event filter stops playback when the bar is pressed with the left
 * button. On release it jumps to the bar's position, resumes playback and reports the jump. The
 * movie's own FSCommand calls go out through OnAction, and a flag blocks nested ones. The
 * registration functions add the "flash" type, its keys and the flash_* commands to the engine.
 */
#include "documents/flash/skFlash.h"

#include "archive/uLooseFiles.h"
#include "archive/uUtils.h"
#include "controls/skKeySetters.h"
#include "controls/skTrackBar.h"
#include "documents/skDocuments.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Strings.h"
#include "platform/System.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QScopeGuard>

#include <algorithm>

// Looping is off and the timer is only given its interval here; LoadMovie starts it, and only when
// a track bar is linked.
TSkFlash::TSkFlash(QWidget* parent) : QWidget(parent), m_player(this), m_timer(this) {
    setAttribute(Qt::WA_StyledBackground);
    m_player.SetLoop(false);
    connect(&m_player, &TFlashPlayer::FSCommand, this,
            [this](const QString& command, const QString& args) { FlashCommand(command, args); });
    // The timer is the control's own: nothing ticks once the control is gone.
    m_timer.setInterval(TimerInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { Guarded([this] { TimerTick(); }); });
}

TSkFlash::~TSkFlash() = default;

void TSkFlash::Send(const QString& text, TActionOrigin origin) {
    // The command may free this control.
    const auto onAction = OnAction;
    // The copy is called, not the member, so the callback object outlives a command that destroys
    // this control.
    if (!onAction) return;
    RHelpAction action;
    action.Command = text;
    action.Origin = origin;
    onAction(action);
}

void TSkFlash::LoadMovie(const QString& name) {
    if (name.isEmpty()) return;
    const QString found = FindLooseFile(name);
    if (found.isEmpty()) {
        ShowMessage(SkFlashText::FileMissing + name);
        return;
    }
    m_movieName = name;
    m_moviePath = QFileInfo(found).absoluteFilePath();
    m_player.LoadMovie(m_moviePath);
    // The bar's range becomes the movie's frame count; without a bar the position timer stays
    // idle.
    if (m_trackBar) {
        m_trackBar->setMaximum(m_player.TotalFrames());
        m_timer.start();
    }
}

void TSkFlash::SetTrackBar(TSkTrackBar* bar) {
    // The filter moves with the link, so only the bar linked now is watched; a null bar just
    // unlinks.
    if (m_trackBar) m_trackBar->removeEventFilter(this);
    m_trackBar = bar;
    if (bar) bar->installEventFilter(this);
}

bool TSkFlash::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // The type first: a bar being destroyed still sends events, and the
    // pointer must not be compared as a track bar then.
    if (!(press || release) || watched != m_trackBar ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    if (press) {
        Guarded([this] { TrackMouseDown(); });
        return false; // the bar still takes the press and moves
    }
    // The bar settles its position first; the jump reads it after.
    const QPointer<TSkFlash> self = this;
    const QPointer<TSkTrackBar> bar = m_trackBar;
    // The release goes to the bar by hand and the filter returns true, so the bar handles it
    // exactly once, before the jump.
    static_cast<QObject*>(bar.data())->event(event);
    // Either the bar or this control may be gone after the bar's own handling.
    if (self && bar) Guarded([this] { TrackMouseUp(); });
    return true;
}

void TSkFlash::TrackMouseDown() {
    m_timer.stop();
    m_player.Stop();
}

void TSkFlash::TrackMouseUp() {
    if (!m_trackBar) return;
    const QPointer<TSkFlash> self = this;
    // A bar released at 0 asks for the first frame, not for frame -1.
    m_player.GotoFrame(std::max(m_trackBar->Position() - 1, 0));
    // The frame's commands may have freed this control.
    if (!self) return;
    // Playback and the position timer resume only once the jump is done; the engine then gets
    // TrackCommand followed by the player's current frame number.
    m_timer.start();
    m_player.Play();
    Send(SkFlashText::TrackCommand + QString::number(m_player.CurrentFrame()), aoStructure);
}

void TSkFlash::TimerTick() {
    // A bar disabled on its own is left where it stands, not moved by playback.
    if (m_trackBar && !m_trackBar->testAttribute(Qt::WA_ForceDisabled))
        m_trackBar->SetPosition(m_player.CurrentFrame());
}

void TSkFlash::FlashCommand(const QString& command, const QString& args) {
    // Set while a frame command runs; the warning is written once for the life of the control, as
    // m_reentryLogged is never cleared.
    if (m_inFrameCommand) {
        if (!m_reentryLogged)
            qWarning("Flash: \"%s\" dropped: a frame command entered frames of its own movie",
                     qUtf8Printable(EscapedForLog(command + u'*' + args)));
        m_reentryLogged = true;
        return;
    }
    // The command may free this control, or throw.
    const QPointer<TSkFlash> self(this);
    m_inFrameCommand = true;
    // The flag is cleared on return and on a throw alike, but only while the control still exists.
    const auto done = qScopeGuard([&] {
        if (self) m_inFrameCommand = false;
    });
    // Written in the movie, not in a structure file.
    Send(command + u'*' + args, aoDocument);
}

void TSkFlash::OpenInViewer() {
    // Nothing opens when the program runs from a CD drive or when no movie has loaded.
    if (ProgramDriveType() == dtCdRom || m_moviePath.isEmpty()) return;
    QString viewer;
    {
        TRegistry registry;
        // Without the key or the value the viewer stays empty, and the movie goes to the default
        // document opener instead.
        if (registry.OpenKey(SkFlashText::ViewerKey, false) &&
            registry.ValueExists(SkFlashText::ViewerValue))
            viewer = registry.ReadString(SkFlashText::ViewerValue);
        registry.CloseKey();
    }
    // The movie and the frame go as two arguments, whatever the name holds.
    if (!viewer.isEmpty())
        TShell::Current().StartDetached(
            viewer, {m_moviePath, QString::number(m_player.CurrentFrame())}, QString());
    else
        OpenDocumentFile(m_moviePath, QString(), "flash_view");
}

TSkFlash* GetFlash(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkFlash>(name);
}

namespace {

void RegisterFlashType() {
    TSkType type;
    using F = TSkFlash;
    type.Keyword = F::TypeKeyword;
    type.Container = true;
    // Each new control takes the default skin, and its commands go to this engine's action hook.
    type.Create = SkTypes::Make<F>([](TSkStract& engine, F& flash) {
        SkKeys::DefaultSkin(engine, flash);
        flash.OnAction = SkKeys::ActionHook(engine);
    });
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"track_bar", SkTypes::Key<F>([](TSkStract& engine, F& f, const QString& v) {
             // A name that finds no bar keeps the present link.
             if (TSkTrackBar* bar = GetTrackBar(engine, v)) f.SetTrackBar(bar);
         })},
        {"loop",
         SkTypes::Key<F>([](F& f, const QString& v) { f.Player().SetLoop(TextToBool(v, false)); })},
        {"load", SkTypes::Key<F>([](F& f, const QString& v) {
             // A message box and the frame's commands may free the control.
             const QPointer<TSkFlash> alive = &f;
             f.LoadMovie(MakeFullPath(v));
             // Each step checks again, since the load before it may free the control.
             if (alive) f.Player().GotoFrame(1);
             if (alive) f.Player().Play();
         })},
    };
    SkTypes::Register(std::move(type));
}

void RegisterFlashCommands() {
    // Each entry becomes an engine command that looks up the control named by p1 and runs with p2;
    // an unknown name runs nothing.
    const struct {
        const char* Keyword;
        void (*Run)(TSkFlash&, const QString& p2);
    } commands[] = {
        {"flash_view", [](TSkFlash& f, const QString&) { f.OpenInViewer(); }},
        {"flash_load",
         [](TSkFlash& f, const QString& p2) {
             const QPointer<TSkFlash> alive = &f;
             f.LoadMovie(p2);
             if (alive) f.Player().Play();
         }},
        {"flash_pause",
         [](TSkFlash& f, const QString&) {
             // Pause toggles: a playing movie stops, a stopped one resumes one frame back, e.g.
             // frame 7 goes to 6 and plays.
             if (f.Player().Playing()) {
                 f.Player().Stop();
                 return;
             }
             const QPointer<TSkFlash> alive = &f;
             // At frame 0 it goes on from frame 0.
             f.Player().GotoFrame(std::max(f.Player().CurrentFrame() - 1, 0));
             // The frame's commands may have freed the control.
             if (alive) f.Player().Play();
         }},
        {"flash_play", [](TSkFlash& f, const QString&) { f.Player().Play(); }},
        {"flash_stop",
         [](TSkFlash& f, const QString&) {
             // Stop also rewinds to frame 0.
             f.Player().Stop();
             f.Player().GotoFrame(0);
         }},
    };
    for (const auto& c : commands)
        TSkStract::RegisterCommand(QString::fromLatin1(c.Keyword),
                                   [run = c.Run](TSkStract& engine, RHelpAction&, const QString& p1,
                                                 const QString& p2, const QString&) {
                                       if (TSkFlash* flash = GetFlash(engine, p1)) run(*flash, p2);
                                   });
}

} // namespace

void RegisterFlash() {
    RegisterFlashType();
    RegisterFlashCommands();
}
