#pragma once
// The main form of a board game: the game frame with the board "game_pole"
// that the structure file places, and the window fitted to the board's grid
// after every fill.

#include "games/figure_count/uGamePole.h"
#include "games/hidden_words/uGameFrame.h"

#include <QPointer>
#include <QSize>

#include <optional>

class TBoardFrame : public TGameFrame {
    Q_OBJECT

public:
    using TGameFrame::TGameFrame;

    QPointer<TGamePole> Pole;

    // The board's grid changed size: the window grows or shrinks by the
    // difference and is centred on the screen, unless the watched control
    // is hidden. The window's minimum follows the board, never below the
    // minimum its structure file gave. A maximised window keeps its size.
    void PoleResize(int gridWidth, int gridHeight);

protected:
    // The control whose visibility PoleResize heeds (vorn_1: the board;
    // vorn_2, vorn_3: the panel "panel_game").
    virtual QWidget* WatchedControl() { return Pole; }
    // The game's own settings of a new board, before its keys are applied.
    virtual void SetUpBoard(TGamePole& pole) { Q_UNUSED(pole); }

    QWidget* CreateBoard(QWidget* parent, const QString& name, const QString& type) override;

private:
    std::optional<QSize> m_builtMinimum; // the minimum before any board changed it
};
