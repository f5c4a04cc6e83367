// vorn_3: the matching-word game.

#include "controls/skControls.h"
#include "games/matching_word/uMain.h"
#include "platform/Application.h"
#include "platform/Random.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    Randomize();
    RegisterSkControls();
    TfrmMain form;
    form.FormCreate();
    if (form.isHidden()) form.show();
    return app.exec();
}
