#include "plot/trace_scroll_bar.h"

#include <QPainter>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace vx::plot {

namespace {

QRect subControl(const QWidget* w, const QStyleOptionSlider& opt, QStyle::SubControl which)
{
    return w->style()->subControlRect(QStyle::CC_ScrollBar, &opt, which, w);
}

// The style draws a pixel beyond the handle's rectangle (its outline's
// antialiasing); those pixels go with the handle.
QRect withRim(const QRect& handle, const QRect& bar)
{
    return handle.adjusted(-1, -1, 1, 1).intersected(bar);
}

} // namespace

TraceScrollBar::TraceScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

TraceScrollBar::Look TraceScrollBar::look() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return {subControl(this, opt, QStyle::SC_ScrollBarSlider), value() == minimum(), value() == maximum()};
}

void TraceScrollBar::sliderChange(SliderChange change)
{
    if (change == SliderValueChange && shownValid_ && isVisible()) {
        const Look now = look();
        if (now == shown_)
            return;
        if (now.atMinimum == shown_.atMinimum && now.atMaximum == shown_.atMaximum) {
            // Only the handle moved: its old and new places, with the rim
            // the style shades round it.
            update(shown_.handle.united(now.handle).adjusted(-2, -2, 2, 2));
            return;
        }
    }
    // Any other change (range, orientation, steps) may change the picture.
    shownValid_ = false;
    QScrollBar::sliderChange(change);
}

void TraceScrollBar::resizeEvent(QResizeEvent* event)
{
    setOpaque(false);
    shownValid_ = false;
    partsValid_ = false;
    wholes_.clear();
    QScrollBar::resizeEvent(event);
}

bool TraceScrollBar::handleClear(const QStyleOptionSlider& opt, const QRect& handle) const
{
    // Two pixels of groove between the handle's rim and either arrow.
    const QRect reach = handle.adjusted(-3, -3, 3, 3);
    return !handle.isEmpty() && !reach.intersects(subControl(this, opt, QStyle::SC_ScrollBarSubLine)) &&
           !reach.intersects(subControl(this, opt, QStyle::SC_ScrollBarAddLine));
}

TraceScrollBar::PartsKey TraceScrollBar::partsKeyOf(const QStyleOptionSlider& opt, const QRect& handle) const
{
    return {size(), handle.size(), static_cast<int>(opt.state), palette().cacheKey(), style()};
}

bool TraceScrollBar::paintWhole(QPainter& p, const QStyleOptionSlider& opt, const QRect& handle)
{
    if (underMouse() || isSliderDown())
        return false;
    // The handle's place gives the picture; an end reached greys an arrow.
    const PartsKey key = partsKeyOf(opt, handle);
    const bool atMinimum = opt.sliderValue == opt.minimum;
    const bool atMaximum = opt.sliderValue == opt.maximum;
    auto found = std::find_if(wholes_.begin(), wholes_.end(), [&](const Whole& w) {
        return w.key == key && w.handle == handle && w.atMinimum == atMinimum && w.atMaximum == atMaximum;
    });
    if (found == wholes_.end()) {
        // Both ends of a bar a few pixels long each side hold every place
        // where the handle meets an arrow.
        constexpr size_t kKept = 8;
        if (wholes_.size() >= kKept)
            wholes_.pop_back();
        Whole w{key, handle, atMinimum, atMaximum, QImage(size(), QImage::Format_ARGB32_Premultiplied)};
        w.image.fill(Qt::transparent);
        {
            QPainter wp(&w.image);
            QStyleOptionSlider all = opt;
            all.subControls = QStyle::SC_All;
            style()->drawComplexControl(QStyle::CC_ScrollBar, &all, &wp, this);
        }
        w.opaque = isOpaque(w.image);
        wholes_.insert(wholes_.begin(), std::move(w));
    } else if (found != wholes_.begin()) {
        std::rotate(wholes_.begin(), found, found + 1);
    }
    p.drawImage(0, 0, wholes_.front().image);
    paintedOpaque_ = wholes_.front().opaque;
    return true;
}

