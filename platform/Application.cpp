#include "platform/Application.h"

#include "platform/Exceptions.h"

#include <QFont>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallFontSubstitutions();
    // A skin object set again re-polishes the control; without this, the
    // re-polish throws away the colours the control set itself (a font key's
    // colour) since the sheet was first applied.
    setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    Guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

void InstallFontSubstitutions() {
    for (const char* name : {"Tahoma", "Arial", "MS Sans Serif"})
        QFont::insertSubstitution(QString::fromLatin1(name), QStringLiteral("DejaVu Sans"));
}
