/*
 * Shows a print preview of an HTML viewer's document, laid out into printer pages by a
 * TMetaFilePrinter and drawn straight from that layout onto one or two white page areas on a grey
 * sheet inside the structure's scroll box. Create builds the window and its page areas, runs
 * Reformat under the print status window, and only then calls SetUpControls, which finds the
 * structure's controls and sets m_built so that later resizes lay pages out. Every command from
 * the engine goes through DoCommand's name table. Zoom, layout, paging and printing then call
 * FormResize, ShowPage and UpdateButtons to bring the panels, labels, combo boxes and buttons back
 * in line. m_closed, set by FormCloseQuery, stops commands and paging once the window is closing.
 */
#include "documents/print/PreviewForm.h"

#include "controls/skButton.h"
#include "controls/skComboBox.h"
#include "controls/skLabel.h"
#include "controls/skPanel.h"
#include "controls/skSpinEdit.h"
#include "documents/html/uHTMLEx.h"
#include "documents/print/Gopage.h"
#include "documents/print/MetaFilePrinter.h"
#include "documents/print/PreviewLayout.h"
#include "documents/print/PrintStatusForm.h"
#include "documents/print/skCodeForm.h"
#include "engine/skCommand.h"
#include "engine/skPopMenu.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

// The order must match the TButton enum: SetUpControls binds m_buttons[i] to the button that sends
// ButtonCommands[i], so moving an entry in only one of the two binds the wrong buttons.
const std::array<const char*, TfrmPreviewForm::ButtonCount> TfrmPreviewForm::ButtonCommands = {
    "first_page", "prev_page", "next_page", "last_page",      "goto_page",
    "two_page",   "one_page",  "fit_page",  "fit_width_page", "orient_page",
    "zoom_page",  "move_page", "num_page",  "print_zoom"};

// The zoom combo's current index is handed to TPreviewLayout::Zoom as it stands, so the first
// three items must stay at the positions of ziFitPage, ziFitWidth and ziManual.
const QStringList TfrmPreviewForm::ZoomItems = {QStringLiteral("Страница целиком"),
                                                QStringLiteral("По ширине страницы"),
                                                QStringLiteral("Вручную"),
                                                QStringLiteral("25%"),
                                                QStringLiteral("50%"),
                                                QStringLiteral("75%"),
                                                QStringLiteral("100%"),
                                                QStringLiteral("125%"),
                                                QStringLiteral("150%"),
                                                QStringLiteral("200%"),
                                                QStringLiteral("300%"),
                                                QStringLiteral("400%")};

namespace {

// Cursor numbers passed to EngineCursor; SetPageCursor puts the first on both page boxes in zoom
// mode and the second in move mode.
constexpr int ZoomCursor = 140;
constexpr int HandCursor = 143;

} // namespace

// A paint surface filling a page area; the first one also takes the mouse.
class TfrmPreviewForm::TPageBox : public QWidget {
public:
    // Only the first page area is built with mouse set to true, so clicks and drags on the second
    // page area reach nothing.
    TPageBox(TfrmPreviewForm* form, QWidget* parent, bool mouse)
        : QWidget(parent), m_form(form), m_mouse(mouse) {}

protected:
    void paintEvent(QPaintEvent*) override {
        Guarded([this] {
            QPainter painter(this);
            m_form->PagePaint(this, painter);
        });
    }
    // The painter's viewport is the box's size, so a new size must be painted again to scale the
    // paper to it.
    void resizeEvent(QResizeEvent*) override { update(); }
    void mousePressEvent(QMouseEvent* event) override {
        if (!m_mouse) return;
        Guarded([&] {
            // The point is in the box's own coordinates, which PageMouseDown passes to ScrollTo as
            // the zoom's anchor.
            m_form->PageMouseDown(event->button(), event->buttons(), event->position().toPoint());
        });
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_mouse) Guarded([&] { m_form->PageMouseMove(event->position().toPoint()); });
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (m_mouse) Guarded([&] { m_form->PageMouseUp(); });
    }

private:
    TfrmPreviewForm* m_form;
    bool m_mouse;
};

// When Reformat reports a cancel or a printer failure, the unique_ptr frees the half-built form,
// and its destructor runs FormCloseQuery. SetUpControls comes after the layout, so m_built stays
// false while the status window runs and resizes meanwhile do not lay pages out.
std::unique_ptr<TfrmPreviewForm> TfrmPreviewForm::Create(QWidget* owner, THtmlEx* viewer) {
    std::unique_ptr<TfrmPreviewForm> form(new TfrmPreviewForm(owner, viewer));
    if (form->Reformat()) return nullptr;
    form->SetUpControls();
    return form;
}

