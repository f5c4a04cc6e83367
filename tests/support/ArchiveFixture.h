#pragma once
// A temporary program folder for a test: loose files, an archive built from
// a few entries, and the program folder and current folder pointed at it for
// the fixture's life. The archive is closed when the fixture goes.

#include "tools/packdat/PackWriter.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QTemporaryDir>

class TArchiveFixture {
public:
    TArchiveFixture();
    ~TArchiveFixture();

    // The folder, with a trailing "/".
    QString Folder() const;
    QString Path(const QString& relative) const;

    // A loose file (folders made as needed); text is written UTF-8 as given.
    void WriteFile(const QString& relative, const QByteArray& bytes);
    // Writes an archive into the folder and returns its path.
    QString WriteArchive(const QList<TPackEntry>& entries, const QString& name = "interface.dat");
    // WriteArchive, then OpenPack on it (by its full path).
    bool Open(const QList<TPackEntry>& entries, const QString& name = "interface.dat");

private:
    QTemporaryDir m_dir;
    QString m_oldCurrent;
};

// An entry whose text is given in UTF-8 and stored in Windows-1251.
TPackEntry TextEntry(const QString& name, const QString& text, quint8 flag = 0);

// The bytes of a picture file: the image saved in the format ("BMP", "PNG",
// "JPG"), or a plain picture of one colour.
QByteArray PictureBytes(const QImage& image, const char* format);
QByteArray PictureBytes(QSize size, QColor colour, const char* format);
