// Command strings: the input is a command text as a structure file or a
// link gives it (Windows-1251), parsed, and run by the dispatcher of a small
// main form with one control of every class, a hot key, a records table and
// a dialog structure that "form_show" can open.

#include "FuzzSupport.h"

#include "archive/gPack.h"
#include "controls/skControls.h"
#include "controls/skListView.h"
#include "engine/skCommand.h"
#include "engine/skForm.h"
#include "engine/skUseStract.h"
#include "engine/skUtils.h"
#include "platform/Win1251.h"

#include <exception>
#include <memory>

namespace {

const char* const kMain = R"([main]
type=form
caption=Окно
width=640
height=480
[keys]
type=hot_key
k1=F2*label*title*F2
[top]
type=panel
align=top
height=60
[title]
type=label
master=top
caption=Заголовок
anchor=10 10 * *
[go]
type=button
master=top
caption=Пуск
anchor=* 10 10 *
action=label*title*Идёт//visible*side*0
[side]
type=panel
align=left
width=200
[sb]
type=sp_button
master=side
caption=Скрыть
group=1
action=visible*lb*0
[rb]
type=r_button
master=side
caption=Один
[split]
type=split
align=left
[tb]
type=track_bar
master=side
min=0
max=10
[pb]
type=progress_bar
master=side
[ed]
type=edit_box
master=side
action=entered
[se]
type=spin_edit
master=side
min=1
max=9
[cb]
type=check_box
master=side
caption=Флажок
enable_control=ed
[pic]
type=pic
master=side
[body]
type=parent_panel
align=client
[scroll]
type=scroll_box
master=body
[lb]
type=list_box
master=body
load=items.txt
action=pick
[lv]
type=records
master=body
)";

const char* const kDialog = R"([d]
type=form
caption=Диалог
[label_messge]
type=label
[close]
type=button
action=form_close*3
)";

const char* const kItems = "Первый#;#one.htm\r\nВторой#;#two.htm\r\n";

TPackEntry Entry(const char* name, const char* text) {
    return TPackEntry{QString::fromLatin1(name), Win1251::Encode(QString::fromUtf8(text)), 0};
}

// Parsing keeps what it rebuilds: a command's own text parses back to it.
void CheckParse(const QString& text) {
    const TSkCommand commands(text);
    if (commands.Count != commands.Commands.size()) Fuzz::Fail("Count differs from the list");
    for (int i = 0; i < commands.Count; ++i) {
        const RCommand& command = commands.Commands[i];
        if (command.Name.isEmpty()) Fuzz::Fail("a command without a name");
        const TSkCommand again(commands.CommandText(i));
        if (again.Count != 1 || again.Commands[0].Name != command.Name ||
            again.Commands[0].Args != command.Args)
            Fuzz::Fail("CommandText does not parse back to its command");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    RegisterSkControls();
    Fuzz::WriteArchive({Entry("struct_main.txt", kMain), Entry("struct_dlg.txt", kDialog),
                        Entry("struct_message.txt", kDialog), Entry("items.txt", kItems)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = Win1251::Decode(Fuzz::Bytes(data, size));
    CheckParse(text);
    {
        auto form = std::make_unique<TSkForm>();
        std::unique_ptr<TSkStract> engine;
        try {
            StartMainForm(
                *form, engine, [](RHelpAction&) {},
                [](QWidget* parent, const QString& name, const QStringList&, const QString&) {
                    auto* view = new TSkListView(parent);
                    view->setObjectName(name);
                    view->SetHeader(QStringLiteral("Имя[100]&&Очки"));
                });
            if (engine) engine->ExecCommand(text);
        } catch (const std::exception&) {
            // A command's own error (a bad number) is the program's to show.
        }
        engine.reset();
        SetMainForm(nullptr);
    }
    ClosePack();
    Fuzz::EndInput();
    return 0;
}