TfrmPreviewForm::TfrmPreviewForm(QWidget* owner, THtmlEx* viewer)
    : TSkForm(owner), m_viewer(viewer), m_printer(std::make_unique<TMetaFilePrinter>()) {
    setWindowTitle(PreviewText::Caption);
    // The starting place and size; KeepOnScreen moves the window back onto the screen once the
    // structure has been built.
    setGeometry(192, 103, 783, 540);
    // The window wears the skin of the one that opens it; the structure may
    // name its own.
    if (const auto* opener = owner ? qobject_cast<const TSkForm*>(owner->window()) : nullptr) {
        SkinForm->SetThemeObject(opener->SkinForm->ThemeObject());
        SkinForm->SetThemeLink(opener->SkinForm->ThemeLink());
        MessageFont = opener->MessageFont;
    }
    RegisterCursors();

    m_engine = std::make_unique<TSkStract>(this, PreviewText::StructFile);
    m_engine->BuildForm();
    m_engine->ActivateForm();
    KeepOnScreen();
    // Commands sent while building are not the window's.
    m_engine->OnAction = [this](RHelpAction& action) { DoCommand(action); };

    // This can be null. The sheet then goes on the client area and stays hidden, and FormResize
    // works with a room of zero.
    m_scrollBox = GetScrollBox(*m_engine, QStringLiteral("ScrollBox"));

    m_sheet = new QWidget(m_scrollBox ? m_scrollBox->widget() : ClientArea());
    m_sheet->setObjectName(QStringLiteral("Sheet"));
    m_sheet->setAutoFillBackground(true);
    QPalette sheetPalette = m_sheet->palette();
    sheetPalette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    m_sheet->setPalette(sheetPalette);
    // This size, and the panel rectangles below, hold only until the first FormResize sets them
    // from the layout's placement.
    m_sheet->setGeometry(0, 0, 553, 353);
    if (!m_scrollBox)
        m_sheet->hide();
    else
        m_sheet->show();

    const auto makePanel = [this](const char* name, QRect bounds) {
        auto* panel = new QWidget(m_sheet);
        panel->setObjectName(QLatin1String(name));
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, Qt::white);
        panel->setPalette(palette);
        panel->setGeometry(bounds);
        return panel;
    };
    m_panel1 = makePanel("PagePanel1", QRect(44, 32, 209, 265));
    // Only the first page box handles the mouse; the second only paints page m_page + 1.
    m_box1 = new TPageBox(this, m_panel1, true);
    m_panel2 = makePanel("PagePanel2", QRect(260, 32, 209, 265));
    m_box2 = new TPageBox(this, m_panel2, false);
    for (QWidget* box : {static_cast<QWidget*>(m_box1), static_cast<QWidget*>(m_box2)}) {
        // With alClient the box follows its panel's size, so FormResize's panel resizes also
        // resize and repaint the boxes.
        AlignLayout::SetAlign(box, alClient);
        box->show();
    }
    m_panel1->show();
    // The second panel stays hidden until two-page mode makes FormResize show it.
    m_panel2->hide();
}

