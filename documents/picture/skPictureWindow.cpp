#include "documents/picture/skPictureWindow.h"

#include "documents/html/skHTML.h"
#include "documents/picture/uViewPic.h"
#include "documents/skDocuments.h"
#include "engine/skFrame.h"
#include "engine/skUtils.h"

#include <QPointer>

namespace {

// The window takes the skin of the program's main window: one structure
// file serves every program, each with a skin file of its own.
void TakeMainSkin(TSkForm& window) {
    const QWidget* main = MainForm();
    if (const auto* form = main ? qobject_cast<const TSkForm*>(main->window()) : nullptr) {
        window.SkinForm->SetThemeObject(form->SkinForm->ThemeObject());
        window.SkinForm->SetThemeLink(form->SkinForm->ThemeLink());
    }
}

// Frees the viewer when the call ends, unless something freed it already.
struct TViewerHolder {
    TViewerHolder() : Window(new TfrmViewPic()) {}
    ~TViewerHolder() { delete Window.data(); }
    TViewerHolder(const TViewerHolder&) = delete;
    TViewerHolder& operator=(const TViewerHolder&) = delete;

    QPointer<TfrmViewPic> Window;
};

} // namespace

void ShowPictureWindow(const QString& base, const QString& picture) {
    const TViewerHolder holder;
    const QPointer<TfrmViewPic>& window = holder.Window;
    // The structure's own skin, when it names one, wins over the main one.
    if (window->SkinForm->ThemeLink().isEmpty()) TakeMainSkin(*window);
    window->ShowPicture(base, picture);
    if (window) window->ShowModal();
}

void RegisterPictureWindow() {
    SetPictureWindowOpener(ShowPictureWindow);
}
