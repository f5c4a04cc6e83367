#pragma once
// The splash screen a structure file can show while its form is built: the
// picture of the form key "splash", centred, frameless and on top, with an
// optional bar that advances once per object the engine builds.

#include <QSplashScreen>

class QProgressBar;

class TSkSplash : public QSplashScreen {
    Q_OBJECT
public:
    TSkSplash();

    // Picture and bar of a "splash" value: "picture*step*left*top*width*height",
    // only the picture required. A second value replaces both. False, and
    // nothing changed, when the picture cannot be read.
    bool Apply(const QString& value);
    // The bar moves by the step and starts over past 100, held within 0..100;
    // painted at once.
    void Step();
    // The end of a build that leaves the splash open.
    void Fill();

    QProgressBar* Bar() const { return m_bar; }
    int StepSize() const { return m_step; }

    // Bounds of a bar whose value gives none.
    static constexpr QRect DefaultBarBounds{0, 0, 150, 16};

private:
    QProgressBar* m_bar = nullptr;
    int m_step = 1;
};

// The picture a "splash" value names: looked up beside the program (ignoring
// case when needed) and read by its content, whatever its extension says.
// A null image when the file is missing or unreadable.
QImage ReadSplashPicture(const QString& name);
