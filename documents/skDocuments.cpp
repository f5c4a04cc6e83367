#include "documents/skDocuments.h"

void RegisterSkDocuments() {
    RegisterHtml();
    RegisterHtmlGrid();
    RegisterGrid();
}
