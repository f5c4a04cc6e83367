/*
 * Drives the print preview window and the commands that open it, with the real preview form placed
 * on fakes: the archive fixture supplies the preview's structure text, TFakeSystem offers only the
 * PDF printer, and TRecordingDialogs answers each print dialog from queued TPrintAnswer values and
 * plays every modal window through OnModal. PreviewTest loads paged HTML into a hidden viewer and
 * builds the form through TfrmPreviewForm::Create, whose page layout already runs in a modal
 * status window. It then sends commands through the form's engine, as its buttons would, and
 * checks pages, buttons, labels and the pages written to PDF files. PreviewCommandsTest instead
 * builds a main structure and checks that its html, grid and image print commands reach a preview.
 * The last tests load pages of large photos and hold the layout and the print to limits of time
 * and of resident memory read from /proc.
 */
#include "support/StractFixture.h"

#include "archive/gPack.h"
#include "archive/gPackLoaders.h"
#include "controls/skButton.h"
#include "controls/skComboBox.h"
#include "controls/skControls.h"
#include "controls/skLabel.h"
#include "controls/skPanel.h"
#include "controls/skSpinEdit.h"
#include "documents/grid/skGrid.h"
#include "documents/html/HtmlTrial.h"
#include "documents/html/skHTML.h"
#include "documents/html/uHTMLEx.h"
#include "documents/print/Gopage.h"
#include "documents/print/MetaFilePrinter.h"
#include "documents/print/PreviewForm.h"
#include "documents/print/PrintStatusForm.h"
#include "documents/print/skCodeForm.h"
#include "documents/print/skDocUtils.h"
#include "documents/skDocuments.h"
#include "engine/skFrame.h"
#include "engine/skPopMenu.h"
#include "platform/Win1251.h"
#include "support/PlainTexts.h"
#include "support/PrintedPages.h"
#include "support/ShippedSkins.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

// The print preview window, its commands and its printing, and the entry
// points that open it.

namespace {

using B = TfrmPreviewForm;

// Compares every pixel with pure white, so a single grey antialiased pixel of text counts as
// drawn. An image of no pixels comes out true, the same as a blank page.
bool AllWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) return false;
    return true;
}

