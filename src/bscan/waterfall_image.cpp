/*
 * Draws rows of palette indices into a 32-bit image used as a ring: displayed row r lives in
 * stored row (top_ + r) % height. A push turns top_ by one and stretches the new row over the slot
 * that leaves the view. Where indices are kept, kept_ turns and empties together with the pixels,
 * so the rows can be taken out, the image resized and the rows set again at the new width.
 * resize() has to come before any row is written, because the ring steps divide by the height,
 * which is 0 in a fresh QImage.
 */
#include "bscan/waterfall_image.h"

#include <algorithm>
#include <array>
#include <QPainter>
#include <cstring>

#include "plot/plot_layer.h"

namespace vx::bscan {

void WaterfallImage::resize(QSize size)
{
    // An empty size still gives one pixel, so height and width stay usable as divisors.
    store_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    clear();
}

void WaterfallImage::clear()
{
    store_.fill(kEmptyRow);
    top_ = 0;
    // One empty vector per stored row, or no vectors at all when nothing is kept; heldRows() then
    // counts 0.
    kept_.assign(keepIndices_ ? static_cast<size_t>(store_.height()) : 0, {});
}

void WaterfallImage::keepIndices(bool on)
{
    keepIndices_ = on;
    // Blanks the image even when the setting is unchanged, so that no coloured row stands beside
    // an empty kept_ entry.
    clear();
}

// Here line is a position in the ring, not a displayed row.
void WaterfallImage::keep(int line, const std::vector<uint8_t>& indices, int used)
{
    if (!keepIndices_)
        return;
    used = std::clamp(used, 0, static_cast<int>(indices.size()));
    kept_[static_cast<size_t>(line)].assign(indices.begin(), indices.begin() + used);
}

std::vector<std::vector<uint8_t>> WaterfallImage::takeRowIndices()
{
    std::vector<std::vector<uint8_t>> rows;
    if (!keepIndices_)
        return rows;
    const int h = store_.height();
    rows.reserve(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows.push_back(std::move(kept_[static_cast<size_t>((top_ + y) % h)]));
    // Gives the moved-from slots fresh empty vectors and blanks the pixels to match.
    clear();
    return rows;
}

void WaterfallImage::setRow(int row, std::vector<uint8_t> indices)
{
    const int h = store_.height();
    if (row < 0 || row >= h)
        return;
    const int used = static_cast<int>(indices.size());
    // Must run before the indices are moved away below. Colours are looked up now, so a later
    // setPalette() leaves drawn rows as they are.
    stretchRow(indices, used, palette_, store_.width(), line(row));
    if (keepIndices_)
        kept_[static_cast<size_t>((top_ + row) % h)] = std::move(indices);
}

bool WaterfallImage::rowHeld(int row) const
{
    const int h = store_.height();
    if (!keepIndices_ || row < 0 || row >= h)
        return false;
    return !kept_[static_cast<size_t>((top_ + row) % h)].empty();
}

int WaterfallImage::heldRows() const
{
    return static_cast<int>(std::count_if(kept_.begin(), kept_.end(), [](const auto& r) { return !r.empty(); }));
}

QImage WaterfallImage::image() const
{
    if (top_ == 0)
        return store_;
    QImage out(store_.size(), store_.format());
    const int h = store_.height();
    for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(y), store_.constScanLine((top_ + y) % h), static_cast<size_t>(store_.bytesPerLine()));
    return out;
}

QImage& WaterfallImage::pixels()
{
    if (top_ != 0) {
        store_ = image();
        // Turned by the same amount as the pixels, before top_ is reset, so each index row stays
        // with its colours.
        if (keepIndices_)
            std::rotate(kept_.begin(), kept_.begin() + top_, kept_.end());
        top_ = 0;
    }
    return store_;
}

void WaterfallImage::paint(QPainter& p, const QRect& target, const QRect& exposed) const
{
    // Stored rows top_.. go first, then the rows from 0 that the ring wrapped to.
    const int h = store_.height();
    const int w = store_.width();
    // With 100 rows and top_ 30, stored rows 30 to 99 fill the first 70 lines and rows 0 to 29 the
    // last 30.
    const QRect first(target.left(), target.top(), w, h - top_);
    const QRect second(target.left(), target.top() + h - top_, w, top_);
    if (const QRect r = first.intersected(exposed); !r.isEmpty())
        plot::blit(p, r, store_, r.translated(-target.left(), top_ - target.top()).topLeft());
    if (const QRect r = second.intersected(exposed); !r.isEmpty())
        plot::blit(p, r, store_, r.translated(-target.left(), -(target.top() + h - top_)).topLeft());
}

QRgb* WaterfallImage::line(int row)
{
    const int h = store_.height();
    // scanLine() detaches shared pixels, so an image handed out earlier keeps its content.
    return reinterpret_cast<QRgb*>(store_.scanLine((top_ + row) % h));
}

void WaterfallImage::stretchRow(const std::vector<uint8_t>& indices, int used, const Palette& p, int width,
                                QRgb* out)
{
    used = std::min(used, static_cast<int>(indices.size()));
    if (used <= 0) {
        std::fill_n(out, width, kEmptyRow);
        return;
    }
    // Each colour's red, green and blue in fields of 21 bits of one word, so
    // that a pixel's sums take one addition per index; a pixel covering more
    // indices than the fields hold adds its channels apart.
    constexpr int kField = 21;
    // 2^21 / 256 is 8192; a run of at most 8191 indices sums to 2088705 per channel, below 2^21,
    // so no field carries into the next.
    constexpr int64_t kPackedRun = (int64_t{1} << kField) / 256;
    constexpr uint64_t kMask = (uint64_t{1} << kField) - 1;
    std::array<uint64_t, 256> packed;
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i] = uint64_t(qRed(p[i])) | (uint64_t(qGreen(p[i])) << kField) | (uint64_t(qBlue(p[i])) << (2 * kField));
    const uint8_t* idx = indices.data();
    // Pixel x covers indices x * used / width up to (x + 1) * used / width
    // (exclusive), stepped on without a division per pixel.
    const int64_t stepWhole = used / width, stepRest = used % width;
    int64_t next = 0, rest = 0;
    for (int x = 0; x < width; ++x) {
        const int64_t from = next;
        int64_t to = from + stepWhole;
        rest += stepRest;
        if (rest >= width) {
            ++to;
            rest -= width;
        }
        next = to;
        // Also takes the empty ranges that arise with fewer indices than pixels: 2 indices on 4
        // pixels show 0, 0, 1, 1.
        if (to <= from + 1) {
            out[x] = p[idx[from]];
            continue;
        }
        uint32_t r = 0, g = 0, b = 0;
        if (to - from < kPackedRun) {
            uint64_t sum = 0;
            for (int64_t i = from; i < to; ++i)
                sum += packed[idx[i]];
            r = static_cast<uint32_t>(sum & kMask);
            g = static_cast<uint32_t>((sum >> kField) & kMask);
            b = static_cast<uint32_t>(sum >> (2 * kField));
        } else {
            for (int64_t i = from; i < to; ++i) {
                const QRgb c = p[idx[i]];
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
        }
        const float inv = 1.0f / static_cast<float>(to - from);
        out[x] = qRgb(int(static_cast<float>(r) * inv + 0.5f), int(static_cast<float>(g) * inv + 0.5f),
                      int(static_cast<float>(b) * inv + 0.5f));
    }
}

void WaterfallImage::pushTop(const std::vector<uint8_t>& indices, int used)
{
    const int h = store_.height();
    // Adding h first keeps the value from going negative: with 4 rows, 0 becomes 3.
    top_ = (top_ + h - 1) % h; // the old bottom row becomes the new top row
    stretchRow(indices, used, palette_, store_.width(), line(0));
    keep(top_, indices, used);
}

void WaterfallImage::pushBottom(const std::vector<uint8_t>& indices, int used)
{
    const int h = store_.height();
    top_ = (top_ + 1) % h; // the old top row becomes the new bottom row
    stretchRow(indices, used, palette_, store_.width(), line(h - 1));
    // The same stored row that line(h - 1) has just drawn, as top_ has already moved.
    keep((top_ + h - 1) % h, indices, used);
}

} // namespace vx::bscan
