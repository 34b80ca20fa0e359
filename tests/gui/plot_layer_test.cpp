// The shared drawing layer: lines as pixel columns, a step against a full
// redraw, the repainted area, piled drawings and the view's paint.

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <vector>

#include "plot/column_runs.h"
#include "plot/plot_layer.h"

namespace vx::plot {

void PrintTo(const ColumnRun& r, std::ostream* os) { *os << "x" << r.x << " " << r.top << ".." << r.bottom; }

namespace {

struct SegmentCase {
    const char* name;
    Point a, b;
    int width, height;
    std::vector<ColumnRun> runs;
};

TEST(ColumnRuns, SegmentsAsColumnRuns)
{
    const SegmentCase cases[] = {
        {"horizontal, end left out", {0, 5}, {4, 5}, 10, 10, {{0, 5, 5}, {1, 5, 5}, {2, 5, 5}, {3, 5, 5}}},
        {"vertical, one run", {3, 1}, {3, 5}, 10, 10, {{3, 1, 4}}},
        {"upwards", {3, 5}, {3, 1}, 10, 10, {{3, 2, 5}}},
        {"diagonal", {0, 0}, {3, 3}, 10, 10, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}},
        {"steep, halves away from the start", {0, 0}, {1, 4}, 10, 10, {{0, 0, 1}, {1, 2, 3}}},
        {"right to left", {3, 0}, {0, 0}, 10, 10, {{3, 0, 0}, {2, 0, 0}, {1, 0, 0}}},
        {"shallow, rounded", {0, 0}, {4, 1}, 10, 10, {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {3, 1, 1}}},
        {"clipped left and right", {-10, 2}, {10, 2}, 3, 5, {{0, 2, 2}, {1, 2, 2}, {2, 2, 2}}},
        {"far below the picture", {0, 0}, {2, 4194304}, 10, 10, {{0, 0, 9}}},
        {"from far left", {-4194304, 7}, {2, 7}, 10, 10, {{0, 7, 7}, {1, 7, 7}}},
        {"outside entirely", {0, -5}, {9, -1}, 10, 10, {}},
        {"no length", {4, 4}, {4, 4}, 10, 10, {}},
        {"no picture", {0, 0}, {4, 4}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<ColumnRun> out;
        appendSegmentRuns(out, c.a, c.b, c.width, c.height);
        EXPECT_EQ(out, c.runs) << c.name;
    }
}

// The rule itself, pixel by pixel: one pixel per step of the longer axis,
// the shorter axis at t * span / n rounded half away from the start.
std::vector<ColumnRun> pixelByPixel(Point a, Point b, int width, int height)
{
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    std::vector<ColumnRun> out;
    for (int64_t t = 0; t < n; ++t) {
        auto along = [&](int64_t d) {
            const int64_t num = 2 * t * std::llabs(d) + n;
            return (d < 0 ? -1 : 1) * (num / (2 * n));
        };
        const int64_t x = a.x + along(dx), y = a.y + along(dy);
        if (x < 0 || x >= width || y < 0 || y >= height)
            continue;
        if (!out.empty() && out.back().x == x && y >= out.back().top - 1 && y <= out.back().bottom + 1) {
            out.back().top = std::min<int>(out.back().top, int(y));
            out.back().bottom = std::max<int>(out.back().bottom, int(y));
        } else {
            out.push_back({int(x), int(y), int(y)});
        }
    }
    return out;
}

TEST(ColumnRuns, EverySlopeAndClipAsThePixelRule)
{
    std::mt19937 rng(5);
    for (int reach : {3, 40, 400}) {
        std::uniform_int_distribution<int> coord(-reach / 2, reach);
        for (int i = 0; i < 4000; ++i) {
            const Point a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
            std::vector<ColumnRun> out;
            appendSegmentRuns(out, a, b, 37, 23);
            ASSERT_EQ(out, pixelByPixel(a, b, 37, 23)) << a.x << "," << a.y << " to " << b.x << "," << b.y;
        }
    }
    // Every line between two pixels of a small picture (both ends inside take
    // a walk of their own).
    for (int a = 0; a < 13 * 11; ++a)
        for (int b = 0; b < 13 * 11; ++b) {
            const Point p{a % 13, a / 13}, q{b % 13, b / 13};
            std::vector<ColumnRun> out;
            appendSegmentRuns(out, p, q, 13, 11);
            ASSERT_EQ(out, pixelByPixel(p, q, 13, 11)) << p.x << "," << p.y << " to " << q.x << "," << q.y;
        }
    // Far ends: the line leaves the picture at the right slope.
    for (const Segment s : {Segment{{-4194304, 5}, {30, 9}}, Segment{{3, -4194304}, {20, 4194304}},
                            Segment{{36, 22}, {-4194303, -4194304}}, Segment{{5, 4194304}, {7, -3}},
                            Segment{{4, 4194304}, {4, -4194304}}, Segment{{4, -3}, {4, 23}},
                            Segment{{4194304, 7}, {-4194304, 7}}, Segment{{40, 3}, {-5, 3}}, Segment{{-5, 22}, {37, 22}}}) {
        std::vector<ColumnRun> out;
        appendSegmentRuns(out, s.a, s.b, 37, 23);
        EXPECT_EQ(out, pixelByPixel(s.a, s.b, 37, 23)) << s.a.x << "," << s.a.y;
    }
}

TEST(ColumnRuns, PolylineSharesOneRunPerColumn)
{
    // Down column 0, across to column 2, then steeply up in column 2.
    const std::vector<Point> points{{0, 0}, {0, 3}, {2, 3}, {2, 0}, {3, 0}};
    EXPECT_EQ(polylineRuns(points, 10, 10), (std::vector<ColumnRun>{{0, 0, 3}, {1, 3, 3}, {2, 0, 3}}));
    // The last point is never drawn; one point draws nothing.
    EXPECT_TRUE(polylineRuns({{1, 1}}, 10, 10).empty());
}

TEST(ColumnRuns, LongPolylinesAsTheirLinesOneByOne)
{
    // A long polyline's lines are cut eight at a time: it must give what its
    // lines give one after the other, whatever their width, direction and
    // place (inside, on the edges, far outside).
    struct Case {
        const char* name;
        int minStep, maxStep; // x from one point to the next
        int low, high;        // y range of the points
    } cases[] = {{"curve inside, 1 to 4 columns a line", 1, 4, 0, 22},
                 {"curve over the top and bottom edges", 1, 4, -6, 28},
                 {"curve a few columns a line, both ways", -5, 6, 0, 22},
                 {"curve with far points", 1, 3, -4194304, 4194304},
                 {"steep and flat lines", 0, 4, 10, 12}};
    std::mt19937 rng(13);
    for (const auto& c : cases)
        for (int n : {9, 17, 40, 121}) {
            std::uniform_int_distribution<int> step(c.minStep, c.maxStep), level(c.low, c.high);
            std::vector<Point> points{{step(rng) < 0 ? 30 : 0, level(rng)}};
            for (int i = 1; i < n; ++i)
                points.push_back({points.back().x + step(rng), level(rng)});
            std::vector<ColumnRun> oneByOne;
            for (size_t i = 1; i < points.size(); ++i)
                appendSegmentRuns(oneByOne, points[i - 1], points[i], 37, 23);
            ASSERT_EQ(polylineRuns(points, 37, 23), oneByOne) << c.name << ", " << n << " points";
        }
}

TEST(ColumnRuns, BarOutlinesMeetInTheSharedColumn)
{
    // Two bars side by side, the second taller: their common side is one run
    // from the taller top down to the row above the bottom.
    const std::vector<Segment> bars{{{0, 6}, {0, 8}}, {{0, 6}, {2, 6}}, {{2, 6}, {2, 8}},
                                    {{2, 3}, {2, 8}}, {{2, 3}, {4, 3}}, {{4, 3}, {4, 8}}};
    EXPECT_EQ(segmentRuns(bars, 10, 8),
              (std::vector<ColumnRun>{{0, 6, 7}, {1, 6, 6}, {2, 3, 7}, {3, 3, 3}, {4, 3, 7}}));
}

// ---- the layer -------------------------------------------------------------------------

const QRgb kBack = qRgb(255, 255, 255);
const QRgb kGrid = qRgb(192, 192, 192);
const QRgb kLine = qRgb(255, 0, 0);
const QRgb kRef = qRgb(0, 0, 255);
constexpr int kW = 60;
constexpr int kH = 40;

void paintGrid(PlotLayer& layer)
{
    std::vector<Segment> grid;
    for (int x = 10; x < kW; x += 10)
        grid.push_back({{x, 0}, {x, kH}});
    for (int y = 8; y < kH; y += 8)
        grid.push_back({{0, y}, {kW, y}});
    layer.paintStatic({1}, kBack, [&](QImage& img) { fillRuns(img, segmentRuns(grid, kW, kH), kGrid); });
}

// A noisy curve, its bars and a fixed reference line: the drawings of one step.
struct Drawing {
    std::vector<ColumnRun> curve;
    std::vector<ColumnRun> reference;
};

Drawing makeDrawing(std::mt19937& rng, bool bars, bool withReference)
{
    std::uniform_int_distribution<int> level(-6, kH + 6);
    std::vector<Point> points;
    for (int x = 0; x <= kW; x += 3)
        points.push_back({x, level(rng)});
    Drawing d;
    if (bars) {
        std::vector<Segment> outline;
        for (size_t i = 1; i < points.size(); ++i) {
            const Point p = points[i - 1];
            outline.push_back({{p.x - 1, p.y}, {p.x - 1, kH}});
            outline.push_back({{p.x - 1, p.y}, {p.x + 2, p.y}});
            outline.push_back({{p.x + 2, p.y}, {p.x + 2, kH}});
        }
        d.curve = segmentRuns(outline, kW, kH);
    } else {
        d.curve = polylineRuns(points, kW, kH);
    }
    if (withReference)
        d.reference = polylineRuns({{0, 20}, {30, 5}, {kW, 30}}, kW, kH);
    return d;
}

// The same noisy line moved up and down by a few rows from step to step, as
// a spectrum's noise floor moves: its runs keep most of their rows and
// change at both ends.
Drawing makeDriftingLine(int step)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> level(10, 30);
    const int shift = (step * 7) % 9 - 4;
    std::vector<Point> points;
    for (int x = 0; x <= kW; x += 2)
        points.push_back({x, level(rng) + shift});
    return {polylineRuns(points, kW, kH), {}};
}

void drawInto(PlotLayer& layer, const Drawing& d, PlotLayer::Over over = PlotLayer::Over::Replace,
              QRgb line = kLine)
{
    layer.begin(over);
    layer.draw(d.curve, line);
    layer.draw(d.reference, kRef);
    layer.finish();
}

bool insideRegion(const QImage& before, const QImage& after, const QRegion& dirty, QString& where)
{
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !dirty.contains(QPoint(x, y))) {
                where = QStringLiteral("%1,%2").arg(x).arg(y);
                return false;
            }
    return true;
}

