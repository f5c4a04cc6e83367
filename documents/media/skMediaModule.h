#pragma once
// The media clip of structure files (type "media") as the programs see it.
// The clip control and Qt Multimedia under it live in a module of their
// own, beside the program, opened when a structure first makes a clip: a
// program that never plays a clip never maps Qt Multimedia, PulseAudio and
// the codecs. Keys and commands stay here, so they work the same whether the
// module is open or not.

#include "engine/skAction.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class TSkStract;
class TSkTrackBar;

// What the keys and commands ask of a clip control.
class TMediaClip {
public:
    virtual ~TMediaClip() = default;
    // Where the bar's press and release go (the engine's dispatcher).
    virtual void SetOnAction(std::function<void(RHelpAction&)> onAction) = 0;
    virtual void LoadMedia(const QString& name) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void SetTrackBar(TSkTrackBar* bar) = 0;
    virtual void PlaceDisplay(const QString& anchor) = 0;
};
Q_DECLARE_INTERFACE(TMediaClip, "org.velmora.MediaClip/1")

namespace MediaModule {

inline constexpr QLatin1String TypeKeyword{"media"};
// The module's file is "lib" + this + ".so" in the program's folder.
inline constexpr char FileName[] = "velmora_media";
// Its one entry point: a new clip control whose video shows on display.
inline constexpr char EntryPoint[] = "VelmoraNewMediaClip";
using TNewMediaClip = QWidget* (*)(QWidget* display);

// Opens the module on first use; null, with the reason in the log, when it
// cannot be opened (asked once per program).
TNewMediaClip NewMediaClip();
// Where the module is looked for: the folder of the program's executable.
QString Path();

} // namespace MediaModule

// The clip of that name, or null with the miss reported.
TMediaClip* GetMedia(TSkStract& engine, const QString& name);
