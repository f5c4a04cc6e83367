#pragma once
// The main form of vorn_3, the matching-word game: the player studies one
// rendering of a word, each letter in its own colour and style, then picks
// it out among seven. The rules are TMatchingWord; the board draws them.

#include "games/figure_count/uBoardFrame.h"
#include "games/matching_word/uMatchingWord.h"
#include "games/matching_word/uWordPole.h"

#include <QPointer>

#include <memory>

class TSkLabel;
class TSkPanel;
class TSkSpeedButton;
class TSkTrackBar;

class TfrmMain : public TBoardFrame {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* owner = nullptr);
    ~TfrmMain() override;

    void NewGame() override;
    void StartGame() override;
    void TimerTimer() override;
    QString RecordLine(const QString& name) const override;

    void TimeLevelChange();
    // A press on the board at (x, y), board coordinates, any button.
    void PoleMouseDown(int x, int y);

    // How long the frame of a click's answer stays before the game goes on.
    static constexpr int RightPause = 300;
    static constexpr int WrongPause = 200;

    TMatchingWord Game;
    std::unique_ptr<TWordPole> WordPole;

    QPointer<TSkTrackBar> LevelsBar; // word length
    QPointer<TSkTrackBar> TimeBar;   // study seconds
    QPointer<TSkLabel> MesLabel;
    QPointer<TSkLabel> TimeLabel;
    QPointer<TSkLabel> ErrorsLabel;
    QPointer<TSkLabel> TaskLabel; // "memorise": shown during the study only
    QPointer<TSkLabel> HintLabel; // "click": shown while clicks are answered only
    QPointer<TSkSpeedButton> StartButton;
    QPointer<TSkPanel> StartPanel;
    QPointer<TSkPanel> GamePanel;

protected:
    QString EndGameTexts(TfrmEndGame& end) override;
    void ResetCounters() override { Game.Errors = 0; }
    void SetUpGame() override;
    void LastStartUpStep() override { TimeLevelChange(); }
    void SetUpBoard(TGamePole& pole) override;
    QWidget* WatchedControl() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // While an answer is shown, the one pass of the message loop must not
    // start, end or restart a game under the click being answered.
    bool AcceptsCommands() const override { return !m_pausing; }

private:
    // The answer's frame stays for ms, with one pass of the message loop;
    // host commands arriving in that pass are dropped.
    void ShortPause(int ms);
    void ShowErrors();
    // Each text of the board panel belongs to its state: the task while
    // studying, the hint once the renderings can be clicked.
    void ShowStateTexts();
    void ShowSecondsLeft();

    bool m_pausing = false;
};

// The lines of a word list from the archive; when they hold no word, those
// of the disk file of the same name in the program folder.
QStringList LoadWordList(const QString& listName);

namespace MatchingWordText {
inline const QString NoWords =
    QStringLiteral("Нет слов для игры: в списке %s нет ни одного слова.");
inline const QString NoVariants =
    QStringLiteral("Не удалось нарисовать семь разных написаний слова «%s».");
} // namespace MatchingWordText
