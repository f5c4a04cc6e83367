#include "platform/Graphics.h"

QString PlainToolTip(const QString& text) {
    // An empty tip stays empty: it is what hides the tip. The text goes
    // escaped, so it names no picture, in a paragraph that keeps its spaces
    // and never breaks: Qt wraps a rich-text tip to a narrow box otherwise.
    if (text.isEmpty()) return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}
