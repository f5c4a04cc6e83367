#include "platform/Exceptions.h"

#include "platform/Strings.h"

#include <QDebug>
#include <QWidget>

namespace {

void IgnoreException(const std::exception& e) {
    // The programs swallow what a handler let through; a log line helps the developer.
    qDebug().noquote() << "ignored exception:" << EscapedForLog(QString::fromUtf8(e.what()));
}

TExceptionHandler& Handler() {
    static TExceptionHandler handler = IgnoreException;
    return handler;
}

} // namespace

TExceptionHandler SetExceptionHandler(TExceptionHandler handler) {
    TExceptionHandler previous = std::move(Handler());
    Handler() = handler ? std::move(handler) : TExceptionHandler(IgnoreException);
    return previous;
}

void HandleException(const std::exception& e) noexcept {
    try {
        Handler()(e);
    } catch (...) {
        // A handler that throws must not take the program down.
    }
}

TPaintRestore::TPaintRestore(QWidget* widget) : m_widget(widget) {}

void TPaintRestore::Restore() const {
    if (auto* widget = qobject_cast<QWidget*>(m_widget.data())) widget->setUpdatesEnabled(true);
}
