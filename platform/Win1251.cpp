#include "platform/Win1251.h"

#include <QHash>
#include <QStringDecoder>

namespace {

// The encoder is the decoder read backwards, so whatever is encoded decodes
// to the same text, and what cannot be is known character by character
// (Qt's own encoder writes 0x1A for it and drops a lone surrogate at the end
// of a text without an error).
class TEncodeTable {
public:
    TEncodeTable() {
        QByteArray high(128, '\0');
        for (int i = 0; i < 128; ++i)
            high[i] = char(0x80 + i);
        const QString decoded = QStringDecoder("windows-1251").decode(high);
        for (qsizetype i = 0; i < decoded.size() && i < 128; ++i)
            if (decoded[i] != QChar::ReplacementCharacter)
                m_high.insert(decoded[i].unicode(), char(0x80 + i));
    }

    // False when the code page has no byte for c.
    bool Find(char16_t c, char& byte) const {
        if (c < 0x80) {
            byte = char(c);
            return true;
        }
        const auto it = m_high.constFind(c);
        if (it == m_high.cend()) return false;
        byte = *it;
        return true;
    }

private:
    QHash<char16_t, char> m_high;
};

const TEncodeTable& EncodeTable() {
    static const TEncodeTable table;
    return table;
}

} // namespace

namespace Win1251 {

QString Decode(const QByteArray& bytes) {
    QStringDecoder decoder = Decoder();
    return decoder.decode(bytes);
}

QStringDecoder Decoder() {
    return QStringDecoder("windows-1251", QStringDecoder::Flag::Stateless);
}

QByteArray Encode(const QString& text, bool* ok) {
    const TEncodeTable& table = EncodeTable();
    QByteArray bytes;
    bytes.reserve(text.size());
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char byte = '?';
        if (c.isSurrogate()) {
            // A pair is one character: one '?', not two.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
            all = false;
        } else if (!table.Find(c.unicode(), byte)) {
            byte = '?';
            all = false;
        }
        bytes.append(byte);
    }
    if (ok) *ok = all;
    return bytes;
}

bool CanEncode(const QString& text) {
    const TEncodeTable& table = EncodeTable();
    char byte;
    for (QChar c : text)
        if (c.isSurrogate() || !table.Find(c.unicode(), byte)) return false;
    return true;
}

} // namespace Win1251
