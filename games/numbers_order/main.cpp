// vorn_2: the numbers-in-order game.

#include "controls/skControls.h"
#include "games/numbers_order/uMain.h"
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
