// The Windows-1251 code page. The input is read twice: as bytes, which must
// decode to one character each and encode back to themselves wherever the
// code page defines them; and as UTF-16 text, whose encoding must report
// exactly whether it kept the text.

#include "FuzzSupport.h"

#include "platform/Win1251.h"

#include <array>
#include <cstring>

namespace {

// Bytes the code page leaves undefined decode to the replacement character.
std::array<bool, 256> g_defined{};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    for (int b = 0; b < 256; ++b) {
        const QString c = Win1251::Decode(QByteArray(1, char(b)));
        g_defined[b] = c.size() == 1 && c[0] != QChar::ReplacementCharacter;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const QString text = Win1251::Decode(bytes);
    if (text.size() != bytes.size()) Fuzz::Fail("a byte did not decode to one character");
    bool ok = false;
    const QByteArray back = Win1251::Encode(text, &ok);
    if (back.size() != bytes.size()) Fuzz::Fail("a decoded text did not encode to one byte each");
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (g_defined[uchar(bytes[i])] && back[i] != bytes[i])
            Fuzz::Fail("a defined byte did not survive decode and encode");

    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, size / 2 * sizeof(QChar));
    bool kept = false;
    const QByteArray encoded = Win1251::Encode(utf16, &kept);
    if (kept != Win1251::CanEncode(utf16)) Fuzz::Fail("CanEncode disagrees with Encode");
    if (kept && Win1251::Decode(encoded) != utf16)
        Fuzz::Fail("Encode reported success but lost or changed the text");
    return 0;
}
