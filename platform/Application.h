#pragma once
// The application object of every program: the backstop that catches what a
// handler let through, so no exception crosses Qt's event loop.

#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Program-wide font substitutions: the Windows fonts the data names.
void InstallFontSubstitutions();
