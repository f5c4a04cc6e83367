/*
 * Wraps a list of HTML lines in a page: html, an empty head and a body with the given attributes
 * go in front, and closing tags go after.
 */
#include "documents/html/skHtmlPage.h"

void InsertHtmlHead(QStringList& list, const QString& attributes) {
    list.insert(0, QStringLiteral("<body ") + attributes + u'>');
    list.insert(0, QStringLiteral("<head></head>"));
    list.insert(0, QStringLiteral("<html>"));
}

void AppendHtmlTail(QStringList& list) {
    list << QStringLiteral("</body>") << QStringLiteral("</html>");
}
