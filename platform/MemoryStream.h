#pragma once
// A stream over bytes in memory. The position may pass the end: reading
// there gives nothing, writing there grows the stream.

#include <QByteArray>
#include <QString>

class TMemoryStream {
public:
    enum TSeekOrigin { soBeginning, soCurrent, soEnd };

    TMemoryStream() = default;
    explicit TMemoryStream(QByteArray bytes) : m_data(std::move(bytes)) {}
    virtual ~TMemoryStream() = default;

    qint64 Size() const { return m_data.size(); }
    // Growing fills with zeros; the position is kept (clamped when shrinking).
    void SetSize(qint64 size);
    qint64 Position() const { return m_pos; }
    void SetPosition(qint64 pos);
    qint64 Seek(qint64 offset, TSeekOrigin origin);

    // Reads up to count bytes from the position; returns how many were read.
    qint64 Read(void* buffer, qint64 count);
    // Reads exactly count bytes or throws EReadError.
    void ReadBuffer(void* buffer, qint64 count);
    // Writes at the position, growing the stream as needed.
    qint64 Write(const void* buffer, qint64 count);
    void WriteBytes(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }

    void Clear();
    void SaveToFile(const QString& fileName) const;

    const QByteArray& Bytes() const { return m_data; }
    QByteArray& Bytes() { return m_data; }
    // Moves the bytes in; position 0.
    void Assign(QByteArray bytes);

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};
