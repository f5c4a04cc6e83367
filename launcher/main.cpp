// run: the start window of the games.

#include "controls/skControls.h"
#include "documents/skDocuments.h"
#include "launcher/uMain.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    RegisterSkControls();
    RegisterSkDocuments();
    TfrmMain form;
    form.FormCreate();
    if (form.isHidden()) form.show();
    return app.exec();
}
