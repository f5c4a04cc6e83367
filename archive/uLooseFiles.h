#pragma once
// Loose files named by data (skins, movies, clips, charts, icons): the data
// may have been written on a case-blind file system, so a name is looked up
// as written first, then ignoring case, one folder level at a time.

#include <QString>

// The path of the existing file, or empty. "\" counts as a separator; a
// relative name is taken against the current folder.
QString FindLooseFile(const QString& name);
