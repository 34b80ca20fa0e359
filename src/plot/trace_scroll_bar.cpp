#include "plot/trace_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace vx::plot {

TraceScrollBar::TraceScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

TraceScrollBar::Look TraceScrollBar::look() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void TraceScrollBar::sliderChange(SliderChange change)
{
    if (change == SliderValueChange && shownValid_ && isVisible() && look() == shown_)
        return;
    // Any other change (range, orientation, steps) may change the picture.
    shownValid_ = false;
    QScrollBar::sliderChange(change);
}

void TraceScrollBar::resizeEvent(QResizeEvent* event)
{
    shownValid_ = false;
    QScrollBar::resizeEvent(event);
}

void TraceScrollBar::paintEvent(QPaintEvent* event)
{
    shown_ = look();
    shownValid_ = true;
    QScrollBar::paintEvent(event);
}

} // namespace vx::plot
