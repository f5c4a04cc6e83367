#include "controls/StretchPicture.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What one target pixel takes from a row or column of the source.
struct TContribution {
    int First = 0;        // index of the first source pixel
    QList<float> Weights; // for First, First + 1, ...; they add up to 1
};

// A source index outside 0..n-1 mirrored about the edge pixel, so that
// the neighbours a wide kernel misses beyond the edge are those inside it.
int Mirror(int i, int n) {
    if (n == 1) return 0;
    const int period = 2 * (n - 1);
    i %= period;
    if (i < 0) i += period;
    return i < n ? i : period - i;
}

// The weights of one axis, as a dense row per target pixel over the source
// indexes it touches (mirrored indexes folded in).
QList<TContribution> Contributions(int src, int dst, int filter) {
    QList<TContribution> result(dst);
    for (int i = 0; i < dst; ++i) {
        TContribution& c = result[i];
        if (filter == sfNearest) {
            c.First = std::min(src - 1, int((i + 0.5) * src / dst));
            c.Weights = {1.0f};
        } else if (dst > src) {
            // Enlarging: the first and last pixels map onto each other, the
            // rest blends linearly between its two neighbours.
            const double pos = dst > 1 ? double(i) * (src - 1) / (dst - 1) : (src - 1) / 2.0;
            const int left = std::min(int(std::floor(pos)), src - 1);
            const double frac = pos - left;
            c.First = left;
            if (left + 1 < src)
                c.Weights = {float(1.0 - frac), float(frac)};
            else
                c.Weights = {1.0f};
        } else if (dst == src) {
            c.First = i;
            c.Weights = {1.0f};
        } else {
            // Shrinking: a triangle over the pixel centres, as wide as the
            // reduction on either side.
            const double ratio = double(src) / dst;
            const double centre = (i + 0.5) * ratio - 0.5;
            const int lo = int(std::floor(centre - ratio)) + 1;
            const int hi = int(std::ceil(centre + ratio)) - 1;
            int first = src, last = -1;
            QList<double> folded(src, 0.0);
            double total = 0;
            for (int k = lo; k <= hi; ++k) {
                const double w = 1.0 - std::abs(k - centre) / ratio;
                if (w <= 0) continue;
                const int m = Mirror(k, src);
                folded[m] += w;
                total += w;
                first = std::min(first, m);
                last = std::max(last, m);
            }
            c.First = first;
            for (int m = first; m <= last; ++m)
                c.Weights << float(folded[m] / total);
        }
    }
    return result;
}

} // namespace

void StretchBitmap(const QImage& source, QImage& target, int filter) {
    if (source.isNull() || target.isNull()) return;
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    const int sw = src.width(), sh = src.height();
    const int dw = target.width(), dh = target.height();
    if (target.format() != QImage::Format_ARGB32)
        target = target.convertToFormat(QImage::Format_ARGB32);
    if (sw == dw && sh == dh) {
        target = src;
        return;
    }
    const QList<TContribution> horz = Contributions(sw, dw, filter);
    const QList<TContribution> vert = Contributions(sh, dh, filter);

    // Rows first, into floats, then the columns of that.
    std::vector<float> mid(size_t(dw) * size_t(sh) * 4);
    for (int y = 0; y < sh; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        float* out = &mid[size_t(y) * size_t(dw) * 4];
        for (int x = 0; x < dw; ++x, out += 4) {
            const TContribution& c = horz[x];
            float a = 0, r = 0, g = 0, b = 0;
            for (qsizetype k = 0; k < c.Weights.size(); ++k) {
                const QRgb p = line[c.First + k];
                const float w = c.Weights[k];
                a += w * qAlpha(p);
                r += w * qRed(p);
                g += w * qGreen(p);
                b += w * qBlue(p);
            }
            out[0] = a;
            out[1] = r;
            out[2] = g;
            out[3] = b;
        }
    }
    const auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
    for (int y = 0; y < dh; ++y) {
        const TContribution& c = vert[y];
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < dw; ++x) {
            float v[4] = {0, 0, 0, 0};
            for (qsizetype k = 0; k < c.Weights.size(); ++k) {
                const float* in = &mid[(size_t(c.First + k) * size_t(dw) + size_t(x)) * 4];
                const float w = c.Weights[k];
                for (int j = 0; j < 4; ++j)
                    v[j] += w * in[j];
            }
            line[x] = qRgba(channel(v[1]), channel(v[2]), channel(v[3]), channel(v[0]));
        }
    }
}
