#include "output/print_layout.h"

#include <algorithm>

namespace vx::output {

PrintLayout layoutPrintPage(const QSizeF& picture, const QRectF& printable, double headerHeight, double footerHeight,
                            double gap)
{
    PrintLayout out;
    const double headerBand = headerHeight > 0 ? headerHeight + gap : 0;
    const double footerBand = footerHeight > 0 ? footerHeight + gap : 0;
    const QRectF room(printable.left(), printable.top() + headerBand, printable.width(),
                      std::max(0.0, printable.height() - headerBand - footerBand));
    if (picture.width() > 0 && picture.height() > 0 && room.width() > 0 && room.height() > 0) {
        // The picture fills the room's width or its height, whichever it meets first.
        const double s = std::min(room.width() / picture.width(), room.height() / picture.height());
        const QSizeF size(picture.width() * s, picture.height() * s);
        // Across the page it is centred; down the page it is centred as a block
        // with its header and footer, so the texts stay next to it.
        const double block = headerBand + size.height() + footerBand;
        const double top = printable.top() + (printable.height() - block) / 2 + headerBand;
        out.picture = QRectF(QPointF(room.left() + (room.width() - size.width()) / 2, top), size);
    } else {
        out.picture = QRectF(room.topLeft(), QSizeF(0, 0));
    }
    out.header = QRectF(printable.left(), out.picture.top() - headerBand, printable.width(), headerHeight);
    out.footer = QRectF(out.picture.left(), out.picture.bottom() + (footerHeight > 0 ? gap : 0),
                        std::max(0.0, printable.right() - out.picture.left()), footerHeight);
    return out;
}

} // namespace vx::output
