#include "spectrum/spectrum_overlay.h"

#include <QFontMetrics>
#include <QPainter>

namespace vx::gui {

namespace {
void paintLabel(QPainter& p, const OverlayLabel& l, QPoint offset)
{
    if (!l.visible || l.text.empty())
        return;
    const QFontMetrics fm(p.font());
    p.drawText(QPoint(l.left + offset.x(), l.top + offset.y() + fm.ascent()), QString::fromStdString(l.text));
}
} // namespace

void paintSpectrumOverlay(QPainter& p, const SpectrumOverlay& o, const QRect& plotRect, const QColor& markerColor,
                          const QColor& cursorColor)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    for (const OverlayLabel& l : o.readouts)
        paintLabel(p, l, {});
    paintLabel(p, o.peak, {});
    paintLabel(p, o.freq, {});
    paintLabel(p, o.level, {});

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
        paintLabel(p, m.label, at);
    }
    p.restore();
}

} // namespace vx::gui
