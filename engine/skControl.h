#pragma once
// What every control of the structure engine offers its shared handlers:
// the command string of its "action" key, and how a click or change turns
// into a command record (the control's value put into the action, or its
// height and screen origin for buttons). Control classes derive from their
// Qt widget and from this, and name their type keyword in a static
// TypeKeyword: the engine keeps their objects in that keyword's list, which
// TSkStract::GetComponent<T> searches.

#include "engine/skAction.h"

#include <QString>

class TSkStract;

class TSkControl {
public:
    virtual ~TSkControl() = default;

    QString Action;

    // Fills action.Command (and Height, X, Y where the control gives them)
    // for a click or change; false sends nothing. The default sends the
    // action as written.
    virtual bool MakeClickAction(TSkStract& engine, RHelpAction& action) {
        Q_UNUSED(engine);
        action.Command = Action;
        return true;
    }

    // The control's answer to a released key (virtual-key code): a command
    // text to run, or empty. Edit boxes answer Enter with their action as
    // written; a control that acts on the key itself (a check-box tree's
    // Space) does so here and answers empty.
    virtual QString KeyAction(int key) {
        Q_UNUSED(key);
        return {};
    }

    // Whether the control would write that favourite's action part from the
    // program's own text: such a stored favourite keeps its arguments, any
    // other is one value.
    virtual bool WritesFavorite(const QString& value) const {
        Q_UNUSED(value);
        return false;
    }
};

// Containers that keep a size in percent of their parent and a centred
// place in it; the engine lays them out again when the window changes size.
class TPanelLayout {
public:
    virtual ~TPanelLayout() = default;
    virtual void CenterInParent() = 0;
    virtual void ApplyPercentSize() = 0;
    // The present size becomes the percentages (after a splitter moved).
    virtual void TakePercentsFromSize() = 0;
};

// Pictures that fit themselves to their parent; fitting is held off while
// the window changes state.
class TImageFit {
public:
    virtual ~TImageFit() = default;
    virtual void SuspendFit() = 0;
    virtual void ResumeFit() = 0;
};

// A control that keeps a navigation history a pop-up menu can show: entry 0
// is the newest. The control makes each entry's item command, which its own
// command keyword runs; a tree says which entries still lead to a node and
// which one is selected.
class THistorySource {
public:
    virtual ~THistorySource() = default;
    virtual int HistoryCount() const = 0;
    // The current entry.
    virtual int HistoryIndex() const = 0;
    virtual QString HistoryCaption(int index) const = 0;
    // The command of the entry's menu item: name is the source's, action the
    // menu's "glob_action".
    virtual QString HistoryCommand(const QString& name, int index, const QString& action) const = 0;
    virtual bool HistoryHasEntry(int index) const {
        Q_UNUSED(index);
        return true;
    }
    // Whether a "history_full" menu lists every entry; otherwise it stays empty.
    virtual bool HistoryListsAll() const { return false; }
    virtual bool HistoryIsSelected(int index) const {
        Q_UNUSED(index);
        return false;
    }
};
