// The splitter, track bar, radio button, progress bar and themed picture.

#include "controls/skControls.h"
#include "controls/skPic.h"
#include "controls/skProgressBar.h"
#include "controls/skRButton.h"
#include "controls/skSplitter.h"
#include "controls/skTrackBar.h"

void RegisterSimpleControls() {
    RegisterSplitter();
    RegisterTrackBar();
    RegisterRadioButton();
    RegisterProgressBar();
    RegisterPic();
}
