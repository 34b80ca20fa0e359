#pragma once
// Where a printed page puts the view's picture, its header and its footer.
// Everything stays inside the printer's printable area: the header above the
// picture, the footer below it, the picture as large as fits with its
// proportions kept, centred across the page.

#include <QRectF>
#include <QSizeF>

namespace vx::output {

struct PrintLayout {
    QRectF picture;   // target rectangle of the picture
    QRectF header;    // the header's text box (empty height when no header)
    QRectF footer;    // the footer's text box (empty height when no footer)
};

// `printable` is the printable area in device units; headerHeight and
// footerHeight the heights of their text lines (0 for no text); `gap` the
// space between a text line and the picture.
PrintLayout layoutPrintPage(const QSizeF& picture, const QRectF& printable, double headerHeight, double footerHeight,
                            double gap);

} // namespace vx::output
