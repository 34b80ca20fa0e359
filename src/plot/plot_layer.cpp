#include "plot/plot_layer.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

namespace vx::plot {

// ---- cached image ------------------------------------------------------------------

bool CachedImage::stale(QSize size, const StaticKey& key) const
{
    return !valid_ || image_.size() != size || key_ != key;
}

void CachedImage::paint(QSize size, const StaticKey& key, QRgb fill, const std::function<void(QImage&)>& paint)
{
    if (image_.size() != size || image_.format() != QImage::Format_RGB32)
        image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(fill);
    if (paint && !image_.isNull())
        paint(image_);
    key_ = key;
    valid_ = true;
}

void fillRuns(QImage& img, const std::vector<ColumnRun>& runs, QRgb color)
{
    const int w = img.width();
    const int h = img.height();
    if (w == 0 || h == 0)
        return;
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    for (const ColumnRun& r : runs) {
        if (r.x < 0 || r.x >= w)
            continue;
        const int top = std::max(r.top, 0);
        const int bottom = std::min(r.bottom, h - 1);
        for (int y = top; y <= bottom; ++y)
            reinterpret_cast<QRgb*>(bits + y * bpl)[r.x] = color;
    }
}

// ---- the marks -----------------------------------------------------------------------

void PlotLayer::Marks::build(const std::vector<ColumnRun>& runs, const std::vector<QRgb>& colors, int width)
{
    start.assign(static_cast<size_t>(width) + 1, 0);
    for (const ColumnRun& r : runs)
        if (r.x >= 0 && r.x < width && r.top <= r.bottom)
            ++start[static_cast<size_t>(r.x) + 1];
    for (int x = 0; x < width; ++x)
        start[x + 1] += start[x];
    marks.resize(static_cast<size_t>(start[width]));
    fill.assign(start.begin(), start.end() - 1);
    for (size_t i = 0; i < runs.size(); ++i) {
        const ColumnRun& r = runs[i];
        if (r.x >= 0 && r.x < width && r.top <= r.bottom)
            marks[static_cast<size_t>(fill[r.x]++)] = {r.top, r.bottom, colors[i]};
    }
}

// ---- the layer -----------------------------------------------------------------------

void PlotLayer::resize(QSize size)
{
    if (size == picture_.size())
        return;
    picture_ = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    picture_.fill(background_);
    static_.invalidate();
    shown_ = Marks{};
    untracked_ = false;
    dirty_.assign(static_cast<size_t>(std::max(picture_.width(), 0)), Span{});
    allDirty();
}

void PlotLayer::paintStatic(const StaticKey& key, QRgb background, const std::function<void(QImage&)>& paint)
{
    background_ = background;
    static_.paint(picture_.size(), key, background, paint);
    clear();
}

void PlotLayer::clear()
{
    if (static_.image().size() == picture_.size() && !picture_.isNull())
        std::memcpy(picture_.bits(), static_.image().constBits(), static_cast<size_t>(picture_.sizeInBytes()));
    else
        picture_.fill(background_);
    shown_ = Marks{};
    untracked_ = false;
    allDirty();
}

void PlotLayer::begin(Over over)
{
    over_ = over;
    pending_.clear();
    pendingColor_.clear();
}

void PlotLayer::draw(const std::vector<ColumnRun>& runs, QRgb color)
{
    const int h = height();
    for (const ColumnRun& r : runs) {
        const int top = std::max(r.top, 0);
        const int bottom = std::min(r.bottom, h - 1);
        if (top > bottom)
            continue;
        pending_.push_back({r.x, top, bottom});
        pendingColor_.push_back(color);
    }
}

void PlotLayer::finish()
{
    const int w = width();
    if (w == 0 || height() == 0)
        return;
    if (static_.image().size() != picture_.size())
        static_.paint(picture_.size(), {}, background_, nullptr);
    next_.build(pending_, pendingColor_, w);
    // One detach for the whole drawing: the writes below use these pointers.
    bits_ = picture_.bits();
    staticBits_ = static_.image().constBits();
    bytesPerLine_ = picture_.bytesPerLine();
    if (shown_.start.size() != next_.start.size())
        shown_.start.assign(next_.start.size(), 0);

    if (over_ == Over::Pile) {
        const bool hadMarks = !shown_.marks.empty();
        for (int x = 0; x < w; ++x)
            pileColumn(x);
        untracked_ = untracked_ || hadMarks;
    } else if (untracked_) {
        clear();
        bits_ = picture_.bits();
        for (int x = 0; x < w; ++x)
            for (int i = next_.start[x]; i < next_.start[x + 1]; ++i)
                writeColor(x, next_.marks[i].top, next_.marks[i].bottom, next_.marks[i].color);
    } else {
        for (int x = 0; x < w; ++x)
            if (shown_.start[x] != shown_.start[x + 1] || next_.start[x] != next_.start[x + 1])
                replaceColumn(x);
    }
    std::swap(shown_, next_);
    pending_.clear();
    pendingColor_.clear();
}

void PlotLayer::pileColumn(int x)
{
    for (int i = shown_.start[x]; i < shown_.start[x + 1]; ++i)
        writeStatic(x, shown_.marks[i].top, shown_.marks[i].bottom, true);
    for (int i = next_.start[x]; i < next_.start[x + 1]; ++i)
        writeColor(x, next_.marks[i].top, next_.marks[i].bottom, next_.marks[i].color);
}

void PlotLayer::replaceColumn(int x)
{
    const Mark* oldBegin = shown_.marks.data() + shown_.start[x];
    const Mark* oldEnd = shown_.marks.data() + shown_.start[x + 1];
    const Mark* newBegin = next_.marks.data() + next_.start[x];
    const Mark* newEnd = next_.marks.data() + next_.start[x + 1];
    const auto oldCount = oldEnd - oldBegin;
    const auto newCount = newEnd - newBegin;
    if (oldCount <= 1 && newCount <= 1 && (oldCount == 0 || newCount == 0 || oldBegin->color == newBegin->color)) {
        // The common step: one run of one colour replaces another. Only the
        // rows in one of them and not in the other change, and nearly all of
        // them do: they are written without comparing pixel by pixel.
        if (newCount == 0) {
            putStatic(x, oldBegin->top, oldBegin->bottom);
            return;
        }
        const Mark& n = *newBegin;
        if (oldCount == 0) {
            putColor(x, n.top, n.bottom, n.color);
            return;
        }
        const Mark& o = *oldBegin;
        if (o.bottom < n.top || n.bottom < o.top) {
            putStatic(x, o.top, o.bottom);
            putColor(x, n.top, n.bottom, n.color);
            return;
        }
        if (o.top < n.top)
            putStatic(x, o.top, n.top - 1);
        if (n.bottom < o.bottom)
            putStatic(x, n.bottom + 1, o.bottom);
        if (n.top < o.top)
            putColor(x, n.top, o.top - 1, n.color);
        if (o.bottom < n.bottom)
            putColor(x, o.bottom + 1, n.bottom, n.color);
        return;
    }
    constexpr size_t kMaxMarks = 16;
    if (static_cast<size_t>((oldEnd - oldBegin) + (newEnd - newBegin)) > kMaxMarks) {
        // A crowded column: back to the static layer, then the new marks.
        for (const Mark* m = oldBegin; m != oldEnd; ++m)
            writeStatic(x, m->top, m->bottom, false);
        for (const Mark* m = newBegin; m != newEnd; ++m)
            writeColor(x, m->top, m->bottom, m->color);
        return;
    }
    // Cut the column where any mark starts or ends; within each piece the
    // colour before and after is one each.
    std::array<int, 2 * kMaxMarks> cuts{};
    size_t n = 0;
    for (const Mark* m = oldBegin; m != oldEnd; ++m) {
        cuts[n++] = m->top;
        cuts[n++] = m->bottom + 1;
    }
    for (const Mark* m = newBegin; m != newEnd; ++m) {
        cuts[n++] = m->top;
        cuts[n++] = m->bottom + 1;
    }
    std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(n));
    // The colour a piece starting at y shows: that of the last mark over it,
    // or none (the static layer).
    auto colorAt = [](const Mark* b, const Mark* e, int y, QRgb& color) {
        bool any = false;
        for (const Mark* m = b; m != e; ++m)
            if (m->top <= y && y <= m->bottom) {
                color = m->color;
                any = true;
            }
        return any;
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        const int from = cuts[i];
        const int to = cuts[i + 1] - 1;
        if (from > to)
            continue;
        QRgb before = 0, after = 0;
        const bool wasMarked = colorAt(oldBegin, oldEnd, from, before);
        const bool isMarked = colorAt(newBegin, newEnd, from, after);
        if (isMarked) {
            if (!wasMarked || before != after)
                writeColor(x, from, to, after);
        } else if (wasMarked) {
            writeStatic(x, from, to, false);
        }
    }
}

