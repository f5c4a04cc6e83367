#pragma once
// The application object of every program: the backstop that catches what a
// handler let through, so no exception crosses Qt's event loop.

#include <QApplication>

#include <memory>

class QThread;

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<QThread> m_fontScan;
};

// Program-wide font substitutions: the Windows fonts the data names.
void InstallFontSubstitutions();
