/*
 * Defines the engine's HTML page control: a THtmlEx whose history is capped at MaxHistory, a
 * lookup that asks the engine for a page by name, and the type registration. The registration's
 * factory builds a page under the given parent and names it.
 */
#include "documents/skHTML.h"

#include "documents/skDocuments.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"

// Skeleton: the protocol, the links to trees and labels, the keys and the
// commands are being built.

TSkHtml::TSkHtml(QWidget* parent) : THtmlEx(parent) {
    SetHistoryMaxCount(MaxHistory);
}

TSkHtml::~TSkHtml() = default;

void TSkHtml::HotSpotClick(const QString& link, bool& handled) {
    Q_UNUSED(link);
    handled = false;
}
void TSkHtml::SyncTree(const QString& fileName) { Q_UNUSED(fileName); }
QString TSkHtml::LoadPicture(const QString& baseFile, const QString& pictureName) {
    Q_UNUSED(baseFile);
    return pictureName;
}
void TSkHtml::LoadCentered(const QString& content, const QString& alignment) {
    Q_UNUSED(content);
    Q_UNUSED(alignment);
}
void TSkHtml::SetDragScroll(bool on) { m_dragScroll = on; }

TSkHtml* GetHtml(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkHtml>(name);
}

void RegisterHtml() {
    TSkType type;
    type.Keyword = TSkHtml::TypeKeyword;
    // The factory ignores the engine argument; the structure's name becomes the widget's object
    // name.
    type.Create = [](TSkStract&, QWidget* parent, const QString& name) -> QWidget* {
        auto* page = new TSkHtml(parent);
        page->setObjectName(name);
        return page;
    };
    // The type is moved into the registry, so it is unusable here afterwards.
    SkTypes::Register(std::move(type));
}
