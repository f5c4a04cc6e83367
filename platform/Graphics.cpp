#include "platform/Graphics.h"

#include <QTextDocument>

QString PlainToolTip(const QString& text) {
    // An empty tip stays empty: it is what hides the tip.
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
