// The value conversions of structure and constant files: integers, colours,
// fonts, times, truth values, the splitters and Format templates. The input
// is one value as a file gives it (UTF-8 here: the conversions see text).

#include "FuzzSupport.h"

#include "archive/uUtils.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <exception>

namespace {

template <class F> void Try(F&& convert) {
    try {
        convert();
    } catch (const std::exception&) {
        // EConvertError is the answer for a text that is no such value.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    int value = 0;
    const bool isInt = TryStrToInt(s, value);
    if (StrToIntDef(s, -7) != (isInt ? value : -7))
        Fuzz::Fail("StrToIntDef disagrees with TryStrToInt");
    Try([&] {
        if (StrToInt(s) != value || !isInt) Fuzz::Fail("StrToInt disagrees with TryStrToInt");
    });
    if (isInt) {
        int again = 0;
        if (!TryStrToInt(QString::number(value), again) || again != value)
            Fuzz::Fail("an integer does not read back from its own text");
    }

    Try([&] { TextToColor(s); });
    SwapRGB(s);
    Try([&] {
        TFont font;
        ApplyFontSpec(font, s);
    });
    TextToBool(s, true);
    Trim(s);
    TrimLeft(s);
    TrimRight(s);
    SameName(s, s.toUpper());
    AnsiSameText(s, s.toLower());

    Try([&] { SecondsToTimeStr(value); });
    int h = 0, m = 0, sec = 0;
    SplitSeconds(value, h, m, sec);
    IsEven(value);
    CutWithEllipsis(s, value % 100);

    QString text = s, head;
    SplitFirst(text, QStringLiteral("*"), head);
    text = s;
    SplitLast(text, QStringLiteral("\\"));
    LastPos(QStringLiteral("//"), s);
    TextBefore(s, QStringLiteral("#;#"));
    text = s;
    CutChars(value % 100, text, head);

    Format(s, {42, QStringLiteral("слово"), 3.25, -7, s});
    Format(s, {});
    return 0;
}
