#pragma once
// A form and its engines built from structure files that a test writes, with
// message boxes recorded and two test control types: "t_box" (a container)
// and "t_item", both taking "anchor" among their type keys as real controls do.

#include "engine/skForm.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

// Creation order of the test controls, "name@parent".
QStringList& CreatedControls();
void RegisterTestTypes();

class TSkPopMenu;

// The captions of a pop-up menu's items, in order.
QStringList MenuCaptions(const TSkPopMenu& menu);

// Every pixel of that colour in the box.
int CountPixels(const QImage& image, QRect box, QColor colour);

// A form that records the presses that would drag it.
class TDragForm : public TSkForm {
public:
    void FormDragMouseDown(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                           int) override {
        Dragged << sender->objectName();
    }
    QStringList Dragged;
};

class StractTest : public ::testing::Test {
protected:
    StractTest();
    ~StractTest() override;

    // Writes the file (Windows-1251) and builds an engine over it.
    TSkStract& Build(const QString& text, const QString& file = "struct_main.txt");
    TSkStract& Engine(int i = 0) { return *engines.at(i); }
    QWidget* Widget(const QString& name, int engine = 0);
    template <class T> T* Get(const QString& name, int engine = 0) {
        return qobject_cast<T*>(Widget(name, engine));
    }
    // Runs "keyword*b*0//after" for each keyword on a structure whose "b" is
    // no control of the keyword's kind: each reports the miss once and the
    // rest of the text still runs.
    void ExpectEachReportsAMissingControl(std::initializer_list<const char*> keywords);

    TArchiveFixture fx;
    TRecordingDialogs dialogs;
    std::unique_ptr<TSkForm> form;
    std::vector<std::unique_ptr<TSkStract>> engines; // destroyed before the form
    QStringList hostCommands;
    QStringList unknownObjects; // "name|type|parent|values"
};

// The text a tool tip shows for that tip as Qt takes it: markup when it
// looks like markup, plain otherwise.
QString ShownTipText(const QString& tip);

// Qt's tip window while one is shown, or null.
QLabel* ShownTipLabel();
// Whether the tip shown now gives the text as written and on one line: as
// high as one line of its font, as wide as the text.
::testing::AssertionResult TipShowsOneLine(const QString& text);
