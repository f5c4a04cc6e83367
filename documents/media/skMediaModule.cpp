/*
 * Registers the "media" structure type, with its keys and the media_load, media_pause, media_stop
 * and media_play commands, and opens the clip module only when a clip is first made. Create asks
 * NewMediaClip for the module's entry point, which is resolved once and kept in a static for the
 * rest of the program. If that entry is null, no control is made and the commands later find no
 * clip. Each command looks the clip up by its first argument and hands the second to it.
 */
#include "documents/media/skMediaModule.h"

#include "archive/uUtils.h"
#include "controls/skKeySetters.h"
#include "controls/skTrackBar.h"
#include "documents/skDocuments.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Strings.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QWidget>

namespace MediaModule {

QString Path() {
    return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(FileName);
}

TNewMediaClip NewMediaClip() {
    // The lambda runs once only, so a module that failed to open is never tried again and its
    // warning is logged once.
    static const TNewMediaClip entry = []() -> TNewMediaClip {
        QLibrary library(Path());
        // Every symbol now: one the program lacks fails the load here, not
        // the program in the middle of a clip.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        // Resolve runs only after a successful load, and a failure at either step gives null.
        auto found =
            library.load() ? reinterpret_cast<TNewMediaClip>(library.resolve(EntryPoint)) : nullptr;
        if (!found)
            qWarning("media: cannot open the clip module %s: %s",
                     qUtf8Printable(EscapedForLog(Path())),
                     qUtf8Printable(EscapedForLog(library.errorString())));
        // The library stays loaded: the clips' code lives there.
        return found;
    }();
    return entry;
}

} // namespace MediaModule

TMediaClip* GetMedia(TSkStract& engine, const QString& name) {
    return engine.GetComponentAs<TMediaClip>(name, MediaModule::TypeKeyword);
}

namespace {

// p1 names the clip and p2 is the command's argument. A missing clip leaves the command doing
// nothing.
template <class F> TSkStract::TCommandHandler MediaCommand(F f) {
    return
        [f](TSkStract& engine, RHelpAction&, const QString& p1, const QString& p2, const QString&) {
            if (TMediaClip* media = GetMedia(engine, p1)) f(media, p2);
        };
}

} // namespace

void RegisterMedia() {
    using T = TMediaClip;
    TSkType type;
    type.Keyword = MediaModule::TypeKeyword;
    type.Create = [](TSkStract& engine, QWidget* parent, const QString& name) -> QWidget* {
        const MediaModule::TNewMediaClip newClip = MediaModule::NewMediaClip();
        if (!newClip) {
            // The rest of the window builds; commands then miss the clip.
            qWarning("media: no clip control \"%s\": the clip module is not open",
                     qUtf8Printable(EscapedForLog(name)));
            return nullptr;
        }
        QWidget* media = newClip(parent);
        media->setObjectName(name);
        // The hook routes the clip's track-bar press and release commands to this engine.
        qobject_cast<T*>(media)->SetOnAction(SkKeys::ActionHook(engine));
        return media;
    };
    type.Keys = {
        // The program folder is put in front as it is, even of a name that
        // starts with a separator.
        {"load",
         SkTypes::Key<T>([](T& m, const QString& v) { m.LoadMedia(GetProgramFolder() + v); })},
        {"track_bar", SkTypes::Key<T>([](TSkStract& e, T& m, const QString& v) {
             m.SetTrackBar(GetTrackBar(e, v));
         })},
        {"anchor", SkTypes::Key<T>([](T& m, const QString& v) { m.PlaceDisplay(v); })},
    };
    SkTypes::Register(std::move(type));

    // Unlike the "load" key, this command passes the name as given, without putting the program
    // folder in front.
    TSkStract::RegisterCommand(QStringLiteral("media_load"),
                               MediaCommand([](T* m, const QString& file) { m->LoadMedia(file); }));
    TSkStract::RegisterCommand(QStringLiteral("media_pause"),
                               MediaCommand([](T* m, const QString&) { m->Pause(); }));
    TSkStract::RegisterCommand(QStringLiteral("media_stop"),
                               MediaCommand([](T* m, const QString&) { m->Stop(); }));
    TSkStract::RegisterCommand(QStringLiteral("media_play"),
                               MediaCommand([](T* m, const QString&) { m->Play(); }));
}
