#pragma once
// The one Windows-1251 codec. The programs keep QString inside and meet
// single-byte text only at the byte boundaries: archive names and texts,
// loose text files, records files, HTML bytes.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace Win1251 {

QString Decode(const QByteArray& bytes);
// A decoder to keep for many decodes: making one costs more than decoding a short name.
QStringDecoder Decoder();

// Characters the code page cannot hold become '?'; ok (when given) says
// whether every character could be encoded.
QByteArray Encode(const QString& text, bool* ok = nullptr);

bool CanEncode(const QString& text);

} // namespace Win1251
