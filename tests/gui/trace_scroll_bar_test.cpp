// The trace scroll bar repaints only when its picture changes: a playback
// step that leaves the handle where it was costs no repaint, and what the bar
// shows is always what a bar freshly set to its value shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>

#include "plot/trace_scroll_bar.h"

namespace vx::plot {
namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A bar shown with `range` and `value` from the start.
QImage pictureOf(int range, int value)
{
    TraceScrollBar bar(Qt::Horizontal);
    bar.resize(300, 14);
    bar.setRange(0, range);
    bar.setValue(value);
    bar.show();
    QApplication::processEvents();
    return bar.grab().toImage();
}

// The stepped bar's picture, without counting the paint the grab makes.
QImage pictureOf(TraceScrollBar& bar, PaintCounter& counter)
{
    bar.removeEventFilter(&counter);
    QImage image = bar.grab().toImage();
    bar.installEventFilter(&counter);
    return image;
}

TEST(TraceScrollBar, RepaintsOnlyWhenTheHandleOrAnEndChanges)
{
    TraceScrollBar bar(Qt::Horizontal);
    bar.resize(300, 14);
    bar.setRange(0, 100000);
    bar.setValue(0);
    bar.show();
    QApplication::processEvents();
    PaintCounter counter;
    bar.installEventFilter(&counter);

    // Leaving the minimum ungreys the left arrow.
    bar.setValue(1);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    // A few hundred traces per handle pixel: the next steps change nothing shown.
    for (int v = 2; v <= 20; ++v) {
        bar.setValue(v);
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 1);
    EXPECT_TRUE(pictureOf(bar, counter) == pictureOf(100000, 20));
    // The handle moves, and the end greys the right arrow.
    bar.setValue(50000);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 2);
    bar.setValue(100000);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 3);
    // A new range may move the handle whatever the value.
    bar.setRange(0, 10);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 4);
    EXPECT_TRUE(pictureOf(bar, counter) == pictureOf(10, 10));
}

} // namespace
} // namespace vx::plot
