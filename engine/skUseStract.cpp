#include "engine/skUseStract.h"

#include "archive/uIniFiles.h"
#include "archive/uUtils.h"
#include "engine/skCommand.h"
#include "engine/skCommandArgs.h"
#include "engine/skDocumentRights.h"
#include "engine/skForm.h"
#include "engine/skSplash.h"
#include "engine/skTypes.h"
#include "platform/AlignLayout.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QHash>
#include <QPalette>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>

#include <exception>
#include <vector>

namespace {

QHash<QString, TSkStract::TCommandHandler>& Commands() {
    static QHash<QString, TSkStract::TCommandHandler> commands;
    return commands;
}

// Dispatches running now, on every engine (user-interface thread only), and
// whether the program asked them all to stop.
int g_dispatchDepth = 0;
bool g_dispatchesStopped = false;

class TDispatchLevel {
public:
    TDispatchLevel() { ++g_dispatchDepth; }
    ~TDispatchLevel() {
        // Once the outermost dispatch is over, a stop has done its work.
        if (--g_dispatchDepth == 0) g_dispatchesStopped = false;
    }
    TDispatchLevel(const TDispatchLevel&) = delete;
    TDispatchLevel& operator=(const TDispatchLevel&) = delete;
};

// A control that outlives its engine until the event it is in has ended:
// hidden, and its signals (never destroyed()) reach no handler any more.
void Retire(const TComponentList& list) {
    for (QObject* item : list.Items()) {
        item->blockSignals(true);
        if (auto* widget = qobject_cast<QWidget*>(item)) widget->hide();
    }
}

const TComponentList& EmptyList() {
    static const TComponentList empty;
    return empty;
}

QObject* FindByName(const TComponentList& list, const QString& name) {
    for (QObject* item : list.Items())
        if (SameName(item->objectName(), name)) return item;
    return nullptr;
}

// Painting of the form stays off while the engine builds, and comes back on
// however the build ends, so a failed build never leaves a frozen window.
class TPaintSuspend {
public:
    explicit TPaintSuspend(QWidget* form) : m_form(form) {
        if (m_form) m_form->setUpdatesEnabled(false);
    }
    ~TPaintSuspend() {
        if (m_form) m_form->setUpdatesEnabled(true);
    }

private:
    QPointer<QWidget> m_form;
};

// The splash ends with its build however the build ends: an error closes it,
// as it brings the painting back.
class TSplashEnd {
public:
    explicit TSplashEnd(std::shared_ptr<TSkStract*> self)
        : m_self(std::move(self)), m_exceptions(std::uncaught_exceptions()) {}
    ~TSplashEnd() {
        if (*m_self) (*m_self)->EndSplash(std::uncaught_exceptions() > m_exceptions);
    }
    TSplashEnd(const TSplashEnd&) = delete;
    TSplashEnd& operator=(const TSplashEnd&) = delete;

private:
    std::shared_ptr<TSkStract*> m_self;
    int m_exceptions;
};

// Panels nest at most this deep (a top-level object is level 1). Deeper
// sections are left out, reported once per build: a file nested thousands
// deep would otherwise take minutes and the stack.
constexpr int MaxNesting = 64;
const QString NestedTooDeep = QStringLiteral("MakeChildren. Вложенность глубже %1 уровней, "
                                             "пропущен объект %2 и всё, что в нём");

// The level of the container whose contents are being made, and whether the
// build running now has reported its nesting.
struct TNesting {
    int Level = 0;
    bool Reported = false;
};
TNesting g_nesting;

// One build's nesting state; a build started inside another keeps its own.
class TNestingScope {
public:
    TNestingScope() : m_saved(g_nesting) { g_nesting = TNesting(); }
    ~TNestingScope() { g_nesting = m_saved; }
    TNestingScope(const TNestingScope&) = delete;
    TNestingScope& operator=(const TNestingScope&) = delete;

private:
    TNesting m_saved;
};

class TNestingLevel {
public:
    TNestingLevel() { ++g_nesting.Level; }
    ~TNestingLevel() { --g_nesting.Level; }
    TNestingLevel(const TNestingLevel&) = delete;
    TNestingLevel& operator=(const TNestingLevel&) = delete;
};

// Shows a control as it is made. Under a parent that is not on screen Qt
// has shown it already, by its own flag, and polishes it with the whole
// window when that shows: once, instead of once now under the style sheet
// and again for each key that restyles it (a skin object). show() is called
// where that is not so: under a parent on screen, for a control that hid
// itself, and for one that showing must size (no size yet, and the section
// gives none), which must happen before its keys.
void ShowBeforeKeys(QWidget* control, bool sizedByKeys) {
    if (control->isHidden() || !(sizedByKeys || control->testAttribute(Qt::WA_Resized)))
        control->show();
}

// A name as SameName compares it: Latin A-Z folded, all else as written.
QString NameKey(const QString& name) {
    QString key = name;
    for (QChar& c : key)
        if (c >= u'a' && c <= u'z') c = QChar(char16_t(c.unicode() - 32));
    return key;
}

} // namespace

