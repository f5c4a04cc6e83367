// The keys of structure-file sections: the common keys every object takes,
// the frame that applies them, and the keys of the form section.

#include "archive/gPack.h"
#include "archive/uIniFiles.h"
#include "archive/uLooseFiles.h"
#include "archive/uUtils.h"
#include "engine/skCommandArgs.h"
#include "engine/skForm.h"
#include "engine/skPlacement.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/PictureCheck.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QToolTip>

namespace {

// --- cursors ---------------------------------------------------------------------

QHash<int, QCursor>& EngineCursors() {
    // Filled only by RegisterCursors, keyed by cursor number. ApplyCursor and EngineCursor look
    // numbers up here before anything else, so the map is empty until RegisterCursors has run.
    static QHash<int, QCursor> cursors;
    return cursors;
}

// Pairs each name a structure file may give for a cursor with the number that ApplyCursor
// resolves. Number 0 stands for the control's unset cursor.
const struct {
    const char* Name;
    int Number;
} g_cursorNames[] = {
    {"crDefault", 0},     {"crNone", -1},     {"crArrow", -2},      {"crCross", -3},
    {"crIBeam", -4},      {"crSizeNESW", -6}, {"crSizeNS", -7},     {"crSizeNWSE", -8},
    {"crSizeWE", -9},     {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12},
    {"crNoDrop", -13},    {"crHSplit", -14},  {"crVSplit", -15},    {"crMultiDrag", -16},
    {"crSQLWait", -17},   {"crNo", -18},      {"crAppStart", -19},  {"crHelp", -20},
    {"crHandPoint", -21}, {"crSizeAll", -22},
};

// Only negative numbers are listed, and several share one Qt shape (-11 and -17 are both
// WaitCursor). A number found neither here nor in EngineCursors becomes an arrow in ApplyCursor.
const QHash<int, Qt::CursorShape>& CursorShapes() {
    static const QHash<int, Qt::CursorShape> shapes = {
        {-1, Qt::BlankCursor},      {-2, Qt::ArrowCursor},         {-3, Qt::CrossCursor},
        {-4, Qt::IBeamCursor},      {-6, Qt::SizeBDiagCursor},     {-7, Qt::SizeVerCursor},
        {-8, Qt::SizeFDiagCursor},  {-9, Qt::SizeHorCursor},       {-10, Qt::UpArrowCursor},
        {-11, Qt::WaitCursor},      {-12, Qt::DragMoveCursor},     {-13, Qt::ForbiddenCursor},
        {-14, Qt::SplitHCursor},    {-15, Qt::SplitVCursor},       {-16, Qt::DragCopyCursor},
        {-17, Qt::WaitCursor},      {-18, Qt::ForbiddenCursor},    {-19, Qt::BusyCursor},
        {-20, Qt::WhatsThisCursor}, {-21, Qt::PointingHandCursor}, {-22, Qt::SizeAllCursor},
    };
    return shapes;
}

// An identifier of the table (any case) or a cursor number; anything else
// throws the conversion error.
int CursorNumber(const QString& value) {
    // A linear scan where the first name that matches wins. For example, "CRHANDPOINT" gives -21,
    // while "140" falls through to StrToInt and gives 140.
    for (const auto& c : g_cursorNames)
        if (SameName(QString::fromLatin1(c.Name), value)) return c.Number;
    return StrToInt(value);
}

// Order matters. 0 clears the control's own cursor. Registered pictures are checked before the
// built-in shapes, so a registered number always shows its picture. Anything else goes through the
// shape map: "crNone" gives -1 and a blank cursor, and an unregistered 999 gives an arrow.
void ApplyCursor(QWidget* control, int number) {
    if (number == 0) {
        control->unsetCursor();
    } else if (EngineCursors().contains(number)) {
        control->setCursor(EngineCursors().value(number));
    } else {
        control->setCursor(CursorShapes().value(number, Qt::ArrowCursor));
    }
}

// --- common keys ------------------------------------------------------------------

void SetBound(QWidget* control, const QString& key, const QString& value) {
    if (key == QLatin1String("width") || key == QLatin1String("height")) {
        // A control sized by text keeps width or height as the raw text and returns early, so its
        // geometry is left untouched here.
        if (auto* sized = dynamic_cast<TSizedByText*>(control)) {
            if (key == QLatin1String("width"))
                sized->SetWidthText(value);
            else
                sized->SetHeightText(value);
            return;
        }
    }
    // A non-number raises the same conversion error as in CursorNumber. Any key that is not top,
    // left or width sets the height, so callers pass only keys for which IsBoundKey holds.
    const int n = StrToInt(value);
    // Starting from the current geometry means only the named edge or side changes: moveTop keeps
    // the height, and setWidth keeps the left edge.
    QRect r = control->geometry();
    if (key == QLatin1String("top"))
        r.moveTop(n);
    else if (key == QLatin1String("left"))
        r.moveLeft(n);
    else if (key == QLatin1String("width"))
        r.setWidth(n);
    else
        r.setHeight(n);
    // A child widget goes through AlignLayout so that its align and anchor handling sees the new
    // bounds; only a top-level window is moved or resized directly.
    if (!control->isWindow()) {
        AlignLayout::SetBounds(control, r);
    } else if (key == QLatin1String("width") || key == QLatin1String("height")) {
        // Only a window whose place the data gives is moved: the others are
        // centred on the screen when they first show.
        control->resize(r.size());
        // After a resize the skin frame is filled again so that it matches the new size.
        if (auto* form = qobject_cast<TSkForm*>(control)) form->SkinForm->FillForm();
    } else {
        control->move(r.topLeft());
    }
}

// These four keys are the ones SetCommonProperty sends to SetBound, in addition to the common-key
// table.
bool IsBoundKey(const QString& key) {
    return key == QLatin1String("top") || key == QLatin1String("left") ||
           key == QLatin1String("width") || key == QLatin1String("height");
}

using TCommonKey = void (*)(QWidget*, const QString&);

// Built once. Its keys are lower-case because SetProperty lower-cases every key name before
// lookup. "anchor" is the only key that sets anchors, because SetCommonProperty clears them first.
const QHash<QString, TCommonKey>& CommonKeys() {
    static const QHash<QString, TCommonKey> keys = {
        {"enabled", [](QWidget* c, const QString& v) { c->setEnabled(TextToBool(v, true)); }},
        {"cursor", [](QWidget* c, const QString& v) { ApplyCursor(c, CursorNumber(v)); }},
        {"visible", [](QWidget* c, const QString& v) { c->setVisible(TextToBool(v, true)); }},
        {"align", [](QWidget* c, const QString& v) { AlignLayout::SetAlign(c, TextToAlign(v)); }},
        {"anchor", [](QWidget* c, const QString& v) { PlaceControl(c, v); }},
    };
    return keys;
}

// --- form keys ---------------------------------------------------------------------

using TFormKey = void (*)(TSkStract&, TSkForm&, const QString&);

// The tooltip palette is application-wide, so hint colours reach every tooltip. The palette is
// copied and only one role is changed, which keeps the other roles as they were.
void SetToolTipColor(QPalette::ColorRole role, const QString& value) {
    QPalette palette = QToolTip::palette();
    palette.setColor(role, ColorToQColor(TextToColor(value)));
    QToolTip::setPalette(palette);
}

// Field 1 names the skin file and field 2 a theme object. When AddSkin fails, no theme is set, yet
// a non-empty field 2 is still applied.
void SetSkin(TSkStract& engine, TSkForm& form, const QString& value) {
    const QString file = GetField(value, 1);
    if (engine.Skin().AddSkin(MakeFullPath(file))) {
        TTeThemeLink* link = engine.Skin().GetThemeLink(file);
        engine.ThemeEngine().SetThemeFile(link->ThemeFile());
        // A skin found only in the archive reaches the frame through the theme engine.
        form.SkinForm->SetThemeLink(link->IsLoaded() ? link->StyleSheet()
                                                     : engine.ThemeEngine().Theme());
    }
    const QString object = GetField(value, 2);
    if (!object.isEmpty()) form.SkinForm->SetThemeObject(object);
}

// The file must exist as a loose file and is read within the picture limit. The icon is set on the
// whole application, so it reaches every window.
void SetIcon(TSkStract&, TSkForm&, const QString& value) {
    const QString path = FindLooseFile(MakeFullPath(value));
    QImage picture;
    if (!path.isEmpty())
        picture = DecodePictureBytes(ReadBoundedFile(path, ReadLimits::Picture).Bytes,
                                     {nullptr, true, {}, path});
    // A missing file leaves picture null, just as a failed decode does, so both cases throw with
    // the value as it was written.
    if (picture.isNull())
        throw EInvalidGraphic(QStringLiteral("Cannot load the icon \"%1\"").arg(value));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(picture)));
}

