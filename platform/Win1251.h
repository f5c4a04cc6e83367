#pragma once
// The one Windows-1251 codec. The programs keep QString inside and meet
// single-byte text only at the byte boundaries: archive names and texts,
// loose text files, records files, HTML bytes.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace Win1251 {

// Every byte decodes to one character.
QString Decode(const QByteArray& bytes);
// A decoder to keep for many decodes: making one costs more than decoding a short name.
QStringDecoder Decoder();

// One byte per character. A character the code page cannot hold (one outside
// it, a surrogate pair, or a lone surrogate, also at the very end) becomes
// one '?'; ok (when given) is then false, so a caller that stores the bytes
// knows that the text would not come back as it was.
QByteArray Encode(const QString& text, bool* ok = nullptr);

// Whether Encode would keep every character of the text.
bool CanEncode(const QString& text);

} // namespace Win1251
