#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// The leak check that ends every sanitized test program, met in the states
// those programs reach by chance: it must finish, find no leak where memory
// is held only by a library's thread-local data, and still find a real leak.

namespace {

struct TCase {
    const char* Mode;
    const char* Arranged; // what the probe prints once it has set the state up
    bool Leaks;
};

const TCase kCases[] = {
    // A small dynamic TLS block 16 bytes into a page: the allocator's header
    // before it once passed for glibc 2.19's TLS header, and the check at
    // exit died scanning the wild range it gave ("Tracer caught signal 11").
    {"placed", "placed after", false},
    {"held", "held", false},
    {"leak", "leaked", true},
};

void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.Mode;
}

class LeakCheckTest : public ::testing::TestWithParam<TCase> {};

TEST_P(LeakCheckTest, EndsWithTheLeaksThereAreAndNoOther) {
    const TCase& c = GetParam();
    QProcess probe;
    probe.start(QStringLiteral(TLS_PROBE_EXE),
                {QStringLiteral(TLS_PROBE_MODULE), QString::fromLatin1(c.Mode)});
    ASSERT_TRUE(probe.waitForFinished(120000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QString err = QString::fromUtf8(probe.readAllStandardError());
    const std::string both = (out + err).toStdString();
    // The allocator never put a block where the state needs it.
    if (out.startsWith(QLatin1String("not placed"))) GTEST_SKIP() << both;
    ASSERT_TRUE(out.startsWith(QLatin1String(c.Arranged))) << both;
    EXPECT_FALSE(err.contains("LeakSanitizer has encountered a fatal error")) << both;
    EXPECT_EQ(err.contains("detected memory leaks"), c.Leaks) << both;
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << both;
    EXPECT_EQ(probe.exitCode() != 0, c.Leaks) << both;
}

INSTANTIATE_TEST_SUITE_P(Probe, LeakCheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Mode); });

} // namespace
