#include "platform/Shell.h"

#include "platform/BoundedRead.h"
#include "platform/Seam.h"
#include "platform/Strings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <limits>
#include <optional>

namespace {

class TDesktopShell : public TShell {
public:
    bool OpenDocument(const QString& file, const QString&) override {
        // Only the desktop's handler: a document named by data may well be an
        // executable, and opening it must not run it. A path goes exactly as
        // given, blanks and all: the file judged is the file opened.
        const QUrl url =
            file.startsWith(u'/') ? QUrl::fromLocalFile(file) : QUrl(file, QUrl::TolerantMode);
        return url.isValid() && QDesktopServices::openUrl(url);
    }

    bool StartDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override {
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    bool RunAndWait(const QString& program, const QStringList& arguments,
                    const QString& workingFolder) override {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        if (!process.waitForStarted()) return false;
        // The loop only waits for the program, however it ends; a crash is
        // an error and an end at once, so both end the wait.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning) loop.exec();
        if (process.state() != QProcess::NotRunning) process.waitForFinished(-1);
        return true;
    }

    void Exit(int code) override {
        QCoreApplication::exit(code);
        // Before the event loop runs, exit() has nothing to end: the loop
        // ends as soon as it starts instead.
        if (QThread::currentThread()->loopLevel() == 0)
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [code] { QCoreApplication::exit(code); });
    }
};

TDesktopShell g_desktopShell;
TSeamSlot<TShell> g_shell(g_desktopShell);

// The kinds the opener may be given: documents it shows or plays. A folder
// opens in the file manager; a movie is the programs' own kind of document.
const char* const DocumentTypes[] = {
    "text/plain",
    "text/html",
    "text/csv",
    "text/markdown",
    "application/xhtml+xml",
    "application/rtf",
    "application/pdf",
    "application/msword",
    "application/vnd.ms-excel",
    "application/vnd.ms-powerpoint",
    "application/vnd.adobe.flash.movie",
    "inode/directory",
};
const char* const DocumentFamilies[] = {
    "image/",
    "audio/",
    "video/",
    "application/vnd.oasis.opendocument.",
    "application/vnd.openxmlformats-officedocument.",
};
// What runs when opened, whatever its name says: the content alone must not
// be one of these either, since some openers judge by content only.
const char* const RunningTypes[] = {
    "application/x-executable", // programs and scripts of every interpreter
    "application/x-sharedlib",         "application/x-desktop", "application/x-java-archive",
    "application/x-ms-dos-executable", "application/x-msi",     "application/vnd.appimage",
};

bool Runs(const QMimeType& type) {
    for (const char* name : RunningTypes)
        if (type.inherits(QLatin1String(name))) return true;
    return false;
}

// What the checks read of a file's start: the ELF header and the kinds the
// opener tells by content, all found in the first few kilobytes.
constexpr qint64 HeadBytes = 64 * 1024;

bool IsElf(const QByteArray& head) {
    return head.startsWith("\x7f"
                           "ELF");
}

// Content that runs, whatever else it also is: a file may carry a document's
// header beside a program's (an ELF program that is also a PDF), and the
// content matcher names only one of the two.
bool StartsAsProgram(const QByteArray& head) {
    return IsElf(head) || head.startsWith("#!") || head.startsWith("MZ");
}

// The fields of an ELF file in its own width and byte order.
class TElfReader {
public:
    TElfReader(const TOpenedFile& file, const QByteArray& head)
        : m_file(file), m_wide(head.size() > 4 && head[4] == 2),
          m_little(head.size() > 5 && head[5] == 1) {}