// Reads the structure shipped with the program from the folder the build passes in as
// DOCUMENTS_INTERFACE. When the file cannot be opened the result is an empty string, and the
// archive then holds an empty structure.
QString SourceStructure() {
    QFile file(QStringLiteral(DOCUMENTS_INTERFACE "/struct_print.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The print dialog as a user who leaves "from" at 3 and picks all pages.
class TFromThreeDialogs : public TRecordingDialogs {
public:
    // The base call still records the request and fills it from the queued answer. Only then is
    // FromPage forced to 3, so the answer's choice of all pages comes back together with a stale
    // "from" field.
    bool PrintDialog(TPrintRequest& request) override {
        // The base call's result is passed on unchanged, so a cancelled answer still cancels.
        const bool ok = TRecordingDialogs::PrintDialog(request);
        request.FromPage = 3;
        return ok;
    }
};

class PreviewTest : public ::testing::Test {
protected:
    // Control and document types are registered before any structure is read, since the structure
    // names them by type. The fake system's only printer is also its default, so every print lands
    // in a PDF file. The opener's theme is set here because the preview is later expected to carry
    // over the same theme link.
    PreviewTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        system.PrinterList = {PdfPrinterName};
        system.Default = PdfPrinterName;
        UseStructure(SourceStructure());
        // The theme object and link set here are what the first test finds copied onto the
        // preview's own skin.
        opener->SkinForm->SetThemeObject("dialog");
        opener->SkinForm->SetThemeLink("TSkSpeedButton { background: #123456; }");
        // The viewer is a Qt child of the opener and is never shown; it only holds the HTML that
        // the preview lays out and prints.
        viewer = new THtmlEx(opener.get());
        viewer->hide();
        PlayRuns();
    }

    // Frees the preview window explicitly in the destructor's body, while the dialogs, the fake
    // system and the archive it may still reach are all alive.
    ~PreviewTest() override { preview.reset(); }

    // Each structure in an archive of its own: the one open is never overwritten.
    void UseStructure(const QString& text) {
        // The counter makes each archive name new: interface1.dat, then interface2.dat, and so on.
        // As an ASSERT inside a void helper, a failure ends only this helper, and the calling test
        // goes on with the structure it had before.
        ASSERT_TRUE(fx.Open({TextEntry("struct_print.txt", text)},
                            QString("interface%1.dat").arg(++archives)));
    }

    // Every modal run as the user plays it: a status window runs its work
    // (after onStatus, when set), a go-to dialog answers through onGoPage,
    // the preview itself through onPreview.
    void PlayRuns() {
        // Windows are told apart by their class, in a fixed order: status window, go-to-page
        // dialog, preview, and anything else. Each branch returns what the code that opened the
        // window will read as its modal result. The cast to TSkForm assumes every window run
        // modally here is one.
        dialogs.OnModal = [this](QWidget* window) -> int {
            auto* form = static_cast<TSkForm*>(window);
            if (auto* status = qobject_cast<TPrnStatusForm*>(window)) {
                ++statusRuns;
                lastStatus = status;
                if (onStatus) onStatus(*status);
                // Events posted so far are handled before the status window's ModalResult is read,
                // so whatever onStatus set up can act first, such as a cancel click or a header
                // callback.
                QCoreApplication::processEvents();
                return form->ModalResult;
            }
            // Without onGoPage the dialog answers as cancelled, so a go-to command in a test that
            // does not expect it moves no page.
            if (auto* page = qobject_cast<TGoPageForm*>(window))
                return onGoPage ? onGoPage(*page) : int(mrCancel);
            // The preview always answers OK once onPreview has run, so PreviewHtml goes on to free
            // the window as after a normal close.
            if (auto* shown = qobject_cast<TfrmPreviewForm*>(window)) {
                ++previewRuns;
                if (onPreview) onPreview(*shown);
                return mrOk;
            }
            return form->ModalResult;
        };
    }

    // Each call replaces the previous preview: assigning to the unique_ptr frees the old window
    // first. The layout runs inside Create, through the status branch of OnModal. Showing the
    // window and handling events before returning lets the page areas take their sizes before a
    // test measures them.
    TfrmPreviewForm& Open(int pages) {
        viewer->LoadFromString(PagedHtml(pages), TValueOrigin::Own);
        preview = TfrmPreviewForm::Create(opener.get(), viewer);
        EXPECT_TRUE(preview != nullptr);
        preview->show();
        QCoreApplication::processEvents();
        return *preview;
    }

    // The same path a button's action takes, so a command behaves as if clicked, including on a
    // button that is disabled.
    void Run(const QString& command) { preview->Engine()->ExecCommand(command); }
    TSkSpeedButton* Button(B::TButton which) { return preview->Button(which); }
    QString Pdf(const QString& name) { return pdfDir.filePath(name); }

    // Buttons' enabled states: first, prev, next, last, goto.
    QString States() {
        // One character per button, in the order of the comment above. On the first of three
        // pages, for example, first and prev are off and the rest on, giving "00111".
        QString s;
        for (auto b : {B::btFirstPage, B::btPrevPage, B::btNextPage, B::btLastPage, B::btGotoPage})
            s += Button(b)->isEnabled() ? u'1' : u'0';
        return s;
    }

    TArchiveFixture fx;
    TFakeSystem system;
    TRecordingDialogs dialogs;
    // Stands in for the window that opens the preview: it owns the viewer and is the preview's
    // owner form.
    std::unique_ptr<TSkForm> opener = std::make_unique<TSkForm>();
    THtmlEx* viewer;
    std::unique_ptr<TfrmPreviewForm> preview;
    // Every PDF a test writes goes here, and the whole folder goes with the fixture, so runs never
    // see each other's files.
    QTemporaryDir pdfDir;
    // Counts the archives opened so far and gives UseStructure the number for the next name.
    int archives = 0;
    int statusRuns = 0;
    int previewRuns = 0;
    TPrnStatusForm* lastStatus = nullptr;
    // Set by a test before the run it should affect. The layout's status run happens inside Open,
    // so a hook meant for it must be in place before Open is called.
    std::function<void(TPrnStatusForm&)> onStatus;
    std::function<int(TGoPageForm&)> onGoPage;
    std::function<void(TfrmPreviewForm&)> onPreview;
};

} // namespace

TEST_F(PreviewTest, TheWindowFindsItsControlsInTheStructureAndShowsTheFirstPage) {
    TfrmPreviewForm& p = Open(3);
    EXPECT_EQ(p.windowTitle(), "Предварительный просмотр");
    EXPECT_EQ(p.PageCount(), 3);
    EXPECT_EQ(statusRuns, 1); // the layout ran in the status window
    // Every button in the class's table is found by its command, and the command is printed when
    // one is missing.
    for (int i = 0; i < B::ButtonCount; ++i)
        EXPECT_NE(p.Button(B::TButton(i)), nullptr) << B::ButtonCommands[i];
    ASSERT_NE(p.ZoomCombo(), nullptr);
    ASSERT_NE(p.SelectPageCombo(), nullptr);
    ASSERT_NE(p.LabelNumber(), nullptr);
    ASSERT_NE(p.LabelZoom(), nullptr);
    ASSERT_NE(p.LabelZoomPrint(), nullptr);
    ASSERT_NE(p.ScrollBox(), nullptr);
    EXPECT_NE(p.Engine()->GetPopMenu("menu_double"), nullptr);
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    QStringList items;
    for (int i = 0; i < p.ZoomCombo()->count(); ++i)
        items << p.ZoomCombo()->itemText(i);
    // The combo offers exactly the class's own list and starts on its first item, the fit to the
    // whole page.
    EXPECT_EQ(items, B::ZoomItems);
    EXPECT_EQ(p.ZoomCombo()->currentIndex(), 0);
    EXPECT_TRUE(p.ZoomCombo()->ReadOnly());
    EXPECT_TRUE(p.SelectPageCombo()->ReadOnly());
    EXPECT_EQ(p.SelectPageCombo()->count(), 3);
    EXPECT_EQ(p.LabelNumber()->text(), "Страница 1 из 3");
    // Either decimal separator is accepted, since the locale of the machine running the test
    // decides how 100.00 is written.
    EXPECT_TRUE(QRegularExpression("^Размер печати: 100[.,]00%$")
                    .match(p.LabelZoomPrint()->text())
                    .hasMatch())
        << p.LabelZoomPrint()->text().toStdString();

    // The sheet and the pages are on the scroll box; one page, zoom mode.
    EXPECT_TRUE(p.ScrollBox()->isAncestorOf(p.Sheet()));
    // In one-page mode only the first page area is visible; the second stays hidden until
    // two_page.
    EXPECT_FALSE(p.PagePanel(0)->isHidden());
    EXPECT_TRUE(p.PagePanel(1)->isHidden());
    EXPECT_TRUE(p.Button(B::btOnePage)->Down());
    EXPECT_TRUE(p.Button(B::btFitPage)->Down());
    EXPECT_TRUE(p.Button(B::btZoomPage)->Down());
    // The page box shows the engine cursor of zoom mode, which move mode later changes.
    EXPECT_EQ(p.PageBox(0)->cursor().shape(), EngineCursor(140).shape());
    // The preview took its theme link from the opener's skin, the one set in the fixture's
    // constructor.
    EXPECT_EQ(p.SkinForm->ThemeLink(), opener->SkinForm->ThemeLink());
    EXPECT_TRUE(p.Moving);

    // The first page is drawn in its area.
    EXPECT_FALSE(AllWhite(p.PagePanel(0)->grab().toImage()));
}

TEST_F(PreviewTest, FindSpeedButtonByActionMatchesTheCommandAndTheWholeRest) {
    // The scroll box is listed because without it the preview reports a missing control, and the
    // test requires no message at all.
    UseStructure("[main]\ntype=form\n"
                 "[a]\ntype=sp_button\naction=go*1*x\n"
                 "[b]\ntype=sp_button\naction=GO*2\n"
                 "[c]\ntype=sp_button\naction=print\n"
                 "[ScrollBox]\ntype=scroll_box\n");
    TfrmPreviewForm& p = Open(1);
    TSkStract& e = *p.Engine();
    // The action "go*1*x" splits into the command "go" and the rest "1*x". With no rest asked for,
    // a button with that command is enough.
    EXPECT_EQ(FindSpeedButtonByAction(e, "go")->objectName(), "a");
    // Command and rest both match regardless of case: "Go" with "2" finds the button whose action
    // is "GO*2".
    EXPECT_EQ(FindSpeedButtonByAction(e, "Go", "2")->objectName(), "b");
    EXPECT_EQ(FindSpeedButtonByAction(e, "go", "1*X")->objectName(), "a");
    EXPECT_EQ(FindSpeedButtonByAction(e, "go", "1"), nullptr);
    EXPECT_EQ(FindSpeedButtonByAction(e, "print", "1"), nullptr);
    EXPECT_EQ(FindSpeedButtonByAction(e, "none"), nullptr);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(PreviewTest, PagingCommandsKeepThePageInRangeAndSetTheButtons) {
    Open(3);
    EXPECT_EQ(States(), "00111");
    // Each step gives the page expected afterwards and the five button states, in the order of
    // States().
    const struct {
        const char* Command;
        int Page;
        const char* States;
    } steps[] = {
        {"prev_page", 0, "00111"}, // a hot key on the first page stays there
        {"next_page", 1, "11111"},  {"next_page", 2, "11001"}, {"next_page", 2, "11001"},
        {"first_page", 0, "00111"}, {"last_page", 2, "11001"}, {"prev_page", 1, "11111"},
    };
    // A step past either end leaves the page where it was: next on the last page keeps index 2,
    // and prev on the first keeps 0.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Command);
        Run(s.Command);
        EXPECT_EQ(preview->Page(), s.Page);
        EXPECT_EQ(States(), s.States);
        EXPECT_EQ(preview->LabelNumber()->text(), QString("Страница %1 из 3").arg(s.Page + 1));
        EXPECT_EQ(preview->SelectPageCombo()->currentIndex(), s.Page);
    }
    // The page list sends "select_page" when the user picks a page.
    preview->SelectPageCombo()->setCurrentIndex(2);
    EXPECT_EQ(preview->Page(), 2);
    EXPECT_EQ(States(), "11001");

    // A document of one page cannot go anywhere.
    Open(1);
    EXPECT_EQ(States(), "00000");
}

TEST_F(PreviewTest, GoToPageOpensTheDialogAndEscLeavesThePage) {
    Open(4);
    int max = 0, value = 0;
    // The dialog's upper bound is the page count and its value is the current page counted from 1.
    // Entering 3 therefore shows index 2.
    onGoPage = [&](TGoPageForm& d) {
        max = int(d.PageNum->MaxValue());
        value = d.PageNum->value();
        d.PageNum->setValue(3);
        return int(mrOk);
    };
    Run("goto_page");
    EXPECT_EQ(max, 4);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(preview->Page(), 2);

    // Releasing Escape in the number field ends the dialog with a result other than OK, so the 4
    // typed just before it is dropped.
    onGoPage = [](TGoPageForm& d) {
        d.PageNum->setValue(4);
        QTest::keyRelease(d.PageNum, Qt::Key_Escape);
        return int(d.ModalResult);
    };
    Run("goto_page");
    EXPECT_EQ(preview->Page(), 2);
}

// The preview, its status window and its go-to-page window, with markup in
// every caption and hint of the preview's structure: all show it as written.
TEST_F(PreviewTest, EveryWindowShowsTheTextsOfItsStructureAsWritten) {
    // Every caption and hint of the shipped structure gets markup added. The title then shows the
    // tag as plain text instead of bold type.
    UseStructure(MarkedUp(SourceStructure()));
    QStringList walked;
    const auto walk = [&](QWidget& window) {
        walked << window.metaObject()->className();
        EXPECT_TRUE(ReadsNoMarkup(&window));
    };
    // The status window is seen during Open, the preview right after it, and the go-to dialog
    // last, which gives the order of the list expected at the end.
    onStatus = [&](TPrnStatusForm& status) { walk(status); };
    onGoPage = [&](TGoPageForm& page) {
        walk(page);
        return int(mrCancel);
    };
    TfrmPreviewForm& p = Open(3);
    EXPECT_EQ(p.windowTitle(), "<b>Предварительный просмотр");
    walk(p);
    Run("goto_page");
    EXPECT_EQ(walked, QStringList({"TPrnStatusForm", "TfrmPreviewForm", "TGoPageForm"}));
}

TEST_F(PreviewTest, TheDialogsMadeInCodeReadUnderEveryShippedSkin) {
    const QStringList skins = ShippedSkins();
    // Every skin is tried twice, with a black and with a white message font, so a dialog that took
    // its ink from the font but its ground from the skin would fail one of the two runs.
    for (int i = 0; i < skins.size(); ++i) {
        ASSERT_FALSE(skins[i].isEmpty()) << i;
        // A message font as dark as the text and as light as the ground.
        for (TColor colour : {clBlack, clWhite}) {
            SCOPED_TRACE(QString("skin %1, colour %2").arg(i).arg(colour).toStdString());
            opener->SkinForm->SetThemeObject("main");
            opener->SkinForm->SetThemeLink(skins[i]);
            opener->MessageFont.Color = colour;
            double status = 0, heading = 0, number = 0;
            // Set before Open because the status window runs during the layout inside Open. The
            // label is given a page number text so that it has ink to measure.
            onStatus = [&](TPrnStatusForm& s) {
                s.StatusLabel->SetText("Номер страницы 3");
                status = InkContrast(&s, s.StatusLabel);
            };
            // Opening again replaces the previous preview, so each skin and colour gets a window
            // built under it.
            Open(3);
            onGoPage = [&](TGoPageForm& d) {
                heading = InkContrast(&d, d.lbIMessage);
                number = InkContrast(&d, d.PageNum->findChild<QLineEdit*>());
                return int(mrCancel);
            };
            Run("goto_page");
            EXPECT_GE(status, LegibleContrast);
            EXPECT_GE(heading, LegibleContrast);
            EXPECT_GE(number, LegibleContrast);
        }
    }
}

// Each skin draws a mode button that is down apart from one that is up, and
// its caption still reads: one or two pages, zoom or hand, and the two
// switches, landscape and page numbers, before and after they are pressed.
TEST_F(PreviewTest, TheModeButtonsShowWhichIsDownUnderEveryShippedSkin) {
    // The button's rectangle in the preview's own coordinates, so it can be cut out of a grab of
    // the whole window.
    const auto box = [this](B::TButton which) {
        return QRect(Button(which)->mapTo(preview.get(), QPoint()), Button(which)->size());
    };
    // The grounds of a button that is down and one that is up lie well apart.
    const auto expectApart = [](const QColor& down, const QColor& up) {
        // The sum of the three channel differences: for #808080 against #a0a0a0 each channel
        // differs by 32, giving 96, which passes the bound of 60.
        const int distance = std::abs(down.red() - up.red()) + std::abs(down.green() - up.green()) +
                             std::abs(down.blue() - up.blue());
        EXPECT_GE(distance, 60) << down.name().toStdString() << " " << up.name().toStdString();
    };
    const QStringList skins = ShippedSkins();
    const QStringList names = ShippedSkinNames();
    for (int i = 0; i < skins.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        opener->SkinForm->SetThemeObject("main");
        opener->SkinForm->SetThemeLink(skins[i]);
        TfrmPreviewForm& p = Open(2);
        QImage shot = p.grab().toImage();
        // In each pair the first button starts down, since one page and zoom are the window's
        // starting modes.
        for (const auto& [down, up] :
             {std::pair{B::btOnePage, B::btTwoPage}, std::pair{B::btZoomPage, B::btMovePage}}) {
            ASSERT_TRUE(Button(down)->Down());
            ASSERT_FALSE(Button(up)->Down());
            expectApart(GroundColour(shot, box(down)), GroundColour(shot, box(up)));
            EXPECT_GE(InkContrast(shot, box(down)), ReadableContrast);
        }
        // The grounds of the two switches are taken while they are up, to compare with the same
        // buttons after both are pressed.
        const QColor orientUp = GroundColour(shot, box(B::btOrientPage));
        const QColor numbersUp = GroundColour(shot, box(B::btNumPage));
        Run("orient_page");
        Run("num_page");
        ASSERT_TRUE(Button(B::btOrientPage)->Down());
        ASSERT_TRUE(Button(B::btNumPage)->Down());
        shot = p.grab().toImage();
        expectApart(GroundColour(shot, box(B::btOrientPage)), orientUp);
        expectApart(GroundColour(shot, box(B::btNumPage)), numbersUp);
        EXPECT_GE(InkContrast(shot, box(B::btNumPage)), ReadableContrast);
    }
}

// The zoom combo has room for each of its items under every skin.
TEST_F(PreviewTest, TheZoomComboShowsEachItemWholeUnderEveryShippedSkin) {
    const QStringList skins = ShippedSkins();
    const QStringList names = ShippedSkinNames();
    for (int i = 0; i < skins.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        opener->SkinForm->SetThemeObject("main");
        opener->SkinForm->SetThemeLink(skins[i]);
        TSkComboBox* combo = Open(1).ZoomCombo();
        ASSERT_TRUE(combo);
        // The option is filled as the combo would fill it to paint itself, so the style returns
        // the same edit field the item is drawn in.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.subControls = QStyle::SC_All;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // The item is drawn a pixel in from each side of the field.
        const QFontMetrics metrics(combo->font());
        for (const QString& item : B::ZoomItems)
            EXPECT_LE(metrics.horizontalAdvance(item) + 2, field.width()) << item.toStdString();
    }
}

TEST_F(PreviewTest, AnEmptyDocumentShowsNoPageAndGoesNowhere) {
    // Counts go-to dialogs, so the test can show that none opened for a document without pages.
    int dialogsOpened = 0;
    onGoPage = [&](TGoPageForm&) {
        ++dialogsOpened;
        return int(mrCancel);
    };
    // A document of no pages still opens a preview: the page index stays 0, the label shows 0 of 0
    // and the page list has no current item.
    TfrmPreviewForm& p = Open(0);
    EXPECT_EQ(p.PageCount(), 0);
    EXPECT_EQ(p.Page(), 0);
    EXPECT_EQ(p.LabelNumber()->text(), "Страница 0 из 0");
    EXPECT_EQ(p.SelectPageCombo()->currentIndex(), -1);
    EXPECT_EQ(States(), "00000");
    // Commands that would move the page are all run, and the page stays at 0 after each one.
    for (const char* command : {"prev_page", "next_page", "last_page", "goto_page"}) {
        Run(command);
        EXPECT_EQ(p.Page(), 0) << command;
    }
    EXPECT_EQ(dialogsOpened, 0); // no dialog for pages that are not there
    // The first page area is still there but nothing is drawn in it.
    EXPECT_TRUE(AllWhite(p.PagePanel(0)->grab().toImage()));
}

TEST_F(PreviewTest, TwoPagesOnTheLastPageLeaveTheSecondAreaEmpty) {
    TfrmPreviewForm& p = Open(3);
    // Two-page mode switches the zoom combo to manual, keeping the factor it had.
    Run("two_page");
    EXPECT_TRUE(p.Button(B::btTwoPage)->Down());
    EXPECT_FALSE(p.Button(B::btOnePage)->Down());
    EXPECT_EQ(p.ZoomCombo()->currentIndex(), B::ziManual);
    ASSERT_FALSE(p.PagePanel(1)->isHidden());
    EXPECT_EQ(p.PagePanel(1)->size(), p.PagePanel(0)->size());
    // The second area starts 20 pixels after the first one's right edge, the gap the layout leaves
    // between pages.
    EXPECT_EQ(p.PagePanel(1)->x(), p.PagePanel(0)->geometry().right() + 1 + 20);
    EXPECT_FALSE(AllWhite(p.PagePanel(1)->grab().toImage()));
    // On the last of three pages the second area has no page to show and stays blank, while the
    // first shows page three.
    Run("last_page");
    EXPECT_FALSE(AllWhite(p.PagePanel(0)->grab().toImage()));
    EXPECT_TRUE(AllWhite(p.PagePanel(1)->grab().toImage()));
    // A fit shows one page again.
    Run("fit_page");
    EXPECT_TRUE(p.Button(B::btOnePage)->Down());
    EXPECT_TRUE(p.PagePanel(1)->isHidden());
}

TEST_F(PreviewTest, ZoomItemsFitsAndManualKeepTheSize) {
    TfrmPreviewForm& p = Open(2);
    // The viewport is the room the pages are fitted into, smaller than the scroll box by its
    // frame.
    const QSize room = p.ScrollBox()->viewport()->size();
    const QSize fitted = p.PagePanel(0)->size();
    // The whole page fits with room to spare, touching on one side.
    EXPECT_LE(fitted.height(), room.height() - 20);
    EXPECT_LE(fitted.width(), room.width() - 20);
    EXPECT_TRUE(fitted.height() >= room.height() - 22 || fitted.width() >= room.width() - 22);
    EXPECT_EQ(p.LabelZoom()->text().left(9), "Масштаб: ");

    // Manual zoom starts from the last factor, so the page keeps the size the fit gave it.
    Run("one_page"); // "Вручную" continues from the fit
    EXPECT_EQ(p.ZoomCombo()->currentIndex(), B::ziManual);
    EXPECT_EQ(p.PagePanel(0)->size(), fitted);

    Run("fit_width_page");
    EXPECT_TRUE(p.Button(B::btFitWidthPage)->Down());
    EXPECT_FALSE(p.Button(B::btFitPage)->Down());
    // Fitting the width of a portrait page makes it at least as wide as fitting the whole page
    // does.
    EXPECT_GE(p.PagePanel(0)->width(), fitted.width());

    const double dpi = p.logicalDpiY();
    const QSize paper = p.Printer()->PaperSize();
    // Item 6 is 100%: the page is drawn as high as the paper at the screen's dots per inch. A
    // paper 1100 printer pixels high at 100 per inch on a 96 dpi screen gives 1056.
    p.ZoomCombo()->setCurrentIndex(6); // "100%": the paper at its size
    EXPECT_DOUBLE_EQ(p.ZoomFactor(), 1.0);
    EXPECT_EQ(p.PagePanel(0)->height(), int(dpi * paper.height() / p.Printer()->ResolutionY()));
    EXPECT_FALSE(p.Button(B::btFitPage)->Down());
    EXPECT_FALSE(p.Button(B::btFitWidthPage)->Down());
}

TEST_F(PreviewTest, AScrollBoxTooSmallToFitStillGivesAFactorAboveZero) {
    // The scroll box is 15 by 15 pixels, too small for any fit, and the zoom combo is the only
    // other control.
    UseStructure("[main]\ntype=form\n"
                 "[combo_zoom]\ntype=combo_box\naction=zoom\nleft=0\ntop=0\nwidth=90\nheight=20\n"
                 "[ScrollBox]\ntype=scroll_box\nleft=0\ntop=30\nwidth=15\nheight=15\n");
    TfrmPreviewForm& p = Open(1);
    // The fit stops at MinFitZoom instead of shrinking toward zero, so the page area still has a
    // height.
    EXPECT_DOUBLE_EQ(p.ZoomFactor(), B::MinFitZoom);
    EXPECT_GT(p.PagePanel(0)->height(), 0);
    p.ZoomCombo()->setCurrentIndex(B::ziManual);
    EXPECT_DOUBLE_EQ(p.ZoomFactor(), B::MinFitZoom);
    // A right click shrinks by one step from the floor, and the factor stays finite and above
    // zero.
    p.PageMouseDown(Qt::RightButton, Qt::RightButton, QPoint(1, 1));
    EXPECT_TRUE(std::isfinite(p.ZoomFactor()));
    EXPECT_GT(p.ZoomFactor(), 0);
}

TEST_F(PreviewTest, MouseZoomGrowsAndShrinksToItsBounds) {
    TfrmPreviewForm& p = Open(1);
    const double start = p.ZoomFactor();
    // A real click through the page box is handled as one PageMouseDown, growing by 1.25 and
    // switching the combo to manual.
    QTest::mouseClick(p.PageBox(0), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_DOUBLE_EQ(p.ZoomFactor(), start * 1.25);
    EXPECT_EQ(p.ZoomCombo()->currentIndex(), B::ziManual);
    // Sixty growing steps reach the upper bound. The last step may pass MaxZoom by less than one
    // factor of 1.25, which the two checks below allow.
    for (int i = 0; i < 60; ++i)
        p.PageMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(10, 10));
    EXPECT_GE(p.ZoomFactor(), B::MaxZoom);
    EXPECT_LT(p.ZoomFactor(), B::MaxZoom * 1.25);
    // The clicked point's place is kept half the box from the scroll origin.
    const QPoint at(p.PagePanel(0)->width() / 2, p.PagePanel(0)->height() / 3);
    // The click shrinks by 0.8, and the scroll bar moves so the clicked place, a third down the
    // page, sits half the box's height below the scroll origin, within 2 pixels.
    p.PageMouseDown(Qt::RightButton, Qt::RightButton, at);
    EXPECT_NEAR(p.ScrollBox()->verticalScrollBar()->value(),
                p.PagePanel(0)->height() / 3 - p.ScrollBox()->height() / 2, 2);
    // Eighty shrinking steps reach the lower bound, which the last step may pass by less than one
    // factor.
    for (int i = 0; i < 80; ++i)
        p.PageMouseDown(Qt::RightButton, Qt::RightButton, QPoint(1, 1));
    EXPECT_LE(p.ZoomFactor(), B::MinZoom);
    EXPECT_GT(p.ZoomFactor(), B::MinZoom / 1.25);

    // Move mode drags the page.
    Run("move_page");
    EXPECT_EQ(p.PageBox(0)->cursor().shape(), EngineCursor(143).shape());
    // At 400% the page is far taller than the box, so the scroll bar has room to move both ways.
    p.ZoomCombo()->setCurrentIndex(11); // 400%
    QScrollBar* v = p.ScrollBox()->verticalScrollBar();
    v->setValue(100);
    // Dragging 30 pixels up scrolls 30 pixels down, from 100 to 130.
    p.PageMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(50, 200));
    p.PageMouseMove(QPoint(50, 170));
    EXPECT_EQ(v->value(), 130);
    // After the button is released, moving the mouse scrolls no more.
    p.PageMouseUp();
    p.PageMouseMove(QPoint(50, 100));
    EXPECT_EQ(v->value(), 130);
}

