#pragma once
// The table of type keywords of structure files. Each control class joins
// it with one registration line in RegisterStandardTypes(); a section whose
// keyword is not in the table is an unknown type and goes to the host.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TSkStract;

// Applies one type key: (engine, control, value, section name).
using TKeySetter = std::function<void(TSkStract&, QWidget*, const QString&, const QString&)>;

struct TSkType {
    QString Keyword;
    // Creates the control on parent with its name and runs the steps that
    // come before its keys (events, skin object, emptied text...), in the
    // order the type needs. Null for the keywords that create nothing.
    std::function<QWidget*(TSkStract&, QWidget* parent, const QString& name)> Create;
    // Steps after the keys (events that must not fire while they apply).
    std::function<void(TSkStract&, QWidget*)> AfterKeys;
    // Type keys by lower-case name, applied in file order after the common keys.
    QHash<QString, TKeySetter> Keys;
    // Whether sections may name it as their master.
    bool Container = false;
    // Whether its objects go into the engine's lists (form, hot_key and
    // none create nothing).
    bool Listed = true;
    // Set for types that fill themselves from their section: run instead
    // of the keys.
    std::function<void(TSkStract&, QWidget*, const QString& name)> Fill;
    // For keywords that create nothing: what the section does instead.
    std::function<void(TSkStract&, QWidget* parent, const QString& name)> Special;
};

namespace SkTypes {

// Adds or replaces a keyword's entry.
void Register(TSkType type);
// Adds or replaces one key of a type that another unit registers (before or
// after this call): a library above the controls links its objects to them.
void AddKey(const QString& keyword, const QString& key, TKeySetter setter);
// Null for an unknown keyword (compare in lower case).
const TSkType* Find(const QString& keyword);

} // namespace SkTypes

// Controls whose "width" and "height" take pixels or a percentage of the
// parent ("50%") implement this; every other control takes an integer.
class TSizedByText {
public:
    virtual ~TSizedByText() = default;
    virtual void SetWidthText(const QString& value) = 0;
    virtual void SetHeightText(const QString& value) = 0;
};
