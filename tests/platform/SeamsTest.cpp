#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/testing/SeamDoubles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

TEST(Registry, KeepsValuesPerKeyInOneIniFile) {
    {
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey("\\Software\\Qvo\\Test", false));
        ASSERT_TRUE(reg.OpenKey("\\Software\\Qvo\\Test", true));
        reg.WriteString("EditHtml", QString::fromUtf8("/usr/bin/редактор"));
        reg.WriteInteger("Left", -12);
        reg.CloseKey();
    }
    EXPECT_TRUE(QFile::exists(TRegistry::FileName()));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software/Qvo/Test", false));
    EXPECT_EQ(reg.ReadString("EditHtml"), QString::fromUtf8("/usr/bin/редактор"));
    EXPECT_EQ(reg.ReadInteger("Left"), -12);
    EXPECT_EQ(reg.ReadInteger("Missing", 7), 7);
    EXPECT_FALSE(reg.ValueExists("Missing"));
    EXPECT_EQ(reg.GetValueNames().size(), 2);
    EXPECT_TRUE(reg.DeleteValue("Left"));
    EXPECT_FALSE(reg.ValueExists("Left"));
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Qvo\\Test"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Qvo\\Test"));
}

TEST(Guard, HandsExceptionsToTheHandlerAndRestoresPainting) {
    QStringList seen;
    const TExceptionHandler previous =
        SetExceptionHandler([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
    QWidget widget;
    widget.setUpdatesEnabled(false);
    EXPECT_FALSE(Guarded([&] { throw EConvertError("bad number"); }, &widget));
    EXPECT_TRUE(widget.updatesEnabled());
    EXPECT_TRUE(Guarded([] {}));
    EXPECT_FALSE(Guarded([] { throw 42; }));
    EXPECT_EQ(seen, QStringList({"bad number", "unknown exception"}));
    SetExceptionHandler(previous);
}

TEST(Guard, AnExceptionFromATimerNeverLeavesTheEventLoop) {
    int handled = 0;
    const TExceptionHandler previous =
        SetExceptionHandler([&](const std::exception&) { ++handled; });
    QTimer::singleShot(0, [] { throw EInOutError("lost file"); });
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_EQ(handled, 1);
    SetExceptionHandler(previous);
}

TEST(Seams, DoublesRecordAndPutTheRealOnesBack) {
    TDialogs* real = &TDialogs::Current();
    {
        TRecordingDialogs dialogs;
        dialogs.Answers = {mrYes};
        TMessageRequest ask;
        ask.Text = "?";
        ask.Buttons = mbYes | mbNo;
        EXPECT_EQ(TDialogs::Current().MessageBox(ask), mrYes);
        ShowMessage(QString::fromUtf8("Готово"));
        EXPECT_EQ(dialogs.Texts(), QStringList({"?", QString::fromUtf8("Готово")}));
        EXPECT_EQ(dialogs.Messages[1].Buttons, int(mbOK));
    }
    EXPECT_EQ(&TDialogs::Current(), real);
}