// Built once and used only through SetFormKey for a form's section. Some keys write to the engine
// (save_pos, splash, reg_dat, help_id), others to the form.
const QHash<QString, TFormKey>& FormKeys() {
    static const QHash<QString, TFormKey> keys = {
        {"caption", [](TSkStract&, TSkForm& f, const QString& v) { f.setWindowTitle(v); }},
        {"title", [](TSkStract&, TSkForm&, const QString& v) { SetApplicationTitle(v); }},
        {"but_help",
         [](TSkStract&, TSkForm& f, const QString& v) {
             // The button is enabled and the command text kept together, so a help button never
             // exists without its command.
             f.SetHelpButton(true);
             f.HelpCommand = v;
         }},
        {"const", [](TSkStract&, TSkForm& f,
                     const QString& v) { f.Constants = SplitLines(LoadPackText(v)); }},
        {"save_pos",
         [](TSkStract& e, TSkForm&, const QString& v) { e.SavePos = TextToBool(v, false); }},
        {"min_width",
         [](TSkStract&, TSkForm& f, const QString& v) { f.SkinForm->SetMinWidth(StrToInt(v)); }},
        {"min_height",
         [](TSkStract&, TSkForm& f, const QString& v) { f.SkinForm->SetMinHeight(StrToInt(v)); }},
        {"action_resize",
         [](TSkStract& e, TSkForm&, const QString& v) { e.ActionResize = TextToBool(v, false); }},
        {"dialog",
         [](TSkStract&, TSkForm& f, const QString& v) { f.SetDialog(TextToBool(v, false)); }},
        {"splash",
         [](TSkStract& e, TSkForm&, const QString& v) {
             e.Splash = v;
             // The splash is stored and shown at once, while the section is still being read.
             e.ShowSplash(v);
         }},
        {"top", [](TSkStract&, TSkForm& f, const QString& v) { f.move(f.x(), StrToInt(v)); }},
        {"left", [](TSkStract&, TSkForm& f, const QString& v) { f.move(StrToInt(v), f.y()); }},
        {"width",
         [](TSkStract&, TSkForm& f, const QString& v) {
             // Width keeps the current height, and the skin frame is refilled for the new size.
             f.resize(StrToInt(v), f.height());
             f.SkinForm->FillForm();
         }},
        {"height",
         [](TSkStract&, TSkForm& f, const QString& v) {
             f.resize(f.width(), StrToInt(v));
             f.SkinForm->FillForm();
         }},
        {"action", [](TSkStract&, TSkForm& f, const QString& v) { f.StartAction = v; }},
        {"reg_dat", [](TSkStract& e, TSkForm&, const QString& v) { e.RegDat = v; }},
        {"visible",
         [](TSkStract&, TSkForm& f, const QString& v) { f.setVisible(TextToBool(v, true)); }},
        {"size",
         [](TSkStract&, TSkForm& f, const QString& v) { f.SetSizeable(TextToBool(v, true)); }},
        {"moving",
         [](TSkStract&, TSkForm& f, const QString& v) {
             // Only a true value writes anything, so a later "false" cannot turn moving off.
             if (TextToBool(v, false)) f.Moving = true;
         }},
        {"esc_close",
         [](TSkStract&, TSkForm& f, const QString& v) { f.EscClose = TextToBool(v, false); }},
        {"splash_close_auto",
         [](TSkStract& e, TSkForm&, const QString& v) { e.SplashCloseAuto = TextToBool(v, true); }},
        {"hint_color",
         [](TSkStract&, TSkForm&, const QString& v) { SetToolTipColor(QPalette::ToolTipBase, v); }},
        {"hint_font_color",
         [](TSkStract&, TSkForm&, const QString& v) { SetToolTipColor(QPalette::ToolTipText, v); }},
        {"message_font",
         [](TSkStract&, TSkForm& f, const QString& v) { ApplyFontSpec(f.MessageFont, v); }},
        {"help_id", [](TSkStract& e, TSkForm&, const QString& v) { e.HelpId = v; }},
        {"effect", [](TSkStract&, TSkForm& f, const QString& v) { f.EffectName = v; }},
        {"but_max",
         [](TSkStract&, TSkForm& f, const QString& v) {
             // Each key appends one field followed by ";". Fields "x" and "y" add "x;" to
             // ShownMaximized and "y;" to ShownNormal, so repeated keys accumulate.
             f.ShownMaximized += GetField(v, 1) + u';';
             f.ShownNormal += GetField(v, 2) + u';';
         }},
        {"hide_caption",
         [](TSkStract&, TSkForm& f, const QString& v) {
             // A false value leaves the border style untouched.
             if (TextToBool(v, true)) f.SkinForm->SetBorderStyle(kbsNone);
         }},
        {"ico", SetIcon},
        {"skin", SetSkin},
    };
    return keys;
}

} // namespace