void TfrmPreviewForm::SetUpControls() {
    // A button the structure lacks leaves a null entry; Down, SetDown and SetEnabled all treat
    // that entry as a button that is up and does nothing.
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i] = FindSpeedButtonByAction(*m_engine, QLatin1String(ButtonCommands[i]));

    {
        // Optional: no report when missing, and reports on afterwards.
        const TQuietLookup quiet(*m_engine, TQuietLookup::TAfter::On);
        m_menuDouble = m_engine->GetPopMenu(QStringLiteral("menu_double"));
        m_labelNumber = GetLabel(*m_engine, QStringLiteral("label_number"));
        m_labelZoom = GetLabel(*m_engine, QStringLiteral("label_zoom"));
        m_labelZoomPrint = GetLabel(*m_engine, QStringLiteral("label_zoom_print"));
    }
    if (m_labelNumber) m_pageTemplate = m_labelNumber->FullCaption();
    if (m_labelZoom) m_zoomTemplate = m_labelZoom->FullCaption();
    if (m_labelZoomPrint) m_printZoomTemplate = m_labelZoomPrint->FullCaption();

    // The two pairs one/two page and fit page/fit width share an index only when both of their
    // buttons exist, and so do zoom/move; the single toggles each get their own negative index.
    const auto group = [this](TButton which, int index) {
        if (m_buttons[which]) m_buttons[which]->SetGroupIndex(index);
    };
    group(btNumPage, -3);
    group(btPrintZoom, -2);
    if (m_buttons[btOnePage] && m_buttons[btTwoPage]) {
        group(btOnePage, 2);
        group(btTwoPage, 2);
        SetDown(btOnePage, true);
    }
    if (m_buttons[btFitPage] && m_buttons[btFitWidthPage]) {
        group(btFitPage, 3);
        group(btFitWidthPage, 3);
    }
    if (m_buttons[btZoomPage] && m_buttons[btMovePage]) {
        group(btZoomPage, 1);
        group(btMovePage, 1);
        SetDown(btZoomPage, true);
        SetPageCursor(ZoomCursor);
    }
    group(btOrientPage, -1);

    m_zoomCombo = FindComboByAction(*m_engine, QStringLiteral("zoom"));
    m_selectPage = FindComboByAction(*m_engine, QStringLiteral("select_page"));
    if (m_selectPage) {
        ComboSetReadOnly(m_selectPage, true);
        m_selectPage->setAttribute(Qt::WA_AlwaysShowToolTips);
    }
    if (m_zoomCombo) {
        // With signals blocked, filling the combo and choosing its first item send no "zoom"
        // command before m_built is set.
        const QSignalBlocker quiet(m_zoomCombo);
        ComboClearItems(m_zoomCombo);
        for (const QString& item : ZoomItems)
            ComboAddItem(m_zoomCombo, item, item);
        ComboSetReadOnly(m_zoomCombo, true);
        m_zoomCombo->setCurrentIndex(ziFitPage);
    }

    m_printZoom = false;
    Moving = true;
    // From here on resizeEvent lays the pages out through FormResize.
    m_built = true;
    FormCreate();
}

// FormCloseQuery unhooks the page-number header first. The sheet, with its panels and boxes, is
// deleted while its parent still exists, before the engine that owns the scroll box goes.
TfrmPreviewForm::~TfrmPreviewForm() {
    FormCloseQuery();
    // The sheet lives on the scroll box, which the engine frees.
    delete m_sheet.data();
    m_engine.reset();
}

TSkSpeedButton* TfrmPreviewForm::Button(TButton which) const {
    return m_buttons[which];
}
TSkComboBox* TfrmPreviewForm::ZoomCombo() const {
    return m_zoomCombo;
}
TSkComboBox* TfrmPreviewForm::SelectPageCombo() const {
    return m_selectPage;
}
TSkLabel* TfrmPreviewForm::LabelNumber() const {
    return m_labelNumber;
}
TSkLabel* TfrmPreviewForm::LabelZoom() const {
    return m_labelZoom;
}
TSkLabel* TfrmPreviewForm::LabelZoomPrint() const {
    return m_labelZoomPrint;
}
TSkScrollBox* TfrmPreviewForm::ScrollBox() const {
    return m_scrollBox;
}
QWidget* TfrmPreviewForm::PageBox(int i) const {
    // Any index other than 0 gives the second box.
    return i == 0 ? m_box1.data() : m_box2.data();
}

int TfrmPreviewForm::PageCount() const {
    return m_printer ? m_printer->PageCount() : 0;
}

double TfrmPreviewForm::PixelsPerInch() const {
    const int dpi = logicalDpiY();
    // A non-positive logical DPI falls back to 96, so the layout never divides the paper by zero
    // screen pixels.
    return dpi > 0 ? dpi : 96;
}

// --- commands ---------------------------------------------------------------------------

