// What every program sets up at start: Qt's own texts in Russian, and the
// caption its message boxes take.

#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

struct TShownBox {
    QString Title;
    QStringList Buttons;
    Qt::TextFormat Format = Qt::AutoText;
};

// Shows a message box through the real dialogs and reads it once it is up.
TShownBox ShowRealBox(const TMessageRequest& request) {
    TShownBox shown;
    const auto closeBox = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            shown.Title = box->windowTitle();
            shown.Format = box->textFormat();
            for (QAbstractButton* b : box->buttons())
                shown.Buttons << b->text().remove(u'&');
            box->done(QMessageBox::Cancel);
        }
    };
    QTimer::singleShot(0, closeBox);
    TDialogs::Current().MessageBox(request);
    return shown;
}

} // namespace

TEST(Application, QtsOwnTextsAreRussianOnceItsTranslationsAreInstalled) {
    const QString file =
        QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath("qtbase_ru.qm");
    if (!QFile::exists(file)) GTEST_SKIP() << "Qt's Russian translations are not installed";
    // The application object installed them at start; asking again adds none.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));
    EXPECT_TRUE(InstallQtTranslations());
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1);

    TMessageRequest ask;
    ask.Text = "?";
    ask.Buttons = mbYes | mbNo;
    const TShownBox box = ShowRealBox(ask);
    EXPECT_TRUE(box.Buttons.contains(QString::fromUtf8("Да")))
        << box.Buttons.join(',').toStdString();
    EXPECT_TRUE(box.Buttons.contains(QString::fromUtf8("Нет")));
}

TEST(Application, AMessageBoxWithoutACaptionTakesTheApplicationsTitle) {
    const struct {
        const char* Title;
        const char* Caption;
        QString Shown;
    } cases[] = {
        {"", "", QCoreApplication::applicationName()},
        {"Игры для памяти", "", QString::fromUtf8("Игры для памяти")},
        {"Игры для памяти", "Ошибка", QString::fromUtf8("Ошибка")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        SetApplicationTitle(QString::fromUtf8(c.Title));
        TMessageRequest request;
        request.Caption = QString::fromUtf8(c.Caption);
        request.Text = "x";
        EXPECT_EQ(ShowRealBox(request).Title, c.Shown);
    }
    // Qt appends its display name to every window's title: it stays unset.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    SetApplicationTitle(QString());
}

TEST(Application, AMessageShowsItsTextAsPlainTextEvenWhenItLooksLikeMarkup) {
    // A name from a page in a message: as markup Qt would load the picture
    // it names itself, with no bound on the read.
    TMessageRequest request;
    request.Text = "Не найден файл: <img src=\"/dev/zero\">";
    EXPECT_EQ(ShowRealBox(request).Format, Qt::PlainText);
}
