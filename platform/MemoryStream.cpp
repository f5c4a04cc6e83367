/*
 * Holds bytes and a read/write position. Reads stop at the end, writes grow the bytes through
 * SetSize, and Seek and SetPosition only move the position.
 */
#include "platform/MemoryStream.h"

#include "platform/Exceptions.h"

#include <QFile>

#include <cstring>

void TMemoryStream::SetSize(qint64 size) {
    const qint64 old = m_data.size();
    m_data.resize(size);
    // resize leaves new bytes unset, and the memset zeroes them.
    if (size > old) std::memset(m_data.data() + old, 0, size - old);
    if (m_pos > size) m_pos = size;
}

void TMemoryStream::SetPosition(qint64 pos) {
    // Only negatives are clamped; a position past the end stays there.
    m_pos = pos < 0 ? 0 : pos;
}

qint64 TMemoryStream::Seek(qint64 offset, TSeekOrigin origin) {
    // Example: Seek(-2, soEnd) on 10 bytes gives position 8.
    const qint64 base = origin == soBeginning ? 0 : origin == soCurrent ? m_pos : m_data.size();
    SetPosition(base + offset);
    return m_pos;
}

qint64 TMemoryStream::Read(void* buffer, qint64 count) {
    if (count <= 0 || m_pos >= m_data.size()) return 0;
    const qint64 n = qMin(count, m_data.size() - m_pos);
    std::memcpy(buffer, m_data.constData() + m_pos, n);
    m_pos += n;
    return n;
}

void TMemoryStream::ReadBuffer(void* buffer, qint64 count) {
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError(QStringLiteral("Stream read error"));
}

qint64 TMemoryStream::Write(const void* buffer, qint64 count) {
    if (count <= 0) return 0;
    // Example: 4 bytes, position 8, writing 2 bytes gives 10 bytes, with bytes 4 to 7 zero.
    if (m_pos + count > m_data.size()) SetSize(m_pos + count);
    std::memcpy(m_data.data() + m_pos, buffer, count);
    m_pos += count;
    return count;
}

void TMemoryStream::Clear() {
    m_data.clear();
    m_pos = 0;
}

void TMemoryStream::SaveToFile(const QString& fileName) const {
    QFile file(fileName);
    // A short write throws just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_data) != m_data.size())
        throw EFOpenError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void TMemoryStream::Assign(QByteArray bytes) {
    m_data = std::move(bytes);
    m_pos = 0;
}
