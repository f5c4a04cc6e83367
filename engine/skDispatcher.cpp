// The command keywords that belong to the engine itself: closing, sizing and
// showing windows, pop-up menus, visibility and enabling of any object,
// starting programs and help. Keywords of control classes are registered by
// their own units.

#include "archive/gPack.h"
#include "archive/uLooseFiles.h"
#include "archive/uUtils.h"
#include "engine/skCommand.h"
#include "engine/skForm.h"
#include "engine/skPopMenu.h"
#include "engine/skStructDialogs.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QWidget>

namespace {

const QString MenuShowMissing = QStringLiteral("menu_show. Не найден контрол ");

using TArgs = const QString&;

// A file named by data: as written, else the same name in another case.
QString DataFile(const QString& name) {
    const QString path = NativePath(MakeFullPath(name));
    const QString found = FindLooseFile(path);
    return found.isEmpty() ? path : found;
}

void FormClose(TSkStract& engine, RHelpAction&, TArgs p1, TArgs, TArgs) {
    engine.SuspendImageFit();
    TSkForm* form = engine.Form();
    if (p1.isEmpty()) {
        // The program ends in order: every loop ends (nested modal runs
        // included), so each window frees its engine, which saves what it
        // keeps. Nothing more of any running command text is run.
        TSkStract::StopAllDispatches();
        TShell::Current().Exit(0);
        if (form) form->close();
        return;
    }
    const int number = StrToInt(p1);
    if (!form) return;
    form->ModalResult = number;
    form->Tag = number;
    // Closing a modal form makes its result cancel again: the number
    // reaches the caller through Tag.
    form->close();
}

void FormMini(TSkStract& engine, RHelpAction&, TArgs, TArgs, TArgs) {
    if (TSkForm* form = engine.Form()) form->SkinForm->SetWindowState(kwsMinimized);
}

void FormMaxi(TSkStract& engine, RHelpAction&, TArgs, TArgs, TArgs) {
    TSkForm* form = engine.Form();
    if (!form) return;
    engine.SuspendImageFit();
    form->SkinForm->ToggleMaximized();
    engine.ResumeImageFit();
    form->SkinForm->update();
}

void FormShow(TSkStract& engine, RHelpAction& work, TArgs p1, TArgs, TArgs) {
    if (p1.isEmpty()) return;
    // A document names only windows the program ships: a file on disk (the
    // page itself read as a structure, say) is the document's own code. The
    // window is built inside the document's command, so it acts with a
    // document's rights.
    if (work.Origin == aoDocument && FindPackSource(p1).Entry < 0) {
        qWarning("form_show: \"%s\" not shown: a document shows only the structures in the "
                 "program's archive",
                 qUtf8Printable(EscapedForLog(p1)));
        return;
    }
    TSkStract* dialog = nullptr;
    ShowStructForm(p1, dialog, nullptr, nullptr, engine.Form());
}

// The control a menu opens under: a button, else a speed button, each
// lookup reporting its own miss.
QWidget* MenuAnchor(TSkStract& engine, const QString& name) {
    return qobject_cast<QWidget*>(engine.GetComponentByRole(name, srButton));
}

void MenuShow(TSkStract& engine, RHelpAction& work, TArgs p1, TArgs p2, TArgs) {
    const QPointer<TSkPopMenu> menu = engine.GetPopMenu(p1);
    if (!menu) return;
    const std::shared_ptr<TSkStract*> self = engine.Self();
    engine.FillHistoryMenu(menu);
    if (work.Height == 0 && work.X == 0 && work.Y == 0 && !p2.isEmpty()) {
        QWidget* anchor = MenuAnchor(engine, p2);
        // A report of the lookup runs a modal loop in which the engine may go.
        if (!*self || !menu) return;
        if (anchor) {
            const QPoint origin = anchor->mapToGlobal(QPoint(0, 0));
            work.Height = anchor->height();
            work.X = origin.x();
            work.Y = origin.y();
        } else {
            ShowMessage(MenuShowMissing + p2);
        }
    }
    // An empty menu (no history, no favourites yet) would open as an
    // invisible box that holds the mouse until the next click.
    if (!menu->isEmpty()) menu->popup(QPoint(work.X, work.Y + work.Height));
}

// The whole argument text: a favourite's action part may hold "*" itself.
void MenuDelFavore(TSkStract& engine, RHelpAction&, TArgs, TArgs, TArgs argText) {
    engine.DelFavorite(argText);
}

// A program named by a page, a movie or a list: by a relative name, and
// still inside the program's own folder once links and ".." are followed.
bool InsideProgramFolder(const QString& name, const QString& resolved) {
    if (IsAbsoluteName(name)) return false;
    QString folder = ResolvedFile(GetProgramFolder());
    if (folder.isEmpty()) return false;
    if (!folder.endsWith(u'/')) folder += u'/';
    return resolved.startsWith(folder);
}

// A program is started with its parameters as an argument list, anything
// else opens with its desktop handler when it is a document; never a shell
// command line. The name is resolved once, and that file is judged and used.
void Run(TSkStract&, RHelpAction& work, TArgs p1, TArgs p2, TArgs) {
    // No name is no file: the folder the program runs in is not opened instead.
    if (p1.isEmpty()) return;
    const QString name = DataFile(p1);
    const QString file = ResolvedFile(name);
    if (file.isEmpty() || !IsProgramFile(file)) {
        OpenDocumentFile(file.isEmpty() ? name : file, p2, "run");
        return;
    }
    const bool fromDocument = work.Origin == aoDocument;
    if (fromDocument && !InsideProgramFolder(p1, file)) {
        qWarning("run: \"%s\" not started: content starts only programs inside the program "
                 "folder",
                 qUtf8Printable(EscapedForLog(file)));
        return;
    }
    // Content names a program, never how it runs: options on its command line
    // (Qt's own among them) could make it load code from anywhere.
    TShell::Current().StartDetached(file, fromDocument ? QStringList() : QProcess::splitCommand(p2),
                                    QFileInfo(file).path());
}

QWidget* ControlWidget(TSkStract& engine, const QString& name) {
    return qobject_cast<QWidget*>(engine.GetControl(name));
}

void Visible(TSkStract& engine, RHelpAction&, TArgs p1, TArgs p2, TArgs) {
    if (QWidget* control = ControlWidget(engine, p1)) control->setVisible(TextToBool(p2, true));
}

void Enabled(TSkStract& engine, RHelpAction&, TArgs p1, TArgs p2, TArgs) {
    if (QWidget* control = ControlWidget(engine, p1)) control->setEnabled(TextToBool(p2, true));
}

void HelpId(TSkStract& engine, RHelpAction&, TArgs p1, TArgs, TArgs) {
    engine.HelpId = p1;
}

// The help file a structure's own "help" opened last, resolved: the
// program's help file.
QString g_helpFile;

// Whether the structure names that resolved file as help: the program's
// help file, or one the window's help button opens.
bool IsStructuresHelpFile(TSkStract& engine, const QString& resolved) {
    if (resolved.isEmpty()) return false;
    if (resolved == g_helpFile) return true;
    const TSkForm* form = engine.Form();
    if (!form) return false;
    const TSkCommand commands(form->HelpCommand);
    for (const RCommand& command : commands.Commands)
        if (command.Name == QLatin1String("help") && !command.Args.isEmpty() &&
            ResolvedFile(DataFile(command.Args.first())) == resolved)
            return true;
    return false;
}

// There is no help system of the platform: the help file opens with the
// desktop's handler, and the topic goes along as its parameter. A document
// opens only a help file the structure names, never any file it likes.
void Help(TSkStract& engine, RHelpAction& work, TArgs p1, TArgs p2, TArgs) {
    if (p1.isEmpty()) return;
    const QString file = DataFile(p1);
    if (work.Origin == aoDocument) {
        if (!IsStructuresHelpFile(engine, ResolvedFile(file))) {
            qWarning("help: \"%s\" not opened: a document opens only the help file the "
                     "structure names",
                     qUtf8Printable(EscapedForLog(file)));
            return;
        }
    } else {
        g_helpFile = ResolvedFile(file);
    }
    const QString topic = p2.isEmpty() ? engine.HelpId : p2;
    OpenDocumentFile(file, topic, "help");
}

void Test(TSkStract&, RHelpAction&, TArgs p1, TArgs p2, TArgs) {
    ShowMessage(p1 + u'*' + p2);
}

} // namespace

void RegisterEngineCommands() {
    static const bool registered = [] {
        static const struct {
            const char* Keyword;
            void (*Handler)(TSkStract&, RHelpAction&, TArgs, TArgs, TArgs);
        } commands[] = {
            {"form_close", FormClose},
            {"form_mini", FormMini},
            {"form_maxi", FormMaxi},
            {"form_show", FormShow},
            {"menu_show", MenuShow},
            {"menu_del_favore", MenuDelFavore},
            {"run", Run},
            {"visible", Visible},
            {"enabled", Enabled},
            {"help_id", HelpId},
            {"help", Help},
            {"test", Test},
        };
        for (const auto& c : commands)
            TSkStract::RegisterCommand(QString::fromLatin1(c.Keyword), c.Handler);
        return true;
    }();
    Q_UNUSED(registered);
}