TSkStract::TSkStract(TSkForm* form, const QString& structFile)
    : m_form(form), m_skin(form), m_self(std::make_shared<TSkStract*>(this)),
      m_rights(RunningOrigin()) {
    RegisterEngineCommands();
    if (m_form) {
        m_form->setUpdatesEnabled(false);
        m_form->OnAction = MakeActionHook();
        m_form->SkinForm->OnMaximize = [self = Self()](bool&) {
            if (*self) (*self)->FormMaximize();
        };
        m_form->StructFile = structFile;
    }
}

TSkStract::~TSkStract() {
    *m_self = nullptr; // hooks left on the form no longer reach this engine
    m_structure.reset();
    // Written before any control goes, while the form still has its bounds.
    if (SavePos) Guarded([this] { SavePosition(); });
    const QPointer<TSkForm> form = m_form;
    if (form) {
        form->setUpdatesEnabled(false);
        form->hide();
    }
    if (g_dispatchDepth > 0) {
        // Destroyed from a command: the control whose click or key started
        // it may be one of ours, so none is deleted inside its own event.
        Retire(m_all);
        m_all.ClearLater();
        for (auto& [keyword, list] : m_lists) {
            Retire(list);
            list.ClearLater();
        }
    } else {
        // Each parent that loses aligned controls is laid out once, at the end.
        const AlignLayout::TBatch batch;
        m_all.Clear();
        for (auto& [keyword, list] : m_lists)
            list.Clear();
    }
    Guarded([this] { SaveFavorites(true); });
    if (form) form->setUpdatesEnabled(true);
}

TSkStract::TActionEvent TSkStract::MakeActionHook() {
    std::shared_ptr<TSkStract*> self = m_self;
    return [self](RHelpAction& action) {
        if (*self) (*self)->ExecAction(action);
    };
}

QWidget* TSkStract::Page() const {
    if (!m_form || !m_form->Notebook) return nullptr;
    return m_form->Notebook->widget(PageIndex);
}

const TComponentList& TSkStract::List(const QString& keyword) const {
    const auto it = m_lists.find(keyword.toLower());
    return it == m_lists.end() ? EmptyList() : it->second;
}

// --- building --------------------------------------------------------------------