void TfrmPreviewForm::DoCommand(RHelpAction& action) {
    // After FormCloseQuery no command reaches the pages, even from controls that are still alive.
    if (m_closed) return;
    const TSkCommand commands(action.Command);
    if (commands.Count < 1) return;
    using TRun = void (*)(TfrmPreviewForm&, const RHelpAction&);
    // Built once and shared by every preview window; each entry gets the form as an argument, so
    // it captures nothing.
    static const QHash<QString, TRun> table = {
        {"select_page",
         [](TfrmPreviewForm& f, const RHelpAction&) {
             if (!f.m_selectPage) return;
             const int index = f.m_selectPage->currentIndex();
             // -1 means the combo is empty. Choosing the page already shown returns without a
             // redraw.
             if (index < 0 || index == f.m_page) return;
             f.ShowPage(index);
             f.UpdateButtons();
         }},
        {"zoom", [](TfrmPreviewForm& f, const RHelpAction&) { f.ZoomChanged(); }},
        {"print", [](TfrmPreviewForm& f, const RHelpAction& a) { f.PrintClick(a); }},
        {"orient_page", [](TfrmPreviewForm& f, const RHelpAction&) { f.ToggleOrientation(); }},
        {"first_page",
         [](TfrmPreviewForm& f, const RHelpAction&) {
             f.ShowPage(0);
             f.UpdateButtons();
         }},
        {"prev_page",
         [](TfrmPreviewForm& f, const RHelpAction&) {
             // ShowPage clamps its argument: on page 0 this asks for -1 and stays on 0.
             f.ShowPage(f.m_page - 1);
             f.UpdateButtons();
         }},
        {"next_page",
         [](TfrmPreviewForm& f, const RHelpAction&) {
             f.ShowPage(f.m_page + 1);
             f.UpdateButtons();
         }},
        {"last_page",
         [](TfrmPreviewForm& f, const RHelpAction&) {
             // With no pages this asks for -1, which clamps to page 0.
             f.ShowPage(f.PageCount() - 1);
             f.UpdateButtons();
         }},
        {"goto_page", [](TfrmPreviewForm& f, const RHelpAction&) { f.GoToPageDialog(); }},
        {"zoom_page",
         [](TfrmPreviewForm& f, const RHelpAction&) {
             f.SetPageCursor(ZoomCursor);
             f.SetDown(btZoomPage, true);
             f.SetDown(btMovePage, false);
             f.SetDown(btPrintZoom, false);
             // Without the button the mode would stay on unseen.
             f.m_printZoom = f.Down(btPrintZoom);
         }},
        {"move_page",
         [](TfrmPreviewForm& f, const RHelpAction&) {
             f.SetPageCursor(HandCursor);
             f.SetDown(btZoomPage, false);
             f.SetDown(btMovePage, true);
             f.SetDown(btPrintZoom, false);
             f.m_printZoom = f.Down(btPrintZoom);
         }},
        {"one_page", [](TfrmPreviewForm& f, const RHelpAction&) { f.ShowPages(btOnePage); }},
        {"two_page", [](TfrmPreviewForm& f, const RHelpAction&) { f.ShowPages(btTwoPage); }},
        {"fit_page",
         [](TfrmPreviewForm& f, const RHelpAction&) { f.FitPages(btFitPage, ziFitPage); }},
        {"fit_width_page",
         [](TfrmPreviewForm& f, const RHelpAction&) { f.FitPages(btFitWidthPage, ziFitWidth); }},
        {"print_zoom",
         [](TfrmPreviewForm& f, const RHelpAction&) {
             // The print zoom works through its button's state: no button, no mode.
             if (!f.m_buttons[btPrintZoom]) return;
             f.m_printZoom = !f.m_printZoom;
             f.SetDown(btPrintZoom, f.m_printZoom);
             f.SetDown(btZoomPage, true);
             f.SetPageCursor(ZoomCursor);
         }},
        {"num_page", [](TfrmPreviewForm& f, const RHelpAction&) { f.TogglePageNumbers(); }},
        {"print_event",
         [](TfrmPreviewForm& f, const RHelpAction& a) { f.PrintSide(TPageSet::Even, a.Origin); }},
        {"print_no_event",
         [](TfrmPreviewForm& f, const RHelpAction& a) { f.PrintSide(TPageSet::Odd, a.Origin); }},
        {"print_select",
         [](TfrmPreviewForm& f, const RHelpAction&) { f.PrintRange(TPageSet::All); }},
    };
    // Only the first command's name is looked up; a name that is not in the table is ignored.
    const auto run = table.constFind(commands.Commands.first().Name);
    if (run != table.cend()) (*run)(*this, action);
}

bool TfrmPreviewForm::Down(TButton which) const {
    return m_buttons[which] && m_buttons[which]->Down();
}

void TfrmPreviewForm::SetDown(TButton which, bool down) {
    if (m_buttons[which]) m_buttons[which]->SetDown(down);
}

void TfrmPreviewForm::SetEnabled(TButton which, bool on) {
    if (m_buttons[which]) m_buttons[which]->setEnabled(on);
}

// The "zoom" command is not sent again for this change; every caller runs ZoomChanged or
// FormResize afterwards.
void TfrmPreviewForm::SetZoomIndex(int index) {
    if (!m_zoomCombo) return;
    // The caller runs the layout itself.
    const QSignalBlocker quiet(m_zoomCombo);
    m_zoomCombo->setCurrentIndex(index);
}

void TfrmPreviewForm::SetPageCursor(int cursor) {
    for (QWidget* box : {static_cast<QWidget*>(m_box1), static_cast<QWidget*>(m_box2)})
        if (box) box->setCursor(EngineCursor(cursor));
}

// --- layout -------------------------------------------------------------------------------

void TfrmPreviewForm::ZoomChanged() {
    // Twice: the first layout may bring scroll bars that change the room.
    FormResize();
    FormResize();
}

