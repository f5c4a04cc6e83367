#pragma once
// Archive-aware helpers that the structure engine shares.

#include <QString>

// Whether a resource exists, in its own order: an absolute name on disk
// first, then in the archive; a relative name in the archive first, then on
// disk against the program folder. Never shows a message.
bool PackFileExists(const QString& fileName);

// An absolute path inside the program folder loses the folder; any other
// path, an absolute one elsewhere too, comes back unchanged.
QString CutProgramFolder(const QString& path);
