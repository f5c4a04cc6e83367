#pragma once
// Whether a window shows the texts it takes from files and pages as written:
// no widget of it may hand such a text to Qt's rich-text engine, where a
// table of a few kilobytes takes minutes and gigabytes. Pages go through the
// page view alone, bounded and tried first.

#include <QStringList>

#include <gtest/gtest.h>

class QWidget;

// Each widget of the window (itself included) that would read a text as
// markup, named by class and object name with why: a label Qt may take for
// rich text, a tip or "what's this" text that Qt would take for markup (its
// own, or an item's of a list, tree, table or combo box), a visible menu tip,
// a splash message, a rich text box other than the page view.
QStringList MarkupReaders(QWidget* window);

::testing::AssertionResult ReadsNoMarkup(QWidget* window);

// Structure text whose captions, titles and hints all start with markup
// ("<b>"), which Qt would lay out as rich text if any widget let it.
QString MarkedUp(const QString& structure);
// A copy of an interface folder in dir with every structure file marked up
// so; returns the copy's path.
QString MarkedUpCopy(const QString& folder, const QString& dir);
