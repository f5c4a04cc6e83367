#pragma once
// The seam every message box and file dialog goes through. Production shows
// Qt's dialogs; tests install a recorder with scripted answers, so no test
// waits on a modal loop.

#include <QString>
#include <QStringList>

#include <functional>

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

class TDialogs {
public:
    virtual ~TDialogs() = default;
    // Returns the modal result of the button pressed.
    virtual int MessageBox(const TMessageRequest& request) = 0;
    // Empty when the user cancels.
    virtual QString OpenFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString SaveFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // Runs a window's modal loop: production calls loop(), which returns the
    // modal result when the window closes; a test double answers instead.
    virtual int RunModal(QWidget* window, const std::function<int()>& loop) = 0;

    static TDialogs& Current();
    // Installs a replacement (nullptr: back to the real dialogs); returns the previous one.
    static TDialogs* Install(TDialogs* dialogs);
};

// The plain message box: the text with an OK button.
void ShowMessage(const QString& text);
