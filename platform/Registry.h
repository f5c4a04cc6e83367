#pragma once
// The current user's registry, kept in one INI file:
// $XDG_CONFIG_HOME/Velmora/registry.ini (~/.config when unset). A key path
// such as "\Software\Qvo\Kestrowan" is the group, a value name its key.
// Values reach the file when the key closes; a file that cannot be written
// keeps its old content and is said once in a message naming it.

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

class TRegistry {
public:
    TRegistry();
    ~TRegistry();

    static QString FileName();

    // Opens a key; with canCreate false a key with no values counts as missing.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    bool KeyExists(const QString& key) const;
    bool DeleteKey(const QString& key);

    QString CurrentPath() const { return m_group; }
    bool ValueExists(const QString& name) const;
    QString ReadString(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    int ReadInteger(const QString& name, int def = 0) const;
    void WriteInteger(const QString& name, int value);
    bool DeleteValue(const QString& name);
    QStringList GetValueNames() const;

private:
    static QString GroupOf(const QString& key);
    QString Path(const QString& name) const;

    std::unique_ptr<QSettings> m_settings;
    QString m_group;
    bool m_open = false;
    bool m_written = false;
};
