#pragma once
// The application object of every program: Qt's own texts in Russian, Qt's
// cap on decoding one picture, and the backstop that catches what a handler
// let through, so no exception crosses Qt's event loop.

#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Program-wide font substitutions: the Windows fonts the data names.
void InstallFontSubstitutions();

// Qt's own dialogs (print, file, message box) speak the programs' Russian
// whatever the system locale. False, and nothing else changed, when Qt's
// Russian translations are not installed.
bool InstallQtTranslations();

// The application's title (a structure's "title"): the caption of the
// message boxes that give none. The executable's name until one is set.
// Not Qt's display name, which Qt would append to every window's title.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
