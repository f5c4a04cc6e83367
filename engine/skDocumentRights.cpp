/*
 * Decides which command keywords a document may run, and tracks whether the command being
 * dispatched now came from a document. A fixed table pairs each keyword with its owner, a right
 * (allowed, limited or refused) and a note; a hash index built once on first use maps keywords to
 * table entries for lookup and for the refusal check. Two globals hold the running origin and the
 * event-loop level it was set at. TOriginScope sets the pair and puts it back in the reverse order
 * of nesting. RunningOrigin reads the pair, and RunPendingEvents clears it around
 * QCoreApplication::processEvents so that events run during a wait do not inherit a document's
 * rights.
 */
#include "engine/skDocumentRights.h"
#include "platform/Strings.h"

#include <QCoreApplication>
#include <QHash>
#include <QScopeGuard>
#include <QThread>

namespace {

using enum TDocumentRight;

// Keep the README's table in step with this one.
constexpr TDocumentRule kRules[] = {
    // The engine.
    {"nil", "engine", Allowed, "does nothing"},
    {"form_close", "engine", Allowed, "closes its window; with no number, ends the program"},
    {"form_mini", "engine", Allowed, "minimises its window"},
    {"form_maxi", "engine", Allowed, "maximises or restores its window"},
    {"form_show", "engine", Limited,
     "shows only a structure the program ships in its archive, never a file on disk; that "
     "window acts with a document's rights"},
    {"menu_show", "engine", Limited, "opens a menu; the item picked acts with a document's rights"},
    {"menu_del_favore", "engine", Refused, "writes the favourites"},
    {"run", "engine", Limited,
     "starts only a program inside the program's folder, without arguments; a document file "
     "goes to the desktop opener when its content is a document"},
    {"visible", "engine", Allowed, "shows or hides a control"},
    {"enabled", "engine", Allowed, "enables or disables a control"},
    {"help_id", "engine", Allowed, "sets the help topic"},
    {"help", "engine", Limited,
     "opens only a help file the structure names (the one its own \"help\" opened last, or "
     "the one the window's help button opens), with the desktop opener when its content is a "
     "document"},
    {"test", "engine", Allowed, "shows its arguments in a message"},
    // Controls.
    {"click_but", "button", Allowed, "clicks a button; its action acts with a document's rights"},
    {"button_show_or_hide", "button", Allowed, "shows or hides a button"},
    {"click_spbut", "speed button", Allowed,
     "clicks a speed button; its action acts with a document's rights"},
    {"spbutton_down", "speed button", Allowed, "presses or releases a speed button"},
    {"sbutton_down", "speed button", Allowed, "toggles a speed button"},
    {"spbutton_show_or_hide", "speed button", Allowed, "shows or hides a speed button"},
    {"panel_show_or_hide", "panel", Allowed, "shows or hides a panel"},
    {"parpanel_show_or_hide", "parent panel", Allowed, "shows or hides a parent panel"},
    {"split_show_or_hide", "splitter", Allowed, "shows or hides a splitter"},
    {"label", "label", Allowed, "sets a label's text"},
    {"combo_load", "combo box", Refused,
     "fills the list whose values the combo box's own action later runs with"},
    {"img_load", "picture", Allowed, "shows a picture, read and decoded within its limits"},
    {"img_visible", "picture", Allowed, "shows or hides a picture"},
    {"img_save_as", "picture", Allowed, "saves the picture only where the user picks in a dialog"},
    {"img_wallpaper", "picture", Refused, "changes the desktop's wallpaper"},
    {"tree_go", "tree", Allowed, "selects an item; its action acts with a document's rights"},
    {"tree_next", "tree", Allowed, "selects the next item"},
    {"tree_prev", "tree", Allowed, "selects the previous item"},
    {"tree_back", "tree", Allowed, "goes back in the tree's history"},
    {"tree_forward", "tree", Allowed, "goes forward in the tree's history"},
    {"tree_go_history", "tree", Allowed, "goes to an entry of the tree's history"},
    {"tree_expand", "tree", Allowed, "expands every node"},
    {"tree_collapse", "tree", Allowed, "collapses every node"},
    {"tree_show_or_hide", "tree", Allowed, "shows or hides a tree"},
    {"tree_add_favorite", "tree", Refused, "writes the favourites"},
    {"tree_del_favorite", "tree", Refused, "writes the favourites"},
    {"treeex_go", "check-box tree", Allowed,
     "selects an item; its action acts with a document's rights"},
    {"treeex_next", "check-box tree", Allowed, "selects the next item"},
    {"treeex_prev", "check-box tree", Allowed, "selects the previous item"},
    {"treeex_check_all", "check-box tree", Allowed, "checks every item"},
    {"treeex_un_check_all", "check-box tree", Allowed, "unchecks every item"},
    {"treeex_show_or_hide", "check-box tree", Allowed, "shows or hides a check-box tree"},
    {"treeex_add_favorite", "check-box tree", Refused, "writes the favourites"},
    // Documents.
    {"html_load", "page", Allowed, "shows a page, within a page's limits"},
    {"html_back", "page", Allowed, "goes back in the page's history"},
    {"html_forward", "page", Allowed, "goes forward in the page's history"},
    {"html_go_history", "page", Allowed, "goes to an entry of the page's history"},
    {"html_go_top", "page", Allowed, "scrolls the page to its top"},
    {"html_copy", "page", Allowed, "copies the selection to the clipboard"},
    {"html_sel_all", "page", Allowed, "selects the whole page"},
    {"swf", "page", Allowed, "hands the host a link to a movie"},
    {"html_print", "page", Allowed, "prints only through the print dialog"},
    {"html_preview", "page", Allowed,
     "opens the print preview; that window acts with a document's rights"},
    {"img_print", "picture", Allowed, "opens the print preview of a picture"},
    {"grid_print", "table", Allowed, "opens the print preview of a table"},
    {"flash_load", "movie", Allowed,
     "plays a movie, within a movie's limits; its frame commands are a document's"},
    {"flash_play", "movie", Allowed, "plays the movie"},
    {"flash_pause", "movie", Allowed, "pauses or resumes the movie"},
    {"flash_stop", "movie", Allowed, "stops the movie at its start"},
    {"flash_track", "movie", Allowed, "tells the host the movie's frame as its bar moves"},
    {"flash_view", "movie", Refused, "starts the viewer program named in the registry"},
    {"media_load", "media clip", Limited, "opens only a regular file as a clip"},
    {"media_play", "media clip", Allowed, "plays the clip"},
    {"media_pause", "media clip", Allowed, "pauses the clip"},
    {"media_stop", "media clip", Allowed, "stops the clip"},
    {"media_track_down", "media clip", Allowed,
     "tells the host the clip's place as its bar is taken"},
    {"media_track_up", "media clip", Allowed,
     "tells the host the clip's place as its bar is let go"},
    // Host windows: the games, the launcher, the picture window, the print preview.
    {"new_game", "game", Allowed, "starts a new game"},
    {"start_game", "game", Allowed, "starts the game's round"},
    {"show_record", "game", Allowed,
     "shows the records; that window acts with a document's rights"},
    {"showdlgendgame", "game", Refused, "would record a result the game did not end with"},
    {"clear_report_all", "game", Refused, "deletes the records file"},
    {"del_record", "game", Refused, "deletes a record"},
    {"write", "end of game", Refused, "writes a record"},
    {"add_name", "end of game", Refused, "writes a record"},
    {"pr_exit", "game", Allowed, "ends the game"},
    {"if_sel_a", "vorn_1", Allowed, "picks the first option"},
    {"if_sel_b", "vorn_1", Allowed, "picks the second option"},
    {"test_figur", "vorn_1, vorn_2", Allowed, "checks the player's answer"},
    {"pr_test", "vorn_4", Allowed, "checks the player's words"},
    {"task1", "launcher", Allowed, "starts the first game, shipped beside the launcher"},
    {"task2", "launcher", Allowed, "starts the second game, shipped beside the launcher"},
    {"task3", "launcher", Allowed, "starts the third game, shipped beside the launcher"},
    {"task4", "launcher", Allowed, "starts the fourth game, shipped beside the launcher"},
    {"save_as", "picture window", Allowed, "saves the picture only where the user picks"},
    {"wallpaper", "picture window", Refused, "changes the desktop's wallpaper"},
    {"select_page", "print preview", Allowed, "shows the page picked"},
    {"zoom", "print preview", Allowed, "changes the zoom"},
    {"print", "print preview", Allowed, "prints only through the print dialog"},
    {"print_select", "print preview", Allowed, "prints only through the print dialog"},
    {"print_event", "print preview", Limited,
     "prints the even pages only through the print dialog (from the structure: without a "
     "dialog, on the printer the preview holds, before any dialog the system's default)"},
    {"print_no_event", "print preview", Limited,
     "prints the odd pages only through the print dialog (from the structure: without a "
     "dialog, on the printer the preview holds, before any dialog the system's default)"},
    {"orient_page", "print preview", Allowed, "turns the paper"},
    {"first_page", "print preview", Allowed, "shows the first page"},
    {"prev_page", "print preview", Allowed, "shows the previous page"},
    {"next_page", "print preview", Allowed, "shows the next page"},
    {"last_page", "print preview", Allowed, "shows the last page"},
    {"goto_page", "print preview", Allowed, "asks for a page and shows it"},
    {"zoom_page", "print preview", Allowed, "switches to zooming"},
    {"move_page", "print preview", Allowed, "switches to moving"},
    {"one_page", "print preview", Allowed, "shows one page"},
    {"two_page", "print preview", Allowed, "shows two pages"},
    {"fit_page", "print preview", Allowed, "fits the page"},
    {"fit_width_page", "print preview", Allowed, "fits the page's width"},
    {"print_zoom", "print preview", Allowed, "switches to printing a zoomed part"},
    {"num_page", "print preview", Allowed, "shows or hides page numbers"},
};

// Builds the keyword index on the first call only: the function-local static is initialised once
// by the language, and every later call returns the same map.
const QHash<QString, const TDocumentRule*>& RuleIndex() {
    static const QHash<QString, const TDocumentRule*> index = [] {
        // Each value points into kRules, an array with static storage, so the pointers stay valid
        // for the whole run. If two rows shared a keyword, insert would keep only the later one.
        QHash<QString, const TDocumentRule*> rules;
        // Lookup is exact and case-sensitive, so "Form_Close" finds no rule and a document may not
        // run it.
        for (const TDocumentRule& rule : kRules)
            rules.insert(QString::fromLatin1(rule.Keyword), &rule);
        return rules;
    }();
    return index;
}

// The document's scope running now (user-interface thread only): its origin
// and the event-loop level it holds at.
TActionOrigin g_origin = aoStructure;
// -1 marks "no level". It never equals a real loop level, so with it RunningOrigin reports a
// structure's origin even if g_origin still says aoDocument.
int g_level = -1;

// Reads the number of nested event loops running on the calling thread. A modal dialog's exec
// raises it by one while it runs.
int LoopLevel() {
    return QThread::currentThread()->loopLevel();
}

} // namespace

