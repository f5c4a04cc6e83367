#pragma once
// The structure engine: one per structure file, bound to one form. It reads
// the file, creates one skinned control per section, keeps every control it
// made in per-type lists, finds them by name, runs command strings, and
// hands what it does not know to its host through two callbacks.
//
// A host: opens the archive, creates the engine over its form and the file
// name, sets OnAction (and OnUnknownObject when it has objects of its own),
// calls BuildForm, activates the form, looks its controls up by name, and
// destroys the engine before the form.

#include "engine/skAction.h"
#include "engine/skForm.h"
#include "engine/skSkin.h"
#include "platform/ComponentList.h"
#include "platform/MemIniFile.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QCursor;
class QWidget;
class TPakIniFile;
class TSkPopMenu;
class TPack;
class TSkSplash;

class TSkStract {
public:
    using TActionEvent = std::function<void(RHelpAction&)>;
    // (parent, section name, the section's "key=value" lines, type keyword in lower case)
    using TUnknownObjectEvent = std::function<void(
        QWidget* parent, const QString& name, const QStringList& values, const QString& typeName)>;
    // A built-in command keyword: (engine, the working record, p1, p2, the whole argument text).
    using TCommandHandler = std::function<void(TSkStract&, RHelpAction&, const QString& p1,
                                               const QString& p2, const QString& argText)>;

    TSkStract(TSkForm* form, const QString& structFile);
    ~TSkStract();
    TSkStract(const TSkStract&) = delete;
    TSkStract& operator=(const TSkStract&) = delete;

    TActionEvent OnAction;
    TUnknownObjectEvent OnUnknownObject;

    // --- building ------------------------------------------------------------
    void BuildForm();
    QWidget* MakeObject(QWidget* parent, const QString& name, const QString& typeName);
    void MakeChildren(QWidget* container, const QString& containerName);
    void MakeHotKeys(const QString& section);

    // --- pop-up menus (skStractMenus.cpp) ----------------------------------------------
    // Fills a new menu from its section instead of the keys.
    void MakeMenu(TSkPopMenu* menu, const QString& section);
    // Rebuilds a history menu from its source; false for other menus.
    bool FillHistoryMenu(TSkPopMenu* menu);
    TSkPopMenu* GetPopMenu(const QString& name);

    // --- registry, favourites, window position (skStractReg.cpp) ------------------------
    void WriteReg(const QString& name, const QString& value);
    QString ReadReg(const QString& name);
    void SavePosition();
    // Never throws: a stored value it cannot use is ignored.
    void LoadPosition();
    void ReadFavorite();
    void AddFavorite(const QString& entry);
    void DelFavorite(const QString& text);
    void SaveFavorites(bool freeList);
    // Newest first; empty until the first favourite is added.
    const QStringList& Favorites() const { return m_favorites; }
    static constexpr int MaxFavorites = 20;

    // --- keys ------------------------------------------------------------------
    void SetProperty(QWidget* control, const QString& section, bool commonOnly,
                     const QString& typeName);

    // --- commands ---------------------------------------------------------------
    void ExecAction(const RHelpAction& action);
    void ExecCommand(const QString& text);
    // Built-in keywords join this table as their controls are built.
    static void RegisterCommand(const QString& keyword, TCommandHandler handler);
    // The keywords registered so far, and the handler of one (empty for none).
    static QStringList CommandKeywords();
    static TCommandHandler CommandHandler(const QString& keyword);
    // Commands that run themselves (a button whose action clicks it) end
    // at this many nested dispatches instead of overflowing the stack.
    static constexpr int MaxDispatchDepth = 32;
    // Dispatches running now, on all engines.
    static int DispatchDepth();
    // The program is ending: no running dispatch runs a further command.
    static void StopAllDispatches();

    // --- control events (skControlEvents.cpp) ---------------------------------------
    // The shared click, double-click and change handler of the controls.
    void ControlClick(QObject* sender);
    // The key handler of edit boxes (key up) and check-box trees (key down);
    // key is the virtual-key code.
    void ControlKeyUp(QObject* sender, int key, Qt::KeyboardModifiers shift);
    // A check-box tree's selection changed: the item now selected sends as
    // a click does; the item losing the selection sends nothing.
    void TreeExItemCheck(QObject* sender, bool selected);
    // What a control's event handler holds to reach its engine: null once
    // the engine is gone (a control left by a failed build outlives it).
    std::shared_ptr<TSkStract*> Self() const { return m_self; }

    // --- activation and resizing (skActivate.cpp) -------------------------------------
    void ActivateForm();
    void FormResize(int width, int height);
    void UpdatePanelPercents();
    void FormMaximize();
    void ShowMaxButtons(bool maximized);
    void SuspendImageFit();
    void ResumeImageFit();

    // --- splash screen (skSplash.cpp) ------------------------------------------------
    void ShowSplash(const QString& value);
    void SplashStep();
    void CloseSplash();
    // The end of a build: the splash closes (always after an error) or,
    // with "splash_close_auto" off, stays open with a full bar.
    void EndSplash(bool failed);
    // The splash of the running build; null when none is shown.
    TSkSplash* SplashWindow() const { return m_splash.get(); }

    // --- lookups and errors -----------------------------------------------------------
    QObject* GetControl(const QString& name);
    QObject* GetComponent(const QString& name, const QString& listKeyword);
    template <class T> T* GetComponentAs(const QString& name, const QString& listKeyword) {
        return qobject_cast<T*>(GetComponent(name, listKeyword));
    }
    // The typed lookup: a control class names its own list by its
    // TypeKeyword, so the engine knows no control class. The named lookups
    // (GetPanel, GetLabel, ...) wrap it beside their classes.
    template <class T> T* GetComponent(const QString& name) {
        return GetComponentAs<T>(name, T::TypeKeyword);
    }
    // The object of that name in the lists of the types with any of these
    // roles (SkTypes::WithRole), searched in their lookup order. Each list
    // that misses reports it; keyword, when given, receives the type whose
    // list held it.
    QObject* GetComponentByRole(const QString& name, unsigned roles, QString* keyword = nullptr);

