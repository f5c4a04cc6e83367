#pragma once
// Test doubles of the seams. Each installs itself when made and puts the
// previous one back when destroyed, so a test can say
//   TRecordingDialogs dialogs;  ... EXPECT_EQ(dialogs.Texts(), ...);

#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/System.h"

#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

#include <functional>
#include <optional>

// A scripted answer of the print dialog.
struct TPrintAnswer {
    bool Accept = false;
    bool Range = false;
    int FromPage = 0;
    int ToPage = 0;
    QString PdfFile; // when set, the printer becomes the PDF file printer writing there
    // Picked in the printer's properties; none leaves the printer's own.
    std::optional<QPageSize::PageSizeId> Paper;
    std::optional<QPageLayout::Orientation> Orientation;

    static TPrintAnswer Cancel() { return {}; }
    static TPrintAnswer AllPages(const QString& pdfFile = {}) {
        TPrintAnswer answer;
        answer.Accept = true;
        answer.PdfFile = pdfFile;
        return answer;
    }
    static TPrintAnswer PageRange(int from, int to, const QString& pdfFile = {}) {
        TPrintAnswer answer = AllPages(pdfFile);
        answer.Range = true;
        answer.FromPage = from;
        answer.ToPage = to;
        return answer;
    }
    // The same answer after picking that paper and orientation.
    TPrintAnswer WithPage(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation) const {
        TPrintAnswer answer = *this;
        answer.Paper = paper;
        answer.Orientation = orientation;
        return answer;
    }
};

// Records every message box and answers with scripted results.
class TRecordingDialogs : public TDialogs {
public:
    TRecordingDialogs();
    ~TRecordingDialogs() override;

    int MessageBox(const TMessageRequest& request) override;
    QString OpenFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    // Records the request and answers with the next of PrintAnswers; as
    // the real dialog does, it sets the printer's range, output and, from
    // its properties, paper and orientation.
    bool PrintDialog(TPrintRequest& request) override;

    // Never runs the loop: OnModal (when set) plays the user's part on the
    // shown window and gives the result; otherwise ModalAnswer.
    int RunModal(QWidget* window, const std::function<int()>& loop) override;

    QStringList Texts() const;

    QList<TMessageRequest> Messages;
    QList<int> Answers; // taken from the front; DefaultAnswer when empty
    int DefaultAnswer = mrOk;
    QStringList FileAnswers;            // taken from the front; empty (cancel) when none left
    QStringList FileRequests;           // captions of the file dialogs asked for
    QList<TPrintAnswer> PrintAnswers;   // taken from the front; cancel when none left
    QList<TPrintRequest> PrintRequests; // as asked, before the answer
    QList<QWidget*> ModalWindows;       // every window run modally, in order
    std::function<int(QWidget*)> OnModal;
    int ModalAnswer = mrCancel;

private:
    TDialogs* m_previous;
};

class TRecordingShell : public TShell {
public:
    struct TStart {
        QString Program;
        QStringList Arguments;
        QString WorkingFolder;
    };

    TRecordingShell();
    ~TRecordingShell() override;

    bool OpenDocument(const QString& file, const QString& parameters) override;
    bool StartDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override;
    // Records the run; WhileRunning (when set) plays what happens while the
    // program runs, then the run ends with StartResult.
    bool RunAndWait(const QString& program, const QStringList& arguments,
                    const QString& workingFolder) override;
    void Exit(int code) override;

    QStringList Opened; // "file|parameters"
    QList<TStart> Started;
    QList<TStart> Runs; // programs run and waited for
    QList<int> Exits;
    bool StartResult = true;
    std::function<void()> WhileRunning;

private:
    TShell* m_previous;
};

class TFakeSystem : public TSystem {
public:
    TFakeSystem();
    ~TFakeSystem() override;

    QString SpecialFolder(int csidl) override { return Folders.value(csidl); }
    int DriveType(const QString& path) override;
    QStringList Printers() override { return PrinterList; }
    QString DefaultPrinter() override { return Default; }
    void ApplyWallpaper(const QString& file) override { Wallpapers << file; }

    QHash<int, QString> Folders;
    QHash<QString, int> Drives; // path prefix -> drive type; dtFixed otherwise
    QStringList PrinterList;
    QString Default;
    QStringList Wallpapers;

private:
    TSystem* m_previous;
};