void TfrmPreviewForm::FormResize() {
    // Before SetUpControls, after closing, or once the first panel is gone, a resize changes
    // nothing.
    if (!m_built || m_closed || !m_panel1) return;
    if (m_buttons[btTwoPage] && m_buttons[btOnePage]) {
        // One of the layout pair is always left down, so a structure that starts both up shows one
        // page.
        if (!Down(btTwoPage) && !Down(btOnePage)) SetDown(btOnePage, true);
        // In one-page mode the fit buttons follow the combo: index ziFitPage presses Fit Page,
        // ziFitWidth presses Fit Width, and any other item releases both.
        if (m_zoomCombo && m_buttons[btFitWidthPage] && m_buttons[btFitPage] && !Down(btTwoPage)) {
            const int index = m_zoomCombo->currentIndex();
            if (index == ziFitPage)
                SetDown(btFitPage, true);
            else if (index == ziFitWidth)
                SetDown(btFitWidthPage, true);
            else {
                SetDown(btFitPage, false);
                SetDown(btFitWidthPage, false);
            }
        }
    }

    // The layout turns paper size and printer resolution into screen pixels at this window's DPI.
    const TPreviewLayout layout(m_printer->PaperSize(), m_printer->ResolutionX(),
                                m_printer->ResolutionY(), PixelsPerInch());
    QSize room(0, 0);
    if (m_scrollBox) room = m_scrollBox->viewport()->size();

    // Without a zoom combo the page fits the scroll box; without either the
    // factor stays.
    int index = m_scrollBox ? ziFitPage : ziManual;
    if (m_zoomCombo) {
        if (m_zoomCombo->currentIndex() < 0) SetZoomIndex(ziFitPage);
        index = m_zoomCombo->currentIndex();
        // A fitting zoom always shows one page, so the two-page test below reads false.
        if ((index == ziFitPage || index == ziFitWidth) && m_buttons[btOnePage] &&
            m_buttons[btTwoPage]) {
            SetDown(btOnePage, true);
            SetDown(btTwoPage, false);
        }
    }
    // The index picks how the factor is found; m_zoomFactor goes in so that the manual item can
    // keep the factor already in use.
    const double factor = layout.Zoom(index, room, m_zoomFactor);

    const bool two = Down(btTwoPage);
    const TPreviewLayout::TPlacement place = layout.Place(factor, room, two);
    m_panel1->resize(place.Page);
    // Without a two-page button the second panel keeps the hidden state the constructor gave it.
    if (m_buttons[btTwoPage]) {
        m_panel2->setVisible(two);
        if (two) m_panel2->resize(place.Page);
    }
    m_sheet->resize(place.Sheet);
    // The scroll range follows the sheet now, not when the events next run:
    // the mouse zoom scrolls right after this.
    if (m_scrollBox)
        QCoreApplication::sendPostedEvents(m_scrollBox->viewport(), QEvent::LayoutRequest);
    m_panel1->move(place.First);
    m_panel2->move(place.Second);

    // Stored after the layout, so the next MouseZoom or manual layout starts from the factor now
    // shown.
    m_zoomFactor = factor;
    if (m_labelZoom)
        m_labelZoom->SetText(Format(m_zoomTemplate, {factor * 100}) + QLatin1Char('%'));
}

void TfrmPreviewForm::ShowPage(int n) {
    if (m_closed) return;
    const int count = PageCount();
    // The page shown is always one of the pages laid out (0 when there is none).
    m_page = std::clamp(n, 0, std::max(0, count - 1));
    if (m_labelNumber)
        m_labelNumber->SetText(Format(m_pageTemplate, {count > 0 ? m_page + 1 : 0, count}));
    if (m_selectPage) {
        const QSignalBlocker quiet(m_selectPage);
        // Filled again only when the count changed: a step through thousands
        // of pages would fill it anew each time.
        if (m_selectPage->count() != count) {
            ComboClearItems(m_selectPage);
            for (int i = 1; i <= count; ++i)
                ComboAddItem(m_selectPage, QString::number(i), QString::number(i));
        }
        // -1 leaves an empty combo with nothing selected.
        m_selectPage->setCurrentIndex(count > 0 ? m_page : -1);
    }
    if (m_box1) m_box1->update();
    // The second box always repaints too, because it shows m_page + 1 in two-page mode.
    if (m_box2) m_box2->update();
}