TEST(PlotLayer, StepShowsWhatAFullRedrawShowsAndReportsEveryChangedPixel)
{
    // A drawing of one colour is replaced column by column, any other mark by
    // mark: the cases also go from one kind to the other and change colour.
    struct Case {
        const char* name;
        bool bars;
        int referenceEvery; // steps with a reference: none (0), all (1), every third (3)
        int recolourEvery;  // steps drawing the curve in another colour (0 none)
        bool drifting = false; // the same line moved by a few rows (makeDriftingLine)
    } cases[] = {{"line", false, 0, 0},
                 {"line moving by a few rows", false, 0, 0, true},
                 {"line moving by a few rows, every third step under a reference", false, 3, 0, true},
                 {"bars", true, 0, 0},
                 {"line under a reference", false, 1, 0},
                 {"bars under a reference", true, 1, 0},
                 {"line, every third step under a reference", false, 3, 0},
                 {"bars, every third step under a reference", true, 3, 0},
                 {"line, every fourth step in another colour", false, 0, 4},
                 {"bars in another colour now and then, a reference too", true, 3, 4}};
    for (const auto& c : cases) {
        std::mt19937 rng(7);
        PlotLayer stepped;
        stepped.resize({kW, kH});
        paintGrid(stepped);
        stepped.takeDirty();
        for (int step = 0; step < 25; ++step) {
            // Every fifth step alternates the style, as a settings change would.
            const bool reference = c.referenceEvery != 0 && step % c.referenceEvery == 0;
            Drawing d = c.drifting ? makeDriftingLine(step) : makeDrawing(rng, step % 5 == 4 ? !c.bars : c.bars, reference);
            if (c.drifting && reference)
                d.reference = polylineRuns({{0, 20}, {30, 5}, {kW, 30}}, kW, kH);
            const QRgb line = c.recolourEvery != 0 && step % c.recolourEvery == 1 ? kRef : kLine;
            const QImage before = stepped.image().copy();
            drawInto(stepped, d, PlotLayer::Over::Replace, line);
            PlotLayer full;
            full.resize({kW, kH});
            paintGrid(full);
            drawInto(full, d, PlotLayer::Over::Replace, line);
            ASSERT_EQ(stepped.image(), full.image()) << c.name << " step " << step;
            // Odd steps ask for the one rectangle round the change instead.
            const QRegion dirty = step % 2 ? QRegion(stepped.takeDirtyBounds()) : stepped.takeDirty();
            QString where;
            EXPECT_TRUE(insideRegion(before, stepped.image(), dirty, where))
                << c.name << " step " << step << " pixel " << where.toStdString();
        }
    }
}

