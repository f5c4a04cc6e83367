#pragma once
// The table of type keywords of structure files. The engine enters its own
// keywords (none, hot_key, pop_menu); each control class enters its keyword
// from its own unit, called from its library's registration list. A section
// whose keyword is not in the table is an unknown type and goes to the host.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

class QWidget;
class TSkStract;

// Applies one type key: (engine, control, value, section name).
using TKeySetter = std::function<void(TSkStract&, QWidget*, const QString&, const QString&)>;

// What the engine does with a type's objects besides applying their keys;
// it finds those objects by these flags, not by the type's keyword.
enum TSkRole : unsigned {
    // Centred in their parent again on every resize (TPanelLayout).
    srCentered = 1u << 0,
    // Sized again in percent of their parent on every resize, and given new
    // percents from their size after a splitter moved (TPanelLayout).
    srSizedByPercent = 1u << 1,
    // Shown or hidden with the window's state when the form's
    // "shown_maximized" or "shown_normal" names them.
    srStateButton = 1u << 2,
    // Searched by name for the control a menu opens under.
    srButton = 1u << 3,
    // Searched by name for the source of a history menu (THistorySource).
    srHistorySource = 1u << 4,
    // Searched by name for the label that a message structure fills.
    srMessageLabel = 1u << 5,
};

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
    // What the engine does with its objects: TSkRole flags.
    unsigned Roles = 0;
    // Where its list comes among the lists of a role that the engine
    // searches: lower first, equal ones in the order they registered.
    int LookupOrder = 0;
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
// The keywords (lower case) of the types with any of these roles, by their
// lookup order, then in the order they first registered: the engine walks
// their lists in this order.
QStringList WithRole(unsigned roles);

// A key setter from a setter of one control class: set takes the control as
// T& and the key's value, after the engine and before the section name
// where it needs them: (T&, value), (engine, T&, value) or (engine, T&,
// value, section). A control of another class is left as it is.
template <class T, class F> TKeySetter Key(F set) {
    return [set = std::move(set)](TSkStract& engine, QWidget* control, const QString& value,
                                  const QString& section) {
        T* target = dynamic_cast<T*>(control);
        if (!target) return;
        if constexpr (std::is_invocable_v<const F&, TSkStract&, T&, const QString&, const QString&>)
            set(engine, *target, value, section);
        else if constexpr (std::is_invocable_v<const F&, TSkStract&, T&, const QString&>)
            set(engine, *target, value);
        else
            set(*target, value);
    };
}

// The steps after the keys of one control class: then(engine, T&).
template <class T, class F> std::function<void(TSkStract&, QWidget*)> AfterKeys(F then) {
    return [then = std::move(then)](TSkStract& engine, QWidget* control) {
        if (T* target = dynamic_cast<T*>(control)) then(engine, *target);
    };
}

// The Create of a control class: a new T on the parent, named after its
// section, then setup(engine, T&), the steps the type takes before its keys.
template <class T, class F>
std::function<QWidget*(TSkStract&, QWidget*, const QString&)> Make(F setup) {
    return [setup = std::move(setup)](TSkStract& engine, QWidget* parent,
                                      const QString& name) -> QWidget* {
        auto* control = new T(parent);
        control->setObjectName(name);
        setup(engine, *control);
        return control;
    };
}
template <class T> std::function<QWidget*(TSkStract&, QWidget*, const QString&)> Make() {
    return Make<T>([](TSkStract&, T&) {});
}

} // namespace SkTypes

// Controls whose "width" and "height" take pixels or a percentage of the
// parent ("50%") implement this; every other control takes an integer.
class TSizedByText {
public:
    virtual ~TSizedByText() = default;
    virtual void SetWidthText(const QString& value) = 0;
    virtual void SetHeightText(const QString& value) = 0;
};