// Views the whole table in its declared order. The span stays valid for the program's lifetime
// because it refers to the static array.
std::span<const TDocumentRule> DocumentRules() {
    return kRules;
}

const TDocumentRule* FindDocumentRule(const QString& keyword) {
    // QHash::value returns a null pointer for a missing key, so an unknown keyword yields null and
    // no entry is added.
    return RuleIndex().value(keyword);
}

bool DocumentMayRun(const QString& keyword) {
    const TDocumentRule* rule = FindDocumentRule(keyword);
    // Both Allowed and Limited pass here. For Limited, keeping within a document's rights is left
    // to the command's handler.
    if (rule && rule->Right != TDocumentRight::Refused) return true;
    // The keyword is escaped before logging because it comes from a document. For example,
    // "img_wallpaper" logs its note "changes the desktop's wallpaper", while an unknown keyword
    // logs the fixed fallback text.
    qWarning("\"%s\" from a document refused: %s", qUtf8Printable(EscapedForLog(keyword)),
             rule ? rule->Note : "no command a document may send");
    return false;
}

TActionOrigin RunningOrigin() {
    // The document's origin holds only at the level it was set. For example, if a scope is set at
    // level 1 and a modal loop raises the level to 2, events there report aoStructure; once that
    // loop ends and the level is 1 again, they report aoDocument.
    return g_origin == aoDocument && g_level == LoopLevel() ? aoDocument : aoStructure;
}