TEST(PlotLayer, TheSameDrawingAgainChangesNothing)
{
    std::mt19937 rng(3);
    PlotLayer layer;
    layer.resize({kW, kH});
    paintGrid(layer);
    const Drawing d = makeDrawing(rng, true, true);
    drawInto(layer, d);
    EXPECT_FALSE(layer.takeDirty().isEmpty());
    drawInto(layer, d);
    EXPECT_TRUE(layer.takeDirty().isEmpty());
    drawInto(layer, d);
    EXPECT_TRUE(layer.takeDirtyBounds().isEmpty());
    // Taking the area empties it, whichever form it is taken in.
    drawInto(layer, makeDrawing(rng, false, false));
    EXPECT_FALSE(layer.takeDirtyBounds().isEmpty());
    EXPECT_TRUE(layer.takeDirty().isEmpty());
}

TEST(PlotLayer, PiledDrawingsStayUnderRepaintedGridUntilAReplacingOne)
{
    PlotLayer layer;
    layer.resize({kW, kH});
    paintGrid(layer);
    // Two horizontal lines along a grid row and across grid column 10.
    const auto first = polylineRuns({{0, 8}, {kW, 8}}, kW, kH);
    const auto second = polylineRuns({{0, 20}, {kW, 20}}, kW, kH);
    layer.begin(PlotLayer::Over::Pile);
    layer.draw(first, kLine);
    layer.finish();
    EXPECT_EQ(layer.image().pixel(5, 8), kLine);
    layer.begin(PlotLayer::Over::Pile);
    layer.draw(second, kLine);
    layer.finish();
    EXPECT_EQ(layer.image().pixel(5, 8), kGrid) << "the grid row is repainted over the first line";
    EXPECT_EQ(layer.image().pixel(5, 20), kLine);
    EXPECT_EQ(layer.image().pixel(10, 20), kLine) << "the new line lies over the grid column";

    layer.begin(PlotLayer::Over::Pile);
    layer.draw(polylineRuns({{0, 30}, {kW, 30}}, kW, kH), kLine);
    layer.finish();
    EXPECT_EQ(layer.image().pixel(5, 20), kLine) << "the pile keeps the second line";
    EXPECT_EQ(layer.image().pixel(10, 20), kGrid);

    layer.begin();
    layer.draw(polylineRuns({{0, 35}, {kW, 35}}, kW, kH), kLine);
    layer.finish();
    EXPECT_EQ(layer.image().pixel(5, 20), kBack) << "a replacing drawing starts from the static layer";
    EXPECT_EQ(layer.image().pixel(5, 30), kBack);
    EXPECT_EQ(layer.image().pixel(5, 35), kLine);
}

