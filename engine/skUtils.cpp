#include "engine/skUtils.h"

#include "archive/gPack.h"
#include "archive/uIniFiles.h"
#include "archive/uUtils.h"
#include "engine/skTypes.h"
#include "engine/uFORM.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Shell.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

const QString kOpenFile = QStringLiteral("open_file");
const QString kInsert = QStringLiteral("insert");
const QString kFieldDelim = QStringLiteral("*");
const QString kFree = QStringLiteral("*");

const QString kMessageStructure = QStringLiteral("struct_message.txt");
const QString kQuestionStructure = QStringLiteral("struct_messageex.txt");
const QString kMessageLabel = QStringLiteral("label_messge");
const QString kMainStructure = QStringLiteral("struct_main.txt");

QPointer<QWidget> g_mainForm;

// While it lives, only the first message box is shown; the later ones are
// answered with OK unseen. Everything else goes on to the dialogs it found.
class TFirstMessageOnly : public TDialogs {
public:
    TFirstMessageOnly() : m_next(TDialogs::Install(this)) {}
    ~TFirstMessageOnly() override { TDialogs::Install(m_next); }
    TFirstMessageOnly(const TFirstMessageOnly&) = delete;
    TFirstMessageOnly& operator=(const TFirstMessageOnly&) = delete;

    int MessageBox(const TMessageRequest& request) override {
        return m_shown++ == 0 ? m_next->MessageBox(request) : int(mrOk);
    }
    QString OpenFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        return m_next->OpenFileName(caption, folder, filter);
    }
    QString SaveFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        return m_next->SaveFileName(caption, folder, filter);
    }
    int RunModal(QWidget* window, const std::function<int()>& loop) override {
        return m_next->RunModal(window, loop);
    }

private:
    TDialogs* m_next;
    int m_shown = 0;
};

// A dialog window that lives for one call: deleted when the call ends, after
// its engine, unless it already went with its owner.
class TDialogWindow {
public:
    explicit TDialogWindow(QWidget* owner) : m_window(new TfrmFORM(owner)) {}
    ~TDialogWindow() { delete m_window.data(); }
    TDialogWindow(const TDialogWindow&) = delete;
    TDialogWindow& operator=(const TDialogWindow&) = delete;

    TfrmFORM* Get() const { return m_window; }

private:
    QPointer<TfrmFORM> m_window;
};

// Clears the caller's engine variable when the dialog's engine is gone.
class TClearOnExit {
public:
    explicit TClearOnExit(TSkStract*& variable) : m_variable(variable) {}
    ~TClearOnExit() { m_variable = nullptr; }
    TClearOnExit(const TClearOnExit&) = delete;
    TClearOnExit& operator=(const TClearOnExit&) = delete;

private:
    TSkStract*& m_variable;
};

// The label gets its text the way its "caption" key gives it.
void SetLabelText(TSkStract& engine, QWidget* label, const QString& text) {
    const TSkType* type = SkTypes::Find(QStringLiteral("label"));
    if (!type) return;
    const auto caption = type->Keys.constFind(QStringLiteral("caption"));
    if (caption != type->Keys.cend()) (*caption)(engine, label, text, kMessageLabel);
}

// Shows the text in the label of a message structure, modally. False, with
// nothing shown, when the structure has no such label (the lookup reports
// it); tag receives the window's Tag when it closes.
bool RunMessageStructure(const QString& file, const QString& text, int& tag) {
    const TDialogWindow window(MainForm());
    const auto engine = std::make_unique<TSkStract>(window.Get(), file);
    engine->BuildForm();
    engine->ActivateForm();
    auto* label = engine->GetComponentAs<QWidget>(kMessageLabel, QStringLiteral("label"));
    if (!label || !window.Get()) return false;
    SetLabelText(*engine, label, text);
    window.Get()->ShowModal();
    if (window.Get()) tag = window.Get()->Tag;
    return true;
}

int PlainBox(const QString& text, int buttons) {
    TMessageRequest request;
    request.Text = text;
    request.Buttons = buttons;
    request.Parent = MainForm();
    return TDialogs::Current().MessageBox(request);
}

QString WithLineBreaks(const QString& text) {
    return QString(text).replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"));
}

} // namespace

