#include "controls/skImage.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/StretchPicture.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skForm.h"
#include "engine/skPopMenu.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SaveFile.h"
#include "platform/SysUtils.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// No fit makes a picture larger than this on a side: a scale that would is
// a mistake of the data, not a picture anyone can look at.
constexpr int MaxFitSide = 16384;

// Whole pixels for a fitted side. A scale such as 590 / 800 has no exact
// binary value, and the side it gives may come out a hair above the whole
// number it stands for: that is the number, not one pixel more.
double CeilPixels(double side) {
    const double whole = std::round(side);
    return std::abs(side - whole) < 1e-6 ? whole : std::ceil(side);
}

} // namespace

TSkImage::TSkImage(QWidget* parent) : QWidget(parent) {
    // The size a picture control has until its keys or a fit give another.
    resize(105, 105);
    m_knownBounds = geometry();
}

void TSkImage::SetCenter(bool on) {
    m_center = on;
    update();
}

void TSkImage::SetPopupMenu(QMenu* menu) {
    m_popupMenu = menu;
}

void TSkImage::LoadPicture(const QString& name) {
    if (name.isEmpty() || name == m_pictureName) return;
    m_pictureName = name;
    QImage bitmap = LoadPackBitmap(name);
    // A missing bitmap was reported by the archive: the old picture stays.
    if (bitmap.isNull()) return;
    m_natural = bitmap.size();
    m_loading = true;
    try {
        if (FitPicture(bitmap, true)) AlignLayout::SetBounds(this, QRect(pos(), bitmap.size()));
        m_shown = bitmap;
        update();
        // Still loading: the parent is a pixel wider for a moment, and a
        // refit for that width would leave the picture a pixel too big.
        RelayoutClientParent();
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
}

void TSkImage::RelayoutClientParent() {
    // A parent that fills its own parent lays out its children again.
    QWidget* parent = parentWidget();
    if (!parent || isWindow() || AlignLayout::Align(parent) != alClient) return;
    const QRect bounds = parent->geometry();
    AlignLayout::SetAlign(parent, alNone);
    AlignLayout::SetBounds(parent, bounds.adjusted(0, 0, 1, 0));
    AlignLayout::SetBounds(parent, bounds);
    AlignLayout::SetAlign(parent, alClient);
}

void TSkImage::SetFit(bool on) {
    m_fit = on;
    if (!on) return;
    QImage copy = m_shown;
    if (FitPicture(copy, true)) {
        m_shown = copy;
        update();
    }
}

void TSkImage::SuspendFit() {
    m_savedFit = m_fit;
    SetFit(false);
    m_suspended = true;
}

void TSkImage::ResumeFit() {
    if (!m_suspended) return;
    SetFit(m_savedFit);
    m_suspended = false;
}

bool TSkImage::FittedSize(QSize natural, TFitSize& fit) const {
    const QWidget* parent = parentWidget();
    if (!parent || natural.isEmpty()) return false;
    const double W = parent->width(), H = parent->height();
    // Under 3 pixels the width rule gives a scale of 0 or less.
    if (W < 3 || H < 3) return false;
    const double w = natural.width(), h = natural.height();
    double scale = (W - 2) / w;
    if (MinScale != 0 && scale < MinScale) scale = MinScale;
    if (MaxScale != 0 && scale > MaxScale) scale = MaxScale;
    double nw = w * scale, nh = h * scale;
    double value = scale;
    if (nh > H - 2) {
        const double f = (H - 2) / nh;
        nw *= f;
        nh *= f;
        value = f;
    }
    // A negative limit from the data would turn the picture inside out.
    if (!(value > 0)) return false;
    const double cw = CeilPixels(nw), ch = CeilPixels(nh);
    if (cw > MaxFitSide || ch > MaxFitSide) return false;
    fit.Size = QSize(int(cw), int(ch));
    fit.Value = value;
    return true;
}

bool TSkImage::FitPicture(QImage& bitmap, bool testFit) {
    if (testFit && !m_fit) return false;
    TFitSize fit;
    if (bitmap.isNull() || !FittedSize(bitmap.size(), fit)) return false;
    QImage scaled;
    if (fit.Value != 1.0) {
        scaled = QImage(fit.Size, QImage::Format_ARGB32);
        if (scaled.isNull()) return false;
        StretchBitmap(bitmap, scaled, sfLinear);
    }
    AlignLayout::SetBounds(this, QRect(pos(), fit.Size));
    if (fit.Size == bitmap.size()) return false;
    if (fit.Value != 1.0) bitmap = scaled;
    return true;
}

bool TSkImage::NeedsRefit() const {
    const QWidget* parent = parentWidget();
    if (m_loading || isHidden() || !m_fit || m_natural.isEmpty() || !parent) return false;
    if (m_natural.width() <= parent->width() - 2 && m_natural.height() <= parent->height() - 2)
        return false;
    TFitSize fit;
    return FittedSize(m_natural, fit) && fit.Size != m_shown.size();
}

void TSkImage::ImageResize() {
    if (m_busy) return;
    m_busy = true;
    if (const QWidget* parent = parentWidget(); parent && !isWindow()) {
        // Integer division truncates toward zero, as the centring always did.
        const int left = (parent->width() - width()) / 2;
        const int top = (parent->height() - height()) / 2;
        AlignLayout::SetBounds(this, QRect(left, top, width(), height()));
    }
    if (m_pictureName.isEmpty()) return;
    try {
        if (NeedsRefit()) {
            QImage bitmap = LoadPackBitmap(m_pictureName);
            if (FitPicture(bitmap, true)) {
                m_shown = bitmap;
                update();
            }
        }
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
}

void TSkImage::BoundsChanged() {
    Guarded([this] { CheckBounds(); });
}

void TSkImage::CheckBounds() {
    if (geometry() == m_knownBounds) return;
    m_knownBounds = geometry();
    ImageResize();
}

void TSkImage::SaveAsJpeg() {
    QString file = TDialogs::Current().SaveFileName(QString(), QString(), JpegFilter);
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += JpegExtension;
    if (!AskReplace(parentWidget(), file)) return;
    const QByteArray jpeg = BitmapToJpeg(LoadPackBitmap(m_pictureName), JpegQuality);
    // Nothing to save: the archive has said the picture is missing.
    if (jpeg.isEmpty()) return;
    if (!WriteFileSafely(file, [&](QIODevice& out) { return out.write(jpeg) == jpeg.size(); }))
        ReportCannotWrite(parentWidget(), file);
}

void TSkImage::SetAsWallpaper() {
    const QImage bitmap = LoadPackBitmap(m_pictureName);
    if (bitmap.isNull()) return;
    const QString folder = GetWindowsFolder();
    const QString file = folder + WallpaperFile;
    QDir().mkpath(folder);
    if (!WriteFileSafely(file, [&](QIODevice& out) { return bitmap.save(&out, "BMP"); })) {
        ReportCannotWrite(parentWidget(), file);
        return;
    }
    SetWallpaper(file, false);
}

void TSkImage::paintEvent(QPaintEvent*) {
    if (m_shown.isNull()) return;
    QPainter painter(this);
    QPoint at(0, 0);
    if (m_center) at = QPoint((width() - m_shown.width()) / 2, (height() - m_shown.height()) / 2);
    painter.drawImage(at, m_shown);
}

void TSkImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Guarded([&] { CheckBounds(); });
}

void TSkImage::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Guarded([&] { CheckBounds(); });
}