TEST_F(PreviewTest, PrintZoomStepsThePrintedSizeWithinItsBounds) {
    TfrmPreviewForm& p = Open(2);
    Run("print_zoom");
    EXPECT_TRUE(p.PrintZoomMode());
    EXPECT_TRUE(p.Button(B::btPrintZoom)->Down());
    // Counted after print zoom was switched on, so only layouts caused by the clicks below are
    // counted.
    const int runs = statusRuns;
    const double zoom = p.ZoomFactor();
    const QSize page = p.PagePanel(0)->size();
    const auto percent = [&] { return 100 / p.Printer()->PrintScale(); };
    // Each right click prints at 0.8 of the size before. The fifth is held at the floor of 40.96%,
    // so it changes nothing.
    for (double expected : {80.0, 64.0, 51.2, 40.96, 40.96}) {
        p.PageMouseDown(Qt::RightButton, Qt::RightButton, QPoint(5, 5));
        EXPECT_NEAR(percent(), expected, 1e-9);
    }
    // Four changes, four layouts: the fifth click, which changes nothing, lays nothing out.
    EXPECT_EQ(statusRuns, runs + 4); // each change lays the pages out again
    EXPECT_TRUE(QRegularExpression("^Размер печати: 40[.,]96%$")
                    .match(p.LabelZoomPrint()->text())
                    .hasMatch());
    // The clicks change the print, not the screen's zoom.
    EXPECT_DOUBLE_EQ(p.ZoomFactor(), zoom);
    EXPECT_EQ(p.PagePanel(0)->size(), page);
    // The combo stays on fit page, showing that the screen's zoom mode was not touched.
    EXPECT_EQ(p.ZoomCombo()->currentIndex(), B::ziFitPage);

    // Starts again at 100%, so the larger steps are 125% and 156.25%, where the upper bound holds
    // the third.
    p.Printer()->SetPrintScale(1.0);
    for (double expected : {125.0, 156.25, 156.25}) {
        p.PageMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
        EXPECT_NEAR(percent(), expected, 1e-9);
    }
    Run("print_zoom");
    EXPECT_FALSE(p.PrintZoomMode());
}

