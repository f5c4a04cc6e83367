#pragma once
// An owning list of components: it deletes the survivors when it goes, and a
// component deleted elsewhere (with its parent, by a host) silently drops
// out, so nothing is deleted twice.

#include <QList>
#include <QObject>
#include <QPointer>

class TComponentList {
public:
    TComponentList() = default;
    TComponentList(const TComponentList&) = delete;
    TComponentList& operator=(const TComponentList&) = delete;
    TComponentList(TComponentList&& other) noexcept : m_items(std::move(other.m_items)) {}
    ~TComponentList() { Clear(); }

    void Add(QObject* item) { m_items.append(item); }

    // The live components, in the order they were added.
    QList<QObject*> Items() const {
        QList<QObject*> live;
        for (const QPointer<QObject>& p : m_items)
            if (p) live.append(p.data());
        return live;
    }
    int Count() const { return static_cast<int>(Items().size()); }

    // Deletes every survivor. A deletion may take others with it (children),
    // whose pointers are then null when their turn comes.
    void Clear() {
        const QList<QPointer<QObject>> items = std::move(m_items);
        m_items.clear();
        for (const QPointer<QObject>& p : items)
            if (p) delete p.data();
    }

    // Clear for a list that goes while one of its components may still be
    // inside its own event: each survivor is deleted after the event.
    void ClearLater() {
        const QList<QPointer<QObject>> items = std::move(m_items);
        m_items.clear();
        for (const QPointer<QObject>& p : items)
            if (p) p->deleteLater();
    }

private:
    QList<QPointer<QObject>> m_items;
};