// --- command arguments -----------------------------------------------------------

QString GetCommandArg(const QStringList& args, int index) {
    if (index < 0 || index >= args.size()) return {};
    const QString& arg = args.at(index);
    QString rest = arg.toLower();
    QString head;
    SplitFirst(rest, QStringLiteral("("), head);
    if (head != kOpenFile) return arg;
    QString extension;
    SplitFirst(rest, QStringLiteral(")"), extension);
    return AskOpenFileName(QStringLiteral("*") + extension);
}

QString AskOpenFileName(const QString& filter) {
    // A bare pattern is a filter Qt's dialog understands: it lists the
    // matching files under the pattern's own name.
    return TDialogs::Current().OpenFileName(QString(), QString(), filter);
}

QString InsertCommandValue(const QString& action, const QString& value, bool append) {
    if (action.isEmpty()) return {};
    QString result = action;
    if (action.contains(kInsert)) return result.replace(kInsert, value);
    if (!append) return result;
    if (!result.endsWith(kFieldDelim)) result += kFieldDelim;
    return result + value;
}

QString GetField(const QString& text, int n) {
    QString rest = text;
    QString field;
    for (int i = 0; i < n; ++i) {
        // Nothing left: every further field is empty too.
        if (i > 0 && rest.isEmpty()) return {};
        SplitFirst(rest, kFieldDelim, field);
    }
    return field;
}

// --- placement and alignment ---------------------------------------------------------

