/*
 * Runs every document registration in order; the static flag makes later calls return at once.
 */
#include "documents/skDocuments.h"

void RegisterSkDocuments() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterHtml();
    RegisterListImg();
    RegisterHtmlGrid();
    RegisterGrid();
    RegisterDiagram();
    RegisterMedia();
    RegisterPreview();
    RegisterFlash();
    RegisterPictureWindow();
}