TEST_F(PreviewTest, OrientationTwiceReturnsToPortraitFormattingEachTime) {
    TfrmPreviewForm& p = Open(2);
    // Counted after opening, so each change of orientation shows up as one more status run.
    const int runs = statusRuns;
    Run("orient_page");
    EXPECT_EQ(p.Printer()->Orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(p.Button(B::btOrientPage)->Down());
    // In landscape the page area is wider than high, and back in portrait higher than wide.
    EXPECT_GT(p.PagePanel(0)->width(), p.PagePanel(0)->height());
    Run("orient_page");
    EXPECT_EQ(p.Printer()->Orientation(), QPageLayout::Portrait);
    EXPECT_FALSE(p.Button(B::btOrientPage)->Down());
    EXPECT_LT(p.PagePanel(0)->width(), p.PagePanel(0)->height());
    EXPECT_EQ(statusRuns, runs + 2);
    EXPECT_EQ(p.PageCount(), 2);
}

TEST_F(PreviewTest, PageNumbersGoOnThePagesAndOffTheWindowsPrinter) {
    TfrmPreviewForm& p = Open(2);
    // Replays the first page's picture at a quarter of its size onto white, then keeps the right
    // quarter of the width and the top tenth of the height, where the page numbers are drawn.
    const auto corner = [&] {
        QImage image(p.Printer()->Page(0).boundingRect().size() / 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(0.25, 0.25);
        painter.drawPicture(0, 0, p.Printer()->Page(0));
        painter.end();
        return image.copy(image.width() * 3 / 4, 0, image.width() / 4, image.height() / 10);
    };
    EXPECT_TRUE(AllWhite(corner()));
    Run("num_page");
    EXPECT_TRUE(p.PageNumbers());
    EXPECT_TRUE(p.Button(B::btNumPage)->Down());
    // With page numbers on, ink appears in that corner; the second press takes it away again.
    EXPECT_FALSE(AllWhite(corner()));
    Run("num_page");
    EXPECT_FALSE(p.Button(B::btNumPage)->Down());
    EXPECT_TRUE(AllWhite(corner()));

    // Numbers are switched on just before the close, so the check shows the close removing the
    // header callback anyway.
    Run("num_page");
    p.close();
    EXPECT_FALSE(bool(p.Printer()->OnPrintHeader));
    // Commands after the close reach nothing.
    Run("next_page");
    EXPECT_EQ(p.Page(), 0);
}

TEST_F(PreviewTest, PrintingGoesToAPdfFileWithThePagesChosen) {
    TfrmPreviewForm& p = Open(5);
    const struct {
        const char* Name;
        TPrintAnswer Answer;
        const char* Command;
        int Pages; // -1: no file
    } cases[] = {
        {"all", TPrintAnswer::AllPages(), "print", 5},
        {"range", TPrintAnswer::PageRange(2, 3), "print_select", 2},
        {"cancel", TPrintAnswer::Cancel(), "print", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Pdf(QString(c.Name) + ".pdf");
        TPrintAnswer answer = c.Answer;
        // Every answer gets a file of its own named after the case, so each count reads only that
        // case's print.
        answer.PdfFile = file;
        dialogs.PrintAnswers = {answer};
        dialogs.PrintRequests.clear();
        Run(c.Command);
        ASSERT_EQ(dialogs.PrintRequests.size(), 1);
        EXPECT_EQ(dialogs.PrintRequests[0].FromPage, 1);
        EXPECT_EQ(dialogs.PrintRequests[0].ToPage, 5);
        EXPECT_EQ(dialogs.PrintRequests[0].MaxPage, 9999);
        EXPECT_EQ(PdfPages(file), c.Pages);
    }

    // Odd pages of five: one job, one file; the status window counts them.
    const int runs = statusRuns;
    // These two commands print without a dialog, so the file is set directly on the printer's
    // output.
    p.Printer()->Printer().setOutputFileName(Pdf("odd.pdf"));
    QStringList labels;
    // The header callback is installed while the status window is running, so it reads the status
    // label as each page starts.
    onStatus = [&](TPrnStatusForm& s) {
        p.Printer()->OnPrintHeader = [&](TPrintHeader&) { labels << s.StatusLabel->text(); };
    };
    Run("print_no_event");
    EXPECT_EQ(statusRuns, runs + 1);
    EXPECT_EQ(PdfPages(Pdf("odd.pdf")), 3);
    // Odd pages of five are 1, 3 and 5, and the status label names each one before its header is
    // drawn.
    EXPECT_EQ(labels, QStringList({"Номер страницы 1", "Номер страницы 3", "Номер страницы 5"}));
    p.Printer()->Printer().setOutputFileName(Pdf("even.pdf"));
    // The even pages of five are 2 and 4.
    Run("print_event");
    EXPECT_EQ(PdfPages(Pdf("even.pdf")), 2);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// From a document, odd or even pages print only through the print dialog,
// on the printer and pages picked there; from the structure, at once on the
// printer the preview holds.
TEST_F(PreviewTest, ADocumentPrintsOddOrEvenPagesOnlyThroughThePrintDialog) {
    TfrmPreviewForm& p = Open(5);
    const struct {
        const char* Name;
        const char* Command;
        TActionOrigin Origin;
        std::optional<TPrintAnswer> Answer; // none: no dialog is asked
        int Pages;                          // printed; -1 for none
    } cases[] = {
        {"structure-even", "print_event", aoStructure, std::nullopt, 2},
        {"structure-odd", "print_no_event", aoStructure, std::nullopt, 3},
        {"document-even", "print_event", aoDocument, TPrintAnswer::AllPages(), 2},
        {"document-odd-of-2-to-5", "print_no_event", aoDocument, TPrintAnswer::PageRange(2, 5), 2},
        {"document-cancelled", "print_event", aoDocument, TPrintAnswer::Cancel(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Pdf(QString(c.Name) + ".pdf");
        // Printed without a dialog, the pages would go to this file too.
        p.Printer()->Printer().setOutputFileName(file);
        dialogs.PrintRequests.clear();
        dialogs.PrintAnswers.clear();
        // Only the cases from a document queue an answer; for the others, an empty queue of
        // answers makes any dialog that opened count in the request check.
        if (c.Answer) {
            TPrintAnswer answer = *c.Answer;
            answer.PdfFile = file;
            dialogs.PrintAnswers = {answer};
        }
        RHelpAction action;
        action.Command = c.Command;
        action.Origin = c.Origin;
        p.Engine()->ExecAction(action);
        EXPECT_EQ(dialogs.PrintRequests.size(), c.Answer ? 1 : 0);
        EXPECT_EQ(PdfPages(file), c.Pages);
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(PreviewTest, AllPagesPrintFromPageOneWhateverTheFromFieldHeld) {
    // The dialogs object is built inside the test and takes over the fixture's modal play by
    // copying its OnModal handler.
    TFromThreeDialogs fromThree;
    fromThree.OnModal = dialogs.OnModal;
    TfrmPreviewForm& p = Open(4);
    fromThree.PrintAnswers = {TPrintAnswer::AllPages(Pdf("all.pdf"))};
    // The dialog answers all pages but leaves 3 in the from field, and all four pages are still
    // printed.
    Run("print");
    // The variable is kept only to hold the reference Open returned, which the line below marks as
    // used.
    EXPECT_EQ(PdfPages(Pdf("all.pdf")), 4);
    (void)p;
}

TEST_F(PreviewTest, APaperOrOrientationPickedInThePrintDialogReachesThePrintedAndShownPages) {
    TfrmPreviewForm& p = Open(2);
    const struct {
        QPageSize::PageSizeId Paper;
        QPageLayout::Orientation Orientation;
        QSizeF Points; // of each printed page
        int Layouts;
    } cases[] = {
        {QPageSize::A4, QPageLayout::Landscape, {842, 595}, 1},
        {QPageSize::A5, QPageLayout::Landscape, {595, 420}, 1},
        {QPageSize::A5, QPageLayout::Portrait, {420, 595}, 1},
        {QPageSize::A5, QPageLayout::Portrait, {420, 595}, 0}, // nothing changed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.Paper).arg(c.Orientation).toStdString());
        const QString file = Pdf(QString("setup%1%2.pdf").arg(c.Paper).arg(c.Orientation));
        // Each answer picks a paper and an orientation together with all pages and its own file.
        dialogs.PrintAnswers = {TPrintAnswer::AllPages(file).WithPage(c.Paper, c.Orientation)};
        const int runs = statusRuns;
        Run("print");
        // A change of paper or orientation lays the pages out again after the print; the last case
        // repeats A5 portrait, so only the print runs.
        EXPECT_EQ(statusRuns, runs + 1 + c.Layouts); // the print, then the layout
        const QList<QSizeF> printed = PdfPageSizes(file);
        ASSERT_EQ(printed.size(), 2);
        for (const QSizeF& page : printed) {
            EXPECT_NEAR(page.width(), c.Points.width(), 1);
            EXPECT_NEAR(page.height(), c.Points.height(), 1);
        }
        // The orientation button follows the orientation chosen in the dialog, and the shown page
        // takes the printed page's ratio of width to height.
        EXPECT_EQ(p.Button(B::btOrientPage)->Down(), c.Orientation == QPageLayout::Landscape);
        const QWidget* page = p.PagePanel(0);
        EXPECT_NEAR(double(page->width()) / page->height(), c.Points.width() / c.Points.height(),
                    0.02);
        EXPECT_EQ(p.PageCount(), 2);
    }
    // A paper picked and then cancelled changes nothing.
    dialogs.PrintAnswers = {TPrintAnswer::Cancel().WithPage(QPageSize::A4, QPageLayout::Landscape)};
    const int runs = statusRuns;
    Run("print");
    EXPECT_EQ(statusRuns, runs);
    EXPECT_EQ(p.Printer()->Printer().pageLayout().pageSize().id(), QPageSize::A5);
    // The button goes on from the printer's orientation.
    dialogs.PrintAnswers = {
        TPrintAnswer::AllPages(Pdf("setup.pdf")).WithPage(QPageSize::A5, QPageLayout::Landscape)};
    // Landscape is picked in the dialog, and the button then turns it back to portrait, starting
    // from what the printer holds instead of from its own last state.
    Run("print");
    Run("orient_page");
    EXPECT_EQ(p.Printer()->Orientation(), QPageLayout::Portrait);
    EXPECT_FALSE(p.Button(B::btOrientPage)->Down());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(PreviewTest, APdfCutOffByAFullDiskKeepsTheOldFileAndSaysSo) {
    TfrmPreviewForm& p = Open(3);
    const QString file = Pdf("kept.pdf");
    // The old file is written first so the test can show that a failed print leaves it byte for
    // byte.
    const QByteArray old = "%PDF-1.4 the old print\n%%EOF\n";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(old);
    }
    const auto contents = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    // The disk fills up at 4096 bytes, before the end of the file.
    QStringList written;
    // The hook runs on the temporary file once it is written and cuts it to 4096 bytes, as a full
    // disk would.
    TMetaFilePrinter::OnFileWritten = [&](const QString& temporary) {
        written << temporary;
        QFile::resize(temporary, 4096);
    };
    // The deleter clears the static hook when the test ends, even when an ASSERT returns early.
    // The pointer it holds only needs to be non-null so that the deleter runs.
    const std::unique_ptr<void, void (*)(void*)> restore(
        &written, [](void*) { TMetaFilePrinter::OnFileWritten = nullptr; });
    const QStringList expected = {"Не удалось записать файл " + file};

    dialogs.PrintAnswers = {TPrintAnswer::AllPages(file)};
    // The print from the preview reports the failure by naming the target file and leaves the old
    // contents in place.
    Run("print");
    EXPECT_EQ(dialogs.Texts(), expected);
    EXPECT_EQ(contents(), old);
    dialogs.Messages.clear();
    dialogs.PrintAnswers = {TPrintAnswer::AllPages(file)};
    // Printing straight from the viewer goes through the same temporary file and reports the same
    // message.
    PrintHtml(viewer);
    EXPECT_EQ(dialogs.Texts(), expected);
    EXPECT_EQ(contents(), old);
    // Each print went to a file of its own beside the old one, and none is left.
    ASSERT_EQ(written.size(), 2);
    // The temporary file is written in the target's own folder, and none is left there afterwards.
    EXPECT_EQ(QFileInfo(written[0]).absolutePath(), QFileInfo(file).absolutePath());
    EXPECT_EQ(QDir(pdfDir.path()).entryList(QDir::Files), QStringList({"kept.pdf"}));
    // The printer's output file is still the one asked for, not the temporary one.
    EXPECT_EQ(p.Printer()->Printer().outputFileName(), file);

    // With room on the disk the new print replaces the old file whole.
    TMetaFilePrinter::OnFileWritten = nullptr;
    dialogs.Messages.clear();
    dialogs.PrintAnswers = {TPrintAnswer::AllPages(file)};
    Run("print");
    EXPECT_EQ(PdfPages(file), 3);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(QDir(pdfDir.path()).entryList(QDir::Files), QStringList({"kept.pdf"}));
}

TEST_F(PreviewTest, EvenPagesOfOnePageWriteNoFile) {
    TfrmPreviewForm& p = Open(1);
    // A one-page document has no even pages, so print_event writes no file and shows no message.
    p.Printer()->Printer().setOutputFileName(Pdf("even.pdf"));
    Run("print_event");
    EXPECT_FALSE(QFile::exists(Pdf("even.pdf")));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(PreviewTest, APrintThePrinterRefusesShowsAMessage) {
    Open(2);
    // The printer cannot open a file in a folder that is not there, and the print ends with a
    // message instead.
    dialogs.PrintAnswers = {TPrintAnswer::AllPages("/nonexistent-folder/x/out.pdf")};
    Run("print");
    EXPECT_EQ(dialogs.Texts(), QStringList({"Не удалось начать печать"}));
}

TEST_F(PreviewTest, CancelWhileAPrintIsUnderWayKeepsThePageItStoppedAt) {
    TfrmPreviewForm& p = Open(5);
    dialogs.PrintAnswers = {TPrintAnswer::AllPages(Pdf("cancel.pdf"))};
    onStatus = [&](TPrnStatusForm& s) {
        // Cancel is clicked from the header of page 3, counted from 1.
        p.Printer()->OnPrintHeader = [&s](TPrintHeader& h) {
            if (h.Page == 3) s.CancelButtonClick();
        };
    };
    QString label;
    TPrnStatusForm* status = nullptr;
    // The fixture's handler is wrapped, so the status label can be read once the status run is
    // over.
    const auto play = dialogs.OnModal;
    dialogs.OnModal = [&](QWidget* w) {
        const int result = play(w);
        if ((status = qobject_cast<TPrnStatusForm*>(w))) label = status->StatusLabel->text();
        return result;
    };
    Run("print");
    EXPECT_EQ(label, "Номер страницы 3");
    // The page being printed when Cancel came, page 3, is finished and kept in the file.
    EXPECT_EQ(PdfPages(Pdf("cancel.pdf")), 3);
}

TEST_F(PreviewTest, CancelOrCloseDuringTheLayoutOpensNoPreview) {
    for (bool closeButton : {false, true}) {
        SCOPED_TRACE(closeButton);
        previewRuns = 0;
        // The loop runs once with the Cancel button and once by closing the window; either way the
        // status run ends before the preview.
        onStatus = [closeButton](TPrnStatusForm& s) {
            if (closeButton)
                s.close();
            else
                s.CancelButtonClick();
        };
        viewer->LoadFromString(PagedHtml(3), TValueOrigin::Own);
        // No preview window runs after the layout is stopped.
        PreviewHtml(opener.get(), viewer);
        EXPECT_EQ(previewRuns, 0);
    }
    // The factory says so.
    viewer->LoadFromString(PagedHtml(2), TValueOrigin::Own);
    // Here onStatus is still the one that closes the window, so the factory itself returns no
    // form.
    EXPECT_FALSE(TfrmPreviewForm::Create(opener.get(), viewer));
}

TEST_F(PreviewTest, WithoutPrintersNoPreviewOpens) {
    viewer->LoadFromString(PagedHtml(2), TValueOrigin::Own);
    // With no default printer the preview reports that no printer was found and opens no window at
    // all, not even a status window.
    system.Default.clear();
    PreviewHtml(opener.get(), viewer);
    EXPECT_EQ(dialogs.Texts(), QStringList({"Принтер не найден."}));
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());

    dialogs.Messages.clear();
    system.Default = PdfPrinterName;
    // A default printer that is not in the printer list gives a different message. The layout's
    // status window has already run once by then, but no preview follows.
    system.PrinterList.clear();
    PreviewHtml(opener.get(), viewer);
    EXPECT_EQ(dialogs.Texts(), QStringList({"Принтер не доступен"}));
    EXPECT_EQ(previewRuns, 0);
    EXPECT_EQ(statusRuns, 1);
}

TEST_F(PreviewTest, PreviewHtmlShowsTheWindowAndFreesIt) {
    viewer->LoadFromString(PagedHtml(3), TValueOrigin::Own);
    QPointer<TfrmPreviewForm> shown;
    int pages = 0;
    // The window answers a command while it runs modally; the page count is read there, as the
    // window is gone by the time PreviewHtml returns.
    onPreview = [&](TfrmPreviewForm& p) {
        shown = &p;
        pages = p.PageCount();
        p.Engine()->ExecCommand("last_page");
    };
    PreviewHtml(opener.get(), viewer);
    EXPECT_EQ(previewRuns, 1);
    EXPECT_EQ(pages, 3);
    // PreviewHtml freed the window after its modal run, so the guarded pointer is now null.
    EXPECT_TRUE(shown.isNull());
}

TEST_F(PreviewTest, PrintHtmlOffersTheViewersPagesAndPrintsThem) {
    viewer->LoadFromString(PagedHtml(3), TValueOrigin::Own);
    // One answer is used per print, in order: all three pages, then only page 2, then a cancel.
    dialogs.PrintAnswers = {TPrintAnswer::AllPages(Pdf("three.pdf")),
                            TPrintAnswer::PageRange(2, 2, Pdf("two.pdf")), TPrintAnswer::Cancel()};
    PrintHtml(viewer);
    ASSERT_EQ(dialogs.PrintRequests.size(), 1);
    // The dialog is offered the viewer's own pages, 1 to 3, from the first to the last.
    EXPECT_EQ(dialogs.PrintRequests[0].MinPage, 1);
    EXPECT_EQ(dialogs.PrintRequests[0].MaxPage, 3);
    EXPECT_EQ(dialogs.PrintRequests[0].FromPage, 1);
    EXPECT_EQ(dialogs.PrintRequests[0].ToPage, 3);
    EXPECT_EQ(PdfPages(Pdf("three.pdf")), 3);
    PrintHtml(viewer);
    EXPECT_EQ(PdfPages(Pdf("two.pdf")), 1);
    PrintHtml(viewer);
    EXPECT_EQ(dialogs.PrintRequests.size(), 3);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    // No busy cursor is left after any of the three prints.
    EXPECT_FALSE(QGuiApplication::overrideCursor());

    // The paper picked in the dialog is the paper printed on.
    dialogs.PrintAnswers = {
        TPrintAnswer::AllPages(Pdf("a5.pdf")).WithPage(QPageSize::A5, QPageLayout::Landscape)};
    PrintHtml(viewer);
    const QList<QSizeF> a5 = PdfPageSizes(Pdf("a5.pdf"));
    ASSERT_FALSE(a5.isEmpty());
    EXPECT_NEAR(a5[0].width(), 595, 1);
    EXPECT_NEAR(a5[0].height(), 420, 1);

    // A target in a folder that is not there fails to start here too, the same as from the
    // preview.
    dialogs.PrintAnswers = {TPrintAnswer::AllPages("/nonexistent-folder/x/out.pdf")};
    PrintHtml(viewer);
    EXPECT_EQ(dialogs.Texts(), QStringList({"Не удалось начать печать"}));
}

TEST_F(PreviewTest, MissingControlsSwitchTheirFeaturesOff) {
    // Only the scroll box and a page label: every command still runs.
    UseStructure("[main]\ntype=form\n"
                 "[label_number]\ntype=label\ncaption=%d/%d\n"
                 "[ScrollBox]\ntype=scroll_box\nalign=client\n");
    TfrmPreviewForm& p = Open(3);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    const double fit = p.ZoomFactor();
    // Each command finds its control missing and does nothing else: the zoom factor and print zoom
    // mode never change.
    for (const char* command :
         {"select_page", "zoom", "orient_page", "next_page", "goto_page", "zoom_page", "move_page",
          "one_page", "two_page", "fit_page", "fit_width_page", "print_zoom", "num_page",
          "prev_page", "last_page"}) {
        SCOPED_TRACE(command);
        Run(command);
        EXPECT_EQ(p.ZoomFactor(), fit);
        EXPECT_FALSE(p.PrintZoomMode());
    }
    // next_page and last_page still move the page, ending on the third of three.
    EXPECT_EQ(p.Page(), 2);
    EXPECT_EQ(p.LabelNumber()->text(), "3/3");
    // Without the orientation button, orient_page leaves the printer in portrait.
    EXPECT_EQ(p.Printer()->Orientation(), QPageLayout::Portrait);
    // No zoom combo: the mouse neither zooms nor drags.
    p.PageMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(3, 3));
    p.PageMouseMove(QPoint(30, 30));
    EXPECT_EQ(p.ZoomFactor(), fit);
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // Without the scroll box the lookup says so, and the window still works.
    UseStructure("[main]\ntype=form\n");
    TfrmPreviewForm& bare = Open(2);
    // The lookup names the structure file and the missing ScrollBox in one message, with the two
    // lines separated by CRLF.
    EXPECT_EQ(dialogs.Texts(), QStringList({"struct_print.txt\r\nGetComponent. Не найден "
                                            "контрол: ScrollBox"}));
    for (const char* command : {"next_page", "fit_page", "two_page", "print_zoom"})
        Run(command);
    // The mouse does nothing here, so the page stays where next_page left it.
    bare.PageMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(3, 3));
    EXPECT_EQ(bare.Page(), 1);
}

// The page control's keywords and the grid's printing reach the preview.
class PreviewCommandsTest : public StractTest {
protected:
    // The structure is written into the program folder in Windows-1251, and the preview reads it
    // from there. Status windows only handle pending events and pass their result on. Each preview
    // records its page count and a replay of its first page, after duringPreview had its turn.
    PreviewCommandsTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        system.PrinterList = {PdfPrinterName};
        system.Default = PdfPrinterName;
        fx.WriteFile("struct_print.txt", Win1251::Encode(SourceStructure()));
        dialogs.OnModal = [this](QWidget* window) -> int {
            auto* form = static_cast<TSkForm*>(window);
            if (qobject_cast<TPrnStatusForm*>(window)) {
                QCoreApplication::processEvents();
                return form->ModalResult;
            }
            if (auto* p = qobject_cast<TfrmPreviewForm*>(window)) {
                // The guard tells whether duringPreview freed the preview along with what it
                // deleted; if so nothing more is read from it.
                const QPointer<TfrmPreviewForm> alive(p);
                if (duringPreview) duringPreview();
                if (!alive) return mrCancel;
                previews << p->PageCount();
                firstPage = QImage();
                if (p->PageCount() > 0) {
                    const QPicture& page = p->Printer()->Page(0);
                    // The first page's picture is replayed at its own size, for Pixels to count
                    // colours in.
                    firstPage = Replay(page, page.boundingRect().size());
                }
            }
            // Every window other than a status window answers OK, the preview included.
            return mrOk;
        };
    }

    // Pixels of the first page near the colour (JPEG moves them a little).
    int Pixels(QColor colour) const {
        // Counts pixels whose channel differences from the colour sum to under 60, so JPEG's small
        // shifts still count as the colour.
        int n = 0;
        for (int y = 0; y < firstPage.height(); ++y)
            for (int x = 0; x < firstPage.width(); ++x) {
                const QColor c = firstPage.pixelColor(x, y);
                if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                        qAbs(c.blue() - colour.blue()) <
                    60)
                    ++n;
            }
        return n;
    }

    TFakeSystem system;
    QList<int> previews;
    QImage firstPage;                    // the last preview's first page, scaled down
    std::function<void()> duringPreview; // runs first in each preview's modal run
};

TEST_F(PreviewCommandsTest, HtmlPreviewAndPrintWorkOnAPageAndReportAMissingOne) {
    TSkStract& e = Build("[main]\ntype=form\n[page]\ntype=html\n");
    GetHtml(e, "page")->LoadFromString(PagedHtml(2), TValueOrigin::Own);
    // The part after "//" is a command for the host, run after the preview closes; hostCommands
    // records it.
    e.ExecCommand("html_preview*page//after1");
    EXPECT_EQ(previews, QList<int>({2}));
    EXPECT_EQ(hostCommands, QStringList({"after1"}));

    QTemporaryDir dir;
    dialogs.PrintAnswers = {TPrintAnswer::AllPages(dir.filePath("page.pdf"))};
    e.ExecCommand("html_print*page");
    EXPECT_EQ(PdfPages(dir.filePath("page.pdf")), 2);

    // A control that is not there is reported once per command, and the host command after it
    // still runs.
    e.ExecCommand("html_preview*ghost//after2");
    e.ExecCommand("html_print*ghost//after3");
    EXPECT_EQ(dialogs.Texts(),
              QStringList({"struct_main.txt\r\nGetComponent. Не найден контрол: ghost",
                           "struct_main.txt\r\nGetComponent. Не найден контрол: ghost"}));
    EXPECT_EQ(hostCommands, QStringList({"after1", "after2", "after3"}));
    EXPECT_EQ(previews.size(), 1);
}

TEST_F(PreviewCommandsTest, GridPrintPreviewsTheGridsPage) {
    TSkStract& e = Build("[main]\ntype=form\n[g]\ntype=grid\n");
    TSkGrid* grid = GetGrid(e, "g");
    ASSERT_NE(grid, nullptr);
    // A grid of 2 columns and 3 rows fits one preview page.
    grid->SetColCount(2);
    grid->SetRowCount(3);
    e.ExecCommand("grid_print*g");
    EXPECT_EQ(previews, QList<int>({1}));
}

TEST_F(PreviewCommandsTest, ImgPrintPreviewsThePictureAndReportsAMissingImage) {
    fx.WriteFile("pics/photo.jpg", PictureBytes(QSize(60, 40), Qt::blue, "JPG"));
    // The picture path uses a backslash and is found relative to the program folder.
    TSkStract& e = Build("[main]\ntype=form\n[img]\ntype=image\nload=pics\\photo.jpg\n");
    e.ExecCommand("img_print*img//after1");
    EXPECT_EQ(previews, QList<int>({1}));
    EXPECT_GT(Pixels(Qt::blue), 100); // the picture, found in the program folder
    e.ExecCommand("img_print*ghost//after2");
    EXPECT_EQ(dialogs.Texts(),
              QStringList({"struct_main.txt\r\nGetComponent. Не найден контрол: ghost"}));
    EXPECT_EQ(hostCommands, QStringList({"after1", "after2"}));
    EXPECT_EQ(previews.size(), 1);
}

TEST_F(PreviewCommandsTest, TheControlsParentGoingDuringThePreviewFreesEachPageOnce) {
    // Run under the sanitizers: the hidden pages had two owners.
    fx.WriteFile("pics/photo.jpg", PictureBytes(QSize(60, 40), Qt::blue, "JPG"));
    for (const char* command : {"grid_print*g", "img_print*img"}) {
        SCOPED_TRACE(command);
        TSkStract& e = Build("[main]\ntype=form\n[box]\ntype=panel\n"
                             "[g]\ntype=grid\nmaster=box\n"
                             "[img]\ntype=image\nmaster=box\nload=pics\\photo.jpg\n");
        // The panel is the parent of both the grid and the image, and of any page they create.
        QPointer<QWidget> box = qobject_cast<QWidget*>(e.GetControl("box"));
        ASSERT_TRUE(box);
        int pages = 0;
        // Runs inside the preview's modal run: it counts the hidden HTML pages under the box and
        // then deletes the box, and with it those pages.
        duringPreview = [&] {
            pages = box->findChildren<THtmlEx*>().size();
            delete box.data();
        };
        e.ExecCommand(command);
        // The hidden page was a child of the box, so deleting the box freed it, and the preview's
        // own cleanup must not free it a second time.
        EXPECT_EQ(pages, 1); // the hidden page was the box's
        EXPECT_TRUE(box.isNull());
    }
}

TEST_F(PreviewCommandsTest, HtmlPrintStopsWhenThePageGoesWhileItsPagesAreCounted) {
    TSkStract& e = Build("[main]\ntype=form\n[page]\ntype=html\n");
    QPointer<TSkHtml> page = GetHtml(e, "page");
    page->LoadFromString(PagedHtml(2), TValueOrigin::Own);
    // Queued before the count: the busy cursor's end lets it run.
    QMetaObject::invokeMethod(
        qApp, [page] { delete page.data(); }, Qt::QueuedConnection);
    PrintHtml(page);
    // The page is gone and no print dialog was ever asked for.
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(dialogs.PrintRequests.isEmpty());
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(PreviewTest, TheWindowStaysOnItsScreenWhateverSizeTheStructureGivesIt) {
    TfrmPreviewForm& p = Open(2);
    // The available geometry leaves out the screen's panels and bars.
    const QRect area = p.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(p.geometry())) << area.width() << "x" << area.height();
}

TEST_F(PreviewTest, PopupPrintOpensTheMenuUnderTheButtonInsteadOfTheDialog) {
    TfrmPreviewForm& p = Open(2);
    // With PopupPrint set, print opens the menu instead of the print dialog.
    p.PopupPrint = true;
    RHelpAction action;
    action.Command = "print";
    action.X = 40;
    action.Y = 60;
    action.Height = 28;
    // The action carries the button's place and height, and the menu opens just below it: 60 + 28
    // = 88.
    p.DoCommand(action);
    TSkPopMenu* menu = p.Engine()->GetPopMenu("menu_double");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), QPoint(40, 88));
    EXPECT_TRUE(dialogs.PrintRequests.isEmpty());
    menu->hide();
}

TEST_F(PreviewTest, WithoutItsStructureFileTheWindowStillOpensAndSaysWhatIsMissing) {
    // The archive holds no struct_print.txt at all, only another file.
    ASSERT_TRUE(fx.Open({TextEntry("other.txt", "[main]\ntype=form\n")}, "none.dat"));
    TfrmPreviewForm& p = Open(2);
    EXPECT_FALSE(dialogs.Messages.isEmpty());
    EXPECT_EQ(p.PageCount(), 2);
    for (const char* command : {"next_page", "zoom", "two_page", "print_zoom", "num_page"})
        Run(command);
    p.PageMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(3, 3));
    // next_page moved to the second page and the mouse click changed nothing.
    EXPECT_EQ(p.Page(), 1);
}

namespace {

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when absent.
qint64 StatusKb(const QByteArray& field) {
    // Works only where /proc exists; elsewhere every read gives -1.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // A line such as "VmRSS:   12345 kB" gives 12345: the name and colon are cut off, the rest is
    // trimmed, and the number is its first word.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// Starts VmHWM again from the present size.
void ResetPeakMemory() {
    // When the file cannot be opened nothing is reset, and VmHWM keeps the peak of the whole
    // process.
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// A red photo of 1200 x 1600 whose noise keeps it from packing small.
QByteArray Photo() {
    QImage image(1200, 1600, QImage::Format_RGB32);
    // A fixed seed gives the same image on every run. The linear congruential step draws each
    // channel from a different byte of the seed.
    quint32 seed = 7;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Red stays from 200 to 255, and green and blue from 0 to 59.
            image.setPixel(x, y,
                           qRgb(200 + (seed >> 24) % 56, (seed >> 16) % 60, (seed >> 8) % 60));
        }
    return PictureBytes(image, "PNG");
}

// Copies of the photo drawn at 60 x 80: one a sheet, or perSheet in a row
// (in paragraphs of 150, under the bound of one paragraph's pictures).
QString Photos(int copies, bool sheetEach) {
    QString html;
    for (int i = 0; i < copies; ++i) {
        // One sheet each: every copy gets a paragraph, and each one after the first starts a new
        // page. Otherwise a new paragraph starts every 150 copies: at 0, 150, 300 and so on.
        if (sheetEach || i % 150 == 0)
            html += i > 0 && sheetEach ? QStringLiteral("<p style=\"page-break-before: always\">")
                                       : QStringLiteral("<p>");
        html += QStringLiteral("<img src=\"photo.png\" width=60 height=80>");
    }
    return html;
}

bool HasRed(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Matches the red of Photo() with a little room for drawing and scaling: red above
            // 200, green and blue under 60.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) return true;
        }
    return false;
}

} // namespace

TEST_F(PreviewTest, AFewSheetsOfPhotosShowAndPrintThem) {
    fx.WriteFile("photo.png", Photo());
    // Three copies, one to a sheet, give three pages.
    viewer->LoadFromString(Photos(3, true), TValueOrigin::Own);
    preview = TfrmPreviewForm::Create(opener.get(), viewer);
    ASSERT_TRUE(preview);
    preview->show();
    EXPECT_EQ(preview->PageCount(), 3);
    // The photo is drawn on the first and on the last sheet, not only laid out.
    EXPECT_TRUE(HasRed(preview->PagePanel(0)->grab().toImage()));
    Run("last_page");
    EXPECT_TRUE(HasRed(preview->PagePanel(0)->grab().toImage()));
    dialogs.PrintAnswers = {TPrintAnswer::AllPages(Pdf("photos.pdf"))};
    Run("print");
    EXPECT_EQ(PdfPages(Pdf("photos.pdf")), 3);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// The page of 2,000 photos, one a sheet, that once held every sheet before
// it showed one: the first shows within 2 s, and flipping through them
// holds a few sheets' worth of memory, not each sheet's.
TEST_F(PreviewTest, ThousandsOfSheetsOfPhotosShowTheFirstSoonAndHoldNoneOfTheRest) {
    constexpr int Sheets = 2000;
    fx.WriteFile("photo.png", Photo());
    viewer->LoadFromString(Photos(Sheets, true), TValueOrigin::Own);

    ResetPeakMemory();
    // The resident size before the layout, from which both the guard and the final growth are
    // measured.
    const qint64 before = StatusKb("VmRSS");
    ASSERT_GT(before, 0);
    // A layout that grows past this is cancelled rather than let eat the machine.
    constexpr qint64 GuardKb = 512 * 1024;
    bool guarded = false;
    onStatus = [&](TPrnStatusForm& s) {
        // The timer is a child of the status window, so it goes with that window; every 20 ms it
        // compares the resident growth with the guard.
        auto* watch = new QTimer(&s);
        QObject::connect(watch, &QTimer::timeout, &s, [&, status = &s] {
            if (StatusKb("VmRSS") - before <= GuardKb) return;
            guarded = true;
            status->CancelButtonClick();
        });
        watch->start(20);
    };
    QElapsedTimer clock;
    qint64 firstSheet = -1;
    int pages = 0;
    bool photos = true;
    onPreview = [&](TfrmPreviewForm& p) {
        p.show();
        const QImage first = p.PagePanel(0)->grab().toImage();
        firstSheet = clock.elapsed();
        pages = p.PageCount();
        photos = HasRed(first);
        // In two-page mode the test then walks back 40 sheets from the last one, reaching index
        // 1959, while checking that the first area still shows the photo.
        p.Engine()->ExecCommand("two_page");
        p.Engine()->ExecCommand("last_page");
        for (int i = 0; i < 40; ++i) {
            photos = photos && HasRed(p.PagePanel(0)->grab().toImage());
            p.Engine()->ExecCommand("prev_page");
        }
        EXPECT_EQ(p.Page(), Sheets - 41);
    };
    clock.start();
    PreviewHtml(opener.get(), viewer);
    // VmHWM holds the peak since the reset, so short peaks during the layout count too.
    const qint64 grown = StatusKb("VmHWM") - before;

    EXPECT_FALSE(guarded);
    EXPECT_EQ(pages, Sheets);
    EXPECT_GE(firstSheet, 0);
    EXPECT_LT(firstSheet, 2000) << "ms";
    EXPECT_TRUE(photos);
    // 256 MiB, in kilobytes.
    EXPECT_LT(grown, 256 * 1024) << "kB";
}

// Cancel is clicked 50 ms into the status window's run over a page of
// 10,000 photos, a hundred and more to a sheet, as the preview lays it out
// and then as it prints: each run ends at once, not after the sheet.
TEST_F(PreviewTest, CancelAnswersAtOnceOnSheetsOfManyPhotos) {
    fx.WriteFile("photo.png", Photo());
    viewer->LoadFromString(Photos(10000, false), TValueOrigin::Own);
    QElapsedTimer clock;
    qint64 ended = -1;
    bool cancel = true;
    // The clock starts as each status window's run begins; Cancel is clicked 50 ms later, while
    // cancel is true.
    onStatus = [&](TPrnStatusForm& s) {
        clock.start();
        if (cancel) QTimer::singleShot(50, &s, [status = &s] { status->CancelButtonClick(); });
    };
    // The fixture's handler is wrapped to read the clock as soon as a status run returns.
    const auto play = dialogs.OnModal;
    dialogs.OnModal = [&](QWidget* window) {
        const int result = play(window);
        if (qobject_cast<TPrnStatusForm*>(window)) ended = clock.elapsed();
        return result;
    };

    // At once: well under a sheet's time, in the sanitized build too (three
    // times slower), with the other tests running beside it.
    const qint64 atOnce = 300 * HtmlTrialLimits::BuildSlowdown;
    PreviewHtml(opener.get(), viewer);
    // Cancel during the layout opens no preview.
    EXPECT_EQ(previewRuns, 0);
    EXPECT_GE(ended, 50);
    EXPECT_LT(ended, atOnce) << "ms";

    // Without a cancel the layout runs to the end; over 50 pages confirms that the print below has
    // work left when Cancel comes.
    cancel = false;
    preview = TfrmPreviewForm::Create(opener.get(), viewer);
    ASSERT_TRUE(preview);
    const int pages = preview->PageCount();
    EXPECT_GT(pages, 50);
    // Cancel is switched back on for the print's status run.
    cancel = true;
    ended = -1;
    dialogs.PrintAnswers = {TPrintAnswer::AllPages(Pdf("photos.pdf"))};
    Run("print");
    EXPECT_GE(ended, 50);
    EXPECT_LT(ended, atOnce) << "ms";
    // The PDF holds only the pages finished before Cancel, fewer than the whole document.
    EXPECT_LT(PdfPages(Pdf("photos.pdf")), pages); // the pages done before Cancel
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}