// The guard makes repeat calls return once any cursor loaded. If all five pictures fail, the map
// stays empty and a later call tries again. Q_INIT_RESOURCE makes the ":/cursors/" paths
// resolvable.
void RegisterCursors() {
    if (!EngineCursors().isEmpty()) return;
    Q_INIT_RESOURCE(cursors);
    const struct {
        int Number;
        const char* Resource;
        // The hot spot is in pixels of the cursor picture.
        int HotX, HotY;
    } cursors[] = {
        {140, "zoom", 6, 6},        {141, "zoom_in", 6, 6},     {142, "zoom_out", 6, 6},
        {143, "hand_opened", 8, 8}, {144, "hand_closed", 8, 8},
    };
    for (const auto& c : cursors) {
        // Read as PNG and nothing else: a reader left to guess opens every
        // image plugin at start to ask it first.
        QImageReader reader(QStringLiteral(":/cursors/%1.png").arg(QLatin1String(c.Resource)),
                            "png");
        reader.setAutoDetectImageFormat(false);
        // A failed read gives a null image and so a null pixmap. That number is then skipped, and
        // ApplyCursor falls back to the shape map and then to an arrow.
        const QPixmap picture = QPixmap::fromImage(reader.read());
        if (!picture.isNull()) EngineCursors().insert(c.Number, QCursor(picture, c.HotX, c.HotY));
    }
}

