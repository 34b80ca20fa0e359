#pragma once
// The one drawing layer of every plot view.
//
// A plot picture is a cached static layer (background, grid, anything that
// stays put between steps) with the marks of the last drawing over it. The
// static layer is painted once per resize or setting change; a step puts
// back only the pixels whose colour the new drawing changes, column by
// column, and reports that area so the widget repaints just it.
//
// A view's step:
//     if (layer.staticStale(key))
//         layer.paintStatic(key, back, [&](QImage& img) { plot::fillRuns(img, gridRuns, grid); });
//     layer.begin();                                   // or begin(Over::Pile)
//     layer.draw(plot::polylineRuns(points, layer.width(), layer.height()), line);
//     layer.finish();
//     update(layer.takeDirty(plotRect.topLeft()));
// (a few rectangles over bands of rows, each copied as a plain blit; a view
// may also repaint the one rectangle takeDirtyBounds gives), and its paintEvent:
//     QPainter p(this);
//     plot::paintPlotView(p, event->region(), frame.image(), plotRect, layer.image());
//     ...overlays (cursors, markers) on top...
//
// Axes, labels and captions outside the plot go into a CachedImage of the
// widget's size, painted again only when its key changes.

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <vector>

#include "plot/column_runs.h"
#include "plot/strip_kernels.h"

class QPainter;

namespace vx::plot {

// What a cached picture was painted from (colours, grid positions, sizes...):
// a different key paints it again.
using StaticKey = std::vector<int64_t>;

// An image painted by a callback, kept until its size or key changes.
class CachedImage {
public:
    bool stale(QSize size, const StaticKey& key) const;
    // Fills the image with `fill`, then lets paint draw on it.
    void paint(QSize size, const StaticKey& key, QRgb fill, const std::function<void(QImage&)>& paint);
    void invalidate() { valid_ = false; }
    const QImage& image() const { return image_; }

private:
    QImage image_;
    StaticKey key_;
    bool valid_ = false;
};

// Writes the runs into img in one colour (runs outside img are skipped).
void fillRuns(QImage& img, const std::vector<ColumnRun>& runs, QRgb color);

class PlotLayer {
public:
    // How a drawing treats the marks of the one before.
    enum class Over {
        Replace, // the new marks replace the old ones
        Pile,    // the old marks stay (only static pixels other than the background,
                 // such as grid lines, are put back over them); the new go on top
    };

    // A new size drops the static layer and every mark.
    void resize(QSize size);
    int width() const { return picture_.width(); }
    int height() const { return picture_.height(); }
    const QImage& image() const { return picture_; }

    // True when paintStatic must run: never painted, resized, invalidated, or
    // painted from another key.
    bool staticStale(const StaticKey& key) const { return static_.stale(picture_.size(), key); }
    // Paints the static layer (filled with background, then paint) and shows
    // it alone: every mark goes.
    void paintStatic(const StaticKey& key, QRgb background, const std::function<void(QImage&)>& paint);
    void invalidateStatic() { static_.invalidate(); }

    // The picture back to the static layer alone.
    void clear();

    // One drawing: begin, any number of draws (later ones lie over earlier
    // ones), finish. Nothing is written before finish.
    void begin(Over over = Over::Replace);
    void draw(const std::vector<ColumnRun>& runs, QRgb color);
    // draw(polylineRuns(points, width(), height()), color) and the same for
    // separate lines, without a list of runs built apart on every drawing.
    void drawPolyline(const std::vector<Point>& points, QRgb color);
    void drawSegments(const std::vector<Segment>& segments, QRgb color);
    void finish();

