/*
 * Checks the platform's text helpers against tables of inputs and expected results: trimming,
 * integer parsing, name comparison, the printf-like Format, and the Windows-1251 codec. Most tests
 * loop over a local array and stream the input into each assertion, so a failure names its case.
 * Where the decimal point matters, the tests either set the default QLocale to C or put the
 * system's decimal point into the expected text.
 */
#include "platform/SysUtils.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"

#include <QLocale>

#include <limits>

#include <gtest/gtest.h>

TEST(Trim, DropsEveryControlCharacterButNotOtherSpaces) {
    // The leading tab, U+0001 and space go, as do the trailing carriage return, line feed and
    // U+001F; the space between a and b is inside the text and stays.
    EXPECT_EQ(Trim(QString::fromUtf8("\t\x01 a b\r\n\x1f")), "a b");
    // A no-break space is not <= U+0020, so it stays.
    EXPECT_EQ(Trim(QString::fromUtf8("\u00a0x\u00a0")), QString::fromUtf8("\u00a0x\u00a0"));
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x "), "  x");
}

// Each good text must give its value, and each bad one must both throw EConvertError and make
// StrToIntDef return the default, so both entry points reject the same inputs.
TEST(StrToInt, AcceptsSignsAndDollarHexWithin32Bits) {
    const struct {
        const char* Text;
        int Value;
    } good[] = {
        {"0", 0},
        {"-17", -17},
        {"+5", 5},
        {"  42", 42},
        {"$FF", 255},
        {"$ff", 255},
        {"-$10", -16},
        {"0x1A", 26},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        // A sign before hexadecimal negates all 32 bits, with no overflow at
        // the ends of the range.
        {"-$80000000", -2147483647 - 1},
        {"$80000000", -2147483647 - 1},
        {"-0x80000000", -2147483647 - 1},
        {"-$FFFFFFFF", 1},
        {"-$7FFFFFFF", -2147483647},
        {"-$0", 0},
        {"-0", 0},
        {"000000000000000000002147483647", 2147483647},
    };
    for (const auto& c : good)
        EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;

    // Leading spaces are accepted above but a trailing one is not; decimal 2147483648 overflows,
    // while $100000000 needs a 33rd bit, which separates it from $FFFFFFFF giving -1.
    for (const char* bad :
         {"", " ", "-", "$", "12a", "1 ", "2147483648", "-2147483649", "$100000000", "1.5", "$G1",
          "0x", "-$", "--1", "+-1", "$-1", "99999999999999999999999", "-$100000000"}) {
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
        EXPECT_EQ(StrToIntDef(bad, -9), -9) << bad;
    }
}

// SameName folds only A to Z, so Cyrillic letters differing in case do not match, while the Latin
// part of a mixed name does; AnsiSameText in the last check folds Cyrillic as well.
TEST(SameName, IgnoresTheCaseOfLatinLettersOnly) {
    EXPECT_TRUE(SameName("Btn_OK", "bTN_ok"));
    EXPECT_FALSE(SameName(QString::fromUtf8("Кнопка"), QString::fromUtf8("кнопка")));
    EXPECT_TRUE(SameName(QString::fromUtf8("Кн_A"), QString::fromUtf8("Кн_a")));
    EXPECT_FALSE(SameName("ab", "abc"));
    EXPECT_TRUE(AnsiSameText(QString::fromUtf8("Раздел"), QString::fromUtf8("рАЗДЕЛ")));
}

TEST(AnsiSameText, AgreesWithLowerCasingBothTexts) {
    // ASCII is compared in place; the first other letter hands the rest to
    // lower-casing, so both ways must give the same answers.
    const struct {
        const char* A;
        const char* B;
    } cases[] = {
        {"Caption", "cAPTION"},
        {"caption", "captioN_"},
        {"[x]", "{x}"},
        {"@a", "`a"},
        {"a1_Z", "A1_z"},
        {"", ""},
        {"Type", "Typo"},
        {"x\\Y", "X\\y"},
        {"Ключ_A", "кЛЮЧ_a"},
        {"K_Ключ", "k_ключ"},
        {"K_Ключ", "k_клюк"},
        {"ÀB", "àb"},
        {"İ", "i"},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.A), b = QString::fromUtf8(c.B);
        // The reference answer needs equal lengths and equal lower-cased texts, and each pair is
        // checked in both orders. Pairs such as [ and {, or @ and `, differ only by the bit that
        // separates ASCII letter cases, yet must compare unequal.
        const bool expected = a.size() == b.size() && a.toLower() == b.toLower();
        EXPECT_EQ(AnsiSameText(a, b), expected) << c.A << " / " << c.B;
        EXPECT_EQ(AnsiSameText(b, a), expected) << c.B << " / " << c.A;
    }
}

// A specifier with no argument left, an unknown one such as %x, and a lone trailing percent are
// copied through as written, and a text given for %d is written as it is.
TEST(Format, FillsTheSubsetAndNeverFailsOnAMismatch) {
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Format("%d of %s: 100%%", {3, "ten"}), "3 of ten: 100%");
    EXPECT_EQ(Format("%s and %d", {"one"}), "one and %d");
    EXPECT_EQ(Format("%d", {"abc"}), "abc");
    EXPECT_EQ(Format("%x %", {1}), "%x %");
    EXPECT_EQ(Format("", {1, 2}), "");
}

