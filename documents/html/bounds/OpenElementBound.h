#pragma once
// The bound on elements open at once, as Qt's parser nests them: it takes
// time growing with the nesting for every element it adds. Openings past
// MaxOpenElements are left out with their closes, their text kept.

#include "documents/html/bounds/PageModel.h"

#include <QHash>
#include <QString>

namespace Bounds {

class TOpenElementBound {
public:
    // Whether an opening at `place` reaches Qt; `stays` when it holds what
    // follows.
    bool AdmitOpening(const TOpenElements::TPlace& place, bool stays, const QString& name);
    // Whether a close reaches Qt: one whose opening was left out goes with it.
    bool AdmitClose(const QString& name);
    void Report() const;

private:
    // Openings left out, by name, whose closes go with them.
    QHash<QString, int> m_cutNames;
    int m_openCut = 0;
};

} // namespace Bounds
