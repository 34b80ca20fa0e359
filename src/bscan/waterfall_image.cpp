#include "bscan/waterfall_image.h"

#include <algorithm>
#include <cstring>

namespace vx::bscan {

void WaterfallImage::resize(QSize size)
{
    image_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    clear();
}

void WaterfallImage::clear()
{
    image_.fill(kEmptyRow);
}

void WaterfallImage::stretchRow(const std::vector<uint8_t>& indices, int used, const Palette& p, int width,
                                QRgb* out)
{
    used = std::min(used, static_cast<int>(indices.size()));
    if (used <= 0) {
        std::fill_n(out, width, kEmptyRow);
        return;
    }
    for (int x = 0; x < width; ++x) {
        const int64_t from = static_cast<int64_t>(x) * used / width;
        int64_t to = static_cast<int64_t>(x + 1) * used / width; // exclusive
        if (to <= from + 1) {
            out[x] = p[indices[static_cast<size_t>(from)]];
            continue;
        }
        uint32_t r = 0, g = 0, b = 0;
        for (int64_t i = from; i < to; ++i) {
            const QRgb c = p[indices[static_cast<size_t>(i)]];
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
        }
        const auto n = static_cast<uint32_t>(to - from);
        out[x] = qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
    }
}

void WaterfallImage::pushTop(const std::vector<uint8_t>& indices, int used)
{
    const int h = image_.height();
    const qsizetype line = image_.bytesPerLine();
    if (h > 1)
        std::memmove(image_.scanLine(1), image_.scanLine(0), static_cast<size_t>(line * (h - 1)));
    stretchRow(indices, used, palette_, image_.width(), reinterpret_cast<QRgb*>(image_.scanLine(0)));
}

void WaterfallImage::pushBottom(const std::vector<uint8_t>& indices, int used)
{
    const int h = image_.height();
    const qsizetype line = image_.bytesPerLine();
    if (h > 1)
        std::memmove(image_.scanLine(0), image_.scanLine(1), static_cast<size_t>(line * (h - 1)));
    stretchRow(indices, used, palette_, image_.width(), reinterpret_cast<QRgb*>(image_.scanLine(h - 1)));
}

} // namespace vx::bscan