TEST(PlotLayer, StaticLayerIsPaintedOncePerKeyOrSize)
{
    PlotLayer layer;
    layer.resize({kW, kH});
    int painted = 0;
    auto paint = [&](const StaticKey& key) {
        if (layer.staticStale(key)) {
            ++painted;
            layer.paintStatic(key, kBack, nullptr);
        }
    };
    paint({1, 2});
    paint({1, 2});
    EXPECT_EQ(painted, 1);
    paint({1, 3});
    EXPECT_EQ(painted, 2);
    layer.resize({kW + 1, kH});
    paint({1, 3});
    EXPECT_EQ(painted, 3);
    layer.invalidateStatic();
    paint({1, 3});
    EXPECT_EQ(painted, 4);
}

TEST(PlotLayer, PaintShowsTheFrameOutsideAndThePlotInsideTheExposedArea)
{
    QImage frame(40, 30, QImage::Format_RGB32);
    frame.fill(Qt::green);
    QImage plot(20, 10, QImage::Format_RGB32);
    plot.fill(Qt::red);
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::black);
    const QRect plotRect(10, 5, 20, 10);
    {
        QPainter p(&target);
        // Only the plot's left half and a strip of frame above it are exposed.
        paintPlotView(p, QRegion(10, 0, 10, 15), frame, plotRect, plot);
    }
    EXPECT_EQ(target.pixel(12, 2), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(12, 8), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(25, 8), qRgb(0, 0, 0)) << "outside the exposed area nothing is painted";
    EXPECT_EQ(target.pixel(5, 20), qRgb(0, 0, 0));
}

} // namespace
} // namespace vx::plot

