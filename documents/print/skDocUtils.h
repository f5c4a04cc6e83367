#pragma once
// The entry points through which any part of the programs previews or
// prints an HTML view, and the command keywords that reach them
// ("html_preview", "html_print"). They live here, above the engine, since
// the engine never links the document controls.

#include <QString>

class QWidget;
class THtmlEx;
class TSkImage;

inline const QString PrinterNotFound = QStringLiteral("Принтер не найден.");

// The print preview of the viewer's document, modal, freed before the
// return. Without a default printer: "Принтер не найден." and nothing else.
// popupPrint: "print" opens the preview's pop-up menu instead of the dialog.
void PreviewHtml(QWidget* owner, THtmlEx* viewer, bool popupPrint = false);

// The print dialog over the viewer's pages, then the pages chosen (all of
// them: from page 1 on). A printer that refuses the job says so; any other
// error ends the print quietly.
void PrintHtml(THtmlEx* viewer);

// The print preview of a picture control's picture ("img_print").
void PrintPicture(TSkImage& image);

// The hour-glass over the whole program, or back to the normal cursor once
// the pending events have run.
void SetBusyCursor(bool on);
