// GIFs: the input is a GIF file on disk, loaded into the GIF control (which
// reads it through the archive routing into a movie), stepped through a few
// of its frames and painted, then replaced by another GIF.

#include "FuzzSupport.h"

#include "controls/skGif.h"

#include <QMovie>

#include <exception>
#include <memory>

namespace {

// A 2 x 1 GIF, red then blue.
const QByteArray TinyGif =
    QByteArrayLiteral("GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff"
                      "\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00\x3b");

// Frames past these are not stepped through: one input stays quick.
constexpr int SteppedFrames = 16;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    Fuzz::WriteFile(QStringLiteral("tiny.gif"), TinyGif);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::WriteFile(QStringLiteral("input.gif"), Fuzz::Bytes(data, size));

    auto gif = std::make_unique<TSkGif>();
    gif->SetAnimate(false);
    bool loaded = false;
    try {
        gif->LoadGif(QStringLiteral("input.gif"));
        loaded = true;
    } catch (const std::exception&) {
        // Bytes that are no GIF raise.
    }
    if (loaded) {
        if (!gif->Movie() || !gif->Movie()->isValid()) Fuzz::Fail("a loaded GIF has its movie");
        for (int i = 0; i < SteppedFrames && gif->Movie()->jumpToNextFrame(); ++i) {
        }
        gif->grab();
    }
    try {
        gif->LoadGif(QStringLiteral("tiny.gif"));
    } catch (const std::exception&) {
        Fuzz::Fail("a sound GIF loads after any other");
    }
    if (gif->GifName() != QLatin1String("tiny.gif")) Fuzz::Fail("the new GIF is shown");

    gif.reset();
    Fuzz::EndInput();
    return 0;
}
