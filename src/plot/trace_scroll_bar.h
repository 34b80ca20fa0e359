#pragma once
// The trace scroll bar of a view. A playback moves its value on every step,
// and the style's own drawing of a bar (gradients and antialiased outlines,
// which Qt's raster engine hands to worker threads and waits for) costs more
// than the rest of a step. So the bar
// - repaints only when what it shows changes: the handle's place or size, or
//   the value reaching or leaving an end, which greys an arrow; a handle that
//   only moves repaints just its old and new places; and
// - paints a moved handle from two pictures the style drew once: the bar
//   without its handle, and the handle away from both ends. Where the handle
//   meets an arrow (a playback passes there at every start and end) the
//   whole bar is a picture the style drew once for that place, a few of them
//   kept. While the pointer is over the bar or drags it, the style draws the
//   bar itself as always.
// While it paints pictures that cover every pixel (the usual styles draw the
// groove opaque), the bar is an opaque widget: the window is not repainted
// under it on every step.

#include <QImage>
#include <QRect>
#include <QScrollBar>
#include <vector>

class QStyleOptionSlider;

namespace vx::plot {

class TraceScrollBar : public QScrollBar {
public:
    explicit TraceScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    // What the two pictures were drawn for.
    struct PartsKey {
        QSize size;
        QSize handle;
        int state = 0;
        qint64 palette = 0;
        const void* style = nullptr;
        bool operator==(const PartsKey&) const = default;
    };
    PartsKey partsKeyOf(const QStyleOptionSlider& opt, const QRect& handle) const;
    bool handleClear(const QStyleOptionSlider& opt, const QRect& handle) const;
    bool paintFromParts(QPainter& p, const QStyleOptionSlider& opt, const QRect& handle);
    bool paintWhole(QPainter& p, const QStyleOptionSlider& opt, const QRect& handle);
    void setOpaque(bool on);
    void settleOpacity();
    static bool isOpaque(const QImage& image);

    Look shown_;
    bool shownValid_ = false;

    PartsKey partsKey_;
    bool partsValid_ = false;
    QImage bare_;        // the bar without its handle
    QImage handleImage_; // the handle with the pixel round it
    QPoint handleOffset_; // of handleImage_ from the handle's corner
    bool partsOpaque_ = false; // bare_ and handleImage_ cover every pixel
    bool paintedOpaque_ = false; // the last paint covered every pixel
    bool opacityQueued_ = false;

    // A whole bar as the style draws it with the handle at `handle`.
    struct Whole {
        PartsKey key;
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        QImage image;
        bool opaque = false;
    };
    std::vector<Whole> wholes_; // the most recently used first
};

} // namespace vx::plot
