#pragma once
// The waterfall's backing image: rows of palette indices looked up into
// colours, stretched to the image width, entering at the top or the bottom
// while the other rows move by one.

#include <QImage>
#include <cstdint>
#include <vector>

#include "bscan/palette_files.h"

namespace vx::bscan {

class WaterfallImage {
public:
    // A new size empties the image.
    void resize(QSize size);
    QSize size() const { return image_.size(); }
    int rows() const { return image_.height(); }
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

    void setPalette(const Palette& p) { palette_ = p; }
    const Palette& palette() const { return palette_; }

    // Empties every row (white).
    void clear();
    // The rows move down one; the row of indices enters at the top.
    void pushTop(const std::vector<uint8_t>& indices, int used);
    // The rows move up one; the row enters at the bottom (white when empty).
    void pushBottom(const std::vector<uint8_t>& indices, int used);

    // Colours of the first `used` indices stretched over `width` pixels: each
    // pixel shows the mean colour of the indices it covers (the nearest one
    // when it covers less than one).
    static void stretchRow(const std::vector<uint8_t>& indices, int used, const Palette& p, int width,
                           QRgb* out);

private:
    QImage image_;
    Palette palette_ = greyPalette();
};

inline constexpr QRgb kEmptyRow = 0xffffffffu;

} // namespace vx::bscan
