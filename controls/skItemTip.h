#pragma once
// The tip of a list's item whose text the list cuts: the whole text, as
// written and on one line, lying over the item itself.

class QRect;
class QString;
class QWidget;

// Shows the text over rect (in the coordinates of w, the widget under the
// mouse) until the mouse leaves rect. The tip takes no mouse input, so a
// click or a double-click on the item under it still reaches the item.
void ShowTipOver(QWidget* w, const QRect& rect, const QString& text);

// Qt's tip window while one is shown, or null.
QWidget* ShownTip();
