#include "games/figure_count/uBoardFrame.h"

#include "engine/skFrame.h"

#include <QGuiApplication>
#include <QScreen>

QWidget* TBoardFrame::CreateBoard(QWidget* parent, const QString& name, const QString& type) {
    if (name != QLatin1String("game_pole")) return nullptr;
    auto* pole = new TGamePole(parent);
    pole->setObjectName(name);
    QPalette palette = pole->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pole->setPalette(palette);
    pole->show();
    Pole = pole;
    SetUpBoard(*pole);
    pole->OnGridResize = [this](int w, int h) { PoleResize(w, h); };
    MainEngine->SetProperty(pole, name, true, type);
    return pole;
}

void TBoardFrame::PoleResize(int gridWidth, int gridHeight) {
    QWidget* watched = WatchedControl();
    if (!Pole || !watched || watched->isHidden()) return;
    if (!m_builtMinimum) m_builtMinimum = minimumSize();
    QSize fitted = size() + QSize(gridWidth - Pole->width(), gridHeight - Pole->height());
    const bool maximised = isMaximized() || (SkinForm && SkinForm->WindowState() == kwsMaximized);
    // A maximised frame has no border; restored, its border takes room again.
    if (maximised && SkinForm && SkinForm->BorderStyle() != kbsNone)
        fitted += QSize(2 * TSkFrame::BorderWidth, 2 * TSkFrame::BorderWidth);
    // Shrunk by hand below this, the window would cut off rows and columns.
    setMinimumSize(m_builtMinimum->expandedTo(fitted));
    // A maximised window stays so: the grid is centred in the board it has,
    // and the minimum above keeps the board whole once it is restored.
    if (maximised) return;
    resize(fitted);
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}
