#include "games/figure_count/uBoardFrame.h"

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
    const int dw = gridWidth - Pole->width();
    const int dh = gridHeight - Pole->height();
    resize(width() + dw, height() + dh);
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}
