#pragma once
// The waterfall's backing image: rows of palette indices looked up into
// colours, stretched to the image width, entering at the top or the bottom
// while the other rows move by one. The rows move as a ring: a step writes
// one row and moves the ring's start, instead of copying every other row.

#include <QImage>
#include <cstdint>
#include <vector>

#include "bscan/palette_files.h"

class QPainter;

namespace vx::bscan {

class WaterfallImage {
public:
    // A new size empties the image.
    void resize(QSize size);
    QSize size() const { return store_.size(); }
    int rows() const { return store_.height(); }
    // The image with row 0 at the top (a copy only while the ring is turned).
    QImage image() const;
    // The pixels to write directly, rows in order; right after resize() or
    // clear() this is the stored image itself.
    QImage& pixels();
    // Paints the part `exposed` (in widget coordinates) of the image placed at
    // `target`.
    void paint(QPainter& p, const QRect& target, const QRect& exposed) const;

    void setPalette(const Palette& p) { palette_ = p; }
    const Palette& palette() const { return palette_; }

    // Keeps each row's indices beside its colours, so that the rows can be
    // stretched again to a new width by the rule that drew them, instead of
    // scaling their pixels (which moves a column onto a neighbour's index).
    void keepIndices(bool on);
    // The kept indices of every row, row 0 at the top (empty for a white
    // row); the image keeps none of them afterwards. None when not kept.
    std::vector<std::vector<uint8_t>> takeRowIndices();
    // Row `row` (0 at the top) shows `indices` stretched to the width, as a
    // row entering at the top or the bottom would.
    void setRow(int row, std::vector<uint8_t> indices);
    // Where the indices are kept: whether row `row` (0 at the top) shows a
    // row of indices rather than a blank one, and how many rows do.
    bool rowHeld(int row) const;
    int heldRows() const;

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
    QRgb* line(int row);

    // Keeps the first `used` indices for the stored row `line`.
    void keep(int line, const std::vector<uint8_t>& indices, int used);

    QImage store_;
    int top_ = 0; // stored row that shows row 0
    bool keepIndices_ = false;
    std::vector<std::vector<uint8_t>> kept_; // per stored row, as store_
    Palette palette_ = greyPalette();
};

inline constexpr QRgb kEmptyRow = 0xffffffffu;

} // namespace vx::bscan
