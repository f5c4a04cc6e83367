#pragma once
// Registers every control class of the structure engine: its type keyword
// with its keys, and the command keywords that drive it. Each program calls
// it once at start-up, before its first engine builds.

void RegisterSkControls();

// One per control unit; RegisterSkControls() calls them all.
void RegisterPanels();         // panel, parent_panel, scroll_box
void RegisterButtons();        // button, sp_button
void RegisterSimpleControls(); // split, track_bar, r_button, progress_bar, pic
void RegisterInputs();         // edit_box, spin_edit, check_box, list_box
void RegisterLabel();          // label
void RegisterComboBox();       // combo_box
void RegisterTree();           // tree
void RegisterTreeEx();         // tree_ex
void RegisterImage();          // image
void RegisterGif();            // gif
