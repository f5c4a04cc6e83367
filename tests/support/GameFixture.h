#pragma once
// What the game tests share: named children of a window, a scripted
// generator, a whole game's program folder with its records, and the user's
// part when a game ends.

#include "support/ScriptedRandom.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

template <class T> T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

// One change to a file of the interface folder before it is packed: the
// first From in File becomes To (a value that no longer converts, say); an
// empty From appends To.
struct TDamage {
    QString File;
    QString From;
    QString To;
};
void PrintTo(const TDamage& damage, std::ostream* out);

// A game's interface folder packed into a temporary program folder, with the
// controls registered, the date fixed and no records file, for the object's
// life. A test fixture derives from it before its form, so the form goes first.
class TGameFolder {
public:
    TGameFolder(const QString& interfaceFolder, const QString& recordsFile,
                const QList<TDamage>& damage = {});
    ~TGameFolder();
    TGameFolder(const TGameFolder&) = delete;
    TGameFolder& operator=(const TGameFolder&) = delete;

    // The records file as Windows-1251 lines; none when there is no file.
    QStringList RecordLines() const;

private:
    QTemporaryDir m_folder;
    QString m_recordsFile;
    std::function<QString()> m_dateText;
};

// An OnModal answer: the end dialog gives its "label_time" to endLabel (when
// given), shows itself to atEnd and writes unless atEnd says no; the name
// dialog takes name; every other window goes to other.
// The two ways bad data cuts a game's start-up short: a number that does not
// convert in the end dialog's structure (endWidth: its "width=" line), or in
// a section appended to the main window's.
QList<QList<TDamage>> StartUpDamages(const QString& endWidth);
// Names the two damages in the tests' names.
std::string StartUpDamageName(const ::testing::TestParamInfo<QList<TDamage>>& info);

class TGameFrame;
// What a player may try on a game whose start-up was cut short: the buttons
// of those names that the window shows clicked, the commands sent, and the
// clock run for a minute. Nothing of it may crash.
void TryEverything(TGameFrame& form, const QStringList& buttons, const QStringList& commands);

class TRecordingDialogs;
// Shows every window of a game as a player reaches it, the main window first,
// and hands each to check as it shows: the end dialog writing a result
// under a name in the name dialog, the records dialog asking before it
// deletes that result, a message and a question with markup in their texts.
// Gives the windows' structure files in the order they showed.
QStringList ShowEveryWindow(TGameFrame& form, TRecordingDialogs& dialogs,
                            const std::function<void(QWidget*)>& check);

// Every window of the game with markup in each caption, title and hint of
// its structure files (a marked-up copy of interface), and in its messages:
// each shows its texts as written, never as markup. make gives the game's
// main window, made once its program folder is in place.
void ExpectEveryWindowShowsItsTextsAsWritten(
    const QString& interface, const QString& records,
    const std::function<std::unique_ptr<TGameFrame>()>& make);

std::function<int(QWidget*)> WriteNameAtTheEnd(const QString& name, QString* endLabel,
                                               std::function<void(QWidget*)> other = {},
                                               std::function<bool(QWidget*)> atEnd = {});
