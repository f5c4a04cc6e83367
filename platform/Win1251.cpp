#include "platform/Win1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Win1251 {

QString Decode(const QByteArray& bytes) {
    QStringDecoder decoder = Decoder();
    return decoder.decode(bytes);
}

QStringDecoder Decoder() {
    return QStringDecoder("windows-1251", QStringDecoder::Flag::Stateless);
}

QByteArray Encode(const QString& text, bool* ok) {
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder.encode(text);
    if (ok) *ok = !encoder.hasError();
    return bytes;
}

bool CanEncode(const QString& text) {
    bool ok = false;
    Encode(text, &ok);
    return ok;
}

} // namespace Win1251
