#include "controls/skControls.h"
#include "controls/skListView.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"
#include "support/StractFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class ListViewTest : public StractTest {
protected:
    ListViewTest() { RegisterSkControls(); }

    void WriteList(const QString& name, const QString& text) {
        fx.WriteFile(name, Win1251::Encode(text));
    }
    static QStringList Captions(const TSkListView& lv) {
        QStringList captions;
        for (int i = 0; i < lv.columnCount(); ++i)
            captions << lv.headerItem()->text(i);
        return captions;
    }
    static QStringList Widths(const TSkListView& lv) {
        QStringList widths;
        for (int i = 0; i < lv.columnCount(); ++i)
            widths << QString::number(lv.columnWidth(i));
        return widths;
    }
    static QStringList Cells(const QTreeWidgetItem* item) {
        QStringList cells;
        for (int i = 0; i < item->columnCount(); ++i)
            cells << item->text(i);
        return cells;
    }
};

TEST_F(ListViewTest, HeaderFieldsGiveColumnsWithTheirWidths) {
    TSkListView lv;
    const QString def = QString::number(lv.header()->defaultSectionSize());
    const struct {
        QString Line;
        QStringList Captions;
        QStringList Widths;
    } cases[] = {
        {"A[100]&&B", {"A", "B"}, {"100", def}},
        {"A[100", {"A"}, {"100"}},
        {"Имя[120]&&Время[80]&&Очки", {"Имя", "Время", "Очки"}, {"120", "80", def}},
        {"", {""}, {def}},
        {"A&&", {"A"}, {def}},
        {"A&&&&B[$20]", {"A", "", "B"}, {def, def, "32"}},
    };
    for (const auto& c : cases) {
        lv.SetHeader(c.Line);
        EXPECT_EQ(Captions(lv), c.Captions) << c.Line.toStdString();
        EXPECT_EQ(Widths(lv), c.Widths) << c.Line.toStdString();
    }
}

TEST_F(ListViewTest, RowsInFileOrderWithCellsAndHiddenData) {
    WriteList("records.txt", "Имя&&Время&&Очки\r\n"
                             "x&&y&&z#:#k\r\n"
                             "x#:#\r\n"
                             "x&&&&z\r\n"
                             "\r\n"
                             "p&&q&&r&&s#:#a#:#b\r\n");
    TSkListView lv;
    lv.LoadListFile("records.txt");
    EXPECT_THAT(Captions(lv), ElementsAre("Имя", "Время", "Очки"));
    ASSERT_EQ(lv.topLevelItemCount(), 5);
    const QStringList cells[] = {
        {"x", "y", "z"}, {"x"}, {"x", "", "z"}, {""}, {"p", "q", "r", "s"}};
    const QString data[] = {"k", "", "", "", "a#:#b"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Cells(lv.topLevelItem(i)), cells[i]) << i;
        EXPECT_EQ(lv.RowData(i), data[i]) << i;
        EXPECT_EQ(lv.RowRecords()[size_t(i)].Data, data[i]) << i;
        EXPECT_EQ(lv.RowRecords()[size_t(i)].FirstCell, cells[i][0]) << i;
    }
    EXPECT_EQ(lv.RowData(5), "");
}

TEST_F(ListViewTest, LoadingReplacesEverythingUnlessTheFileIsEmptyOrMissing) {
    WriteList("caption_record.txt", "A[50]&&B[60]\r\n");
    WriteList("records.txt", "C&&D&&E\r\n1&&2&&3\r\n4&&5&&6\r\n");
    WriteList("empty.txt", "");
    TSkListView lv;
    lv.LoadListFile("caption_record.txt");
    EXPECT_THAT(Captions(lv), ElementsAre("A", "B"));
    EXPECT_EQ(lv.topLevelItemCount(), 0);
    lv.LoadListFile("records.txt");
    lv.LoadListFile("empty.txt");
    lv.LoadListFile("missing.txt");
    EXPECT_THAT(Captions(lv), ElementsAre("C", "D", "E"));
    EXPECT_EQ(lv.topLevelItemCount(), 2);
    EXPECT_EQ(lv.RowRecords().size(), 2u);
    EXPECT_EQ(dialogs.Messages.size(), 1) << "the archive layer reports the missing file";
    lv.ClearAll(false);
    EXPECT_EQ(lv.topLevelItemCount(), 0);
    EXPECT_EQ(lv.columnCount(), 3);
}