void PlaceControl(QWidget* control, const QString& value) {
    if (value.isEmpty() || !control || control->isWindow() || !control->parentWidget()) return;
    enum { L, T, R, B };
    QString rest = value;
    QString parts[4];
    for (QString& part : parts)
        SplitFirst(rest, QStringLiteral(" "), part);
    // Every set part is converted before anything changes, so a bad one
    // leaves the control as it was.
    bool set[4];
    int margin[4] = {};
    for (int i = 0; i < 4; ++i) {
        set[i] = parts[i] != kFree;
        if (set[i]) margin[i] = StrToInt(parts[i]);
    }

    if (auto* centred = dynamic_cast<TCenteredControl*>(control)) {
        if (!set[L] && !set[R]) centred->SetCenterHorz(true);
        if (!set[T] && !set[B]) centred->SetCenterVert(true);
    }

    const QWidget* parent = control->parentWidget();
    const QRect now = control->geometry();
    // One axis: a set low side is kept, else a set high side hangs the control
    // there; both set stretch it; neither keeps where it is.
    // Wide arithmetic and a bound: margins near the ends of the integer range
    // must not overflow.
    auto axis = [](bool lowSet, qint64 low, bool highSet, qint64 high, qint64 size,
                   qint64 parentSize, qint64 current, int& from, int& to) {
        const qint64 a = lowSet ? low : highSet ? parentSize - high - size : current;
        const qint64 b = highSet ? parentSize - high : a + size;
        from = int(std::clamp<qint64>(a, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        to = int(std::clamp<qint64>(b, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    };
    int left, right, top, bottom;
    axis(set[L], margin[L], set[R], margin[R], now.width(), parent->width(), now.x(), left, right);
    axis(set[T], margin[T], set[B], margin[B], now.height(), parent->height(), now.y(), top,
         bottom);

    static const TAnchor sides[4] = {akLeft, akTop, akRight, akBottom};
    TAnchors anchors = AlignLayout::Anchors(control);
    for (int i = 0; i < 4; ++i)
        if (set[i]) anchors |= sides[i];
    AlignLayout::SetAnchors(control, anchors);
    AlignLayout::SetBounds(control, QRect(left, top, right - left, bottom - top));
}

TAlign TextToAlign(const QString& text) {
    static const struct {
        const char* Keyword;
        TAlign Align;
    } table[] = {
        {"none", alNone},   {"top", alTop},       {"bottom", alBottom}, {"left", alLeft},
        {"right", alRight}, {"client", alClient}, {"custom", alCustom},
    };
    for (const auto& entry : table)
        if (SameName(text, QLatin1String(entry.Keyword))) return entry.Align;
    return alNone;
}

TAlignment TextToAlignment(const QString& text) {
    static const struct {
        const char* Keyword;
        TAlignment Alignment;
    } table[] = {
        {"center", taCenter},
        {"left", taLeftJustify},
        {"right", taRightJustify},
    };
    for (const auto& entry : table)
        if (SameName(text, QLatin1String(entry.Keyword))) return entry.Alignment;
    return taCenter;
}

Qt::Alignment AlignmentToQt(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

TBorderStyle BoolToBorderStyle(bool value) {
    return value ? bsSingle : bsNone;
}

// --- structure dialogs and message boxes ------------------------------------------------

void SetMainForm(QWidget* form) {
    g_mainForm = form;
}

QWidget* MainForm() {
    return g_mainForm ? g_mainForm.data() : QApplication::activeWindow();
}

int ShowStructForm(const QString& file, TSkStract*& engine, TSkStract::TActionEvent onAction,
                   TSkStract::TUnknownObjectEvent onUnknownObject, QWidget* owner) {
    // Declared in this order so that the engine goes first, then the
    // variable is cleared, then the window goes.
    const TDialogWindow window(owner ? owner : MainForm());
    const TClearOnExit clear(engine);
    const auto dialog = std::make_unique<TSkStract>(window.Get(), file);
    engine = dialog.get();
    dialog->OnAction = std::move(onAction);
    dialog->OnUnknownObject = std::move(onUnknownObject);
    dialog->BuildForm();
    dialog->ActivateForm();
    return window.Get() ? window.Get()->ShowModal() : int(mrCancel);
}

void ShowMessageBox(const QString& text) {
    const QString message = WithLineBreaks(text);
    int tag = 0;
    if (PackFileExists(kMessageStructure) && RunMessageStructure(kMessageStructure, message, tag))
        return;
    PlainBox(message, mbOK);
}

int AskMessageBox(const QString& text) {
    const QString question = WithLineBreaks(text);
    int tag = 0;
    if (PackFileExists(kQuestionStructure) &&
        RunMessageStructure(kQuestionStructure, question, tag))
        return tag;
    // Without the question window the text is only shown: nothing is confirmed.
    PlainBox(question, mbOK);
    return 0;
}

void InsertHtmlHead(QStringList& list, const QString& attributes) {
    list.insert(0, QStringLiteral("<body ") + attributes + u'>');
    list.insert(0, QStringLiteral("<head></head>"));
    list.insert(0, QStringLiteral("<html>"));
}

void AppendHtmlTail(QStringList& list) {
    list << QStringLiteral("</body>") << QStringLiteral("</html>");
}

bool MainStructureUsable(const QString& file) {
    // Reading it shows «Не найден файл» when neither the archive nor the
    // disk has it.
    const TPakIniFile structure(file);
    if (!structure.ReadSections().isEmpty()) return true;
    if (PackFileExists(file)) ShowMessage(SkStractText::NoData + file + SkStractText::NoDataEnd);
    return false;
}

void StartMainForm(TSkForm& form, std::unique_ptr<TSkStract>& engine,
                   TSkStract::TActionEvent onAction,
                   TSkStract::TUnknownObjectEvent onUnknownObject) {
    QDir::setCurrent(GetProgramFolder());
    SetMainForm(&form);
    bool usable = false;
    {
        // A damaged archive says so itself; that is the message to see, not
        // the missing structure that follows from it.
        const TFirstMessageOnly firstMessage;
        OpenPack(QStringLiteral("interface.dat"));
        usable = MainStructureUsable(kMainStructure);
    }
    // Without its main structure (no archive and no loose file, a damaged
    // archive, an archive without it, or an empty one) nothing of the program
    // can work: one message, then the program ends instead of showing a
    // message per missing control and an empty window. The exception ends
    // the rest of the caller's start-up.
    if (!usable) {
        TShell::Current().Exit(NoMainStructureExitCode);
        throw EInOutError(QStringLiteral("No structure to build in ") + kMainStructure);
    }
    engine = std::make_unique<TSkStract>(&form, kMainStructure);
    engine->OnAction = std::move(onAction);
    engine->OnUnknownObject = std::move(onUnknownObject);
    engine->BuildForm();
    engine->ActivateForm();
}