TEST(Format, WidthPrecisionAndLeftJustify) {
    const QString point = QLocale::system().decimalPoint();
    const struct {
        const char* Template;
        QVariantList Args;
        const char* Text; // a "." here stands for the system's decimal point
    } cases[] = {
        {"Экран %.0f", {100.0}, "Экран 100"},
        {"%.2f|%f|%.1F", {3.14159, 2.5, 0.26}, "3.14|2.50|0.3"},
        {"[%6.1f] [%-6.1f]", {-3.14159, 3.14159}, "[  -3.1] [3.1   ]"},
        {"[%5d] [%-5d] [%.3d] [%6.3d]", {42, 42, -5, 7}, "[   42] [42   ] [-005] [   007]"},
        {"[%-10s] [%4s] [%.2s] [%-4.1s]",
         {"ab", "слово", "слово", "xyz"},
         "[ab        ] [слово] [сл] [x   ]"},
        // Wrong types are written as they are, still within the field.
        {"[%5d] [%.2f] [%.2d]", {"abc", "x", 1e300}, "[  abc] [x] [1e+300]"},
        // Not ours, or no argument left: the field stays as written.
        {"%*d %5x %-3s %5", {1}, "%*d %5x 1   %5"},
        {"%5d and %-3s", {1}, "    1 and %-3s"},
        {"%%5d %-", {1}, "%5d %-"},
    };
    // In these cases %f with no precision gives two decimals, %.3d pads -5 to -005 with the sign
    // outside the digit count, %4s keeps a five-letter word whole, and %*d and %5x are skipped, so
    // the single argument goes to %-3s.
    for (const auto& c : cases) {
        // Only the expected side is localised: each '.' becomes the system decimal point before
        // comparing.
        const QString expected = QString::fromUtf8(c.Text).replace(u'.', point);
        EXPECT_EQ(Format(QString::fromUtf8(c.Template), c.Args), expected) << c.Template;
    }
    // Huge widths and precisions are held: 1024 characters, 18 decimals.
    EXPECT_EQ(Format("%99999999999999999999d", {1}), QString(1023, u' ') + u'1');
    // Held at 1024 characters in all, the field is 'a' followed by 1023 spaces, then the bar.
    EXPECT_EQ(Format("%-99999s|", {"a"}), u'a' + QString(1023, u' ') + u'|');
    EXPECT_EQ(Format("%.999999999999d", {1}), QString(1023, u'0') + u'1');
    EXPECT_EQ(Format("%.99f", {1}), u'1' + point + QString(18, u'0'));
    EXPECT_EQ(Format("%.99999999999s", {"all of it"}), "all of it");
}

// Halves round away from zero (2.5 to 3, -2.5 to -3), the 64-bit minimum prints exactly, and a
// string of digits passes through untouched even beyond 64 bits.
TEST(Format, AnyNumberForDIsWrittenAsItIs) {
    QLocale::setDefault(QLocale::c());
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        QVariant Arg;
        const char* Text;
    } cases[] = {
        {qint64(-9223372036854775807LL - 1), "-9223372036854775808"},
        {2.5, "3"},
        {-2.5, "-3"},
        // Beyond 64 bits a floating value is not turned into some integer.
        {1e300, "1e+300"},
        {-1e300, "-1e+300"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {"99999999999999999999", "99999999999999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format("%d", {c.Arg}), c.Text) << c.Text;
}

TEST(Win1251, RoundTripsCyrillicAndEveryByte) {
    const QString text = QString::fromUtf8("Не найден файл ё Ё №");
    // ok starts false, so a true result shows that Encode set it.
    bool ok = false;
    const QByteArray bytes = Win1251::Encode(text, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCD); // "Н"
    EXPECT_EQ(Win1251::Decode(bytes), text);

    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    ok = false;
    // All 256 bytes decode to characters that encode back to the same bytes, with nothing reported
    // lost.
    EXPECT_EQ(Win1251::Encode(Win1251::Decode(all), &ok), all);
    EXPECT_TRUE(ok);
}

TEST(Win1251, WhatItCannotHoldBecomesOneQuestionMarkAndIsReported) {
    // A valid pair becomes one '?' and a lone surrogate its own '?', so a lone high surrogate
    // followed by a pair gives two.
    const QChar high(0xD83D), low(0xDE00); // a pair: U+1F600
    const struct {
        QString Text;
        const char* Bytes;
    } cases[] = {
        {QString::fromUtf8("snow ☃"), "snow ?"},
        {QString::fromUtf8("Zoë 日本"), "Zo? ??"},
        {QString("a") + high + low + "b", "a?b"},
        {QString("ab") + high, "ab?"}, // a lone surrogate at the very end
        {QString("a") + low + "b", "a?b"},
        {QString(high) + high + low, "??"},
    };
    for (const auto& c : cases) {
        // ok starts true here, so false proves that Encode cleared it.
        bool ok = true;
        EXPECT_EQ(Win1251::Encode(c.Text, &ok), QByteArray(c.Bytes)) << c.Bytes;
        EXPECT_FALSE(ok) << c.Bytes;
        EXPECT_FALSE(Win1251::CanEncode(c.Text)) << c.Bytes;
    }
    // The substitute character itself is text like any other.
    bool ok = false;
    EXPECT_EQ(Win1251::Encode(QString(QChar(0x1A)), &ok), QByteArray("\x1a"));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Win1251::CanEncode(QString()));
}