    bool Wide() const { return m_wide; }
    bool Little() const { return m_little; }
    quint64 Number(const QByteArray& bytes, qsizetype at, int size) const {
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value |= quint64(data[at + (m_little ? i : size - 1 - i)]) << (8 * i);
        return value;
    }
    // Exactly size bytes at offset, or none: a piece the file cuts short
    // makes the file malformed.
    QByteArray Piece(quint64 offset, quint64 size) const {
        if (offset > quint64(std::numeric_limits<qint64>::max()) - size) return {};
        const QByteArray bytes = m_file.ReadAt(qint64(offset), qint64(size));
        return quint64(bytes.size()) == size ? bytes : QByteArray();
    }

private:
    const TOpenedFile& m_file;
    bool m_wide;
    bool m_little;
};

// An ELF file that runs as a program, by what it says it is: an executable
// of fixed address; or a position-independent one, which either names its
// interpreter or, linked statically, carries the PIE flag in its dynamic
// section. Any other shared object is a library. Only the program headers
// and the dynamic segment are read, each of a sane size; a file that is
// malformed or cut short is no program.
bool IsElfProgram(const TOpenedFile& file, const QByteArray& head) {
    constexpr quint64 Executable = 2, SharedObject = 3;
    constexpr quint64 Dynamic = 2, Interpreter = 3;
    constexpr quint64 DtNull = 0, DtFlags1 = 0x6ffffffb, Df1Pie = 0x08000000;
    // Far beyond what a linker writes (a dozen headers, some dozens of
    // dynamic entries), and small enough to read at once.
    constexpr quint64 MaxTable = 64 * 1024;

    if (!IsElf(head) || head.size() < 52 || (head[4] != 1 && head[4] != 2) ||
        (head[5] != 1 && head[5] != 2))
        return false;
    const TElfReader elf(file, head);
    const bool wide = elf.Wide();
    if (wide && head.size() < 64) return false;
    const quint64 type = elf.Number(head, 16, 2);
    if (type != Executable && type != SharedObject) return false;

    const quint64 tableAt = wide ? elf.Number(head, 32, 8) : elf.Number(head, 28, 4);
    const quint64 entrySize = elf.Number(head, wide ? 54 : 42, 2);
    const quint64 entries = elf.Number(head, wide ? 56 : 44, 2);
    if (entrySize < (wide ? 56u : 32u) || entries * entrySize > MaxTable) return false;
    const QByteArray table = elf.Piece(tableAt, entries * entrySize);
    if (table.isEmpty()) return false;
    if (type == Executable) return true;

    quint64 dynamicAt = 0, dynamicSize = 0;
    bool dynamic = false;
    for (quint64 i = 0; i < entries; ++i) {
        const qsizetype at = qsizetype(i * entrySize);
        const quint64 kind = elf.Number(table, at, 4);
        if (kind == Interpreter) return true;
        if (kind == Dynamic && !dynamic) {
            dynamic = true;
            dynamicAt = wide ? elf.Number(table, at + 8, 8) : elf.Number(table, at + 4, 4);
            dynamicSize = wide ? elf.Number(table, at + 32, 8) : elf.Number(table, at + 16, 4);
        }
    }
    if (!dynamic || dynamicSize > MaxTable) return false;
    const QByteArray entriesOfDynamic = elf.Piece(dynamicAt, dynamicSize);
    const int field = wide ? 8 : 4;
    for (qsizetype at = 0; at + 2 * field <= entriesOfDynamic.size(); at += 2 * field) {
        const quint64 tag = elf.Number(entriesOfDynamic, at, field);
        if (tag == DtNull) break;
        if (tag == DtFlags1) return (elf.Number(entriesOfDynamic, at + field, field) & Df1Pie) != 0;
    }
    return false;
}

// Percent-decoded once; none when decoding once more would change it: a
// mail program that decodes it again must not find a "?" or "&" there.
std::optional<QString> DecodedOnce(const QString& encoded) {
    const QString once = QUrl::fromPercentEncoding(encoded.toUtf8());
    const auto isHex = [](QChar c) {
        return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
    };
    for (qsizetype at = once.indexOf(u'%'); at >= 0 && at + 2 < once.size();
         at = once.indexOf(u'%', at + 1))
        if (isHex(once.at(at + 1)) && isHex(once.at(at + 2))) return std::nullopt;
    return once;
}

// The fields a mail link is for, and whether each holds addresses. Mail
// programs take others that attach local files ("attach", "attachment")
// and more of their own.
struct TMailField {
    const char* Key;
    bool Addresses;
    bool Lines; // the body; every other field is one header line
};
const TMailField MailFields[] = {
    {"to", true, false},       {"cc", true, false},   {"bcc", true, false},
    {"subject", false, false}, {"body", false, true},
};

const TMailField* FindMailField(const QString& key) {
    for (const TMailField& field : MailFields)
        if (key.compare(QLatin1String(field.Key), Qt::CaseInsensitive) == 0) return &field;
    return nullptr;
}

// One or more addresses split by commas, each name@domain of letters,
// digits and the few marks addresses use: nothing a link reader could take
// for the start of a field.
bool IsMailAddressList(const QString& text) {
    for (const QString& address : text.split(u',')) {
        const QString trimmed = address.trimmed();
        const qsizetype at = trimmed.indexOf(u'@');
        if (at <= 0 || at != trimmed.lastIndexOf(u'@') || at == trimmed.size() - 1) return false;
        for (qsizetype i = 0; i < trimmed.size(); ++i) {
            const QChar c = trimmed.at(i);
            const bool mark =
                c == u'.' || c == u'-' || c == u'@' || (i < at && (c == u'_' || c == u'+'));
            if (!c.isLetterOrNumber() && !mark) return false;
        }
    }
    return true;
}

bool IsDocumentType(const QMimeType& type) {
    const QString name = type.name();
    for (const char* document : DocumentTypes)
        if (name == QLatin1String(document)) return true;
    for (const char* family : DocumentFamilies)
        if (name.startsWith(QLatin1String(family))) return true;
    return false;
}

} // namespace