void TfrmPreviewForm::UpdateButtons() {
    const int count = PageCount();
    // With 3 pages on index 2, Next is disabled and Prev is enabled.
    const bool next = m_page + 1 < count;
    const bool prev = m_page > 0;
    SetEnabled(btNextPage, next);
    SetEnabled(btPrevPage, prev);
    // First and Last follow Prev and Next only when those buttons exist; otherwise their state is
    // left as it was.
    if (m_buttons[btPrevPage]) SetEnabled(btFirstPage, prev);
    if (m_buttons[btNextPage]) SetEnabled(btLastPage, next);
    // A single page has nowhere to go to.
    SetEnabled(btGotoPage, count > 1);
}

void TfrmPreviewForm::GoToPageDialog() {
    const int count = PageCount();
    if (count < 1) return;
    TGoPageForm dialog(this);
    ApplyFont(dialog.lbIMessage, dialog.Legible(MessageFont));
    dialog.PageNum->SetMaxValue(count);
    dialog.PageNum->setValue(m_page + 1);
    // The modal loop can destroy this window, and the QPointer shows whether it still exists
    // before anything is touched.
    QPointer<TfrmPreviewForm> self(this);
    if (dialog.ShowModal() != mrOk || !self) return;
    // The dialog counts from 1 and m_page from 0; ShowPage clamps the result.
    ShowPage(dialog.PageNum->value() - 1);
    UpdateButtons();
}

void TfrmPreviewForm::FormCreate() {
    // Opens on the first page.
    ShowPage(0);
    UpdateButtons();
    ShowPrintZoom();
}

void TfrmPreviewForm::ShowPages(TButton layout) {
    if (m_zoomCombo) {
        // With the manual item, ZoomChanged keeps the present factor, laid out here in the old
        // page layout. The FormResize at the end lays it out again in the layout chosen below.
        SetZoomIndex(ziManual);
        ZoomChanged();
    }
    SetDown(btFitPage, false);
    SetDown(btFitWidthPage, false);
    SetDown(layout == btOnePage ? btTwoPage : btOnePage, false);
    SetDown(layout, true);
    FormResize();
}

void TfrmPreviewForm::FitPages(TButton fit, int zoomIndex) {
    SetDown(btFitPage, fit == btFitPage);
    SetDown(btFitWidthPage, fit == btFitWidthPage);
    // Fitting always shows one page. Without a zoom combo only the buttons change and no layout
    // runs.
    SetDown(btTwoPage, false);
    if (m_zoomCombo) {
        SetZoomIndex(zoomIndex);
        ZoomChanged();
    }
}

void TfrmPreviewForm::KeepOnScreen() {
    // The form's place suits its own size; a structure that makes the window
    // larger must not push it past the edge of a small screen.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect bounds = geometry();
    bounds.setSize(bounds.size().boundedTo(area.size()));
    // QRect::right() is left + width - 1, hence the + 1. On an 800x600 work area at the origin, a
    // 783x540 window at (192, 103) is moved to (17, 60).
    bounds.moveLeft(std::clamp(bounds.left(), area.left(), area.right() + 1 - bounds.width()));
    bounds.moveTop(std::clamp(bounds.top(), area.top(), area.bottom() + 1 - bounds.height()));
    setGeometry(bounds);
}

void TfrmPreviewForm::FormShow() {
    // Each time the window is shown it goes back to page 0 and lays out at the combo's zoom.
    FormCreate();
    ZoomChanged();
    // Repaints every button the structure provided, skipping the missing ones.
    for (const auto& button : m_buttons)
        if (button) button->update();
}

void TfrmPreviewForm::ShowPrintZoom() {
    if (m_labelZoomPrint)
        m_labelZoomPrint->SetText(Format(m_printZoomTemplate, {100 / m_printer->PrintScale()}) +
                                  QLatin1Char('%'));
}

void TfrmPreviewForm::resizeEvent(QResizeEvent* event) {
    TSkForm::resizeEvent(event);
    Guarded([this] { FormResize(); });
}

void TfrmPreviewForm::showEvent(QShowEvent* event) {
    TSkForm::showEvent(event);
    Guarded([this] { FormShow(); });
}

void TfrmPreviewForm::closeEvent(QCloseEvent* event) {
    Guarded([this] { FormCloseQuery(); });
    TSkForm::closeEvent(event);
}

void TfrmPreviewForm::FormCloseQuery() {
    if (m_closed) return;
    // Every later call returns at once.
    m_closed = true;
    // The header and the orientation are this window's own printer's, and
    // go with it; the pages and controls go with the window, after the
    // command that closed it has returned.
    if (m_printer) m_printer->OnPrintHeader = nullptr;
    // A drag that was under way stops, so further moves no longer scroll.
    m_dragging = false;
}

// --- drawing and the mouse ------------------------------------------------------------------