void TSkStract::BuildForm() {
    if (!m_form) return;
    const TPaintSuspend paint(m_form);
    const TSplashEnd splashEnd(Self());

    m_structure = std::make_unique<TPakIniFile>(m_form->StructFile);
    RegisterCursors();

    const QStringList sections = m_structure->ReadSections();
    if (sections.isEmpty()) {
        ShowMessage(SkStractText::NoData + m_form->StructFile + SkStractText::NoDataEnd);
        return;
    }

    // The pending list: one entry per section, with its master as written.
    // A second section of a name already taken would be built from the
    // first one's keys; it is reported and left out.
    m_pending.clear();
    m_byMaster.clear();
    const TNestingScope nesting;
    QSet<QString> taken;
    for (const QString& name : sections) {
        const QString key = NameKey(name);
        if (taken.contains(key)) {
            ShowError(SkStractText::DuplicateObject + name);
            continue;
        }
        taken.insert(key);
        const QString master = m_structure->ReadString(name, QStringLiteral("master"), QString());
        m_byMaster[NameKey(master)].append(m_pending.size());
        m_pending.append(
            {name, master,
             m_structure->ReadString(name, QStringLiteral("type"), QString()).toLower()});
    }

    // Pass 1: form sections.
    for (TPending& entry : m_pending) {
        if (entry.Taken || entry.Type != QLatin1String("form")) continue;
        entry.Taken = true;
        BuildFormSection(entry.Name);
    }

    // Pass 2: pop-up menus, so that "menu" keys anywhere find them.
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].Taken || m_pending[i].Type != QLatin1String("pop_menu")) continue;
        m_pending[i].Taken = true;
        MakeObject(m_form, m_pending[i].Name, QStringLiteral("pop_menu"));
    }

    // Pass 3: everything else, top level first, each container followed by
    // its contents. What is left names a master that is missing or holds
    // nothing.
    if (QWidget* page = Page()) {
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i].Taken) continue;
            const TPending entry = m_pending[i];
            if (!entry.Master.isEmpty() && entry.Master.toLower() != m_formName) continue;
            m_pending[i].Taken = true;
            QWidget* container = MakeObject(page, entry.Name, entry.Type);
            PaintPage();
            if (container) {
                const TNestingLevel level;
                MakeChildren(container, entry.Name);
            }
        }
    }
    QStringList left;
    for (const TPending& p : m_pending)
        if (!p.Taken) left << p.Name;
    m_pending.clear();
    m_byMaster.clear();
    if (!left.isEmpty()) ShowError(SkStractText::NotPlaced + left.join(QStringLiteral(", ")));

    const std::shared_ptr<TSkStract*> self = Self();
    ExecCommand(m_form->StartAction);

    // Size changes reach the engine built last until a host activates another.
    // The start action may have freed the engine or its form.
    if (!*self || !m_form) return;
    m_form->OnFormSize = [self = Self(), form = m_form](int width, int height) {
        if (*self)
            (*self)->FormResize(width, height);
        else if (form)
            form->SkinForm->SetPainting(true); // switched off by another engine's resize callback
    };
    m_form->SkinForm->OnResize = [self = Self()] {
        if (*self) (*self)->UpdatePanelPercents();
    };

    ReadFavorite();
    if (SavePos && *self && m_form) LoadPosition();
}

void TSkStract::BuildFormSection(const QString& name) {
    const QString color = m_structure->ReadString(name, QStringLiteral("color"), QString());
    m_formName = name.toLower();
    MakeObject(m_form, name, QStringLiteral("form"));
    if (!color.isEmpty()) m_form->PageColor = TextToColor(color);

    if (!m_form->Notebook) {
        auto* notebook = new QStackedWidget(m_form->ClientArea());
        notebook->setObjectName(QStringLiteral("notebook"));
        notebook->addWidget(new QWidget(notebook));
        AlignLayout::SetAlign(notebook, alClient);
        notebook->show();
        m_form->Notebook = notebook;
        // Pages cover the notebook: the first page is the body that drags.
        if (m_form->Moving) m_form->AddDragHandle(notebook->widget(0));
    } else {
        auto* page = new QWidget(m_form->Notebook);
        page->setObjectName(QStringLiteral("p%1").arg(m_form->Notebook->count()));
        m_form->Notebook->addWidget(page);
        m_form->Notebook->setCurrentWidget(page);
    }
    PageIndex = m_form->Notebook->currentIndex();
    // The notebook's own layout sizes its page when the window shows; the
    // align layer does it at once, so the page has its real size while the
    // structure is built on it.
    AlignLayout::SetAlign(Page(), alClient);
}

