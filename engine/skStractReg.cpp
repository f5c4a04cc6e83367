// What a structure keeps for its user between runs, under its reg_dat key
// in the registry: the window position of its form and the favourites.

#include "engine/skCommandArgs.h"
#include "engine/skControl.h"
#include "engine/skPopMenu.h"
#include "engine/skUseStract.h"
#include "platform/Registry.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace {

const QString PosPrefix = QStringLiteral("pos_");
const QString FavoritePrefix = QStringLiteral("favorite_");
const QString NilAction = QStringLiteral("nil");

// The action part of a favourite entry: everything after its first "=".
QString ActionPart(const QString& entry) {
    const qsizetype p = entry.indexOf(u'=');
    return p < 0 ? QString() : entry.mid(p + 1);
}

// The item a favourite of that action and value replaces: the first with the
// same action (letter case aside), but never another favourite whose value
// was only cut to the same command: that one is an entry of its own.
int SameActionItem(const TSkPopMenu& menu, const QString& action, const QString& value) {
    for (int i = 0; i < menu.ItemCount(); ++i) {
        const TSkItem* item = menu.ItemAt(i);
        if (!AnsiSameText(item->ActionText, action)) continue;
        if (item->Favorite.isEmpty() || AnsiSameText(item->Favorite, value)) return i;
    }
    return -1;
}

// A stored favourite is the program's own text only when one of the engine's
// controls would write it so from its own: a tree's action with a node's
// place, or a check-box tree item's action from the archive. Any other is one
// value, whoever wrote it.
TValueOrigin FavoriteOrigin(const TComponentList& controls, const QString& value) {
    for (QObject* object : controls.Items())
        if (const auto* control = dynamic_cast<const TSkControl*>(object);
            control && control->WritesFavorite(value))
            return TValueOrigin::Own;
    return TValueOrigin::Outside;
}

int FavoriteItems(const TSkPopMenu& menu) {
    int count = 0;
    for (int i = 0; i < menu.ItemCount(); ++i)
        if (!menu.ItemAt(i)->Favorite.isEmpty()) ++count;
    return count;
}

// The oldest favourite of the menu goes; fixed and closing items stay.
void DropOldestFavorite(TSkPopMenu& menu) {
    for (int i = menu.ItemCount() - 1; i >= 0; --i)
        if (!menu.ItemAt(i)->Favorite.isEmpty()) {
            menu.DeleteItem(i);
            return;
        }
}

constexpr int MaxCoordinate = 1 << 20;

// A stored position: top;left;width;height;maximised ("0" or "1").
struct TPosition {
    QRect Bounds;
    bool Maximized = false;
};

std::optional<TPosition> ParsePosition(const QString& text) {
    const QStringList fields = text.split(u';');
    if (fields.size() != 5) return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Held far inside int, so the rectangle's edges cannot overflow;
        // the screens hold them tighter afterwards.
        numbers[i] = std::clamp(fields[i].toInt(&ok), -MaxCoordinate, MaxCoordinate);
        if (!ok) return std::nullopt;
    }
    if (fields[4] != QLatin1String("0") && fields[4] != QLatin1String("1")) return std::nullopt;
    return TPosition{QRect(numbers[1], numbers[0], numbers[2], numbers[3]),
                     fields[4] == QLatin1String("1")};
}

// A stored size too small to use the window by; such a size is a damaged
// value, not a choice, so the structure's own size stands.
constexpr int MinStoredSide = 100;

// Held to the form's minimum and the available screen; a window whose top
// edge is on no screen (a screen unplugged since) is centred.
QRect FitToScreens(QRect bounds, const QSize& minimum, const QSize& own) {
    if (bounds.width() < qMax(minimum.width(), MinStoredSide) ||
        bounds.height() < qMax(minimum.height(), MinStoredSide))
        bounds.setSize(own);
    const QRect topEdge(bounds.left(), bounds.top(), qMax(bounds.width(), 1), 1);
    QScreen* target = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(topEdge)) {
            target = screen;
            break;
        }
    const bool onScreen = target != nullptr;
    if (!target) target = QGuiApplication::primaryScreen();
    const QRect area = target ? target->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = qMax(qMax(minimum.width(), 1), qMin(bounds.width(), area.width()));
    const int height = qMax(qMax(minimum.height(), 1), qMin(bounds.height(), area.height()));
    bounds.setSize(QSize(width, height));
    if (!onScreen) bounds.moveCenter(area.center());
    return bounds;
}

} // namespace

// --- registry ------------------------------------------------------------------------

void TSkStract::WriteReg(const QString& name, const QString& value) {
    if (RegDat.isEmpty()) {
        ShowError(SkStractText::NoRegDat);
        return;
    }
    TRegistry registry;
    if (registry.OpenKey(RegDat, true)) registry.WriteString(name, value);
    registry.CloseKey();
}

QString TSkStract::ReadReg(const QString& name) {
    if (RegDat.isEmpty()) {
        ShowError(SkStractText::NoRegDat);
        return {};
    }
    TRegistry registry;
    if (!registry.OpenKey(RegDat, false) || !registry.ValueExists(name)) return {};
    return registry.ReadString(name);
}

// --- window position ---------------------------------------------------------------------

void TSkStract::SavePosition() {
    if (!m_form) return;
    // A maximised window keeps the bounds it comes back to.
    const bool maximized = m_form->SkinForm->WindowState() == kwsMaximized;
    QRect bounds = m_form->geometry();
    if (maximized && m_form->normalGeometry().isValid()) bounds = m_form->normalGeometry();
    WriteReg(PosPrefix + m_form->objectName(), QStringLiteral("%1;%2;%3;%4;%5")
                                                   .arg(bounds.top())
                                                   .arg(bounds.left())
                                                   .arg(bounds.width())
                                                   .arg(bounds.height())
                                                   .arg(maximized ? 1 : 0));
}