void TfrmPreviewForm::PagePaint(TPageBox* box, QPainter& painter) {
    if (!m_printer) return;
    int page = m_page;
    if (box == m_box2) {
        // The second box draws only in two-page mode, and nothing when m_page is the last page;
        // the white panel then shows blank.
        if (!Down(btTwoPage)) return;
        page = m_page + 1;
    }
    if (page < 0 || page >= PageCount()) return;
    const QSize paper = m_printer->PaperSize();
    if (paper.isEmpty()) return;
    const QPoint offset = m_printer->PrintableOffset();
    // The whole paper fills the box; the page, drawn from the corner of the
    // printable area, lands at its place on it. Drawn as it is shown, never
    // kept: a document of thousands of pages holds only its layout.
    painter.setWindow(-offset.x(), -offset.y(), paper.width(), paper.height());
    painter.setViewport(0, 0, box->width(), box->height());
    m_printer->DrawPage(painter, page);
}

void TfrmPreviewForm::PageMouseDown(Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    if (m_closed) return;
    if (Down(btPrintZoom)) {
        const double before = m_printer->PrintScale();
        // The mouse button decides the new print scale. When it differs, the document is laid out
        // again at that scale and the label and page combo follow the new page count.
        const double scale = TPreviewLayout::PrintScale(before, button);
        if (scale != before) {
            m_printer->SetPrintScale(scale);
            Reformat();
            // Painted at once rather than queued, so the new layout shows while the rest of this
            // handler runs.
            if (m_box1) m_box1->repaint();
            UpdateButtons();
            ShowPage(m_page);
        }
        ShowPrintZoom();
    }
    // The mouse zoom shows its factor through "Вручную": no combo, no zoom.
    if (Down(btZoomPage) && m_buttons[btPrintZoom] && !Down(btPrintZoom) && m_zoomCombo &&
        m_scrollBox) {
        // The panel's size before and after the zoom goes to ScrollTo with the click point to find
        // the new scroll position.
        const QSize before = m_panel1->size();
        m_zoomFactor = TPreviewLayout::MouseZoom(m_zoomFactor, held.testFlag(Qt::LeftButton),
                                                 held.testFlag(Qt::RightButton));
        SetZoomIndex(ziManual);
        // With the manual item, FormResize lays out with the m_zoomFactor just set, and it brings
        // the scroll range up to date before the values below are set.
        FormResize();
        const QPoint scroll =
            TPreviewLayout::ScrollTo(at, before, m_panel1->size(), m_scrollBox->size());
        m_scrollBox->horizontalScrollBar()->setValue(scroll.x());
        m_scrollBox->verticalScrollBar()->setValue(scroll.y());
    }
    if (Down(btMovePage) && m_buttons[btPrintZoom] && !Down(btPrintZoom) && m_scrollBox) {
        m_dragStart = at;
        m_dragging = true;
    }
}

void TfrmPreviewForm::PageMouseMove(QPoint at) {
    if (!m_dragging || !m_scrollBox) return;
    // The box moves with the scroll, so the start point stays where it is.
    QScrollBar* h = m_scrollBox->horizontalScrollBar();
    QScrollBar* v = m_scrollBox->verticalScrollBar();
    // A drag from (100, 100) to (90, 100) raises the horizontal value by 10, so the page moves
    // left with the mouse.
    h->setValue(h->value() + m_dragStart.x() - at.x());
    v->setValue(v->value() + m_dragStart.y() - at.y());
}

void TfrmPreviewForm::PageMouseUp() {
    m_dragging = false;
}

// --- formatting and printing ------------------------------------------------------------------

bool TfrmPreviewForm::RunWork(TPrnStatusForm& status, const std::function<void()>& work) {
    bool aborted = true;
    try {
        aborted = status.Run([&](const TPrnStatusForm::TPageEvent& pageEvent) {
            // The status window's page callback is on the printer only during this work, and it is
            // removed on both the normal and the exception path.
            m_printer->OnPageEvent = pageEvent;
            work();
        });
    } catch (const Exception& e) {
        // The printer's refusal is the user's to see, not a silent end.
        m_printer->OnPageEvent = nullptr;
        ShowMessage(e.Message());
        return true;
    }
    m_printer->OnPageEvent = nullptr;
    return aborted;
}

bool TfrmPreviewForm::Reformat() {
    TPrnStatusForm status(this);
    ApplyFont(status.StatusLabel, status.Legible(MessageFont));
    QTextDocument empty;
    // If the viewer has gone, the layout runs on an empty document.
    const bool aborted =
        RunWork(status, [&] { m_printer->Format(m_viewer ? *m_viewer->document() : empty); });
    // A cancelled layout keeps fewer pages: the page shown stays among them.
    m_page = std::clamp(m_page, 0, std::max(0, PageCount() - 1));
    return aborted;
}

