#include "engine/skSkin.h"

#include "archive/gPackLoaders.h"
#include "archive/uLooseFiles.h"
#include "platform/SysUtils.h"

#include <QFile>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace {

// The file name part: the text after the last separator ("\", "/" or ":").
QString FileNamePart(const QString& file) {
    qsizetype cut = -1;
    for (QChar sep : {QChar(u'\\'), QChar(u'/'), QChar(u':')})
        cut = qMax(cut, file.lastIndexOf(sep));
    return file.mid(cut + 1);
}

} // namespace

void TTeThemeLink::SetThemeFile(const QString& fileName) {
    m_fileName = fileName;
    m_sheet.clear();
    const QString path = FindLooseFile(fileName);
    if (path.isEmpty()) return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) ReadThemeText(file.readAll(), m_sheet);
}

void SetSkinObject(QWidget* control, const QString& skinObject) {
    if (!control) return;
    control->setProperty("skinObject", skinObject);
    // Property selectors are matched when the style polishes the widget: one
    // not polished yet takes the new object when it first is (on showing),
    // so only a polished one is polished again.
    if (!control->testAttribute(Qt::WA_WState_Polished)) return;
    control->style()->unpolish(control);
    control->style()->polish(control);
}

QString SkinObject(const QWidget* control) {
    return control ? control->property("skinObject").toString() : QString();
}

void ApplyThemeLink(QWidget* control, const TTeThemeLink* link) {
    if (control && link && link->IsLoaded()) control->setStyleSheet(link->StyleSheet());
}

const TSkSkin::AExEngine* TSkSkin::Find(const QString& file) const {
    const QString name = FileNamePart(file);
    for (const AExEngine& entry : m_entries)
        if (SameName(entry.FileName, name)) return &entry;
    return nullptr;
}

bool TSkSkin::AddSkin(const QString& file) {
    if (file.isEmpty() || Find(file)) return false;
    AExEngine entry{FileNamePart(file), std::make_unique<TTeThemeLink>()};
    entry.ThemeLink->SetThemeFile(file);
    m_entries.push_back(std::move(entry));
    return true;
}

TTeThemeLink* TSkSkin::GetThemeLink(const QString& file) const {
    const AExEngine* entry = file.isEmpty() ? nullptr : Find(file);
    return entry ? entry->ThemeLink.get() : nullptr;
}

void TTeThemeEngine::SetThemeFile(const QString& value) {
    m_themeFile = value;

    QString theme;
    if (LoadPackTheme(value, theme)) {
        m_theme = theme;
        m_themeIndex = -1;
        m_themeName = QString::fromLatin1(NoThemeName);
    } else if (m_themeIndex == -1) {
        m_theme.clear();
        m_themeName.clear();
    }
}

void TTeThemeEngine::SetThemeIndex(int index) {
    if (index < 0 || index >= Themes.size()) {
        m_themeIndex = -1;
        return;
    }
    m_themeIndex = index;
    m_theme = Themes.at(index).StyleSheet;
    m_themeName = Themes.at(index).Name;
}
