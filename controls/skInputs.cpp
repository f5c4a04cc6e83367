// The input controls and the list box join the engine's type table.

#include "controls/skCheckBox.h"
#include "controls/skControls.h"
#include "controls/skEditBox.h"
#include "controls/skListBox.h"
#include "controls/skSpinEdit.h"

void RegisterInputs() {
    RegisterEditBox();
    RegisterSpinEdit();
    RegisterCheckBox();
    RegisterListBox();
}