void PlotLayer::putColor(int x, int top, int bottom, QRgb color)
{
    uchar* row = bits_ + top * bytesPerLine_;
    for (int y = top; y <= bottom; ++y, row += bytesPerLine_)
        reinterpret_cast<QRgb*>(row)[x] = color;
    touch(x, top, bottom);
}

void PlotLayer::putStatic(int x, int top, int bottom)
{
    uchar* row = bits_ + top * bytesPerLine_;
    const uchar* from = staticBits_ + top * bytesPerLine_;
    for (int y = top; y <= bottom; ++y, row += bytesPerLine_, from += bytesPerLine_)
        reinterpret_cast<QRgb*>(row)[x] = reinterpret_cast<const QRgb*>(from)[x];
    touch(x, top, bottom);
}

void PlotLayer::writeColor(int x, int top, int bottom, QRgb color)
{
    int first = bottom + 1, last = top - 1;
    for (int y = top; y <= bottom; ++y) {
        QRgb& px = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x];
        if (px != color) {
            px = color;
            first = std::min(first, y);
            last = y;
        }
    }
    touch(x, first, last);
}

void PlotLayer::writeStatic(int x, int top, int bottom, bool overlayOnly)
{
    int first = bottom + 1, last = top - 1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb s = reinterpret_cast<const QRgb*>(staticBits_ + y * bytesPerLine_)[x];
        if (overlayOnly && s == (background_ | 0xff000000u))
            continue;
        QRgb& px = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x];
        if (px != s) {
            px = s;
            first = std::min(first, y);
            last = y;
        }
    }
    touch(x, first, last);
}

