#pragma once
// Registers the document controls of the structure engine (pages, tables,
// thumbnail strips...) with their keys and command keywords, and the keys
// by which labels and trees link to pages. Each program calls it once at
// start-up beside RegisterSkControls().

void RegisterSkDocuments();

// The registration list: one line per type keyword or linking unit, in the
// order RegisterSkDocuments() calls them; each is defined in its own unit.
void RegisterHtml();          // html, the label's "html_title", the trees' "link_html"
void RegisterListImg();       // list_img
void RegisterHtmlGrid();      // html_grid
void RegisterGrid();          // grid and "grid_print"
void RegisterDiagram();       // diagram
void RegisterMedia();         // media and its commands
void RegisterPreview();       // "html_preview", "html_print", the grid's print preview
void RegisterFlash();         // flash
void RegisterPictureWindow(); // picture links open the picture viewer