    void ShowError(const QString& message);
    // Lookups of objects that may be missing switch it off around themselves
    // with a TQuietLookup.
    bool ReportErrors = true;

    // --- state ------------------------------------------------------------------
    TSkForm* Form() const { return m_form; }
    TPakIniFile* Structure() const { return m_structure.get(); }
    TSkSkin& Skin() { return m_skin; }
    TTeThemeEngine& ThemeEngine() { return m_themeEngine; }
    const QString& FormName() const { return m_formName; }
    // A document's when the engine was built while a document's command ran:
    // then every command it runs acts with a document's rights.
    TActionOrigin Rights() const { return m_rights; }
    // The notebook page that holds this structure's objects.
    QWidget* Page() const;

    const TComponentList& AllObjects() const { return m_all; }
    // The list of a type keyword; an empty list for keywords without one.
    const TComponentList& List(const QString& keyword) const;

    int PageIndex = 0;
    bool SavePos = false;
    bool SplashCloseAuto = true;
    bool ActionResize = false;
    QString HelpId;
    QString RegDat;
    QString FavoriteMenus;
    QString Splash; // the form's "splash" value, shown by the splash screen

private:
    struct TPending {
        QString Name;
        QString Master;
        QString Type;       // the "type" value, lower-cased
        bool Taken = false; // made, or left out
    };

    TActionEvent MakeActionHook();
    void TakeSubtree(const QString& containerName);
    void BuildFormSection(const QString& name);
    void PaintPage();
    // keys: names lower-cased.
    void SetCommonProperty(QWidget* control, const QList<TMemIniFile::TKeyValue>& keys);
    void SetFormKey(const QString& key, const QString& value);

    QPointer<TSkForm> m_form;
    std::unique_ptr<TPakIniFile> m_structure;
    TSkSkin m_skin;
    TTeThemeEngine m_themeEngine;
    TComponentList m_all;
    std::map<QString, TComponentList> m_lists;
    // Every section still to make, in file order, and the indexes of those
    // under each master (by NameKey), so a container finds its contents
    // without a walk over the whole list.
    QList<TPending> m_pending;
    QHash<QString, QList<qsizetype>> m_byMaster;
    QString m_formName;
    QStringList m_favorites;
    bool m_hasFavorites = false; // the list exists: a favourite was added
    // Hooks the engine leaves on its form hold this; it is cleared when the
    // engine goes, so a late event never reaches a dead engine.
    std::shared_ptr<TSkStract*> m_self;
    // Owned here, not by the form: it goes with the engine at the latest.
    std::unique_ptr<TSkSplash> m_splash;
    TActionOrigin m_rights;
};

// The engine's error reports off while lookups whose miss is allowed run.
// However the lookups end, an exception included, reports are afterwards as
// they were before, or on with TAfter::On. An engine that goes meanwhile is
// left alone.
class TQuietLookup {
public:
    enum class TAfter { Restore, On };

    explicit TQuietLookup(TSkStract& engine, TAfter after = TAfter::Restore)
        : m_self(engine.Self()), m_after(after == TAfter::On || engine.ReportErrors) {
        engine.ReportErrors = false;
    }
    ~TQuietLookup() {
        if (*m_self) (*m_self)->ReportErrors = m_after;
    }
    TQuietLookup(const TQuietLookup&) = delete;
    TQuietLookup& operator=(const TQuietLookup&) = delete;

private:
    std::shared_ptr<TSkStract*> m_self;
    bool m_after;
};

// Loads the engine's own cursors (numbers 140 to 144) once per program.
void RegisterCursors();
// One of those cursors by its number ("ZOOM_IN" is 141); the arrow for a
// number that has none.
QCursor EngineCursor(int number);
// Enters the engine's own command keywords into the table, once per program.
void RegisterEngineCommands();

// The engine's messages, as the user sees them.
namespace SkStractText {
inline const QString NoData = QStringLiteral("Нету данных в ");
inline const QString NoDataEnd = QStringLiteral(". Это безусловно End...");
inline const QString UnknownObject = QStringLiteral("MakeObject. Объект ");
inline const QString UnknownType = QStringLiteral(" имеет неизвестный тип ");
inline const QString SetPropertyObject = QStringLiteral("SetProperty. Объект ");
inline const QString GetControlMissing = QStringLiteral("GetControl. Не найден контрол: ");
inline const QString GetComponentMissing = QStringLiteral("GetComponent. Не найден контрол: ");
inline const QString DuplicateObject = QStringLiteral("BuildForm. Повторное имя объекта: ");
inline const QString MenuParams = QStringLiteral("Для меню ");
inline const QString MenuParamsEnd =
    QStringLiteral(" надо указать все параметры:\r\nCaption, Action и можно Key");
inline const QString NoRegDat =
    QStringLiteral("WriteReg. Укажите путь в реестре (reg_dat для form)");
inline const QString NoRegDatRead =
    QStringLiteral("ReadFavorite. Укажите путь в реестре (reg_dat для form)");
inline const QString NoFavoriteMenu =
    QStringLiteral("AddFavorite. Укажите меню которое хранит избранное (favorite)");
inline const QString NoGlobAction =
    QStringLiteral(".AddFavorite. Пропишите в меню glob_action для работы избранного");
inline const QString NotPlaced =
    QStringLiteral("BuildForm. Не найден владелец (master) объектов: ");
} // namespace SkStractText
