#include "platform/Registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

QString TRegistry::FileName() {
    // Asked each time, so that tests can point XDG_CONFIG_HOME elsewhere.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Velmora/registry.ini");
}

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
    if (!canCreate && !KeyExists(key)) {
        m_settings.reset();
        m_group.clear();
        return false;
    }
    m_open = true;
    return true;
}

void TRegistry::CloseKey() {
    if (m_settings) m_settings->sync();
    m_settings.reset();
    m_group.clear();
    m_open = false;
}

bool TRegistry::KeyExists(const QString& key) const {
    QSettings settings(FileName(), QSettings::IniFormat);
    const QString group = GroupOf(key);
    if (group.isEmpty()) return true;
    settings.beginGroup(group);
    return !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
}

bool TRegistry::DeleteKey(const QString& key) {
    QSettings settings(FileName(), QSettings::IniFormat);
    const QString group = GroupOf(key);
    if (group.isEmpty() || !KeyExists(key)) return false;
    settings.remove(group);
    settings.sync();
    return true;
}

bool TRegistry::ValueExists(const QString& name) const {
    return m_open && m_settings->contains(Path(name));
}

QString TRegistry::ReadString(const QString& name) const {
    return m_open ? m_settings->value(Path(name)).toString() : QString();
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    if (m_open) m_settings->setValue(Path(name), value);
}

int TRegistry::ReadInteger(const QString& name, int def) const {
    if (!m_open) return def;
    bool ok = false;
    const int value = m_settings->value(Path(name)).toInt(&ok);
    return ok ? value : def;
}

void TRegistry::WriteInteger(const QString& name, int value) {
    if (m_open) m_settings->setValue(Path(name), value);
}

bool TRegistry::DeleteValue(const QString& name) {
    if (!ValueExists(name)) return false;
    m_settings->remove(Path(name));
    return true;
}

QStringList TRegistry::GetValueNames() const {
    if (!m_open) return {};
    m_settings->beginGroup(m_group);
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}
