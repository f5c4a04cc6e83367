#include "platform/Strings.h"
#include "platform/Graphics.h"
#include "platform/Win1251.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

TEST(SplitLines, BreaksAtCrLfOrBothWithoutAnEmptyLastLine) {
    const struct {
        const char* Text;
        QStringList Lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(QString::fromUtf8(c.Text)), c.Lines) << c.Text;
}

TEST(SplitLines, ANulIsKeptWithEverythingAfterIt) {
    const QString nul(QChar(u'\0'));
    EXPECT_EQ(StringsFromBytes(QByteArray("one\ntwo\0three\n\0", 15)),
              QStringList({"one", "two" + nul + "three", nul}));
    EXPECT_EQ(SplitLines(nul + "a\r\nb"), QStringList({nul + "a", "b"}));
    EXPECT_EQ(StringsFromBytes(Win1251::Encode(QString::fromUtf8("имя=Пётр"))),
              QStringList({QString::fromUtf8("имя=Пётр")}));
}

TEST(StringsText, EndsEveryLineWithCrLf) {
    EXPECT_EQ(StringsText({"a", "b"}), "a\r\nb\r\n");
    EXPECT_EQ(StringsText({}), "");
}

TEST(NameValue, FirstLineOfTheNameWinsAndNamesAreCaseBlind) {
    const QStringList lines = {"plain", "Key=1", "key=2", "other==x", QString::fromUtf8("Имя=a")};
    EXPECT_EQ(IndexOfName(lines, "KEY"), 1);
    EXPECT_EQ(ValueOf(lines, "key"), "1");
    EXPECT_EQ(ValueOf(lines, "other"), "=x");
    EXPECT_EQ(ValueOf(lines, QString::fromUtf8("имя")), "a");
    EXPECT_EQ(IndexOfName(lines, "plain"), -1);
    EXPECT_EQ(ValueOf(lines, "missing"), "");
}

// A log line quotes outside text: what a terminal acts on is written as an
// escape, and a backslash of the text is doubled so no text passes for one.
TEST(EscapedForLog, EscapesWhatATerminalActsOnAndTheBackslash) {
    const struct {
        QString Text, Logged;
    } cases[] = {
        {"plain words", "plain words"},
        {"a\nb", "a\\x0ab"},
        {"a\\x0ab", "a\\\\x0ab"},
        {"C:\\dir\\a.txt", "C:\\\\dir\\\\a.txt"},
        {"\\", "\\\\"},
        {"\x1b[2J", "\\x1b[2J"},
        {QString::fromUtf8("имя\u202eтекст"), QString::fromUtf8("имя\\u202eтекст")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapedForLog(c.Text), c.Logged) << c.Text.toStdString();
    // A written escape and the character it names log differently.
    EXPECT_NE(EscapedForLog("line\\x0a"), EscapedForLog("line\n"));
    EXPECT_NE(EscapedForLog("mark\\u202e"), EscapedForLog(QString::fromUtf8("mark\u202e")));
}

// A tip of any text is one Qt reads as plain, and shows exactly as the text
// would show on a plain label: only the invisible joiner is added.
TEST(PlainToolTip, QtReadsItPlainAndItShowsAsWritten) {
    const char* markup[] = {
        "<b>Жирно</b>",
        "  \r\n <table><tr><td colspan=20000>x</td></tr></table>",
        "<!DOCTYPE html><p>x",
        "<?xml version=\"1.0\"?><b>x</b>",
        "&lt;b&gt; и <i>курсив</i>",
        "a &lt; b &lt; c",
        "<img src=\"x.png\">",
    };
    const char* plain[] = {"Подсказка", "a < b", "a &amp; b", "первая\n<b>вторая</b>", ""};
    const auto shown = [](const QString& text) {
        QLabel label(text);
        label.setTextFormat(Qt::PlainText);
        label.resize(label.sizeHint());
        return label.grab().toImage();
    };
    for (const char* c : markup) {
        const QString text = QString::fromUtf8(c);
        SCOPED_TRACE(c);
        ASSERT_TRUE(Qt::mightBeRichText(text));
        const QString tip = PlainToolTip(text);
        EXPECT_FALSE(Qt::mightBeRichText(tip));
        EXPECT_EQ(QString(tip).remove(QChar(0x2060)), text);
        EXPECT_EQ(shown(tip), shown(text));
    }
    for (const char* c : plain) {
        SCOPED_TRACE(c);
        EXPECT_EQ(PlainToolTip(QString::fromUtf8(c)), QString::fromUtf8(c));
    }
    // A page's title of many "&lt;" is made plain in one pass.
    const QString many = QString("&lt;").repeated(200000);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(PlainToolTip(many).size(), many.size() + 200000);
    EXPECT_LT(took.elapsed(), 1000);
}