TEST_F(ListViewTest, BadColumnWidthEndsTheLoadAfterTheColumnsBeforeIt) {
    WriteList("bad.txt", "A[10]&&B[wide]&&C\r\n1&&2&&3\r\n");
    WriteList("good.txt", "X\r\nrow\r\n");
    TSkListView lv;
    lv.LoadListFile("good.txt");
    EXPECT_THROW(lv.LoadListFile("bad.txt"), EConvertError);
    EXPECT_THAT(Captions(lv), ElementsAre("A", "B"));
    EXPECT_EQ(lv.topLevelItemCount(), 0);
    EXPECT_TRUE(lv.RowRecords().empty());
    EXPECT_TRUE(lv.updatesEnabled());
}

TEST_F(ListViewTest, RowsAreZebraStriped) {
    WriteList("records.txt", "A[40]&&B\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    TSkListView lv;
    lv.resize(300, 200);
    lv.LoadListFile("records.txt");
    lv.show();
    const QImage image = lv.viewport()->grab().toImage();
    for (int row = 0; row < 5; ++row) {
        const QRect rect = lv.visualItemRect(lv.topLevelItem(row));
        const QColor expected = row % 2 ? QColor(0xEB, 0xEB, 0xEB) : QColor(Qt::white);
        EXPECT_EQ(image.pixelColor(rect.right() - 3, rect.center().y()), expected) << row;
        EXPECT_EQ(TSkListView::PaintRowBackground(row), expected) << row;
    }
}

TEST_F(ListViewTest, LastColumnFillsTheWidth) {
    const struct {
        int Width;
        int Last;
    } cases[] = {{400, 279}, {150, 28}, {221, 100}};
    for (const auto& c : cases) {
        TSkListView lv;
        lv.resize(c.Width, 100);
        lv.SetHeader("A[100]&&B[100]");
        lv.FitLastColumn();
        EXPECT_EQ(lv.columnWidth(0), 100) << c.Width;
        EXPECT_EQ(lv.columnWidth(1), c.Last) << c.Width;
    }
    TSkListView empty;
    empty.SetHeader("A[100]");
    empty.ClearAll(true);
    empty.FitLastColumn();
    EXPECT_EQ(empty.columnCount(), 0);
}

TEST_F(ListViewTest, EverySizeChangeAndTheEndOfADividerDragRefit) {
    TSkListView lv;
    lv.SetHeader("A[100]&&B[100]");
    lv.resize(400, 150);
    lv.show();
    EXPECT_EQ(lv.columnWidth(1), 279);
    lv.resize(300, 150);
    EXPECT_EQ(lv.columnWidth(1), 279 - (379 - 300) - 22);

    // Drag the divider after A from 100 to 150: B is fitted when the drag ends.
    QWidget* header = lv.header()->viewport();
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF at(x, lv.header()->height() / 2);
        QMouseEvent e(type, at, header->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(header, &e);
    };
    send(QEvent::MouseButtonPress, 99, Qt::LeftButton);
    send(QEvent::MouseMove, 124, Qt::LeftButton);
    send(QEvent::MouseMove, 149, Qt::LeftButton);
    ASSERT_EQ(lv.columnWidth(0), 150) << "the header took the drag";
    EXPECT_EQ(lv.columnWidth(1), 178) << "not while the divider moves";
    send(QEvent::MouseButtonRelease, 149, Qt::NoButton);
    EXPECT_EQ(lv.columnWidth(1), 178 - (328 - 300) - 22);
}

TEST_F(ListViewTest, AHostMakesItForAnObjectOfItsOwnWithTheCommonKeys) {
    WriteList("caption_record.txt", "Имя[100]&&Очки[60]\r\n");
    fx.WriteFile(
        "struct_record.txt",
        Win1251::Encode("[main]\ntype=form\nwidth=500\nheight=300\n"
                        "[lv_record]\ntype=records\nanchor=10 20 10 30\ncaption=ignored\n"));
    form->resize(500, 300);
    TSkStract engine(form.get(), "struct_record.txt");
    TSkListView* made = nullptr;
    engine.OnUnknownObject = [&](QWidget* parent, const QString& name, const QStringList&,
                                 const QString& type) {
        made = new TSkListView(parent);
        made->setObjectName(name);
        made->LoadListFile("caption_record.txt");
        engine.SetProperty(made, name, true, type);
    };
    engine.BuildForm();
    form->show();
    ASSERT_TRUE(made);
    const QWidget* page = engine.Page();
    EXPECT_EQ(made->geometry(), QRect(10, 20, page->width() - 20, page->height() - 50));
    EXPECT_EQ(made->columnWidth(0) + made->columnWidth(1), made->width() - 21);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

} // namespace
