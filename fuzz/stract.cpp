// A structure file: the input is "struct_main.txt" of a program's archive,
// and a main form is built from it and activated as a program starts, then
// freed. Every control class of the engine is registered; objects the
// engine does not know go to the host, which makes a records table of them
// as the games do.

#include "FuzzSupport.h"

#include "archive/gPack.h"
#include "controls/skControls.h"
#include "controls/skListView.h"
#include "engine/skForm.h"
#include "engine/skUseStract.h"
#include "engine/skUtils.h"

#include <exception>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    RegisterSkControls();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::WriteArchive({TPackEntry{QStringLiteral("struct_main.txt"), Fuzz::Bytes(data, size), 0}});
    {
        auto form = std::make_unique<TSkForm>();
        std::unique_ptr<TSkStract> engine;
        try {
            StartMainForm(
                *form, engine, [](RHelpAction&) {},
                [](QWidget* parent, const QString& name, const QStringList&, const QString&) {
                    auto* view = new TSkListView(parent);
                    view->setObjectName(name);
                });
        } catch (const std::exception&) {
            // Bad values in the file end the build with the engine's error.
        }
        engine.reset(); // before its form
        SetMainForm(nullptr);
    }
    ClosePack();
    Fuzz::EndInput();
    return 0;
}