// The previous pair is saved whatever the origin, so the destructor can always restore it. Scopes
// therefore nest like a stack and must end in reverse order of creation, which automatic objects
// ensure.
TOriginScope::TOriginScope(TActionOrigin origin) : m_savedOrigin(g_origin), m_savedLevel(g_level) {
    // A structure's origin leaves the pair untouched. Inside a document's scope, the document's
    // origin and level stay in force.
    if (origin != aoDocument) return;
    g_origin = aoDocument;
    // The level is captured here, at construction. A scope built inside a nested loop grants
    // document rights at that nested level only.
    g_level = LoopLevel();
}

// Restoring both fields together keeps origin and level consistent. Restoring only the origin
// could pair a document's origin with another scope's level.
TOriginScope::~TOriginScope() {
    g_origin = m_savedOrigin;
    g_level = m_savedLevel;
}

// Clearing is needed because events processed here are dispatched at the caller's level, where
// RunningOrigin would otherwise still report the document's origin for any window's event.
void RunPendingEvents(QEventLoop::ProcessEventsFlags flags) {
    // What runs here runs as in a loop of its own: a document's origin
    // holds where it was set, not here. A document's own window, and one
    // built for it, still acts with its rights, which it carries itself.
    const TActionOrigin savedOrigin = g_origin;
    // These locals save the caller's pair on the stack, like TOriginScope does, so nested waits
    // each restore exactly what they found.
    const int savedLevel = g_level;
    // The guard restores the pair on every exit, including an exception thrown by an event handler
    // inside processEvents.
    const auto restore = qScopeGuard([&] {
        g_origin = savedOrigin;
        g_level = savedLevel;
    });
    // Setting aoStructure with level -1 makes RunningOrigin report a structure's origin for every
    // event handled during this call.
    g_origin = aoStructure;
    g_level = -1;
    // A window that acts with a document's rights sets its own TOriginScope when it dispatches, so
    // it still runs with those rights inside this call.
    QCoreApplication::processEvents(flags);
}
