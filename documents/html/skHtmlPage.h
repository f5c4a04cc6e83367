#pragma once
// Wrapping a list of HTML body lines into a page.

#include <QString>
#include <QStringList>

void InsertHtmlHead(QStringList& list, const QString& attributes);
void AppendHtmlTail(QStringList& list);
