#include "controls/skGif.h"

#include "archive/gPackLoaders.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "controls/skMoving.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"

#include <QImageReader>

namespace {

// QMovie's CacheAll keeps a full-canvas copy of every frame: a large canvas
// with many small frames would take gigabytes from a file of a few
// kilobytes. Above this the frames are decoded as the GIF plays.
constexpr qint64 FrameCacheBudget = 64 * 1024 * 1024;

// The size every decoded frame has. Qt's reader reports the first frame's
// extent when the canvas is much larger than it, but decodes into the
// whole canvas that the header declares.
QSize GifCanvas(const QByteArray& bytes, QImageReader& reader) {
    QSize canvas = reader.size().expandedTo(QSize(0, 0));
    if (bytes.size() >= 10) {
        const auto u16 = [&](int at) {
            return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8;
        };
        canvas = canvas.expandedTo(QSize(u16(6), u16(8)));
    }
    return canvas;
}

QMovie::CacheMode CacheModeFor(const QByteArray& bytes, const QString& name) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArrayLiteral("gif"));
    const QSize canvas = GifCanvas(bytes, reader);
    const int frames = reader.imageCount();
    const qint64 frameBytes = qint64(canvas.width()) * canvas.height() * 4;
    if (frames > 0 && frameBytes > 0 && frames <= FrameCacheBudget / frameBytes)
        return QMovie::CacheAll;
    qWarning("gif: \"%s\" (%dx%d, %d frames) is past the %lld MB frame cache: its frames are "
             "decoded as it plays",
             qUtf8Printable(EscapedForLog(name)), canvas.width(), canvas.height(), frames,
             FrameCacheBudget / (1024 * 1024));
    return QMovie::CacheNone;
}

} // namespace

TSkGif::TSkGif(QWidget* parent) : QLabel(parent) {
    // It shows pictures only; a text given it would show as written.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetAnimate(true);
}

TSkGif::~TSkGif() {
    // The label lets go of the movie before the movie and its buffer go.
    setMovie(nullptr);
    m_movie.reset();
    m_buffer.reset();
}

void TSkGif::SetAnimate(bool on) {
    m_animate = on;
    if (!m_movie) return;
    if (on)
        m_movie->start();
    else
        m_movie->setPaused(true);
}

void TSkGif::LoadGif(const QString& name) {
    if (name.isEmpty() || name == m_gifName) return;
    m_gifName = name;
    const QByteArray bytes = LoadPackGif(name);
    if (bytes.isEmpty()) throw EInvalidGraphic(QStringLiteral("GIF image is not valid: ") + name);

    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto movie = std::make_unique<QMovie>(buffer.get(), QByteArrayLiteral("gif"));
    if (!movie->isValid()) throw EInvalidGraphic(QStringLiteral("GIF image is not valid: ") + name);
    movie->setCacheMode(CacheModeFor(bytes, name));

    setMovie(movie.get());
    // The old movie stops before its buffer goes.
    std::swap(m_movie, movie);
    std::swap(m_buffer, buffer);
    movie.reset();
    buffer.reset();
    if (m_animate)
        m_movie->start();
    else
        m_movie->jumpToFrame(0);
    // The control shows the whole GIF: it takes the size of its frames.
    if (const QSize frame = m_movie->frameRect().size(); !frame.isEmpty())
        AlignLayout::SetBounds(this, QRect(pos(), frame));
}

void RegisterGif() {
    TSkType type;
    type.Keyword = TSkGif::TypeKeyword;
    type.Create = SkTypes::Make<TSkGif>(
        [](TSkStract& engine, TSkGif& gif) { AddMovingHandle(engine, &gif); });
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"load", SkTypes::Key<TSkGif>([](TSkGif& gif, const QString& v) { gif.LoadGif(v); })},
    };
    SkTypes::Register(std::move(type));
}
