#include "controls/skGif.h"

#include "archive/gPackLoaders.h"
#include "controls/skKeySetters.h"
#include "controls/skMoving.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"

TSkGif::TSkGif(QWidget* parent) : QLabel(parent) {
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
    movie->setCacheMode(QMovie::CacheAll);
    if (!movie->isValid()) throw EInvalidGraphic(QStringLiteral("GIF image is not valid: ") + name);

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
    type.Create = [](TSkStract& engine, QWidget* parent, const QString& name) -> QWidget* {
        auto* gif = new TSkGif(parent);
        gif->setObjectName(name);
        AddMovingHandle(engine, gif);
        return gif;
    };
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"load", [](TSkStract&, QWidget* c, const QString& v,
                    const QString&) { static_cast<TSkGif*>(c)->LoadGif(v); }},
    };
    SkTypes::Register(std::move(type));
}