void PlotLayer::touch(int x, int top, int bottom)
{
    if (top > bottom)
        return;
    Span& s = dirty_[static_cast<size_t>(x)];
    if (s.top > s.bottom) {
        s = {top, bottom};
        return;
    }
    s.top = std::min(s.top, top);
    s.bottom = std::max(s.bottom, bottom);
}

void PlotLayer::allDirty()
{
    for (Span& s : dirty_)
        s = {0, height() - 1};
}

QRegion PlotLayer::takeDirty()
{
    // The changed pixels, gathered into horizontal bands of a few rows: each
    // band is one rectangle from its leftmost to its rightmost change. A
    // curve's changes make a wide band over its noise and narrow towers at
    // its peaks, which such rectangles follow closely; and rectangles that
    // never share rows are a region as it is (one per band, in order), which
    // both the region and the repaint handle fast. Strips side by side would
    // cut one another into many pieces.
    constexpr int kBandRows = 8;
    const int w = static_cast<int>(dirty_.size());
    const int bands = (height() + kBandRows - 1) / kBandRows;
    bands_.assign(static_cast<size_t>(bands), Band{});
    Band* band = bands_.data();
    // A band's leftmost column is the first whose span enters it, its
    // rightmost the last before a span leaves it. Neighbouring columns'
    // spans overlap, so only the few bands entered or left from one column
    // to the next are visited, not every band of every span.
    int top = height(), bottom = -1;
    int p0 = 1, p1 = 0; // the previous column's bands (none)
    for (int x = 0; x <= w; ++x) {
        int b0 = 1, b1 = 0;
        if (x < w) {
            Span& s = dirty_[static_cast<size_t>(x)];
            if (s.top <= s.bottom) {
                b0 = s.top / kBandRows;
                b1 = s.bottom / kBandRows;
                top = std::min(top, s.top);
                bottom = std::max(bottom, s.bottom);
                s = Span{};
            }
        }
        const bool had = p0 <= p1;
        const bool has = b0 <= b1;
        if (had) { // left: the previous bands outside this column's
            const int to = has ? std::min(p1, b0 - 1) : p1;
            for (int b = p0; b <= to; ++b)
                band[b].right = x - 1;
            for (int b = has ? std::max(p0, b1 + 1) : p1 + 1; b <= p1; ++b)
                band[b].right = x - 1;
        }
        if (has) { // entered: this column's bands outside the previous ones
            const int to = had ? std::min(b1, p0 - 1) : b1;
            for (int b = b0; b <= to; ++b)
                band[b].left = band[b].left < 0 ? x : band[b].left;
            for (int b = had ? std::max(b0, p1 + 1) : b1 + 1; b <= b1; ++b)
                band[b].left = band[b].left < 0 ? x : band[b].left;
        }
        p0 = b0;
        p1 = b1;
    }
    for (int b = 0; b < bands; ++b) {
        // Whole rows of the band, but no higher or lower than any change.
        band[b].top = std::max(b * kBandRows, top);
        band[b].bottom = std::min(b * kBandRows + kBandRows - 1, bottom);
    }
    // Neighbouring bands join while the joined rectangle costs little more
    // to copy than the two apart (a rectangle's own cost is about that of
    // copying a few thousand pixels).
    constexpr int64_t kRectCost = 4096;
    std::vector<QRect> rects;
    auto area = [](const QRect& r) { return static_cast<int64_t>(r.width()) * r.height(); };
    for (const Band& b : bands_) {
        if (b.left < 0)
            continue;
        const QRect r(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
        if (!rects.empty()) {
            const QRect joined = rects.back().united(r);
            if (area(joined) <= area(rects.back()) + area(r) + kRectCost) {
                rects.back() = joined;
                continue;
            }
        }
        rects.push_back(r);
    }
    // A paint copies a region of a few rectangles one by one as plain blits,
    // one of many far slower (see paintPlotView): the neighbours whose joining
    // costs least join until few are left.
    constexpr size_t kMaxRects = 6;
    while (rects.size() > kMaxRects) {
        size_t best = 0;
        int64_t bestCost = INT64_MAX;
        for (size_t i = 0; i + 1 < rects.size(); ++i) {
            const int64_t cost = area(rects[i].united(rects[i + 1])) - area(rects[i]) - area(rects[i + 1]);
            if (cost < bestCost) {
                bestCost = cost;
                best = i;
            }
        }
        rects[best] = rects[best].united(rects[best + 1]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    // One rectangle per band, the bands apart and in order: the banded form
    // setRects takes.
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QRect PlotLayer::takeDirtyBounds()
{
    int left = -1, right = -1, top = INT_MAX, bottom = INT_MIN;
    const int w = static_cast<int>(dirty_.size());
    for (int x = 0; x < w; ++x) {
        Span& s = dirty_[static_cast<size_t>(x)];
        if (s.top > s.bottom)
            continue;
        if (left < 0)
            left = x;
        right = x;
        top = std::min(top, s.top);
        bottom = std::max(bottom, s.bottom);
        s = Span{};
    }
    return left < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// ---- painting ------------------------------------------------------------------------

void paintPlotView(QPainter& p, const QRegion& exposed, const QImage& frame, const QRect& plotRect,
                   const QImage& plot)
{
    // The paint engine copies an image row by row only under a clip of one
    // rectangle; under the clip of a region of several it blends span by
    // span, handing the spans to worker threads and waiting for them, which
    // costs more than the copy. A region of a few rectangles is therefore
    // copied one rectangle at a time, each under its own clip; but each such
    // clip is cut from the whole region, so a region of many rectangles is
    // left to the engine.
    constexpr int kFewRects = 8;
    const int rects = exposed.rectCount();
    auto copy = [&](const QRect& r, const QImage& image, QPoint from) {
        if (rects > 1 && rects <= kFewRects)
            blit(p, r, image, from);
        else
            p.drawImage(r.topLeft(), image, QRect(from, r.size()));
    };
    if (!frame.isNull())
        for (const QRect& r : exposed.subtracted(plotRect))
            copy(r, frame, r.topLeft());
    if (!plot.isNull())
        for (const QRect& r : exposed.intersected(plotRect))
            copy(r, plot, r.topLeft() - plotRect.topLeft());
}

void blit(QPainter& p, const QRect& target, const QImage& image, QPoint from)
{
    // Clipped to the one rectangle, the copy is a plain row-by-row blit (see
    // paintPlotView).
    const bool clipped = p.hasClipping();
    const QRegion clip = clipped ? p.clipRegion() : QRegion();
    p.setClipRect(target);
    p.drawImage(target.topLeft(), image, QRect(from, target.size()));
    if (clipped)
        p.setClipRegion(clip);
    else
        p.setClipping(false);
}

} // namespace vx::plot
