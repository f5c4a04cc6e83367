#pragma once
// The entry by which any part of the programs opens the enlarged-picture
// window.

#include <QString>

// Opens the picture viewer for the picture (a link as written in a page)
// resolved against base's folder (empty: the program folder), modally, and
// frees it before returning.
void ShowPictureWindow(const QString& base, const QString& picture);
