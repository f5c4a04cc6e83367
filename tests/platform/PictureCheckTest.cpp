#include "platform/PictureCheck.h"

#include "support/ArchiveFixture.h"
#include "support/JpegScans.h"
#include "support/LogCapture.h"
#include "support/ThreadClock.h"

#include <QImageReader>

#include <gtest/gtest.h>

// The one decode of outside pictures: a JPEG's scans counted from its
// markers before a pixel is decoded, and Qt's cap on one decode.

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// The JPEG with segments put right after its start-of-image marker.
QByteArray AfterStart(const QByteArray& jpeg, const QByteArray& segments) {
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// An EXIF segment as cameras write it: a TIFF header and one directory
// holding the orientation.
QByteArray ExifSegment() {
    const QByteArray tiff = QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08", 14) +
                            Bytes({0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0});
    const int length = int(tiff.size()) + 2;
    return Bytes({0xFF, 0xE1, length >> 8, length & 0xFF}) + tiff;
}

} // namespace

TEST(PictureCheck, ScansAreCountedFromTheSegmentsAndTheDataBetween) {
    // A scan header of one component, then entropy-coded data.
    const QByteArray scanHeader = Bytes({0xFF, 0xDA, 0x00, 0x08, 1, 1, 0, 0, 63, 0});
    const QByteArray start = Bytes({0xFF, 0xD8});
    const QByteArray end = Bytes({0xFF, 0xD9});
    // 0xFF00 is a stuffed byte, RST0-7 mark restarts, 0xFF repeats as fill:
    // none of them ends the data.
    const QByteArray data =
        Bytes({0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD3, 0x56, 0xFF, 0xFF, 0xD7, 0x78, 0xFF, 0x00});
    // An application segment whose payload looks like a scan.
    const QByteArray app = Bytes({0xFF, 0xE0, 0x00, 0x08, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xDA});
    const QImage image = SmoothPicture({64, 48});
    const QByteArray progressive = ProgressiveJpeg(image);
    const int ordinary = JpegScanCount(progressive);
    // libjpeg's own progression: about 10 scans for three components.
    EXPECT_GE(ordinary, 2);
    EXPECT_LE(ordinary, 20);

    const struct {
        const char* Name;
        QByteArray Bytes;
        int Scans;
    } cases[] = {
        {"stuffing, restarts and fill inside the data",
         start + app + scanHeader + data + Bytes({0xFF, 0xFF}) + scanHeader + data + end, 2},
        {"a scan past the end of image is not read",
         start + scanHeader + data + end + scanHeader + data, 1},
        {"garbage between segments is skipped",
         start + Bytes({0x00, 0x11}) + scanHeader + data + end, 1},
        {"a scan header cut short still counts", start + scanHeader.left(5), 1},
        {"a baseline JPEG", PictureBytes(image, "JPG"), 1},
        {"Qt's progressive JPEG", progressive, ordinary},
        {"its last scan repeated", RepeatLastScan(progressive, 7), ordinary + 7},
        {"counting stops one past the limit", RepeatLastScan(progressive, 5000), MaxJpegScans + 1},
        {"a PNG", PictureBytes(image, "PNG"), 0},
        {"nothing", QByteArray(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JpegScanCount(c.Bytes), c.Scans) << c.Name;
}

TEST(PictureCheck, AJpegPastItsScansIsRefusedBeforeItDecodesAndSaidOnce) {
    const QImage image = SmoothPicture({64, 48});
    const QByteArray progressive = ProgressiveJpeg(image);
    const int ordinary = JpegScanCount(progressive);
    const struct {
        const char* Name;
        QByteArray Bytes;
        bool Shown;
    } cases[] = {
        {"ordinary", progressive, true},
        {"at the limit", RepeatLastScan(progressive, MaxJpegScans - ordinary), true},
        {"one past", RepeatLastScan(progressive, MaxJpegScans - ordinary + 1), false},
        {"5,000 more", RepeatLastScan(progressive, 5000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        QString error;
        bool asked = false;
        const QImage decoded = DecodePictureBytes(
            c.Bytes, {nullptr, true, [&](QSize) { return asked = true; }, "pic.jpg"}, &error);
        EXPECT_EQ(decoded.size(), c.Shown ? image.size() : QSize(0, 0));
        // Refused before its header is even asked about.
        EXPECT_EQ(asked, c.Shown);
        EXPECT_EQ(log.With("scans").size(), c.Shown ? 0 : 1);
        if (!c.Shown) {
            EXPECT_EQ(log.Warnings.value(0),
                      QString("picture: \"pic.jpg\" has more than %1 scans: not decoded")
                          .arg(MaxJpegScans));
            EXPECT_TRUE(error.contains("scans"));
        }
    }
    // The shown one is the picture itself.
    const QImage shown = DecodePictureBytes(progressive).convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(qAbs(qRed(shown.pixel(60, 40)) - qRed(image.pixel(60, 40))), 12);
}

TEST(PictureCheck, AGifIsCheckedAtItsScreenWhichItDecodesToWhateverItsFrames) {
    // A GIF of the given screen with one frame of two pixels at its corner.
    const auto gif = [](int width, int height) {
        return QByteArray("GIF89a", 6) +
               Bytes({width & 0xFF, width >> 8, height & 0xFF, height >> 8}) +
               QByteArray("\x80\x00\x00\xff\x00\x00\x00\x00\xff"
                          "\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00\x3b",
                          25);
    };
    const struct {
        const char* Name;
        QSize Screen;
        qint64 Allowed;
        bool Shown;
    } cases[] = {
        // Qt's reader gives 2 x 2000 for this one, and decodes 6 million pixels.
        {"a large screen past the check", {3000, 2000}, 1'000'000, false},
        {"the same within it", {3000, 2000}, 6'000'000, true},
        {"a screen the size of its frame", {2, 1}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QSize told;
        const auto fits = [&](QSize size) {
            told = size;
            return qint64(size.width()) * size.height() <= c.Allowed;
        };
        const QImage decoded = DecodePictureBytes(gif(c.Screen.width(), c.Screen.height()),
                                                  {nullptr, true, fits, "g.gif"});
        EXPECT_EQ(told, c.Screen);
        EXPECT_EQ(decoded.isNull(), !c.Shown);
        if (c.Shown) {
            EXPECT_EQ(decoded.size(), c.Screen);
        }
    }
}

TEST(PictureCheck, AnIconsPngIsCheckedAtItsOwnSizeBeforeItIsDecoded) {
    // An ICO whose directory gives the size and whose one picture is a PNG.
    const QByteArray png = PictureBytes(SmoothPicture({64, 48}), "PNG");
    const auto icon = [&](int width, int height) {
        return Bytes({0, 0, 1, 0, 1, 0, width, height, 0, 0, 1, 0, 32, 0}) +
               Bytes({int(png.size() & 0xFF), int(png.size() >> 8), 0, 0, 22, 0, 0, 0}) + png;
    };
    const struct {
        const char* Name;
        QByteArray Bytes;
        qint64 Allowed;
        bool Shown;
    } cases[] = {
        {"a directory of 1 x 1 past the check", icon(1, 1), 100, false},
        {"the same within it", icon(1, 1), 64 * 48, true},
        {"a directory of the picture's size", icon(64, 48), 64 * 48, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QList<QSize> told;
        const auto fits = [&](QSize size) {
            told.append(size);
            return qint64(size.width()) * size.height() <= c.Allowed;
        };
        const QImage decoded = DecodePictureBytes(c.Bytes, {nullptr, true, fits, "i.ico"});
        EXPECT_EQ(decoded.isNull(), !c.Shown);
        if (c.Shown) {
            EXPECT_EQ(decoded.size(), QSize(64, 48));
        }
        // The check sees the picture's own size before anything is decoded.
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.first(), QSize(64, 48));
        EXPECT_EQ(told.last(), QSize(64, 48));
    }
}

TEST(PictureAllocation, TheApplicationLowersQtsCapOnceAndALowerOneStays) {
    // The test main starts as every program does.
    const int started = QImageReader::allocationLimit();
    EXPECT_GT(started, 0);
    EXPECT_LE(started, MaxPictureMegabytes);
    for (const int before : {0, 4096, MaxPictureMegabytes + 1, 16}) {
        QImageReader::setAllocationLimit(before);
        LimitPictureAllocation();
        EXPECT_EQ(QImageReader::allocationLimit(), before == 16 ? 16 : MaxPictureMegabytes)
            << before;
    }
    QImageReader::setAllocationLimit(started);
}

TEST(PictureCheck, TheWalkFollowsEverySegmentTheDecoderStepsOverAndRefusesWhatItCannotFollow) {
    const QImage image = SmoothPicture({64, 48});
    const QByteArray progressive = ProgressiveJpeg(image);
    const int ordinary = JpegScanCount(progressive);
    const QByteArray manyScans = RepeatLastScan(progressive, 5000);
    const QByteArray tiny = PictureBytes(SmoothPicture({8, 8}), "JPG");
    // Qt writes a picture's text as a comment segment.
    QImage described = image;
    described.setText("Description", "a few words");
    const QByteArray withComment = PictureBytes(described, "JPG");
    const QByteArray emptyComment = Bytes({0xFF, 0xFE, 0x00, 0x02});
    const QByteArray comments = (Bytes({0xFF, 0xFE, 0x00, 0x05}) + "abc").repeated(3) +
                                Bytes({0xFF, 0xE0, 0x00, 0x04, 1, 2}) + ExifSegment() +
                                Bytes({0xFF, 0xED, 0x00, 0x02});
    const QByteArray unknownEndsScan = progressive.left(progressive.lastIndexOf("\xFF\xD9")) +
                                       Bytes({0xFF, 0x05, 0x00, 0x02, 0xFF, 0xD9});
    const struct {
        const char* Name;
        QByteArray Bytes;
        bool Shown;
        const char* Why; // in the log line of a refusal
    } cases[] = {
        // A length of 0 or 1 skips nothing: the decoder seeks the next
        // marker right after it and reads every scan that follows.
        {"APP0 of length 0 before 5,000 scans", AfterStart(manyScans, Bytes({0xFF, 0xE0, 0, 0})),
         false, "scans"},
        {"APP1 of length 1 before 5,000 scans", AfterStart(manyScans, Bytes({0xFF, 0xE1, 0, 1})),
         false, "scans"},
        {"APP15 of length 0 before 5,000 scans", AfterStart(manyScans, Bytes({0xFF, 0xEF, 0, 0})),
         false, "scans"},
        {"COM of length 1 before 5,000 scans", AfterStart(manyScans, Bytes({0xFF, 0xFE, 0, 1})),
         false, "scans"},
        {"DNL of length 0 before 5,000 scans", AfterStart(manyScans, Bytes({0xFF, 0xDC, 0, 0})),
         false, "scans"},
        {"a length of 0 before an ordinary picture",
         AfterStart(progressive, Bytes({0xFF, 0xFE, 0, 0, 0xFF, 0xE1, 0, 1})), true, nullptr},
        // Each kept segment costs a walk of those before it.
        {"300,000 empty comments", AfterStart(tiny, emptyComment.repeated(300000)), false,
         "comment or application segments"},
        {"one past the segments' limit", AfterStart(tiny, emptyComment.repeated(MaxJpegSegments)),
         false, "comment or application segments"},
        {"at the segments' limit", AfterStart(tiny, emptyComment.repeated(MaxJpegSegments - 1)),
         true, nullptr},
        {"a few comments, JFIF, EXIF and Photoshop segments", AfterStart(progressive, comments),
         true, nullptr},
        {"Qt's comment", withComment, true, nullptr},
        // Where the decoder fails, or may read on past what the walk sees.
        {"a reserved marker between segments",
         AfterStart(manyScans, Bytes({0xFF, 0x02, 0, 4, 0, 0})), false, "cannot be checked"},
        {"a second start of image", AfterStart(progressive, Bytes({0xFF, 0xD8})), false,
         "cannot be checked"},
        {"a lossless frame", AfterStart(progressive, Bytes({0xFF, 0xC3, 0, 2})), false,
         "cannot be checked"},
        {"a quantisation table of length 0", AfterStart(manyScans, Bytes({0xFF, 0xDB, 0, 0})),
         false, "cannot be checked"},
        {"a reserved marker ending a scan's data", unknownEndsScan, false, "cannot be checked"},
    };
    ASSERT_GT(ordinary, 1);
    const TThreadClock clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        const QImage decoded = DecodePictureBytes(c.Bytes, {nullptr, true, {}, "pic.jpg"});
        EXPECT_EQ(decoded.isNull(), !c.Shown);
        EXPECT_EQ(log.With("not decoded").size(), c.Shown ? 0 : 1);
        if (!c.Shown) {
            EXPECT_EQ(log.With(c.Why).size(), 1) << log.Warnings.join('\n').toStdString();
        }
    }
    // 300,000 comments took Qt 137 s before the first pixel; all of these
    // together are refused or decoded in a moment.
    EXPECT_LT(clock.Elapsed(), 1000.0);
}
