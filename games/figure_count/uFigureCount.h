#pragma once
// The rules of vorn_1, the figure-counting game, apart from any window: the
// figure codes of a board, the sample, the shuffle before the study time,
// and the check of the count the player types.
//
// A figure code is three decimal digits: form (0-9), outline colour (0-4),
// fill colour (0-4). Two figures are equal when their codes are.

#include <QString>
#include <QStringList>

struct TFigure {
    int Form = 0;
    int Pen = 0;
    int Brush = 0;
};

namespace FigureCode {
QString Make(const TFigure& figure);
// A digit that is missing or no digit reads as 0, which draws as the
// default form and colour.
TFigure Parse(const QString& code);
} // namespace FigureCode

class TFigureCount {
public:
    static constexpr int Rows = 6;
    static constexpr int Cols = 6;
    static constexpr int FormCount = 10;
    static constexpr int ColorCount = 5;

    // What the answer texts of a check say; the main form reads each key's
    // text from its constants.
    static inline const QString KeyTrue = QStringLiteral("label_er_true");
    static inline const QString KeyMore = QStringLiteral("label_er_false_max");
    static inline const QString KeyLess = QStringLiteral("label_er_false_min");
    static inline const QString KeyCount = QStringLiteral("label_er_false_count");

    enum class TCheck {
        Empty,      // nothing typed: nothing happens
        NotANumber, // not a whole number, or too large: the answer stays open
        Done        // Difference holds the result
    };

    // Copied from the two check boxes at every new board.
    bool VaryForm = false;
    bool VaryColor = false;

    QStringList Codes;   // the board's figures, in board order
    QString SampleCode;  // the figure the player counts
    int Difference = 0;  // the count typed minus the true count
    int SecondsLeft = 0; // of the study time

    // The study clock: a new study of that many seconds, then one second
    // per tick; true once it has run out.
    void StartStudy(int seconds) {
        SecondsLeft = seconds;
        Difference = 0;
    }
    bool Tick() { return --SecondsLeft <= 0; }
    int SecondsShown() const { return SecondsLeft > 0 ? SecondsLeft : 0; }

    // A new board of count figures, each drawn from a base figure: its form
    // varies only with VaryForm, its colours only with VaryColor. The first
    // figure is the sample, fixed here (not when it is first drawn), so a
    // board that was never painted still has its sample.
    void NewBoard(int count = Rows * Cols);
    // Each code in turn is taken out and put back at a random place.
    void Shuffle();
    // How many figures of the board equal the sample.
    int EqualCount() const;
    // Checks the count as typed; only Done changes Difference.
    TCheck CheckCount(const QString& typed);

    // The end dialog's texts of the last check.
    QString ResultText() const { return QString::number(Difference); }
    const QString& MessageKey() const;
    // The size of the miss, for the count format; 0 when the count was right.
    int MissCount() const { return Difference < 0 ? -Difference : Difference; }

private:
    TFigure RandomFigure() const;
};
