#pragma once
// Skins are Qt style sheets read from disk. A theme link holds one loaded
// sheet; the cache of one structure engine keeps one link per skin file, so
// a file named by several keys of a structure is read once. The form's theme
// engine holds the theme its structure names, read through the archive.

#include <QList>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <vector>

#include <memory>
#include <utility>

class QWidget;

// One skin file loaded from disk: its style sheet (inflated first when the
// file is zlib-compressed, then read as Windows-1251 text). A file that
// cannot be read, or inflates past MaxThemeSize, leaves the link without a
// sheet, and the controls keep their own look.
class TTeThemeLink {
public:
    void SetThemeFile(const QString& fileName);
    const QString& ThemeFile() const { return m_fileName; }
    const QString& StyleSheet() const { return m_sheet; }
    bool IsLoaded() const { return !m_sheet.isEmpty(); }

private:
    QString m_fileName;
    QString m_sheet;
};

// The skin object of a control, which style sheets select on.
void SetSkinObject(QWidget* control, const QString& skinObject);
QString SkinObject(const QWidget* control);
// Applies a link's sheet to a control (and so to its children).
void ApplyThemeLink(QWidget* control, const TTeThemeLink* link);

// What a control's keys set stands above every skin: a widget's own style
// sheet wins over its parents' sheets whatever their selectors, so the
// style-sheet properties the keys give are kept there, after the sheet of the
// control's theme link, and the skin sets only the rest. Each pair is a
// property and its value ("color", "#ff0000"); an empty value gives the
// property back to the skin.
using TKeyStyles = QList<std::pair<QString, QString>>;
void SetKeyStyles(QWidget* control, const TKeyStyles& styles);
// A "font" key: the value changes the control's font and its text colour
// (role), and the parts it gives (only those not empty) are kept over the
// skin. A bad size throws before the control changes.
void ApplyFontKey(QWidget* control, const QString& spec, QPalette::ColorRole role);

class TSkSkin {
public:
    explicit TSkSkin(QWidget* form) : m_form(form) {}

    // True only when an entry was just made for this file.
    bool AddSkin(const QString& file);
    TTeThemeLink* GetThemeLink(const QString& file) const;
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    struct AExEngine {
        QString FileName; // without its folder, as first given
        std::unique_ptr<TTeThemeLink> ThemeLink;
    };

    const AExEngine* Find(const QString& file) const;

    QPointer<QWidget> m_form;
    std::vector<AExEngine> m_entries;
};

inline constexpr char NoThemeName[] = "No theme";

// The form's theme engine. A theme is a Qt style sheet; the engine holds the
// current one for the skinned controls to apply.
class TTeThemeEngine {
public:
    struct TTheme {
        QString Name;
        QString StyleSheet;
    };

    // The themes ThemeIndex chooses from.
    QList<TTheme> Themes;
    // Kept for the skins that ask for them: a style sheet cannot be shifted
    // in hue or brightness as a whole, so they are not applied to the text.
    int DeltaHue = 0;
    int DeltaBrightness = 0;

    const QString& ThemeFile() const { return m_themeFile; }
    // Reads the theme from the archive. A file that is missing or unreadable
    // drops the current theme unless one was chosen by index.
    void SetThemeFile(const QString& value);

    int ThemeIndex() const { return m_themeIndex; }
    // An index of Themes makes that theme current; any other value means no
    // indexed theme and leaves the current theme as it is.
    void SetThemeIndex(int index);

    const QString& Theme() const { return m_theme; }
    const QString& ThemeName() const { return m_themeName; }

private:
    QString m_themeFile;
    int m_themeIndex = -1;
    QString m_theme;
    QString m_themeName;
};