// Returns an arrow for any number not registered, including every number before RegisterCursors
// has run.
QCursor EngineCursor(int number) {
    return EngineCursors().value(number, QCursor(Qt::ArrowCursor));
}

void TSkStract::SetProperty(QWidget* control, const QString& section, bool commonOnly,
                            const QString& typeName) {
    // Every object moves the bar, also one whose section has no keys.
    SplashStep();
    // The splash step has already been taken, so even a skipped object counts.
    if (!control || !m_structure) return;
    const QString keyword = typeName.toLower();
    // Each key and its value read once; the names lower-cased once.
    QList<TMemIniFile::TKeyValue> keys = m_structure->ReadKeyValues(section);
    // A section without keys returns before the anchors are cleared, so such a control keeps its
    // anchors.
    if (keys.isEmpty()) return;
    // Lower-casing the names lets "Caption" match the lower-case keys of every table.
    for (TMemIniFile::TKeyValue& key : keys)
        key.Name = key.Name.toLower();

    // SetCommonProperty clears the anchors. They are restored at the end only if no anchor key set
    // new ones.
    const TAnchors saved = AlignLayout::Anchors(control);
    SetCommonProperty(control, keys);
    // Returning here skips the restore, so a common-only object keeps cleared anchors unless its
    // section set an anchor.
    if (commonOnly) return;

    const TSkType* type = keyword == QLatin1String("form") ? nullptr : SkTypes::Find(keyword);
    if (keyword == QLatin1String("form")) {
        for (const TMemIniFile::TKeyValue& key : keys)
            SetFormKey(key.Name, key.Value);
    } else if (type && type->Create) {
        for (const TMemIniFile::TKeyValue& key : keys) {
            const auto setter = type->Keys.constFind(key.Name);
            // Type keys run in file order; keys the type does not know are passed over without a
            // report. Each setter also gets the section name.
            if (setter != type->Keys.cend()) (*setter)(*this, control, key.Value, section);
        }
    } else {
        ShowMessage(SkStractText::SetPropertyObject + section + SkStractText::UnknownType +
                    typeName);
    }

    // For example, anchors that were non-zero before a section with no anchor key are put back; an
    // anchor key that set non-zero anchors keeps its own.
    if (saved != 0 && AlignLayout::Anchors(control) == 0) AlignLayout::SetAnchors(control, saved);
}

void TSkStract::SetCommonProperty(QWidget* control, const QList<TMemIniFile::TKeyValue>& keys) {
    // Clearing first means only this section's anchor key can set anchors.
    AlignLayout::SetAnchors(control, 0);
    // Backwards: of two keys that set the same thing, the higher one wins.
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        const TMemIniFile::TKeyValue& key = keys[i];
        if (IsBoundKey(key.Name)) SetBound(control, key.Name, key.Value);
        const auto common = CommonKeys().constFind(key.Name);
        if (common != CommonKeys().cend()) (*common)(control, key.Value);
    }
}

void TSkStract::SetFormKey(const QString& key, const QString& value) {
    const auto setter = FormKeys().constFind(key);
    // Unknown keys, and any key when no form exists, do nothing. Form keys run in file order, so
    // here the later duplicate wins. A form's top or left is set twice: by SetBound and again
    // here.
    if (setter != FormKeys().cend() && m_form) (*setter)(*this, *m_form, value);
}
