#pragma once
// The errors the run-time raises, and the guard that keeps them out of Qt.
// Every entry point from Qt (slot, event handler, timer) runs inside
// Guarded(): the exception goes to the program's handler, which by default
// only logs it, and never unwinds through a Qt frame.

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : m_message(std::move(message)), m_what(m_message.toUtf8()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A text that is not the number, colour or time it should be.
class EConvertError : public Exception {
    using Exception::Exception;
};
// A file that is missing or cannot be read.
class EInOutError : public Exception {
    using Exception::Exception;
};
class EStreamError : public Exception {
    using Exception::Exception;
};
class EReadError : public EStreamError {
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
    using EStreamError::EStreamError;
};
// Picture bytes that no decoder accepts.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
// An index outside a list.
class EListError : public Exception {
    using Exception::Exception;
};
// A printer was needed and there is none.
class EPrinter : public Exception {
    using Exception::Exception;
};

using TExceptionHandler = std::function<void(const std::exception&)>;

// The program-wide handler; the default ignores the exception (it is only
// logged). Returns the previous handler.
TExceptionHandler SetExceptionHandler(TExceptionHandler handler);
void HandleException(const std::exception& e) noexcept;

// Turns painting of a widget back on when asked, unless the widget is gone
// by then. Out of line, so that this header needs no widget headers.
class TPaintRestore {
public:
    explicit TPaintRestore(QWidget* widget);
    void Restore() const;

private:
    QPointer<QObject> m_widget;
};

// Runs f; an exception goes to the handler instead of the caller. When
// paintTarget is given, painting that a failed step switched off is turned
// back on, so the window does not stay frozen.
template <class F> bool Guarded(F&& f, QWidget* paintTarget = nullptr) noexcept {
    const TPaintRestore paint(paintTarget);
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        paint.Restore();
        HandleException(e);
    } catch (...) {
        paint.Restore();
        HandleException(Exception(QStringLiteral("unknown exception")));
    }
    return false;
}
