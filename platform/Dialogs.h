#pragma once
// The seam every message box, file dialog and print dialog goes through.
// Production shows Qt's dialogs; tests install a recorder with scripted
// answers, so no test waits on a modal loop.

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

// Modal results. The numbers are fixed: structure files close windows with
// them ("close*6" answers yes, "close*7" no).
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

enum class TMsgKind { Plain, Information, Warning, Error, Confirmation };

enum TMsgButton : int { mbOK = 1, mbYes = 2, mbNo = 4, mbCancel = 8 };

struct TMessageRequest {
    TMsgKind Kind = TMsgKind::Plain;
    QString Caption;
    QString Text;
    int Buttons = mbOK; // TMsgButton flags
    QWidget* Parent = nullptr;
};

// What a print dialog offers, and after OK what the user chose.
struct TPrintRequest {
    // The dialog sets it up as chosen: the printer or a PDF file, the paper.
    QPrinter* Printer = nullptr;
    QWidget* Parent = nullptr;
    int MinPage = 1;
    int MaxPage = 9999;
    int FromPage = 1;
    int ToPage = 9999;
    // After OK: true for a page range (FromPage to ToPage), false for all
    // pages (FromPage and ToPage then hold whatever the fields showed).
    bool Range = false;
};

class TDialogs {
public:
    virtual ~TDialogs() = default;
    // Returns the modal result of the button pressed.
    virtual int MessageBox(const TMessageRequest& request) = 0;
    // Empty when the user cancels.
    virtual QString OpenFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // folder may end in a file name, which the dialog offers. Empty when the
    // user cancels. It does not ask about an existing file: replacing one is
    // the caller's question.
    virtual QString SaveFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // The page-range print dialog over request.Printer, with the printer's
    // properties (paper, orientation); false when cancelled.
    virtual bool PrintDialog(TPrintRequest& request) = 0;
    // Runs a window's modal loop: production calls loop(), which returns the
    // modal result when the window closes; a test double answers instead.
    virtual int RunModal(QWidget* window, const std::function<int()>& loop) = 0;

    static TDialogs& Current();
    // Installs a replacement (nullptr: back to the real dialogs); returns the previous one.
    static TDialogs* Install(TDialogs* dialogs);
};

// The plain message box: the text with an OK button.
void ShowMessage(const QString& text);
