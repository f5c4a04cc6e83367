#pragma once
// Registers every control class of the structure engine: its type keyword
// with its keys, and the command keywords that drive it. Each program calls
// it once at start-up, before its first engine builds.

void RegisterSkControls();

// The registration list: one line per type keyword, in the order
// RegisterSkControls() calls them; each is defined in its control's unit.
void RegisterPanel();       // panel, "panel_show_or_hide"
void RegisterParentPanel(); // parent_panel, "parpanel_show_or_hide"
void RegisterScrollBox();   // scroll_box
void RegisterButton();      // button, "click_but", "button_show_or_hide"
void RegisterSpeedButton(); // sp_button and its commands
void RegisterSplitter();    // split, "split_show_or_hide"
void RegisterTrackBar();    // track_bar
void RegisterRadioButton(); // r_button
void RegisterProgressBar(); // progress_bar
void RegisterPic();         // pic
void RegisterEditBox();     // edit_box
void RegisterSpinEdit();    // spin_edit
void RegisterCheckBox();    // check_box
void RegisterListBox();     // list_box
void RegisterLabel();       // label, "label"
void RegisterComboBox();    // combo_box, "combo_load"
void RegisterTree();        // tree and its commands
void RegisterTreeEx();      // tree_ex and its commands
void RegisterImage();       // image and its commands
void RegisterGif();         // gif

// The two button types alone, for a window that needs no other control.
void RegisterButtons();
