/*
 * Gives each test a temporary folder that is both the program folder and the current folder while
 * the fixture lives. The constructor records the current folder before changing it; the destructor
 * closes the pack, clears DatPack.BaseDir and drops the program-folder override, so the next test
 * starts as a fresh process would. The helpers write loose files and packs under that folder and
 * report a failed write as a non-fatal test failure rather than throwing.
 */
#include "support/ArchiveFixture.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "platform/Win1251.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TArchiveFixture::TArchiveFixture() : m_oldCurrent(QDir::currentPath()) {
    if (!m_dir.isValid()) ADD_FAILURE() << "cannot make a temporary folder";
    OverrideProgramFolder(Folder());
    QDir::setCurrent(Folder());
}

TArchiveFixture::~TArchiveFixture() {
    ClosePack();
    // Back to the state of a process that never opened an archive.
    DatPack.BaseDir.clear();
    OverrideProgramFolder(QString());
    QDir::setCurrent(m_oldCurrent);
}

QString TArchiveFixture::Folder() const {
    return m_dir.path() + u'/';
}

QString TArchiveFixture::Path(const QString& relative) const {
    return Folder() + relative;
}

void TArchiveFixture::WriteFile(const QString& relative, const QByteArray& bytes) {
    const QString path = Path(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write fails too: the count written must equal the size.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QString TArchiveFixture::WriteArchive(const QList<TPackEntry>& entries, const QString& name) {
    const QString path = Path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!WritePack(path, entries, &error)) ADD_FAILURE() << error.toStdString();
    return path;
}

bool TArchiveFixture::Open(const QList<TPackEntry>& entries, const QString& name) {
    return OpenPack(WriteArchive(entries, name));
}

TPackEntry TextEntry(const QString& name, const QString& text, quint8 flag) {
    // Encode is called without a flag here, so any '?' substitution goes unreported.
    return TPackEntry{name, Win1251::Encode(text), flag};
}

QByteArray PictureBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray PictureBytes(QSize size, QColor colour, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return PictureBytes(image, format);
}
