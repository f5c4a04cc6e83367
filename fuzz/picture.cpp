// Pictures: the input is a picture's bytes, decoded as every program decodes
// outside pictures (with a page's bound on its pixels), and given to the JPEG
// walk and the cost checks directly, on exactly its bytes (a read past them
// is the sanitizer's finding). A JPEG the walk lets through is also read by
// libjpeg itself, the decoder Qt's reader is: it must meet no more scans and
// no more comment or application segments than the walk counted.

#include "FuzzSupport.h"

#include "documents/html/HtmlBounds.h"
#include "platform/PictureCheck.h"
#include "platform/PictureCost.h"

#include <QImage>

#include <csetjmp>

#include <jpeglib.h>

namespace {

bool IsJpeg(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xD8");
}

bool IsIcon(const QByteArray& bytes) {
    return bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 &&
           (bytes[2] == 1 || bytes[2] == 2) && bytes[3] == 0;
}

bool IsPng(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8));
}

// --- libjpeg's own walk ----------------------------------------------------------

struct TLibjpegWalk {
    int Scans = 0;
    int Segments = 0;
};

struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1);
}

void Silent(j_common_ptr) {}

// A comment or application segment, counted and skipped as libjpeg skips
// the segments it keeps no processor for.
boolean CountSegment(j_decompress_ptr info) {
    ++static_cast<TLibjpegWalk*>(info->client_data)->Segments;
    jpeg_source_mgr* source = info->src;
    long length = 0;
    for (int i = 0; i < 2; ++i) {
        if (source->bytes_in_buffer == 0 && !source->fill_input_buffer(info)) return FALSE;
        length = length << 8 | *source->next_input_byte++;
        --source->bytes_in_buffer;
    }
    if (length > 2) source->skip_input_data(info, length - 2);
    return TRUE;
}

// What libjpeg reads of the bytes, to its end of image or its first error,
// entropy-coded data and all; it stops once past scanLimit.
TLibjpegWalk LibjpegWalk(const uint8_t* data, size_t size, int scanLimit) {
    TLibjpegWalk walk;
    // Reached through the pointer only, so the counts survive the jump out.
    TLibjpegWalk* const counted = &walk;
    jpeg_decompress_struct info{};
    TJpegError error{};
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JumpOut;
    error.Manager.output_message = Silent;
    jpeg_create_decompress(&info);
    info.client_data = counted;
    // Qt's cap on one decode: a picture past it fails in the reader too.
    info.mem->max_memory_to_use = long(MaxPictureMegabytes) << 20;
    if (setjmp(error.Jump) == 0) {
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        jpeg_set_marker_processor(&info, JPEG_COM, CountSegment);
        for (int i = 0; i < 16; ++i)
            jpeg_set_marker_processor(&info, JPEG_APP0 + i, CountSegment);
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
            counted->Scans = 1;
            // Every scan is read into the coefficients, none put out.
            info.buffered_image = TRUE;
            jpeg_start_decompress(&info);
            for (;;) {
                const int status = jpeg_consume_input(&info);
                if (status == JPEG_REACHED_SOS && ++counted->Scans > scanLimit) break;
                if (status == JPEG_REACHED_EOI || status == JPEG_SUSPENDED) break;
            }
        }
    }
    jpeg_destroy_decompress(&info);
    return *counted;
}

// --- the checks ------------------------------------------------------------------

void CheckWalk(const QByteArray& exact, const uint8_t* data, size_t size) {
    const TJpegWalk walk = WalkJpeg(exact);
    if (walk.Scans > MaxJpegScans + 1 || walk.Segments > MaxJpegSegments + 1)
        Fuzz::Fail("the walk stops one past its limits");
    if (!IsJpeg(exact) && (walk.Scans != 0 || walk.Segments != 0 || !walk.Followed))
        Fuzz::Fail("bytes that are no JPEG have no walk");
    // A walk with lower limits is the same walk cut short.
    const TJpegWalk cut = WalkJpeg(exact, 2, 2);
    if (cut.Scans > walk.Scans || cut.Segments > walk.Segments)
        Fuzz::Fail("a walk with lower limits counts no more");
    if (walk.Scans <= 2 && walk.Segments <= 2 &&
        (cut.Scans != walk.Scans || cut.Segments != walk.Segments || cut.Followed != walk.Followed))
        Fuzz::Fail("a walk within lower limits is the whole walk");
    if (JpegScanCount(exact, 2) > 3) Fuzz::Fail("the scan count stops one past its limit");

    if (!IsJpeg(exact) || !walk.Followed || walk.Scans > MaxJpegScans ||
        walk.Segments > MaxJpegSegments)
        return;
    // Let through: libjpeg's work is no more than the walk counted.
    const TLibjpegWalk read = LibjpegWalk(data, size, walk.Scans);
    if (read.Scans > walk.Scans) Fuzz::Fail("libjpeg reads no more scans than the walk counted");
    if (read.Segments > walk.Segments)
        Fuzz::Fail("libjpeg reads no more comment or application segments than the walk counted");
}

void CheckCost(const QByteArray& exact) {
    constexpr qint64 low = 4096;
    const qint64 text = PngInflatedText(exact);
    const qint64 lowText = PngInflatedText(exact, low);
    if (!IsPng(exact) && text != 0) Fuzz::Fail("bytes that are no PNG have no compressed text");
    // Counted exactly up to the limit, then stopped past it.
    if (text <= low ? lowText != text : lowText <= low)
        Fuzz::Fail("the text counted to a lower limit is the same count cut short");
    const bool bounded = PictureCostBounded(exact, QStringLiteral("input"));
    if (text > MaxPngInflatedText && bounded)
        Fuzz::Fail("a PNG past its compressed text is refused");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The checks see exactly the input's bytes, with nothing after them.
    const QByteArray exact =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckWalk(exact, data, size);
    CheckCost(exact);

    // A page's accept, on a page that shows nothing else yet.
    QSize shown;
    bool asked = false;
    const auto fits = [&](QSize size) {
        shown = size;
        asked = true;
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        return pixels <= HtmlLimits::MaxPagePicturePixels;
    };
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const QImage image = DecodePictureBytes(bytes, {nullptr, true, fits, QStringLiteral("input")});
    if (!image.isNull()) {
        if (!asked) Fuzz::Fail("a picture that decoded was shown to its accept");
        const qint64 pixels = qint64(image.width()) * image.height();
        if (pixels > HtmlLimits::MaxPagePicturePixels)
            Fuzz::Fail("a decoded picture is within a page's pixels");
        if (shown.isValid() && pixels > qint64(shown.width()) * shown.height())
            Fuzz::Fail("a decoded picture is no larger than its accept was told");
        if (image.sizeInBytes() > qsizetype(MaxPictureMegabytes) << 20)
            Fuzz::Fail("a decoded picture is within Qt's cap on one decode");
        if (IsJpeg(bytes)) {
            const TJpegWalk walk = WalkJpeg(bytes);
            if (!walk.Followed || walk.Scans > MaxJpegScans || walk.Segments > MaxJpegSegments)
                Fuzz::Fail("a JPEG that decoded had a walk within its limits");
        }
        // Qt keeps a picture's texts: no more than its plain bytes and what
        // its compressed text inflates to.
        if (!IsIcon(bytes)) {
            qint64 text = 0;
            for (const QString& key : image.textKeys())
                text += key.size() + image.text(key).size();
            if (text > bytes.size() + PngInflatedText(bytes))
                Fuzz::Fail("a picture's texts are what its bytes give");
        }
    }
    Fuzz::EndInput();
    return 0;
}
