#include "platform/SysUtils.h"

#include "platform/Exceptions.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

bool IsBlank(QChar c) {
    return c.unicode() <= 0x20;
}

QChar LatinUpper(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

int DigitValue(QChar c) {
    const char16_t u = LatinUpper(c).unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// A whole number for "%d". Qt turns a floating value outside 64 bits (or
// NaN) into a meaningless integer, so such a value is written as it is.
QString IntegerText(const QVariant& arg) {
    const int type = arg.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = arg.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return arg.toString();
    }
    bool ok = false;
    const qlonglong n = arg.toLongLong(&ok);
    return ok ? QString::number(n) : arg.toString();
}

// The parts of one "%[-][width][.precision]type" field.
struct TFormatField {
    bool Left = false;
    int Width = 0;
    int Precision = -1; // none given
    char16_t Kind = 0;  // 'D', 'S' or 'F'
};

// A field wider than this is a mistake of the data: no text needs it.
constexpr int MaxFieldWidth = 1024;
// The most decimals "%f" writes, as the system's Format.
constexpr int MaxDecimals = 18;

// Digits from at; however many there are, the count stops growing long
// before it could overflow.
int ReadCount(const QString& s, qsizetype& at) {
    int n = 0;
    while (at < s.size() && s[at] >= u'0' && s[at] <= u'9') {
        n = std::min(n * 10 + (s[at].unicode() - u'0'), 1'000'000);
        ++at;
    }
    return n;
}

// Reads the field that starts after a "%" at from; returns the index of its
// type letter, or -1 when the text there is no field of ours.
qsizetype ReadField(const QString& s, qsizetype from, TFormatField& field) {
    qsizetype at = from;
    if (at < s.size() && s[at] == u'-') {
        field.Left = true;
        ++at;
    }
    field.Width = std::min(ReadCount(s, at), MaxFieldWidth);
    if (at < s.size() && s[at] == u'.') {
        ++at;
        field.Precision = ReadCount(s, at);
    }
    if (at >= s.size()) return -1;
    field.Kind = LatinUpper(s[at]).unicode();
    return field.Kind == u'D' || field.Kind == u'S' || field.Kind == u'F' ? at : -1;
}

QString FormatArgument(const TFormatField& field, const QVariant& arg) {
    QString text;
    switch (field.Kind) {
    case u'D':
        text = IntegerText(arg);
        // The precision is the least number of digits, zeros put in after the sign.
        if (field.Precision > 0) {
            const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
            const bool digits =
                text.size() > sign && std::all_of(text.cbegin() + sign, text.cend(),
                                                  [](QChar d) { return d >= u'0' && d <= u'9'; });
            const qsizetype least = std::min(field.Precision, MaxFieldWidth);
            if (digits && text.size() - sign < least)
                text.insert(sign, QString(least - (text.size() - sign), u'0'));
        }
        break;
    case u'F': {
        bool ok = false;
        const double d = arg.toDouble(&ok);
        const int decimals = field.Precision < 0 ? 2 : std::min(field.Precision, MaxDecimals);
        text = ok ? QLocale::system().toString(d, 'f', decimals) : arg.toString();
        break;
    }
    default:
        text = arg.toString();
        // The precision is the most characters shown.
        if (field.Precision >= 0) text.truncate(field.Precision);
    }
    if (text.size() < field.Width) {
        const QString pad(field.Width - text.size(), u' ');
        text = field.Left ? text + pad : pad + text;
    }
    return text;
}

} // namespace

QString Trim(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString TrimLeft(const QString& s) {
    qsizetype b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return s.mid(b);
}

QString TrimRight(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return s.left(e);
}

bool TryStrToInt(const QString& s, int& value) {
    // Leading blanks are allowed, trailing ones are not, as the data expects.
    QString t = TrimLeft(s);
    bool negative = false;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        negative = t[0] == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty()) return false;
    quint64 magnitude = 0;
    for (QChar c : t) {
        const int digit = DigitValue(c);
        if (digit < 0 || digit >= base) return false;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (base == 16) {
        // Hexadecimal fills all 32 bits: $FFFFFFFF is -1. The sign negates
        // those bits modulo 2^32, so -$80000000 is the smallest integer
        // again instead of an overflow.
        const auto bits = static_cast<quint32>(magnitude);
        value = static_cast<int>(negative ? 0u - bits : bits);
        return true;
    }
    if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull) return false;
    value = static_cast<int>(negative ? -static_cast<qint64>(magnitude)
                                      : static_cast<qint64>(magnitude));
    return true;
}

int StrToInt(const QString& s) {
    int value = 0;
    if (!TryStrToInt(s, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return value;
}

int StrToIntDef(const QString& s, int def) {
    int value = 0;
    return TryStrToInt(s, value) ? value : def;
}

bool AnsiSameText(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    // Names in the data are nearly always ASCII: compare those in place,
    // without lower-casing two copies.
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80) return a.toLower() == b.toLower();
        if (x == y) continue;
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y)) return false;
    }
    return true;
}

bool SameName(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (LatinUpper(a[i]) != LatinUpper(b[i])) return false;
    return true;
}

QString Format(const QString& tmpl, const QVariantList& args) {
    QString out;
    out.reserve(tmpl.size() + 16);
    int next = 0;
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl[i];
        if (c != u'%' || i + 1 >= tmpl.size()) {
            out += c;
            continue;
        }
        if (tmpl[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        TFormatField field;
        const qsizetype end = ReadField(tmpl, i + 1, field);
        if (end < 0 || next >= args.size()) {
            out += c; // not ours, or no argument left: keep the text as written
            continue;
        }
        out += FormatArgument(field, args[next++]);
        i = end;
    }
    return out;
}
