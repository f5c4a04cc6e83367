#include "documents/skDocuments.h"

void RegisterSkDocuments() {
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
