// Flash movies: the input's first byte says what the rest is: a movie file
// as it stands, or a movie body that the harness wraps in a plain (FWS) or
// deflated (CWS) header with its true length or with a length of its own,
// so the tag reader behind the zlib stream is reached too. The movie is
// loaded by a Flash control with a track bar, and its timeline is walked:
// played with and without a loop, sent to frames the input names, paused
// and released from the bar.

#include "FuzzSupport.h"

#include "controls/skTrackBar.h"
#include "documents/flash/skFlash.h"

#include <QtEndian>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

QByteArray Header(const char* signature, quint32 length) {
    QByteArray out(signature, 3);
    out.append(char(8));
    quint32 le = qToLittleEndian(length);
    out.append(reinterpret_cast<const char*>(&le), 4);
    return out;
}

QByteArray Movie(const QByteArray& input) {
    if (input.isEmpty()) return input;
    const quint8 mode = quint8(input.at(0)) % 5;
    QByteArray rest = input.mid(1);
    // Modes 3 and 4 take their declared length from the next four bytes.
    quint32 claimed = quint32(8 + rest.size());
    if (mode >= 3 && rest.size() >= 4) {
        claimed = qFromLittleEndian<quint32>(rest.constData());
        rest = rest.mid(4);
    }
    switch (mode) {
    case 1:
    case 3:
        return Header("FWS", claimed) + rest;
    case 2:
    case 4:
        return Header("CWS", claimed) + qCompress(rest).mid(4);
    default:
        return rest;
    }
}

void Check(const TFlashPlayer& player) {
    const int total = player.TotalFrames();
    if (total < 0 || total > 0xFFFF) Fuzz::Fail("frame count out of range");
    if (player.CurrentFrame() < 0 || player.CurrentFrame() >= std::max(total, 1))
        Fuzz::Fail("current frame outside the movie");
    if (total == 0 && player.Playing()) Fuzz::Fail("a movie of no frames plays");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = Fuzz::Bytes(data, size);
    Fuzz::WriteFile(QStringLiteral("movie.swf"), Movie(input));

    auto bar = std::make_unique<TSkTrackBar>();
    auto flash = std::make_unique<TSkFlash>();
    int sent = 0;
    flash->OnAction = [&sent](RHelpAction&) { ++sent; };
    try {
        flash->SetTrackBar(bar.get());
        flash->LoadMovie(QStringLiteral("movie.swf"));
        TFlashPlayer& player = flash->Player();
        if (bar->maximum() != player.TotalFrames())
            Fuzz::Fail("bar maximum is not the frame count");
        for (const auto& [frame, commands] : player.Movie().Commands.asKeyValueRange())
            if (frame < 0 || frame >= player.TotalFrames() || commands.isEmpty())
                Fuzz::Fail("commands of a frame outside the movie");
        Check(player);

        player.GotoFrame(1);
        player.Play();
        for (int i = 0; i < 40; ++i) {
            player.Advance();
            Check(player);
        }
        player.SetLoop(true);
        // Frames the input names, as signed 16-bit numbers.
        for (qsizetype i = 0; i + 1 < input.size() && i < 16; i += 2) {
            player.GotoFrame(qint16(quint8(input[i]) | quint8(input[i + 1]) << 8));
            Check(player);
            player.Advance();
            Check(player);
        }
        flash->TimerTick();
        if (bar->value() != std::clamp(player.CurrentFrame(), bar->minimum(), bar->maximum()))
            Fuzz::Fail("bar does not follow the frame");
        flash->TrackMouseDown();
        if (player.Playing()) Fuzz::Fail("pressed bar leaves the movie playing");
        bar->setValue(0);
        flash->TrackMouseUp();
        Check(player);
        if (player.Interval() < 1) Fuzz::Fail("timer interval below 1 ms");
    } catch (const std::exception&) {
    }
    (void)sent;
    flash.reset();
    bar.reset();
    Fuzz::EndInput();
    return 0;
}