void TSkStract::PaintPage() {
    QWidget* page = Page();
    // Black is "not set": the page keeps its own background.
    if (!page || m_form->PageColor == 0) return;
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, ColorToQColor(m_form->PageColor));
    page->setPalette(palette);
    page->setAutoFillBackground(true);
}

void TSkStract::MakeChildren(QWidget* container, const QString& containerName) {
    if (g_nesting.Level >= MaxNesting) {
        TakeSubtree(containerName);
        return;
    }
    // Indexes only grow while this runs: a nested build keeps its own list.
    const QList<qsizetype> children = m_byMaster.value(NameKey(containerName));
    for (const qsizetype i : children) {
        if (i >= m_pending.size() || m_pending[i].Taken) continue;
        m_pending[i].Taken = true;
        const TPending entry = m_pending[i];
        if (QWidget* inner = MakeObject(container, entry.Name, entry.Type)) {
            const TNestingLevel level;
            MakeChildren(inner, entry.Name);
        }
    }
}

void TSkStract::TakeSubtree(const QString& containerName) {
    // Everything inside this container, at any depth, is left out, so that
    // it is neither made nor reported as never placed.
    qsizetype first = -1;
    QStringList masters{containerName};
    while (!masters.isEmpty()) {
        const QString master = masters.takeLast();
        const bool direct = SameName(master, containerName);
        for (const qsizetype i : m_byMaster.value(NameKey(master))) {
            if (m_pending[i].Taken) continue;
            m_pending[i].Taken = true;
            masters << m_pending[i].Name;
            if (direct && (first < 0 || i < first)) first = i;
        }
    }
    if (first < 0 || g_nesting.Reported) return;
    g_nesting.Reported = true;
    ShowError(NestedTooDeep.arg(MaxNesting).arg(m_pending[first].Name));
}

QWidget* TSkStract::MakeObject(QWidget* parent, const QString& name, const QString& typeName) {
    const QString keyword = typeName.toLower();
    if (keyword == QLatin1String("form")) {
        SetProperty(m_form, name, false, keyword);
        return nullptr;
    }
    const TSkType* type = SkTypes::Find(keyword);
    if (type && type->Special) {
        type->Special(*this, parent, name);
        return nullptr;
    }
    if (!type || !type->Create) {
        if (OnUnknownObject)
            OnUnknownObject(parent, name, m_structure->ReadSectionValues(name), keyword);
        else
            ShowError(SkStractText::UnknownObject + name + SkStractText::UnknownType + keyword);
        return nullptr;
    }

    QWidget* control = type->Create(*this, parent, name);
    if (!control) return nullptr;
    // Shown before the keys, so that "visible=0" is what hides it.
    if (!control->isWindow())
        ShowBeforeKeys(control, m_structure->ValueExists(name, QStringLiteral("width")) &&
                                    m_structure->ValueExists(name, QStringLiteral("height")));
    if (type->Fill)
        type->Fill(*this, control, name);
    else
        SetProperty(control, name, false, keyword);
    if (type->AfterKeys) type->AfterKeys(*this, control);
    if (type->Listed) {
        m_lists[keyword].Add(control);
        m_all.Add(control);
    }
    if (!type->Container) return nullptr;
    // A scroll area holds what stands in it on its scrolled widget.
    if (auto* area = qobject_cast<QScrollArea*>(control); area && area->widget())
        return area->widget();
    return control;
}

void TSkStract::MakeHotKeys(const QString& section) {
    for (const QString& key : m_structure->ReadSection(section))
        if (key.toLower() != QLatin1String("type"))
            m_form->AddHotKey(m_structure->ReadString(section, key, QString()));
}

// --- commands ----------------------------------------------------------------------

