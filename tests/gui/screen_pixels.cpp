/*
 * Cuts a widget's painted and freshly rendered pictures to the same visible rectangle, in one
 * pixel format.
 */
#include "gui/screen_pixels.h"

#include <QBackingStore>
#include <QPixmap>
#include <QWidget>

namespace vx::test {

QRect visiblePart(QWidget* w) { return w->visibleRegion().boundingRect(); }

QImage shownPixels(QWidget* w)
{
    QBackingStore* store = w->window()->backingStore();
    // A paint device that is not a QImage also ends in the null image.
    const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    if (!image)
        return {};
    const QRect r = visiblePart(w);
    // The store holds the whole window, so w's offset in it is added.
    return image->copy(r.translated(w->mapTo(w->window(), QPoint(0, 0)))).convertToFormat(QImage::Format_RGB32);
}

QImage freshPixels(QWidget* w)
{
    return w->grab().toImage().copy(visiblePart(w)).convertToFormat(QImage::Format_RGB32);
}

} // namespace vx::test
