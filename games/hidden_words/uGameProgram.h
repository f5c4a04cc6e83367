#pragma once
// The program block every game shares: the application, the generator
// seeded from the clock, the controls registered, the main form made and
// started, then the message loop until the main form closes.

#include "controls/skControls.h"
#include "documents/skDocuments.h"
#include "platform/Application.h"
#include "platform/Random.h"

template <class TMainForm> int RunGameProgram(int argc, char** argv) {
    TApplication app(argc, argv);
    Randomize();
    RegisterSkControls();
    RegisterSkDocuments();
    TMainForm form;
    form.FormCreate();
    if (form.isHidden()) form.show();
    return app.exec();
}