QString DocumentRefusal(const QString& file) {
    // Judged by one look at the name and, for a regular file, by the file
    // that look found: what a name stands for may change between two looks
    // at it, and opening a FIFO or a device may wait or act.
    const TOpenedFile opened(file);
    if (opened.IsFolder()) return {};
    if (!opened.IsRegular()) return opened.Error();
    // A program named like a document is still a program to some openers.
    if (opened.IsExecutable()) return QStringLiteral("an executable file");
    const QByteArray head = opened.ReadAt(0, HeadBytes);
    const QMimeDatabase mimes;
    const QMimeType byNameAndContent = mimes.mimeTypeForFileNameAndData(file, head);
    const QMimeType byContent = mimes.mimeTypeForData(head);
    for (const QMimeType& type : {byNameAndContent, byContent})
        if (Runs(type)) return type.name() + QStringLiteral(" runs as a program");
    if (StartsAsProgram(head)) return QStringLiteral("its content runs as a program");
    if (!IsDocumentType(byNameAndContent))
        return byNameAndContent.name() + QStringLiteral(" is no document");
    return {};
}

QString ResolvedFile(const QString& file) {
    return QFileInfo(file).canonicalFilePath();
}

bool IsProgramFile(const QString& file) {
    const TOpenedFile opened(file);
    if (!opened.IsRegular() || !opened.IsExecutable()) return false;
    const QByteArray head = opened.ReadAt(0, HeadBytes);
    // A script or another kind the system runs: not a library either way.
    return !IsElf(head) || IsElfProgram(opened, head);
}

bool OpenDocumentFile(const QString& file, const QString& parameters, const char* asker) {
    // Judged and handed on as one resolved path: nothing the opener does to
    // a name (trimming it, following a link) may reach another file.
    const QString resolved = ResolvedFile(file);
    const QString refusal =
        resolved.isEmpty() ? QStringLiteral("no such file") : DocumentRefusal(resolved);
    if (!refusal.isEmpty()) {
        qWarning("%s: \"%s\" not opened: %s", asker, qUtf8Printable(EscapedForLog(file)),
                 qUtf8Printable(EscapedForLog(refusal)));
        return false;
    }
    return TShell::Current().OpenDocument(resolved, parameters);
}

namespace {

// What a mail program may be handed for an address, or why nothing.
struct TCheckedAddress {
    QString Refusal;
    QString Link;
};

// A line break, or another character a mail program that writes the field
// as a header line could take for the end of that line.
bool HoldsLineBreak(const QString& text) {
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

// Every character but the unreserved ones percent-encoded; an address list
// keeps the "@" and "," it was checked with.
QString MailLinkPart(const QString& value, bool addresses) {
    return QString::fromLatin1(
        QUrl::toPercentEncoding(value, addresses ? QByteArrayLiteral("@,") : QByteArray()));
}

TCheckedAddress CheckAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid()) return {QStringLiteral("not a valid address"), {}};
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return {{}, address};
    // Mail programs read more of a link than its query: fields after a "&"
    // of the address or in a fragment, and a field decoded once more than
    // it was checked. So the whole link must be addresses and mail fields,
    // and the program gets a link made of what was checked, nothing else.
    if (url.hasFragment()) return {QStringLiteral("a mail address has no fragment"), {}};
    const std::optional<QString> addresses = DecodedOnce(url.path(QUrl::FullyEncoded));
    if (!addresses || (!addresses->isEmpty() && !IsMailAddressList(*addresses)))
        return {QStringLiteral("not a mail address"), {}};
    bool addressed = !addresses->isEmpty();
    QStringList fields;
    for (const QString& item : url.query(QUrl::FullyEncoded).split(u'&')) {
        // An empty query or a "&" at its end holds no field.
        if (item.isEmpty()) continue;
        const qsizetype equals = item.indexOf(u'=');
        const std::optional<QString> key = DecodedOnce(item.left(equals));
        const std::optional<QString> value = DecodedOnce(item.mid(equals + 1));
        const TMailField* field = key ? FindMailField(*key) : nullptr;
        if (equals < 0 || !field || !value)
            return {QStringLiteral("a mail address fills only to, cc, bcc, subject and body"), {}};
        if (!field->Lines && HoldsLineBreak(*value))
            return {QStringLiteral("a mail field other than the body holds a line break"), {}};
        if (field->Addresses && !IsMailAddressList(*value))
            return {QStringLiteral("not a mail address"), {}};
        addressed = addressed || field->Addresses;
        fields << QLatin1String(field->Key) + u'=' + MailLinkPart(*value, field->Addresses);
    }
    if (!addressed) return {QStringLiteral("not a mail address"), {}};
    QString link = QStringLiteral("mailto:") + MailLinkPart(*addresses, true);
    if (!fields.isEmpty()) link += u'?' + fields.join(u'&');
    return {{}, link};
}

} // namespace

QString AddressRefusal(const QString& address) {
    return CheckAddress(address).Refusal;
}

bool OpenAddress(const QString& address, const char* asker) {
    const TCheckedAddress checked = CheckAddress(address);
    if (!checked.Refusal.isEmpty()) {
        qWarning("%s: \"%s\" not opened: %s", asker, qUtf8Printable(EscapedForLog(address)),
                 qUtf8Printable(EscapedForLog(checked.Refusal)));
        return false;
    }
    return TShell::Current().OpenDocument(checked.Link, QString());
}

TShell& TShell::Current() {
    return g_shell.Current();
}

TShell* TShell::Install(TShell* shell) {
    return g_shell.Install(shell);
}