    // An area holding every pixel changed since the last call, in picture
    // coordinates moved by `offset` (where the widget shows the picture): a
    // few rectangles, each over whole rows, close round the changes.
    QRegion takeDirty(QPoint offset = QPoint());
    // One rectangle round the changed pixels: for a view that repaints a single rectangle,
    // without building the region.
    QRect takeDirtyBounds();

private:
    struct Mark {
        int top;
        int bottom;
        QRgb color;
    };
    // The colour of the runs of a drawing up to index end (from the end of
    // the span before).
    struct ColorSpan {
        size_t end;
        QRgb color;
    };
    struct Marks {
        std::vector<Mark> marks;   // grouped by column, in drawing order
        std::vector<int> start;    // marks of column x: start[x] .. start[x + 1]
        std::vector<int> fill;     // scratch of build
        void build(const std::vector<ColumnRun>& runs, const std::vector<ColorSpan>& colors, int width);
    };
    // The runs drawn since the last span take `color`.
    void endColor(QRgb color);
    // A drawing of one run per column in one colour replacing one such as
    // columns: false (nothing done) for any other.
    bool replaceAsColumns();
    // The shown marks as columns, when they are one run of `color` or none
    // in each column; the shown columns back as marks.
    bool columnsFromMarks(QRgb color);
    void marksFromColumns();
    void replaceColumns();
    // The rows a step rewrites in each strip, in the scratch lists.
    kernels::StripRows stripRows(int strips);
    void replaceColumn(int x);
    // Column x from one run (none while top > bottom) to another of `color`.
    void replaceRun(int x, int oldTop, int oldBottom, int newTop, int newBottom, QRgb color);
    void pileColumn(int x);
    void writeColor(int x, int top, int bottom, QRgb color);
    // The same without comparing: every row counts as changed.
    void putColor(int x, int top, int bottom, QRgb color);
    void putStatic(int x, int top, int bottom);
    void writeStatic(int x, int top, int bottom, bool overlayOnly);
    void touch(int x, int top, int bottom);
    void allDirty();
    // Cuts rectangles of takeDirty at the widest unchanged gaps between their columns.
    void splitAtGaps(std::vector<QRect>& rects);
    int strips() const;
    void indexStaticRows();
    // Rows compared when looking for a static row seen before.
    static constexpr size_t kMaxStaticRowKinds = 64;

    QImage picture_;
    CachedImage static_;
    QRgb background_ = 0;
    Marks shown_;                   // what lies over the static layer now (unless columnsShown_)
    // What lies over the static layer now when it is one run of one colour
    // (or none) in each column, as runs per column (for whole strips).
    bool columnsShown_ = false;
    QRgb columnsColor_ = 0;
    std::vector<int> shownTop_, shownBottom_, nextTop_, nextBottom_;
    std::vector<uint32_t> columnsColors_; // the colour, for every column
    std::vector<ColumnRun> pending_; // inside the picture
    std::vector<ColorSpan> pendingColors_;
    Over over_ = Over::Replace;
    Marks next_;
    // Set when pixels beyond the shown marks (a pile) differ from the static
    // layer: the next replacing drawing starts from the static layer.
    bool untracked_ = false;
    // The rows changed in each column since the last take (none while
    // top > bottom), for whole strips of columns.
    std::vector<int> dirtyTop_;
    std::vector<int> dirtyBottom_;
    struct Band {
        int left;
        int right;
        int top;
        int bottom;
    };
    std::vector<Band> bands_;   // scratch of takeDirty
    std::vector<QRect> rects_;  // scratch of takeDirty
    std::vector<QRect> cut_;    // scratch of takeDirty
    struct Gap {
        int64_t area;
        size_t rect;
        int left;
        int right;
    };
    std::vector<Gap> gaps_;     // scratch of takeDirty
    // Scratch of replaceColumns: per column the old and new run, per strip
    // the rows to write.
    std::vector<int> oldTop_, oldBottom_, newTop_, newBottom_, stripTop_, stripBottom_, lowTop_, lowBottom_;
    std::vector<uint32_t> newColor_;
    // Each row of the static layer, or the first row equal to it.
    std::vector<const uint32_t*> staticRows_;
    uchar* bits_ = nullptr;
    const uchar* staticBits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
};

// Paints a plot view: the frame in the exposed part outside the plot, the
// plot picture in the exposed part inside it. Overlays are the caller's.
void paintPlotView(QPainter& p, const QRegion& exposed, const QImage& frame, const QRect& plotRect,
                   const QImage& plot);

// Copies the part of `image` starting at `from` into `target`, unscaled.
void blit(QPainter& p, const QRect& target, const QImage& image, QPoint from);

} // namespace vx::plot
