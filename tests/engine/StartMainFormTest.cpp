// The start of a main form when its main structure cannot be had: one
// message, and the program ends.

#include "archive/gPack.h"
#include "engine/skForm.h"
#include "engine/skUtils.h"
#include "platform/Exceptions.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// NotFound is expected when neither the archive nor a loose file yields struct_main.txt. NoData is
// expected when the file is found but has no usable lines, as with an empty entry or a file
// holding only a comment.
const QString NotFound = QString::fromUtf8("Не найден файл \r\nstruct_main.txt");
const QString NoData = QString::fromUtf8("Нету данных в struct_main.txt. Это безусловно End...");

// One start scenario: Prepare writes the files the start will find into the fixture, and Message
// is the single dialog text expected, or empty where none is.
struct TStartCase {
    const char* Name;
    std::function<void(TArchiveFixture&)> Prepare;
    QString Message;
};

} // namespace

// Each case below must produce exactly one dialog text and one exit request with
// NoMainStructureExitCode, which must not be 0.
TEST(StartMainForm, WithoutAMainStructureOneMessageThenTheProgramEnds) {
    const TStartCase cases[] = {
        {"no archive, no loose file", [](TArchiveFixture&) {}, NotFound},
        // The archive's own complaint comes first, and is the only one.
        {"not an archive",
         [](TArchiveFixture& fx) { fx.WriteFile("interface.dat", "this is no archive"); },
         QString::fromUtf8("Неверная сигнатура архива")},
        // A damaged directory is not reported by the archive.
        {"an archive cut short",
         [](TArchiveFixture& fx) { fx.WriteFile("interface.dat", "BMA1234"); }, NotFound},
        {"an archive without it",
         [](TArchiveFixture& fx) {
             fx.WriteArchive({TextEntry("struct_end.txt", "[end]\ntype=form\n")});
         },
         NotFound},
        {"an empty archive entry",
         [](TArchiveFixture& fx) { fx.WriteArchive({TextEntry("struct_main.txt", "")}); }, NoData},
        {"a loose file of comments",
         [](TArchiveFixture& fx) { fx.WriteFile("struct_main.txt", "; none\n"); }, NoData},
    };
    // Each case builds its own fixture, dialogs, shell, form and engine pointer, so the files and
    // records of one case cannot leak into the next.
    for (const TStartCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TArchiveFixture fx;
        c.Prepare(fx);
        TRecordingDialogs dialogs;
        TRecordingShell shell;
        TSkForm form;
        std::unique_ptr<TSkStract> engine;
        // The start reports and then throws EInOutError; the recording shell keeps the exit
        // request instead of ending the test program, and the engine pointer must stay empty.
        EXPECT_THROW(StartMainForm(form, engine, {}, {}), EInOutError);
        EXPECT_EQ(dialogs.Texts(), QStringList({c.Message}));
        EXPECT_EQ(shell.Exits, QList<int>({NoMainStructureExitCode}));
        EXPECT_NE(NoMainStructureExitCode, 0);
        EXPECT_EQ(engine, nullptr);
        // Leaves no main form set once this iteration's form is destroyed at the end of the loop
        // body.
        SetMainForm(nullptr);
    }
}

TEST(StartMainForm, AMainStructureInTheArchiveOrOnDiskBuildsTheForm) {
    const QString text = "[main]\ntype=form\ncaption=Main\n";
    const TStartCase cases[] = {
        {"in the archive",
         [&](TArchiveFixture& fx) { fx.WriteArchive({TextEntry("struct_main.txt", text)}); },
         QString()},
        // Loose files stand in for a missing archive, and for a damaged one
        // after its message.
        {"loose", [&](TArchiveFixture& fx) { fx.WriteFile("struct_main.txt", text.toUtf8()); },
         QString()},
        {"loose beside a damaged archive",
         [&](TArchiveFixture& fx) {
             // "XY" is too short to hold the archive signature, so the archive reports its bad
             // signature once and the loose struct_main.txt is still read.
             fx.WriteFile("interface.dat", "XY");
             fx.WriteFile("struct_main.txt", text.toUtf8());
         },
         QString::fromUtf8("Неверная сигнатура архива")},
    };
    for (const TStartCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TArchiveFixture fx;
        c.Prepare(fx);
        TRecordingDialogs dialogs;
        TRecordingShell shell;
        TSkForm form;
        std::unique_ptr<TSkStract> engine;
        // This must not throw; the structure's caption key becomes the form's window title.
        StartMainForm(form, engine, {}, {});
        EXPECT_NE(engine, nullptr);
        EXPECT_EQ(form.windowTitle(), "Main");
        EXPECT_EQ(dialogs.Texts(), c.Message.isEmpty() ? QStringList() : QStringList({c.Message}));
        EXPECT_TRUE(shell.Exits.isEmpty());
        // The engine is destroyed before the form it was built on goes out of scope.
        engine.reset();
        SetMainForm(nullptr);
    }
}
