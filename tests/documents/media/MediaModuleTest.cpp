#include "support/StractFixture.h"

#include "controls/skControls.h"
#include "documents/media/skMediaModule.h"
#include "documents/skDocuments.h"

#include <QFile>

// A program whose media module is missing: this test program has none beside
// it, as a program folder that lost the file has none.

namespace {

QStringList g_log;

void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_log << text;
}

class MediaModuleTest : public StractTest {
protected:
    MediaModuleTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        g_log.clear();
        m_previous = qInstallMessageHandler(Record);
    }
    ~MediaModuleTest() override { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(MediaModuleTest, WithoutTheModuleAClipSectionIsLoggedAndTheRestOfTheWindowBuilds) {
    ASSERT_FALSE(QFile::exists(MediaModule::Path() + ".so"));
    Build("[main]\ntype=form\n[bar]\ntype=track_bar\n"
          "[clip]\ntype=media\ntrack_bar=bar\nload=tone.wav\n"
          "[after]\ntype=label\ncaption=Дальше\n");
    EXPECT_EQ(Widget("after")->property("text").toString(), "Дальше");
    EXPECT_TRUE(Engine().List("media").Items().isEmpty());
    // Said once per section in the log, never to the user; the reason once.
    EXPECT_EQ(g_log.filter("no clip control \"clip\"").size(), 1) << g_log.join('\n').toStdString();
    EXPECT_TRUE(dialogs.Texts().isEmpty());

    // The clip's commands miss it as they miss any control that is not there.
    ExpectEachReportsAMissingControl({"media_load", "media_play", "media_pause", "media_stop"});
}

} // namespace
