/*
 * Registers all control types with their keys and commands, once per process.
 */
#include "controls/skControls.h"

void RegisterSkControls() {
    // Later calls return at once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterPanel();
    RegisterParentPanel();
    RegisterScrollBox();
    RegisterButton();
    RegisterSpeedButton();
    RegisterSplitter();
    RegisterTrackBar();
    RegisterRadioButton();
    RegisterProgressBar();
    RegisterPic();
    RegisterEditBox();
    RegisterSpinEdit();
    RegisterCheckBox();
    RegisterListBox();
    RegisterLabel();
    RegisterComboBox();
    RegisterTree();
    RegisterTreeEx();
    RegisterImage();
    RegisterGif();
}
