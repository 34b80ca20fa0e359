#pragma once
// The trace scroll bar of a view. A playback moves its value on every step,
// but over a long survey the handle moves by a pixel only every so many
// traces: the bar repaints only when what it shows changes (the handle's
// place or size, or the value reaching or leaving an end, which greys an
// arrow), never for a value that leaves the picture as it was.

#include <QRect>
#include <QScrollBar>

namespace vx::plot {

class TraceScrollBar : public QScrollBar {
public:
    explicit TraceScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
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

    Look shown_;
    bool shownValid_ = false;
};

} // namespace vx::plot
