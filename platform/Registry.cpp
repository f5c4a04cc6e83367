/*
 * Stores registry keys as groups of one INI file. OpenKey turns the key path into a
 * slash-separated group and keeps one QSettings until CloseKey. While a key is open, the value
 * methods read and write names below that group; with no key open they do nothing or return a
 * default. Writes set a flag so that CloseKey syncs only after a change, and a failed sync is
 * reported once until a later one succeeds. KeyExists and DeleteKey open their own QSettings and
 * need no open key.
 */
#include "platform/Registry.h"

#include "platform/SaveFile.h"
#include "platform/Strings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Said once while writing fails, not once per value; a write that succeeds
// again makes the next failure worth saying.
bool failureSaid = false;

// A run of failures gives one warning and one dialog; NoError clears the flag so that the next
// failure is reported again.
void CheckWritten(const QSettings& settings) {
    if (settings.status() == QSettings::NoError) {
        failureSaid = false;
        return;
    }
    if (failureSaid) return;
    failureSaid = true;
    qWarning("registry: cannot write %s", qUtf8Printable(EscapedForLog(settings.fileName())));
    ReportCannotWrite(nullptr, settings.fileName());
}

} // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() {
    CloseKey();
}

QString TRegistry::FileName() {
    // Asked each time, so that tests can point XDG_CONFIG_HOME elsewhere.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Velmora/registry.ini");
}

// For example, "\Software\Qvo\Kestrowan\" becomes "Software/Qvo/Kestrowan", and a key made only of
// separators becomes empty, which is the file's root.
QString TRegistry::GroupOf(const QString& key) {
    QString group = key;
    group.replace(u'\\', u'/');
    while (group.startsWith(u'/'))
        group.remove(0, 1);
    while (group.endsWith(u'/'))
        group.chop(1);
    return group;
}

QString TRegistry::Path(const QString& name) const {
    return m_group.isEmpty() ? name : m_group + u'/' + name;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    CloseKey();
    m_settings = std::make_unique<QSettings>(FileName(), QSettings::IniFormat);
    m_group = GroupOf(key);
    // The QSettings is already built by this point, so a refused open drops it and the group,
    // leaving the object closed.
    if (!canCreate && !KeyExists(key)) {
        m_settings.reset();
        m_group.clear();
        return false;
    }
    m_open = true;
    return true;
}

void TRegistry::CloseKey() {
    // Reading leaves nothing to write, and says nothing about the disk.
    if (m_settings && m_written) {
        m_settings->sync();
        CheckWritten(*m_settings);
    }
    m_written = false;
    m_settings.reset();
    m_group.clear();
    m_open = false;
}

bool TRegistry::KeyExists(const QString& key) const {
    QSettings settings(FileName(), QSettings::IniFormat);
    const QString group = GroupOf(key);
    if (group.isEmpty()) return true;
    settings.beginGroup(group);
    // A group with no keys and no subgroups is not stored in the file at all, so it reads as
    // missing.
    return !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
}

bool TRegistry::DeleteKey(const QString& key) {
    QSettings settings(FileName(), QSettings::IniFormat);
    const QString group = GroupOf(key);
    if (group.isEmpty() || !KeyExists(key)) return false;
    settings.remove(group);
    settings.sync();
    CheckWritten(settings);
    return true;
}

bool TRegistry::ValueExists(const QString& name) const {
    return m_open && m_settings->contains(Path(name));
}

QString TRegistry::ReadString(const QString& name) const {
    return m_open ? m_settings->value(Path(name)).toString() : QString();
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    if (!m_open) return;
    m_settings->setValue(Path(name), value);
    m_written = true;
}

int TRegistry::ReadInteger(const QString& name, int def) const {
    if (!m_open) return def;
    bool ok = false;
    // A stored value that does not convert, such as "abc", gives def, and so does an absent one.
    const int value = m_settings->value(Path(name)).toInt(&ok);
    return ok ? value : def;
}

void TRegistry::WriteInteger(const QString& name, int value) {
    if (!m_open) return;
    m_settings->setValue(Path(name), value);
    m_written = true;
}

bool TRegistry::DeleteValue(const QString& name) {
    if (!ValueExists(name)) return false;
    m_settings->remove(Path(name));
    m_written = true;
    return true;
}

QStringList TRegistry::GetValueNames() const {
    if (!m_open) return {};
    // Entering the group lists only the names directly under it; endGroup goes back to the root
    // that Path expects.
    m_settings->beginGroup(m_group);
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}
