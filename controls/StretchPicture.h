#pragma once
// Resampling of pictures for the picture control. Ours rather than
// QImage::scaled: enlarging blends between the corner pixels, which stay
// where they are, and shrinking averages every source pixel under a
// triangle as wide as the reduction, so fine patterns turn into their mean
// colour instead of shimmering.

#include <QImage>

enum TStretchFilter : int {
    sfNearest = 0,
    // Linear interpolation when enlarging, a triangle kernel widened by the
    // reduction ratio when shrinking; each axis on its own.
    sfLinear = 1,
};

// Resamples the whole of source into the whole of target, whose size the
// caller has set; target comes back as 32-bit ARGB. Any filter other than
// sfNearest resamples as sfLinear. A null source or target is left alone.
void StretchBitmap(const QImage& source, QImage& target, int filter);
