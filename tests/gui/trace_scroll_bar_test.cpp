// The trace scroll bar repaints only when its picture changes: a playback
// step that leaves the handle where it was costs no repaint, and what the bar
// shows is always what a bar freshly set to its value shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <algorithm>
#include <QPaintEvent>
#include <vector>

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

// Painted from its two pictures or by the style, the bar shows what the
// style's own drawing of a plain scroll bar shows, at every value.
TEST(TraceScrollBar, ShowsWhatAPlainScrollBarShows)
{
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int range;
    } cases[] = {{Qt::Horizontal, {600, 12}, 47},
                 {Qt::Horizontal, {300, 14}, 5000},
                 {Qt::Horizontal, {120, 12}, 3},
                 {Qt::Vertical, {14, 200}, 60}};
    for (const Case& k : cases) {
        TraceScrollBar bar(k.orientation);
        QScrollBar plain(k.orientation);
        int top = 200;
        for (QScrollBar* b : {static_cast<QScrollBar*>(&bar), &plain}) {
            // Away from the pointer, which the style would draw as hovering.
            b->move(QCursor::pos() + QPoint(100, top));
            top += 300;
            b->resize(k.size);
            b->setRange(0, k.range);
            b->show();
        }
        QApplication::processEvents();
        std::vector<int> values;
        for (int v = 0; v < k.range; v += std::max(1, k.range / 97))
            values.push_back(v);
        values.push_back(k.range);
        // Up and back down: the places at the arrows are drawn once and then
        // painted from what was kept.
        std::vector<int> there = values;
        there.insert(there.end(), values.rbegin(), values.rend());
        for (int v : there) {
            bar.setValue(v);
            plain.setValue(v);
            ASSERT_TRUE(bar.grab().toImage() == plain.grab().toImage())
                << k.size.width() << "x" << k.size.height() << " range " << k.range << " value " << v;
        }
        // Disabled, the bar greys over, at an end as well.
        bar.setEnabled(false);
        plain.setEnabled(false);
        for (int v : {k.range / 2, 0, k.range}) {
            bar.setValue(v);
            plain.setValue(v);
            EXPECT_TRUE(bar.grab().toImage() == plain.grab().toImage()) << "disabled, value " << v;
        }
    }
}

class PaintRegions : public QObject {
public:
    std::vector<QRegion> regions;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

TEST(TraceScrollBar, AMovingHandleRepaintsOnlyItsOldAndNewPlaces)
{
    TraceScrollBar bar(Qt::Horizontal);
    bar.resize(300, 14);
    bar.setRange(0, 100);
    bar.setValue(10);
    bar.show();
    QApplication::processEvents();
    bar.setValue(12);
    QApplication::processEvents();
    PaintRegions painted;
    bar.installEventFilter(&painted);
    bar.setValue(14);
    QApplication::processEvents();
    ASSERT_EQ(painted.regions.size(), 1u);
    EXPECT_LT(painted.regions[0].boundingRect().width(), bar.width() / 4);
    bar.removeEventFilter(&painted);
    EXPECT_TRUE(bar.grab().toImage() == pictureOf(100, 14));
}

} // namespace
} // namespace vx::plot

namespace vx::plot {
namespace {

// The style draws the bar opaque: a step repaints the bar alone, not the
// window under it, until the pointer may have the style draw the bar itself.
TEST(TraceScrollBar, AStepDoesNotRepaintTheWindowUnderAnOpaqueBar)
{
    QWidget window;
    window.resize(320, 40);
    auto* bar = new TraceScrollBar(Qt::Horizontal, &window);
    bar->setGeometry(10, 10, 300, 14);
    bar->setRange(0, 100);
    window.show();
    QApplication::processEvents();
    bar->setValue(10);
    QApplication::processEvents();
    PaintCounter windowPaints, barPaints;
    window.installEventFilter(&windowPaints);
    bar->installEventFilter(&barPaints);
    for (int v = 12; v <= 30; v += 2) {
        bar->setValue(v);
        QApplication::processEvents();
    }
    EXPECT_GT(barPaints.paints, 0);
    EXPECT_EQ(windowPaints.paints, 0);
    // The pointer over the bar: the window under it is painted again.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar, &enter);
    bar->setValue(40);
    QApplication::processEvents();
    EXPECT_GT(windowPaints.paints, 0);
    window.removeEventFilter(&windowPaints);
    bar->removeEventFilter(&barPaints);
}

} // namespace
} // namespace vx::plot