void TfrmPreviewForm::PrintPages(int from, int to, bool odd, bool even) {
    TPrnStatusForm status(this);
    if (!odd && !even) ApplyFont(status.StatusLabel, status.Legible(MessageFont));
    // When both flags are set, Odd wins. RunWork's result is not used here, and a printer error
    // has already been shown inside it.
    const TPageSet pages = odd ? TPageSet::Odd : even ? TPageSet::Even : TPageSet::All;
    QTextDocument empty;
    RunWork(status, [&] {
        m_printer->Print(m_viewer ? *m_viewer->document() : empty, m_printer->Printer(), from, to,
                         pages);
    });
}

void TfrmPreviewForm::PrintClick(const RHelpAction& action) {
    if (PopupPrint) {
        // The menu opens under the control that sent the command, at the action's X and at its Y
        // plus its height.
        if (m_menuDouble) m_menuDouble->popup(QPoint(action.X, action.Y + action.Height));
        return;
    }
    PrintRange(TPageSet::All);
}

void TfrmPreviewForm::PrintRange(TPageSet pages) {
    TPrintRequest request;
    request.Printer = &m_printer->Printer();
    request.Parent = this;
    // The dialog starts on pages 1 to PageCount, with page numbers up to 9999 allowed.
    request.MaxPage = 9999;
    request.FromPage = 1;
    request.ToPage = PageCount();
    // The page layout and resolution are taken before the dialog, so any change made in it can be
    // seen afterwards.
    const QPageLayout before = m_printer->Printer().pageLayout();
    const int resolution = m_printer->ResolutionY();
    QPointer<TfrmPreviewForm> self(this);
    const bool accepted = TDialogs::Current().PrintDialog(request);
    if (!self) return;
    if (accepted) {
        const bool odd = pages == TPageSet::Odd, even = pages == TPageSet::Even;
        // All pages are all pages, whatever the from field held.
        if (request.Range)
            PrintPages(request.FromPage, request.ToPage, odd, even);
        else
            PrintPages(1, odd || even ? PageCount() : 9999, odd, even);
    }
    // Another paper or orientation picked in the dialog: the pages shown
    // are those of the printer's page now. So with another resolution: the
    // pages are drawn as shown, from a layout made for the printer's.
    const QPageLayout after = m_printer->Printer().pageLayout();
    // An unchanged paper, orientation and resolution keep the pages already laid out.
    if (after.pageSize().isEquivalentTo(before.pageSize()) &&
        after.orientation() == before.orientation() && m_printer->ResolutionY() == resolution)
        return;
    SyncOrientation();
    Relayout();
}

void TfrmPreviewForm::PrintSide(TPageSet pages, TActionOrigin origin) {
    // A document prints only where the user says in the dialog.
    if (origin == aoDocument) {
        PrintRange(pages);
        return;
    }
    // One job of those pages: a job per page would overwrite a PDF file
    // with each page.
    PrintPages(1, PageCount(), pages == TPageSet::Odd, pages == TPageSet::Even);
}

void TfrmPreviewForm::TogglePageNumbers() {
    // Only the printer's header callback changes, so the pages keep their layout and just repaint.
    m_pageNumbers = !m_pageNumbers;
    SetDown(btNumPage, m_pageNumbers);
    if (m_pageNumbers)
        m_printer->OnPrintHeader = DrawPageNumber;
    else
        m_printer->OnPrintHeader = nullptr;
    // The header is drawn with the page: the layout stays.
    if (m_box1) m_box1->update();
    if (m_box2) m_box2->update();
}

void TfrmPreviewForm::ToggleOrientation() {
    if (!m_buttons[btOrientPage]) return;
    // The new orientation is the opposite of the button's stored state. SyncOrientation then reads
    // the printer's actual orientation back, so the button shows what the printer took.
    m_printer->SetOrientation(m_orientTag == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    SyncOrientation();
    Relayout();
}

void TfrmPreviewForm::SyncOrientation() {
    const bool landscape = m_printer->Orientation() == QPageLayout::Landscape;
    m_orientTag = landscape ? 1 : 0;
    SetDown(btOrientPage, landscape);
}

void TfrmPreviewForm::Relayout() {
    // A cancelled or failed layout keeps the pages it reached, but the panels, labels and buttons
    // are not brought up to date.
    if (Reformat()) return;
    FormResize();
    ShowPage(m_page);
    UpdateButtons();
}
