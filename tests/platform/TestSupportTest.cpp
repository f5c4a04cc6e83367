// The test support's own checks: what keeps a test from hanging or from
// passing on nothing.

#include "support/ModalWatchdog.h"
#include "support/ShippedSkins.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ModalWatchdog, ClosesTheModalWindowsLeftOpenAndFails) {
    QDialog outer;
    QDialog inner(&outer);
    QTimer::singleShot(0, &outer, [&] { inner.exec(); });
    QStringList closed;
    EXPECT_NONFATAL_FAILURE(
        {
            const TModalWatchdog watchdog(100);
            outer.exec();
            closed = watchdog.Closed();
        },
        "modal windows still open at the deadline");
    EXPECT_EQ(closed, QStringList({"QDialog \"\"", "QDialog \"\""}));
    // One closed by the test in time: no failure.
    const TModalWatchdog watchdog(2000);
    QTimer::singleShot(0, &outer, [&] { outer.accept(); });
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_TRUE(watchdog.Closed().isEmpty());
}

TEST(ShippedSkins, AMissingOrEmptySheetFailsTheTestWithItsPath) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("gone.qss");
    EXPECT_NONFATAL_FAILURE(ReadSkinSheet(missing), "gone.qss");
    const QString empty = dir.filePath("blank.qss");
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(" \n");
    file.close();
    EXPECT_NONFATAL_FAILURE(ReadSkinSheet(empty), "blank.qss");
    // The five the programs ship are all there (a miss fails here by itself).
    const QStringList sheets = ShippedSkins();
    ASSERT_EQ(sheets.size(), 5);
    for (const QString& sheet : sheets)
        EXPECT_TRUE(sheet.contains(u'{'));
}
