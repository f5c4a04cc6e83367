#pragma once
// The picture control of structure files: one BMP or JPEG picture from the
// archive or the disk, optionally scaled to fit its parent (within a
// smallest and a largest scale) and kept centred in it. On command it saves
// the picture as a JPEG file or makes it the desktop wallpaper.
//
// Only the scaled copy is kept: the natural picture is read again by its
// name whenever a new fit, a save or the wallpaper needs it.

#include "engine/skControl.h"
#include "platform/AlignLayout.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;
class TSkStract;

class TSkImage : public QWidget, public TSkControl, public TImageFit, public TBoundsWatcher {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"image"};

    static inline const QString WallpaperFile = QStringLiteral("wallp.bmp");
    static inline const QString JpegFilter = QStringLiteral("*.jpg (*.jpg);;*.* (*)");
    static inline const QString JpegExtension = QStringLiteral(".jpg");
    static constexpr int JpegQuality = 90;

    explicit TSkImage(QWidget* parent = nullptr);

    // Shows the picture of that name, fitted when fit is on. An empty name,
    // or the name shown now, does nothing. The name is kept before the read,
    // so a name that fails is not tried again until another one was loaded;
    // a picture that is missing or damaged leaves the one shown.
    void LoadPicture(const QString& name);

    bool Fit() const { return m_fit; }
    // On: refits the picture shown now. Off leaves picture and size alone.
    void SetFit(bool on);
    // Fitting held off while the window changes state; a second suspend
    // before the resume remembers fit as already off.
    void SuspendFit() override;
    void ResumeFit() override;

    // Scales bitmap so that its width fills the parent less 2 pixels, the
    // scale held within the smallest and largest scale, then reduced further
    // when its height would pass the parent's less 2. The control takes the
    // new size. False when nothing changed: fit off (with testFit), no
    // picture, a parent under 3 pixels either way, or the same size.
    bool FitPicture(QImage& bitmap, bool testFit);
    // Whether a resize must read the natural picture again: shown, fit on,
    // the natural picture larger than the parent less 2 pixels, and its
    // fitted size differs from the bitmap shown now.
    bool NeedsRefit() const;
    // The control's reaction to a change of its bounds: centres it in its
    // parent and refits when needed. The first change that comes before any
    // picture leaves it busy for good: from then on the control keeps the
    // bounds its keys, loads and fits give it.
    void ImageResize();
    // A change of the bounds while the control is not on screen.
    void BoundsChanged() override;

    // The save dialog, then the natural picture as a JPEG of quality 90.
    // An existing file is replaced only when the user agrees; a failed write
    // is reported and leaves the old file as it was.
    void SaveAsJpeg();
    // The natural picture as "wallp.bmp" in the Velmora folder, made the
    // desktop's wallpaper, not tiled.
    void SetAsWallpaper();

    // Smallest and largest scale of a fit; 0 sets no limit.
    double MinScale = 0;
    double MaxScale = 0;
    // Draws the picture centred in the control instead of at its corner.
    bool Center() const { return m_center; }
    void SetCenter(bool on);
    void SetPopupMenu(QMenu* menu);
    // A left click (press and release on the picture) goes here.
    std::function<void(QObject* sender)> OnClick;

    const QString& PictureName() const { return m_pictureName; }
    QSize NaturalSize() const { return m_natural; }
    // The (scaled) bitmap shown now.
    const QImage& Shown() const { return m_shown; }
    bool Busy() const { return m_busy; }
    bool Suspended() const { return m_suspended; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct TFitSize {
        QSize Size;
        double Value = 0; // the scale that made it: 1.0 means as read
    };
    // The size a fit gives a picture of that size; false when it fits
    // nothing (no parent, a parent under 3 pixels, a scale of 0 or less, or
    // a size no screen could show).
    bool FittedSize(QSize natural, TFitSize& fit) const;
    // After a load: a parent aligned to fill its own parent lays its
    // children out again.
    void RelayoutClientParent();
    // Runs ImageResize for a change of the bounds not yet acted on: the
    // move and resize events and the align layer report the same change.
    void CheckBounds();

    bool m_suspended = false;
    bool m_savedFit = false;
    bool m_fit = false;
    bool m_busy = false;
    bool m_center = false;
    bool m_pressed = false;
    // Set while a load fits its picture: the load shows the fitted picture
    // itself, so the resize that the fit raises need not read it again.
    bool m_loading = false;
    QString m_pictureName;
    QSize m_natural;
    QImage m_shown;
    QRect m_knownBounds;
    QPointer<QMenu> m_popupMenu;
};

// The TSkImage of that name, or null with the miss reported.
TSkImage* GetImage(TSkStract& engine, const QString& name);
