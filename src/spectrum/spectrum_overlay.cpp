#include "spectrum/spectrum_overlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace vx::gui {

namespace {

// Paints a label whose line lies in the exposed area: its text is shaped
// anew on every paint, and most paints repaint only the changed part of the
// plot, far from the labels.
void paintLabel(QPainter& p, const OverlayLabel& l, QPoint offset, const QRegion& exposed, const QFontMetrics& fm)
{
    if (!l.visible || l.text.empty())
        return;
    // The text runs right from its left edge, one line high (a glyph may
    // overhang it by a pixel or two); how far need not be known to skip it.
    constexpr int kAnyWidth = 1 << 20;
    constexpr int kOverhang = 2;
    const QPoint at(l.left + offset.x(), l.top + offset.y());
    const QRect line(at - QPoint(kOverhang, kOverhang), QSize(kAnyWidth, fm.height() + 2 * kOverhang));
    if (!exposed.intersects(line))
        return;
    p.drawText(at + QPoint(0, fm.ascent()), QString::fromStdString(l.text));
}

} // namespace

void paintSpectrumOverlay(QPainter& p, const SpectrumOverlay& o, const QRect& plotRect, const QRegion& exposed,
                          const QColor& markerColor, const QColor& cursorColor)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    const QFontMetrics fm(p.font());
    // Readouts that found no room along the top edge stand inside the plot,
    // in the colour that shows on its background.
    for (const OverlayLabel& l : o.readouts) {
        p.setPen(plotRect.contains(QPoint(l.left, l.top)) ? cursorColor : QColor(Qt::black));
        paintLabel(p, l, {}, exposed, fm);
    }
    p.setPen(Qt::black);
    paintLabel(p, o.peak, {}, exposed, fm);
    paintLabel(p, o.freq, {}, exposed, fm);
    paintLabel(p, o.level, {}, exposed, fm);

    const bool anyMarker = std::any_of(o.markers.begin(), o.markers.end(), [](const MarkerSlot& m) {
        return m.cross || m.frame || (m.label.visible && !m.label.text.empty());
    });
    if ((o.vertShown || o.horzShown || anyMarker) && exposed.intersects(plotRect)) {
        const QPoint at = plotRect.topLeft();
        p.setClipRect(plotRect);
        p.setPen(QPen(cursorColor, 0));
        if (o.vertShown)
            p.drawLine(at + QPoint(o.vertX, 0), at + QPoint(o.vertX, plotRect.height()));
        if (o.horzShown)
            p.drawLine(at + QPoint(0, o.horzY), at + QPoint(plotRect.width(), o.horzY));

        p.setPen(QPen(markerColor, 0));
        for (const MarkerSlot& m : o.markers) {
            if (m.cross) {
                p.drawLine(at + QPoint(m.x - 4, m.y + 4), at + QPoint(m.x + 4, m.y - 4));
                p.drawLine(at + QPoint(m.x - 4, m.y - 4), at + QPoint(m.x + 4, m.y + 4));
            }
            if (m.frame)
                p.drawRect(QRect(at + QPoint(m.frameLeft, m.frameTop), QSize(13, 13)));
            paintLabel(p, m.label, at, exposed, fm);
        }
    }
    p.restore();
}

} // namespace vx::gui
