#include "platform/Application.h"

#include "platform/Exceptions.h"
#include "platform/FirstPaint.h"
#include "platform/PictureCheck.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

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
            ReportFirstPaintAndExit();
        }
        return false;
    }

private:
    bool m_seen = false;
};

const QString kQtTranslations = QStringLiteral("qtbase_ru");

QString g_applicationTitle;

// The programs take no command line, and Qt must not take one either: its
// own options ("-platformpluginpath", "-platform") would load code from
// wherever they point. Qt keeps a reference to the count and the vector.
int g_qtArgc = 1;
char* g_qtArgv[] = {nullptr, nullptr};

int& ProgramNameOnly(int argc, char** argv) {
    static char fallback[] = "velmora";
    g_qtArgv[0] = argc > 0 && argv && argv[0] ? argv[0] : fallback;
    return g_qtArgc;
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(ProgramNameOnly(argc, argv), g_qtArgv) {
    // Before any picture decodes, and never again: no window changes it.
    LimitPictureAllocation();
    InstallFontSubstitutions();
    InstallQtTranslations();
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

bool InstallQtTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    if (app->findChild<QTranslator*>(kQtTranslations, Qt::FindDirectChildrenOnly)) return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(kQtTranslations);
    if (!translator->load(kQtTranslations, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void SetApplicationTitle(const QString& title) {
    g_applicationTitle = title;
}

QString ApplicationTitle() {
    return g_applicationTitle.isEmpty() ? QCoreApplication::applicationName() : g_applicationTitle;
}
