#include "engine/skSkin.h"

#include "archive/gPackLoaders.h"
#include "archive/uLooseFiles.h"
#include "archive/uUtils.h"
#include "platform/BoundedRead.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <QColor>
#include <QFont>
#include <QStyle>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

namespace {

// The file name part: the text after the last separator ("\", "/" or ":").
QString FileNamePart(const QString& file) {
    qsizetype cut = -1;
    for (QChar sep : {QChar(u'\\'), QChar(u'/'), QChar(u':')})
        cut = qMax(cut, file.lastIndexOf(sep));
    return file.mid(cut + 1);
}

// Where a control keeps the sheet of its theme link and the styles of its
// keys, from which its own sheet is made.
constexpr char ThemeSheetProperty[] = "themeSheet";
constexpr char KeyStylesProperty[] = "keyStyles";
constexpr char KeyMarkProperty[] = "keyStyled";

// How often the rule of the keys' styles repeats its mark. Qt weighs a
// selector at 256 per id, 16 per attribute or pseudo-state and 1 per type
// name, all its parts together, so "*" and eight marks weigh 128. That beats
// every rule of a theme link's sheet with at most seven attributes and
// pseudo-states (and fewer than sixteen type names besides), as
// "TSkPanel[skinObject=\"card\"] TSkButton[skinObject=\"accent\"]:hover"
// at 50. A rule of eight and no type name ties, and the keys' rule wins for
// coming after the link's sheet; one of eight and a type name, of nine, or
// with an id would beat the keys.
constexpr int KeyMarkRepeats = 8;

// The rule of the keys' styles: it matches the control alone, not its
// children.
QString KeyRuleSelector() {
    return u'*' + QStringLiteral("[%1=\"true\"]")
                      .arg(QLatin1String(KeyMarkProperty))
                      .repeated(KeyMarkRepeats);
}

void ApplyOwnSheet(QWidget* control) {
    QString sheet = control->property(ThemeSheetProperty).toString();
    const QVariantMap styles = control->property(KeyStylesProperty).toMap();
    if (!styles.isEmpty()) {
        QString declarations;
        for (auto it = styles.cbegin(); it != styles.cend(); ++it)
            declarations += QStringLiteral(" %1: %2;").arg(it.key(), it.value().toString());
        control->setProperty(KeyMarkProperty, true);
        if (!sheet.isEmpty()) sheet += u'\n';
        sheet += KeyRuleSelector() + QStringLiteral(" {") + declarations + QStringLiteral(" }");
    }
    control->setStyleSheet(sheet);
}

// A family name as a style-sheet string; no family has a quote in its name.
QString CssString(const QString& text) {
    return u'"' + QString(text).remove(u'"') + u'"';
}

// The style-sheet properties of the parts a font value gives, for the font
// that value made.
TKeyStyles FontKeyStyles(const QString& spec, const QFont& font, const QColor& colour) {
    const TFontSpec parts = SplitFontSpec(spec);
    TKeyStyles styles;
    if (!parts.Name.isEmpty())
        styles.append({QStringLiteral("font-family"), CssString(font.family())});
    // 0 is the default size, which changes nothing.
    if (!parts.Size.isEmpty() && StrToInt(parts.Size) != 0) {
        styles.append({QStringLiteral("font-size"),
                       font.pixelSize() > 0 ? QStringLiteral("%1px").arg(font.pixelSize())
                                            : QStringLiteral("%1pt").arg(font.pointSize())});
    }
    if (!parts.Colour.isEmpty()) styles.append({QStringLiteral("color"), colour.name()});
    if (!parts.Styles.isEmpty()) {
        styles.append({QStringLiteral("font-weight"),
                       font.bold() ? QStringLiteral("bold") : QStringLiteral("normal")});
        styles.append({QStringLiteral("font-style"),
                       font.italic() ? QStringLiteral("italic") : QStringLiteral("normal")});
        styles.append({QStringLiteral("text-decoration"),
                       font.underline() ? QStringLiteral("underline") : QStringLiteral("none")});
    }
    return styles;
}

} // namespace

void TTeThemeLink::SetThemeFile(const QString& fileName) {
    m_fileName = fileName;
    m_sheet.clear();
    const QString path = FindLooseFile(fileName);
    if (path.isEmpty()) return;
    const TBoundedRead read = ReadBoundedFile(path, ThemeFileLimit);
    if (read.Outcome == TReadOutcome::Whole) ReadThemeText(read.Bytes, m_sheet);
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
    if (!control || !link || !link->IsLoaded()) return;
    control->setProperty(ThemeSheetProperty, link->StyleSheet());
    ApplyOwnSheet(control);
}

void SetKeyStyles(QWidget* control, const TKeyStyles& styles) {
    if (!control || styles.isEmpty()) return;
    QVariantMap kept = control->property(KeyStylesProperty).toMap();
    for (const auto& [property, value] : styles) {
        if (value.isEmpty())
            kept.remove(property);
        else
            kept.insert(property, value);
    }
    control->setProperty(KeyStylesProperty, kept);
    ApplyOwnSheet(control);
}

void ApplyFontKey(QWidget* control, const QString& spec, QPalette::ColorRole role) {
    TFont font{control->font(), QColorToColor(control->palette().color(role))};
    ApplyFontSpec(font, spec);
    // The font and palette serve until the control is polished, and where
    // no sheet reaches it.
    control->setFont(font.Font);
    QPalette palette = control->palette();
    palette.setColor(role, ColorToQColor(font.Color));
    control->setPalette(palette);
    SetKeyStyles(control, FontKeyStyles(spec, font.Font, ColorToQColor(font.Color)));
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
