#pragma once
// The print preview of an HTML document. Its buttons, combo boxes, labels,
// pop-up menu and scroll box come from "struct_print.txt"; the grey sheet
// and the white page areas are made here, on the scroll box. The document
// is laid out into printer pages (through the print status window, which
// can cancel), and one page or two are shown at a zoom from the combo box,
// the fitting buttons or the mouse. Printing, page numbers and the paper's
// orientation are commands of the same window.
//
// Every control is optional: a command whose control the structure lacks
// does only what it can without it.

#include "documents/print/PreviewLayout.h"
#include "engine/skForm.h"

#include <QPointer>

#include <array>
#include <memory>

class QPainter;
class THtmlEx;
class TMetaFilePrinter;
enum class TPageSet;
class TPrnStatusForm;
class TSkComboBox;
class TSkLabel;
class TSkPopMenu;
class TSkScrollBox;
class TSkSpeedButton;
class TSkStract;

namespace PreviewText {
inline const QString Caption = QStringLiteral("Предварительный просмотр");
inline const QString StructFile = QStringLiteral("struct_print.txt");
} // namespace PreviewText

class TfrmPreviewForm : public TSkForm {
    Q_OBJECT

public:
    // The speed buttons, found by the command they send.
    enum TButton {
        btFirstPage,
        btPrevPage,
        btNextPage,
        btLastPage,
        btGotoPage,
        btTwoPage,
        btOnePage,
        btFitPage,
        btFitWidthPage,
        btOrientPage,
        btZoomPage,
        btMovePage,
        btNumPage,
        btPrintZoom,
        ButtonCount
    };
    static const std::array<const char*, ButtonCount> ButtonCommands;

    // The zoom combo's items; the first three fit the page, fit the width
    // and keep the last factor.
    static const QStringList ZoomItems;
    enum {
        ziFitPage = TPreviewLayout::ziFitPage,
        ziFitWidth = TPreviewLayout::ziFitWidth,
        ziManual = TPreviewLayout::ziManual
    };
    static constexpr double MaxZoom = TPreviewLayout::MaxZoom;
    static constexpr double MinZoom = TPreviewLayout::MinZoom;
    static constexpr double MinFitZoom = TPreviewLayout::MinFitZoom;

    // Builds the window and lays the viewer's document out; nothing comes
    // back when the user cancelled the layout or the printer failed (the
    // message was shown). The viewer is not owned.
    static std::unique_ptr<TfrmPreviewForm> Create(QWidget* owner, THtmlEx* viewer);
    ~TfrmPreviewForm() override;

    // "print" opens the pop-up menu "menu_double" instead of the print dialog.
    bool PopupPrint = false;

    // The engine's host callback: the commands of the window's controls.
    void DoCommand(RHelpAction& action);

    void ZoomChanged();
    void FormResize();
    void ShowPage(int n);
    void UpdateButtons();
    void GoToPageDialog();
    // Lays the document out again; true when cancelled or failed. The pages
    // laid out until then stay.
    bool Reformat();

    void PrintClick(const RHelpAction& action);
    // Asks the print dialog, then prints the range or all pages picked;
    // of those only the odd or even ones when pages says so.
    void PrintRange(TPageSet pages);
    // The odd or even pages: from the structure without a dialog, on the
    // printer the preview holds; from a document through the print dialog.
    void PrintSide(TPageSet pages, TActionOrigin origin);
    void TogglePageNumbers();
    void ToggleOrientation();

    // The mouse on the first page area, in its coordinates.
    void PageMouseDown(Qt::MouseButton button, Qt::MouseButtons held, QPoint at);
    void PageMouseMove(QPoint at);
    void PageMouseUp();

    // The window goes: the page-number header comes off and no command
    // reaches the pages any more. Safe to call more than once.
    void FormCloseQuery();
    // Moves (and if need be shrinks) the window onto its screen's work area.
    void KeepOnScreen();

    // --- state --------------------------------------------------------------------
    int Page() const { return m_page; }
    int PageCount() const;
    double ZoomFactor() const { return m_zoomFactor; }
    bool PrintZoomMode() const { return m_printZoom; }
    bool PageNumbers() const { return m_pageNumbers; }
    TMetaFilePrinter* Printer() const { return m_printer.get(); }
    TSkStract* Engine() const { return m_engine.get(); }
    TSkSpeedButton* Button(TButton which) const;
    TSkComboBox* ZoomCombo() const;
    TSkComboBox* SelectPageCombo() const;
    TSkLabel* LabelNumber() const;
    TSkLabel* LabelZoom() const;
    TSkLabel* LabelZoomPrint() const;
    TSkScrollBox* ScrollBox() const;
    QWidget* Sheet() const { return m_sheet; }
    QWidget* PagePanel(int i) const { return i == 0 ? m_panel1 : m_panel2; }
    QWidget* PageBox(int i) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class TPageBox;

    // The window, its structure and its page areas; Create lays the
    // document out between this and SetUpControls.
    TfrmPreviewForm(QWidget* owner, THtmlEx* viewer);
    // The structure's buttons, labels and combo boxes found and set up; from
    // then on resizes lay the pages out.
    void SetUpControls();
    void FormCreate();
    void FormShow();
    void PagePaint(TPageBox* box, QPainter& painter);
    void ShowPrintZoom();
    bool Down(TButton which) const;
    void SetDown(TButton which, bool down);
    // "one_page" and "two_page": that layout at the present factor.
    void ShowPages(TButton layout);
    // "fit_page" and "fit_width_page": the fit button down and its zoom item.
    void FitPages(TButton fit, int zoomIndex);
    void SetEnabled(TButton which, bool on);
    void SetZoomIndex(int index);
    void SetPageCursor(int cursor);
    // The status window's run of one piece of printer work; a printer
    // error is shown and counts as cancelled.
    bool RunWork(TPrnStatusForm& status, const std::function<void()>& work);
    void PrintPages(int from, int to, bool odd, bool even);
    // The orientation button shows the printer's orientation.
    void SyncOrientation();
    // The pages laid out again for the printer's page, and shown.
    void Relayout();
    double PixelsPerInch() const;

    QPointer<THtmlEx> m_viewer;
    std::unique_ptr<TMetaFilePrinter> m_printer;
    std::unique_ptr<TSkStract> m_engine;
    QPointer<TSkScrollBox> m_scrollBox;
    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_panel1;
    QPointer<QWidget> m_panel2;
    QPointer<TPageBox> m_box1;
    QPointer<TPageBox> m_box2;
    std::array<QPointer<TSkSpeedButton>, ButtonCount> m_buttons;
    QPointer<TSkComboBox> m_zoomCombo;
    QPointer<TSkComboBox> m_selectPage;
    QPointer<TSkLabel> m_labelNumber;
    QPointer<TSkLabel> m_labelZoom;
    QPointer<TSkLabel> m_labelZoomPrint;
    QPointer<TSkPopMenu> m_menuDouble;
    QString m_pageTemplate;
    QString m_zoomTemplate;
    QString m_printZoomTemplate;

    int m_page = 0;
    double m_zoomFactor = 1.0;
    bool m_printZoom = false;
    bool m_pageNumbers = false;
    int m_orientTag = 0; // the orientation button's state: 1 landscape, 0 portrait
    bool m_dragging = false;
    QPoint m_dragStart;
    bool m_built = false;  // construction is over: resizes lay out
    bool m_closed = false; // FormCloseQuery ran
};
