#include "controls/skControls.h"

void RegisterSkControls() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterPanels();
    RegisterButtons();
    RegisterSimpleControls();
    RegisterInputs();
    RegisterLabel();
    RegisterComboBox();
    RegisterTree();
    RegisterTreeEx();
    RegisterImage();
    RegisterGif();
}