void TSkStract::LoadPosition() {
    if (!m_form) return;
    const std::optional<TPosition> position =
        ParsePosition(ReadReg(PosPrefix + m_form->objectName()));
    if (!position || !m_form) return;
    const QRect bounds = FitToScreens(position->Bounds, m_form->minimumSize(), m_form->size());
    // Size, then place (a Wayland compositor keeps the place to itself),
    // then the state, so that restoring comes back to these bounds.
    m_form->resize(bounds.size());
    m_form->move(bounds.topLeft());
    if (position->Maximized) m_form->SkinForm->SetWindowState(kwsMaximized);
}

// --- favourites ----------------------------------------------------------------------------

void TSkStract::ReadFavorite() {
    if (FavoriteMenus.isEmpty()) return;
    if (RegDat.isEmpty()) {
        ShowError(SkStractText::NoRegDatRead);
        return;
    }
    QStringList stored; // oldest first
    {
        TRegistry registry;
        registry.OpenKey(RegDat, true);
        for (int n = MaxFavorites; n >= 0; --n) {
            const QString name = FavoritePrefix + QString::number(n);
            if (!registry.ValueExists(name)) continue;
            const QString entry = registry.ReadString(name);
            if (!entry.isEmpty()) stored << entry;
        }
        registry.CloseKey();
    }
    const std::shared_ptr<TSkStract*> self = Self();
    for (const QString& entry : stored) {
        if (!*self) return; // a report's modal loop may end the engine
        AddFavorite(entry);
    }
}

void TSkStract::AddFavorite(const QString& entry) {
    if (FavoriteMenus.isEmpty()) {
        ShowError(SkStractText::NoFavoriteMenu);
        return;
    }
    m_hasFavorites = true;
    // Only an equal entry is refused: "node 1" is not "node 12".
    for (const QString& stored : std::as_const(m_favorites))
        if (AnsiSameText(stored, entry)) return;
    m_favorites.prepend(entry);
    if (m_favorites.size() > MaxFavorites) m_favorites.removeLast();

    const qsizetype equal = entry.indexOf(u'=');
    const QString caption = equal < 0 ? entry : entry.left(equal);
    const QString value = equal < 0 ? QString() : entry.mid(equal + 1);

    const TValueOrigin origin = FavoriteOrigin(AllObjects(), value);
    const std::shared_ptr<TSkStract*> self = Self();
    for (const QString& name : FavoriteMenus.split(u';')) {
        TSkPopMenu* menu = nullptr;
        {
            const TQuietLookup quiet(*this);
            menu = GetPopMenu(name);
        }
        if (!menu) continue;
        TSkItem* item = nullptr;
        if (menu->GlobAction.isEmpty()) {
            ShowError(name + SkStractText::NoGlobAction);
            return;
        }
        if (menu->GlobAction != NilAction) {
            const QString action = InsertCommandValue(menu->GlobAction, value, true, origin);
            const int same = SameActionItem(*menu, action, value);
            if (same >= 0 && !menu->ItemAt(same)->Favorite.isEmpty()) {
                // The older favourite of that action leaves the list; the new one stays first.
                for (qsizetype i = 1; i < m_favorites.size(); ++i)
                    if (AnsiSameText(ActionPart(m_favorites[i]), menu->ItemAt(same)->Favorite)) {
                        m_favorites.removeAt(i);
                        break;
                    }
            }
            if (same >= 0) menu->DeleteItem(same);
            item = menu->InsertItem(menu->FixedCount, caption, QString(), action);
        } else {
            // The entry would run as the whole command: one that is more than
            // one value gets no item (it stays in the list).
            if (CommandValueEnd(value, origin) < value.size()) {
                qWarning("favourite \"%s\" not put into menu \"%s\": its action is more than "
                         "one value",
                         qUtf8Printable(EscapedForLog(value)), qUtf8Printable(name));
                continue;
            }
            if (SameActionItem(*menu, value, value) >= 0) return;
            item = menu->InsertItem(menu->FixedCount, caption, QString(), value);
        }
        item->Favorite = value;
        ConnectMenuItem(*this, item);
        if (FavoriteItems(*menu) > MaxFavorites) DropOldestFavorite(*menu);
        if (!*self) return;
    }
}

void TSkStract::DelFavorite(const QString& text) {
    if (!m_hasFavorites) return;
    qsizetype found = -1;
    for (qsizetype i = 0; i < m_favorites.size() && found < 0; ++i)
        if (AnsiSameText(ActionPart(m_favorites[i]), text)) found = i;
    if (found < 0) return;
    m_favorites.removeAt(found);
    const TQuietLookup quiet(*this);
    for (const QString& name : FavoriteMenus.split(u';'))
        if (TSkPopMenu* menu = GetPopMenu(name)) menu->DeleteByFavorite(text);
}

void TSkStract::SaveFavorites(bool freeList) {
    if (!m_hasFavorites) return;
    if (RegDat.isEmpty()) {
        ShowError(SkStractText::NoRegDat); // once, not once per entry
    } else {
        TRegistry registry;
        registry.OpenKey(RegDat, true);
        const int count = int(m_favorites.size());
        for (int i = 0; i < count; ++i)
            registry.WriteString(FavoritePrefix + QString::number(i), m_favorites[i]);
        // Stale values go only when the first one after the list is there.
        if (count < MaxFavorites && registry.ValueExists(FavoritePrefix + QString::number(count)))
            for (int n = count; n < MaxFavorites; ++n)
                registry.DeleteValue(FavoritePrefix + QString::number(n));
        registry.CloseKey();
    }
    if (freeList) {
        m_favorites.clear();
        m_hasFavorites = false;
    }
}
