#include "engine/skSplash.h"

#include "archive/gPack.h"
#include "archive/uLooseFiles.h"
#include "archive/uUtils.h"
#include "engine/skDocumentRights.h"
#include "engine/skUseStract.h"
#include "platform/PictureCheck.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>

QImage ReadSplashPicture(const QString& name) {
    if (name.isEmpty()) return QImage();
    const QString path = FindLooseFile(MakeFullPath(name));
    if (path.isEmpty()) return QImage();
    const TBoundedRead read = ReadBoundedFile(path, ReadLimits::Picture);
    // Data names bitmaps ".jpg" and JPEGs ".bmp" alike: the bytes decide.
    return DecodePictureBytes(read.Bytes, {nullptr, true, {}, path});
}

TSkSplash::TSkSplash() {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

bool TSkSplash::Apply(const QString& value) {
    const qsizetype star = value.indexOf(u'*');
    const QImage picture = ReadSplashPicture(star < 0 ? value : value.left(star));
    if (picture.isNull()) return false;

    m_step = 1;
    delete m_bar;
    m_bar = nullptr;
    QString rest = star < 0 ? QString() : value.mid(star + 1);
    if (!rest.isEmpty()) {
        m_bar = new QProgressBar(this);
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
        m_bar->setTextVisible(false);
        m_bar->setGeometry(DefaultBarBounds);
        // Step, left, top, width, height: the first field that is no number
        // ends the reading, and what was read before it stays.
        QRect bounds = DefaultBarBounds;
        int field = 0;
        for (; field < 5; ++field) {
            const qsizetype next = rest.indexOf(u'*');
            int n = 0;
            if (!TryStrToInt(next < 0 ? rest : rest.left(next), n)) break;
            rest = next < 0 ? QString() : rest.mid(next + 1);
            switch (field) {
            case 0:
                m_step = n;
                break;
            case 1:
                bounds.moveLeft(n);
                break;
            case 2:
                bounds.moveTop(n);
                break;
            case 3:
                bounds.setWidth(n);
                break;
            case 4:
                bounds.setHeight(n);
                break;
            }
        }
        m_bar->setGeometry(bounds);
        m_bar->show();
    }

    setPixmap(QPixmap::fromImage(picture));
    resize(picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    return true;
}

void TSkSplash::Step() {
    if (!m_bar) return;
    const qint64 p = qint64(m_bar->value()) + m_step;
    // Qt ignores a value outside the range: a step beyond it fills or
    // empties the bar instead of leaving it where it was.
    m_bar->setValue(int(std::clamp<qint64>(p <= 100 ? p : m_step, 0, 100)));
    // The build holds the event loop: only a paint now shows the move.
    m_bar->repaint();
}

void TSkSplash::Fill() {
    if (m_bar) m_bar->setValue(m_bar->maximum());
}

// --- the engine's side ----------------------------------------------------------------

void TSkStract::ShowSplash(const QString& value) {
    if (!m_splash) m_splash = std::make_unique<TSkSplash>();
    if (!m_splash->Apply(value)) {
        // No picture, no splash; the build goes on without one.
        qWarning("splash: no readable picture in \"%s\"", qUtf8Printable(EscapedForLog(value)));
        CloseSplash();
        return;
    }
    m_splash->show();
    m_splash->raise();
    m_splash->repaint();
    // Painted before the build goes on; a click now would reach a window
    // that is half built.
    RunPendingEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSkStract::SplashStep() {
    if (m_splash) m_splash->Step();
}

void TSkStract::CloseSplash() {
    m_splash.reset();
}

void TSkStract::EndSplash(bool failed) {
    if (failed || SplashCloseAuto)
        CloseSplash();
    else if (m_splash)
        m_splash->Fill();
}