void TSkStract::RegisterCommand(const QString& keyword, TCommandHandler handler) {
    Commands().insert(keyword, std::move(handler));
}

QStringList TSkStract::CommandKeywords() {
    return Commands().keys();
}

TSkStract::TCommandHandler TSkStract::CommandHandler(const QString& keyword) {
    return Commands().value(keyword);
}

void TSkStract::ExecCommand(const QString& text) {
    RHelpAction action;
    action.Command = text;
    ExecAction(action);
}

int TSkStract::DispatchDepth() {
    return g_dispatchDepth;
}

void TSkStract::StopAllDispatches() {
    g_dispatchesStopped = true;
}

void TSkStract::ExecAction(const RHelpAction& action) {
    if (g_dispatchDepth >= MaxDispatchDepth) {
        qWarning("ExecAction: commands nested %d deep, \"%s\" dropped", g_dispatchDepth,
                 qUtf8Printable(EscapedForLog(action.Command)));
        return;
    }
    const TDispatchLevel level;
    // A command may destroy this engine (a host freeing it, a modal step
    // during which anything runs): nothing of it is touched afterwards.
    const std::shared_ptr<TSkStract*> self = m_self;
    RHelpAction work = action;
    // A document's command, one run inside it or one of a window built for a
    // document acts with a document's rights, and so does all it runs.
    if (m_rights == aoDocument || RunningOrigin() == aoDocument) work.Origin = aoDocument;
    const TOriginScope origin(work.Origin);
    const TSkCommand commands(work.Command);
    for (int i = 0; i < commands.Count && *self && !g_dispatchesStopped; ++i) {
        const RCommand& command = commands.Commands[i];
        if (work.Origin == aoDocument && !DocumentMayRun(command.Name)) continue;
        const auto handler = Commands().constFind(command.Name);
        if (handler != Commands().cend()) {
            // Arguments are read only for a keyword run here, so an
            // "open_file" argument asks once, in whoever runs the command.
            const QString p1 = GetCommandArg(command.Args, 0);
            const QString p2 = GetCommandArg(command.Args, 1);
            const TCommandHandler run = *handler;
            run(*this, work, p1, p2, command.ArgText);
            continue;
        }
        if (command.Name == QLatin1String("nil")) continue;
        if (!OnAction) continue;
        RHelpAction hand = work;
        hand.Command = commands.CommandText(i);
        if (!command.Rest.isEmpty()) hand.Command += QStringLiteral("//") + command.Rest;
        // The host may free this engine, and so its callback, while it runs.
        const TActionEvent onAction = OnAction;
        onAction(hand);
        break;
    }
}

// --- lookups and errors ---------------------------------------------------------------

QObject* TSkStract::GetControl(const QString& name) {
    QObject* found = FindByName(m_all, name);
    if (!found) ShowError(SkStractText::GetControlMissing + name);
    return found;
}

QObject* TSkStract::GetComponent(const QString& name, const QString& listKeyword) {
    QObject* found = FindByName(List(listKeyword), name);
    if (!found) ShowError(SkStractText::GetComponentMissing + name);
    return found;
}

QObject* TSkStract::GetComponentByRole(const QString& name, unsigned roles, QString* keyword) {
    // A report runs a modal loop in which the engine may go.
    const std::shared_ptr<TSkStract*> self = Self();
    QObject* found = nullptr;
    for (const QString& type : SkTypes::WithRole(roles)) {
        found = GetComponent(name, type);
        if (!*self) return nullptr;
        if (found) {
            if (keyword) *keyword = type;
            break;
        }
    }
    return found;
}

void TSkStract::ShowError(const QString& message) {
    if (!ReportErrors) return;
    TMessageRequest request;
    request.Kind = TMsgKind::Error;
    request.Buttons = mbYes;
    request.Text = (m_form ? m_form->StructFile : QString()) + QStringLiteral("\r\n") + message;
    request.Parent = m_form;
    TDialogs::Current().MessageBox(request);
}
