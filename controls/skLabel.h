#pragma once
// The label of structure files, the text display the hosts drive. It keeps
// its full caption while it may show a shortened one: with cut length on,
// whole words are dropped from the end and "..." added until the text fits
// the label's width, again on every resize. It can look like a link.

#include "engine/skControl.h"

#include <QLabel>

class TSkLabel : public QLabel, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"label"};

    static inline const QString Ellipsis = QStringLiteral("...");

    explicit TSkLabel(QWidget* parent = nullptr);

    // The full caption; shown cut when cut length is on. Plain text only.
    void SetText(const QString& text);
    const QString& FullCaption() const { return m_fullCaption; }

    bool CutLength() const { return m_cutLength; }
    // Shows the caption again at once: cut, or whole when switched off.
    void SetCutLength(bool on);

    // On: underlined, blue, hand cursor. Off: no style, the window-text
    // colour, the default cursor.
    void SetUrlLook(bool on);

    // The label sizes itself to its text (keeping its width when it wraps).
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);

    // Recomputes the shown caption from the full caption.
    void CutCaption();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Cuts again, unless the text shown was written into the label from
    // outside (a page title), which a resize must not replace.
    void Recut();
    void ShowCaption(const QString& text);
    void AdjustBounds();

    QString m_fullCaption;
    bool m_cutLength = false;
    bool m_autoSize = false;
    bool m_adjusting = false;
    QString m_shown; // what the label itself showed last
};

// The TSkLabel of that name, or null with the miss reported.
TSkLabel* GetLabel(TSkStract& engine, const QString& name);
