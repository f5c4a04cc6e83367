#include "platform/Application.h"

#include "platform/Exceptions.h"

#include <QFont>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The start-up bench's hook: with VELMORA_FIRST_PAINT set, the first window
// to paint prints the monotonic clock in nanoseconds once its paint is done
// and the program ends there and then, without tearing anything down.
class TFirstPaintProbe : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first_paint %lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallFontSubstitutions();
    // A skin object set again re-polishes the control; without this, the
    // re-polish throws away the colours the control set itself (a font key's
    // colour) since the sheet was first applied.
    setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    if (qEnvironmentVariableIsSet("VELMORA_FIRST_PAINT"))
        installEventFilter(new TFirstPaintProbe(this));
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