namespace vx::plot {
namespace {

// The reported area, used as a paint clip the way a widget's update() uses
// it, brings a picture of the old drawing up to the new one.
TEST(PlotLayerRegion, RepaintingOnlyTheReportedAreaShowsTheNewDrawing)
{
    std::mt19937 rng(11);
    PlotLayer layer;
    layer.resize({kW, kH});
    paintGrid(layer);
    drawInto(layer, makeDrawing(rng, false, true));
    layer.takeDirty();
    for (int step = 0; step < 10; ++step) {
        QImage screen = layer.image().copy();
        drawInto(layer, makeDrawing(rng, false, true));
        const QRegion dirty = layer.takeDirty();
        // Few rectangles, which a paint copies one by one as plain blits.
        EXPECT_LE(dirty.rectCount(), 6) << "step " << step;
        {
            QPainter p(&screen);
            p.setClipRegion(dirty);
            p.drawImage(0, 0, layer.image());
        }
        ASSERT_EQ(screen, layer.image()) << "step " << step;
    }
}

// A peak that moves along a noise floor changes two towers of columns and
// the floor: the area holds them, not the unchanged columns between the
// towers, in a few rectangles banded as a region's own.
TEST(PlotLayerRegion, AMovedPeakRepaintsItsTwoPlacesAndTheFloorNotTheColumnsBetween)
{
    constexpr int w = 400, h = 200;
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> noise(170, 190);
    auto curve = [&](int peak) {
        std::vector<Point> points;
        for (int x = 0; x <= w; x += 2)
            points.push_back({x, std::abs(x - peak) <= 4 ? 10 + std::abs(x - peak) : noise(rng)});
        return polylineRuns(points, w, h);
    };
    PlotLayer layer;
    layer.resize({w, h});
    layer.paintStatic({1}, kBack, {});
    for (int peak : {60, 300}) {
        const QImage before = layer.image().copy();
        layer.begin();
        layer.draw(curve(peak), kLine);
        layer.finish();
        const QRegion dirty = layer.takeDirty();
        QString where;
        EXPECT_TRUE(insideRegion(before, layer.image(), dirty, where)) << "peak " << peak << " pixel "
                                                                       << where.toStdString();
        EXPECT_LE(dirty.rectCount(), 6);
        QRegion joined;
        for (const QRect& r : dirty)
            joined += r;
        EXPECT_EQ(joined, dirty);
    }
    // The last step: the towers at 60 and 300 over the floor, nothing between.
    const QRegion dirty = layer.takeDirty();
    EXPECT_TRUE(dirty.isEmpty());
    layer.begin();
    layer.draw(curve(60), kLine);
    layer.finish();
    const QRegion back = layer.takeDirty();
    EXPECT_TRUE(back.contains(QPoint(60, 15)));
    EXPECT_TRUE(back.contains(QPoint(300, 15)));
    EXPECT_FALSE(back.contains(QPoint(180, 15)));
    EXPECT_FALSE(back.contains(QPoint(180, 100)));
}

// A widget showing the picture away from its corner takes the area moved.
TEST(PlotLayerRegion, TheAreaTakenMovedIsTheAreaMoved)
{
    std::mt19937 rng(5);
    PlotLayer moved, plain;
    for (PlotLayer* layer : {&moved, &plain}) {
        layer->resize({kW, kH});
        paintGrid(*layer);
        layer->takeDirty();
    }
    for (int step = 0; step < 5; ++step) {
        const Drawing d = makeDrawing(rng, step % 2 == 1, step == 3);
        drawInto(moved, d);
        drawInto(plain, d);
        EXPECT_EQ(moved.takeDirty(QPoint(5, 7)), plain.takeDirty().translated(5, 7)) << "step " << step;
    }
}

} // namespace
} // namespace vx::plot