void TSkImage::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TSkImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click && OnClick) Guarded([&] { OnClick(this); });
}

void TSkImage::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_popupMenu || m_popupMenu->isEmpty()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    m_popupMenu->popup(event->globalPos());
    event->accept();
}

TSkImage* GetImage(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkImage>(name);
}

namespace {

// A command on the picture that p1 names; a missing one is reported by the lookup.
TSkStract::TCommandHandler ImageCommand(void (*run)(TSkImage*, const QString& p2)) {
    return [run](TSkStract& engine, RHelpAction&, const QString& p1, const QString& p2,
                 const QString&) {
        if (TSkImage* image = GetImage(engine, p1)) run(image, p2);
    };
}

} // namespace

void RegisterImage() {
    TSkType type;
    using I = TSkImage;
    type.Keyword = I::TypeKeyword;
    type.Create = SkTypes::Make<I>(
        [](TSkStract& engine, I& image) { image.OnClick = SkKeys::ClickHook(engine); });
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"action", SkKeys::Action},
        {"load", SkTypes::Key<I>([](I& i, const QString& v) { i.LoadPicture(v); })},
        {"scale", SkTypes::Key<I>([](I& i, const QString& v) { i.SetFit(TextToBool(v, false)); })},
        {"max_scale",
         SkTypes::Key<I>([](I& i, const QString& v) { i.MaxScale = StrToInt(v) / 100.0; })},
        {"min_scale",
         SkTypes::Key<I>([](I& i, const QString& v) { i.MinScale = StrToInt(v) / 100.0; })},
        {"menu", SkTypes::Key<I>([](TSkStract& engine, I& i, const QString& v) {
             i.SetPopupMenu(engine.GetComponentAs<QMenu>(v, TSkPopMenu::TypeKeyword));
         })},
        {"center",
         SkTypes::Key<I>([](I& i, const QString& v) { i.SetCenter(TextToBool(v, false)); })},
        {"move",
         [](TSkStract& engine, QWidget* c, const QString& v, const QString&) {
             if (TSkForm* form = engine.Form(); form && TextToBool(v, false))
                 form->AddDragHandle(c);
         }},
    };
    SkTypes::Register(std::move(type));

    TSkStract::RegisterCommand(
        QStringLiteral("img_load"),
        ImageCommand([](TSkImage* i, const QString& p2) { i->LoadPicture(p2); }));
    TSkStract::RegisterCommand(QStringLiteral("img_save_as"),
                               ImageCommand([](TSkImage* i, const QString&) { i->SaveAsJpeg(); }));
    TSkStract::RegisterCommand(
        QStringLiteral("img_wallpaper"),
        ImageCommand([](TSkImage* i, const QString&) { i->SetAsWallpaper(); }));
    TSkStract::RegisterCommand(
        QStringLiteral("img_visible"),
        ImageCommand([](TSkImage* i, const QString& p2) { i->setVisible(TextToBool(p2, true)); }));
    // "img_print" joins from the documents library: it prints through a
    // hidden page view and the print preview, which live there.
}
