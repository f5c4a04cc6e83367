#include "documents/skDocuments.h"

void RegisterSkDocuments() {
    RegisterHtml();
    RegisterListImg();
    RegisterHtmlGrid();
    RegisterGrid();
    RegisterPictureWindow();
}