bool TraceScrollBar::paintFromParts(QPainter& p, const QStyleOptionSlider& opt, const QRect& handle)
{
    if (underMouse() || isSliderDown() || !handleClear(opt, handle))
        return false;
    const PartsKey key = partsKeyOf(opt, handle);
    if (!partsValid_ || !(key == partsKey_)) {
        partsValid_ = false;
        // The handle halfway along, away from both arrows.
        QStyleOptionSlider middle = opt;
        middle.sliderPosition = middle.sliderValue = minimum() + (maximum() - minimum()) / 2;
        const QRect at = subControl(this, middle, QStyle::SC_ScrollBarSlider);
        if (at.size() != handle.size() || !handleClear(middle, at))
            return false;
        QImage whole(size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter wp(&whole);
            middle.subControls = QStyle::SC_All;
            style()->drawComplexControl(QStyle::CC_ScrollBar, &middle, &wp, this);
        }
        const QRect rim = withRim(at, rect());
        handleImage_ = whole.copy(rim);
        handleOffset_ = rim.topLeft() - at.topLeft();
        bare_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        bare_.fill(Qt::transparent);
        {
            QPainter bp(&bare_);
            QStyleOptionSlider rest = middle;
            rest.subControls = QStyle::SubControls(QStyle::SC_All) & ~QStyle::SubControls(QStyle::SC_ScrollBarSlider);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &rest, &bp, this);
        }
        partsKey_ = key;
        partsValid_ = true;
        partsOpaque_ = isOpaque(bare_) && isOpaque(handleImage_);
    }
    p.drawImage(0, 0, bare_);
    p.drawImage(handle.topLeft() + handleOffset_, handleImage_);
    paintedOpaque_ = partsOpaque_;
    return true;
}

void TraceScrollBar::paintEvent(QPaintEvent* event)
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect handle = subControl(this, opt, QStyle::SC_ScrollBarSlider);
    shown_ = {handle, value() == minimum(), value() == maximum()};
    shownValid_ = true;
    paintedOpaque_ = false;
    bool pictured = false;
    {
        QPainter p(this);
        pictured = paintFromParts(p, opt, handle) || paintWhole(p, opt, handle);
    }
    if (!pictured)
        QScrollBar::paintEvent(event);
    if (paintedOpaque_ || testAttribute(Qt::WA_OpaquePaintEvent))
        settleOpacity();
}

void TraceScrollBar::settleOpacity()
{
    // Qt works out what a window's opaque children cover while it paints
    // the window. A bar that changed its opacity inside that paint left the
    // parent to paint over it without painting the bar again (the bar went
    // blank on the screen), so the change waits until the paint is over.
    if (opacityQueued_)
        return;
    opacityQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            opacityQueued_ = false;
            if (paintedOpaque_) {
                setOpaque(true);
            } else if (testAttribute(Qt::WA_OpaquePaintEvent)) {
                // Painted over pixels of the window that were not repainted
                // under the bar: once more, with them.
                setOpaque(false);
                update();
            }
        },
        Qt::QueuedConnection);
}

void TraceScrollBar::setOpaque(bool on)
{
    if (!on)
        paintedOpaque_ = false; // until a picture that covers every pixel is painted again
    if (testAttribute(Qt::WA_OpaquePaintEvent) != on)
        setAttribute(Qt::WA_OpaquePaintEvent, on);
}

bool TraceScrollBar::isOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

bool TraceScrollBar::event(QEvent* event)
{
    // The style draws the bar itself while the pointer is over it or drags
    // it, and any change of style, palette or size draws new pictures: the
    // window's pixels under the bar are repainted until a picture known to
    // cover them all is painted again.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::MouseButtonPress:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::Hide:
        setOpaque(false);
        break;
    default:
        break;
    }
    return QScrollBar::event(event);
}

} // namespace vx::plot
