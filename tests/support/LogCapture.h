#pragma once
// Collects what the code under test writes to Qt's log while it lives, so a
// test can check that a cut or a refusal was said.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TLogCapture {
public:
    TLogCapture() : m_previous(qInstallMessageHandler(&Collect)) { Current() = this; }
    ~TLogCapture() {
        Current() = nullptr;
        qInstallMessageHandler(m_previous);
    }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // The lines that hold the text.
    QStringList With(const QString& text) const { return Lines.filter(text); }

    QStringList Lines;    // every line, in order
    QStringList Warnings; // the warnings among them

private:
    static TLogCapture*& Current() {
        static TLogCapture* current = nullptr;
        return current;
    }
    static void Collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (!Current()) return;
        Current()->Lines << message;
        if (type == QtWarningMsg) Current()->Warnings << message;
    }

    QtMessageHandler m_previous;
};
