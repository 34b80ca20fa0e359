#include "plot/plot_layer.h"

#include "plot/strip_kernels.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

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

void PlotLayer::Marks::build(const std::vector<ColumnRun>& runs, const std::vector<ColorSpan>& colors, int width)
{
    start.assign(static_cast<size_t>(width) + 1, 0);
    for (const ColumnRun& r : runs)
        if (r.x >= 0 && r.x < width && r.top <= r.bottom)
            ++start[static_cast<size_t>(r.x) + 1];
    for (int x = 0; x < width; ++x)
        start[x + 1] += start[x];
    marks.resize(static_cast<size_t>(start[width]));
    fill.assign(start.begin(), start.end() - 1);
    size_t i = 0;
    for (const ColorSpan& span : colors)
        for (; i < span.end; ++i) {
            const ColumnRun& r = runs[i];
            if (r.x >= 0 && r.x < width && r.top <= r.bottom)
                marks[static_cast<size_t>(fill[r.x]++)] = {r.top, r.bottom, span.color};
        }
}

// ---- the layer -----------------------------------------------------------------------

namespace {

// A rectangle of the repainted area costs about as much as copying a few
// thousand pixels more.
constexpr int64_t kRectCost = 4096;
// The most rectangles of an area repainted (see paintPlotView).
constexpr size_t kMaxRects = 6;

} // namespace

void PlotLayer::resize(QSize size)
{
    if (size == picture_.size())
        return;
    picture_ = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    picture_.fill(background_);
    static_.invalidate();
    shown_ = Marks{};
    columnsShown_ = false;
    untracked_ = false;
    const auto columns = static_cast<size_t>(strips()) * kernels::kStripWidth;
    dirtyTop_.assign(columns, kernels::kNoTop);
    dirtyBottom_.assign(columns, kernels::kNoBottom);
    allDirty();
}

void PlotLayer::paintStatic(const StaticKey& key, QRgb background, const std::function<void(QImage&)>& paint)
{
    background_ = background;
    static_.paint(picture_.size(), key, background, paint);
    indexStaticRows();
    clear();
}

void PlotLayer::clear()
{
    if (static_.image().size() == picture_.size() && !picture_.isNull())
        std::memcpy(picture_.bits(), static_.image().constBits(), static_cast<size_t>(picture_.sizeInBytes()));
    else
        picture_.fill(background_);
    shown_ = Marks{};
    columnsShown_ = false;
    untracked_ = false;
    allDirty();
}

void PlotLayer::begin(Over over)
{
    over_ = over;
    pending_.clear();
    pendingColors_.clear();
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
    }
    endColor(color);
}

void PlotLayer::drawPolyline(const std::vector<Point>& points, QRgb color)
{
    // The runs lie inside the picture: they go straight into the drawing.
    appendPolylineRuns(pending_, points, width(), height(), pending_.size());
    endColor(color);
}

void PlotLayer::drawSegments(const std::vector<Segment>& segments, QRgb color)
{
    appendSegmentListRuns(pending_, segments, width(), height(), pending_.size());
    endColor(color);
}

void PlotLayer::endColor(QRgb color)
{
    const size_t end = pending_.size();
    if (pendingColors_.empty() || pendingColors_.back().end != end)
        pendingColors_.push_back({end, color});
}

void PlotLayer::finish()
{
    const int w = width();
    if (w == 0 || height() == 0)
        return;
    if (static_.image().size() != picture_.size()) {
        static_.paint(picture_.size(), {}, background_, nullptr);
        indexStaticRows();
    }
    // One detach for the whole drawing: the writes below use these pointers.
    bits_ = picture_.bits();
    staticBits_ = static_.image().constBits();
    bytesPerLine_ = picture_.bytesPerLine();
    if (over_ == Over::Replace && !untracked_ && replaceAsColumns()) {
        pending_.clear();
        pendingColors_.clear();
        return;
    }
    if (columnsShown_)
        marksFromColumns();
    next_.build(pending_, pendingColors_, w);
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
        replaceColumns();
    }
    std::swap(shown_, next_);
    pending_.clear();
    pendingColors_.clear();
}

void PlotLayer::indexStaticRows()
{
    // A static layer of background and grid has a handful of different rows;
    // a step reads each of them from its first place, so they stay in the
    // cache instead of one line of the layer per row and strip.
    const QImage& img = static_.image();
    const int h = img.height();
    const auto bytes = static_cast<size_t>(img.width()) * sizeof(QRgb);
    staticRows_.resize(static_cast<size_t>(h));
    std::vector<std::pair<uint64_t, int>> seen; // row hash, first row
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i < bytes / sizeof(QRgb); ++i)
            hash = (hash ^ row[i]) * 1099511628211ull;
        const uint32_t* same = row;
        for (const auto& [otherHash, other] : seen)
            if (otherHash == hash && std::memcmp(img.constScanLine(other), row, bytes) == 0) {
                same = reinterpret_cast<const uint32_t*>(img.constScanLine(other));
                break;
            }
        if (same == row && seen.size() < kMaxStaticRowKinds)
            seen.emplace_back(hash, y);
        staticRows_[static_cast<size_t>(y)] = same;
    }
}

int PlotLayer::strips() const
{
    return (std::max(width(), 0) + kernels::kStripWidth - 1) / kernels::kStripWidth;
}

kernels::StripRows PlotLayer::stripRows(int strips)
{
    const auto n = static_cast<size_t>(strips);
    stripTop_.resize(n);
    stripBottom_.resize(n);
    lowTop_.resize(n);
    lowBottom_.resize(n);
    return {stripTop_.data(), stripBottom_.data(), lowTop_.data(), lowBottom_.data()};
}

bool PlotLayer::replaceAsColumns()
{
    // A curve's drawing, lines or bars in one colour, is one run in each
    // column it crosses, its runs in the order of their columns: it replaces
    // the one before column by column without sorting its runs into marks.
    if (pendingColors_.size() > 1)
        return false;
    const int w = width();
    int before = -1;
    bool ordered = true;
    for (const ColumnRun& r : pending_) {
        ordered = ordered && r.x > before;
        before = r.x;
    }
    if (!ordered || before >= w || (!pending_.empty() && pending_.front().x < 0))
        return false;
    const QRgb color = pendingColors_.empty() ? columnsColor_ : pendingColors_.front().color;
    if (columnsShown_ ? columnsColor_ != color : !columnsFromMarks(color))
        return false;

    const int strips = this->strips();
    const int wholeStrips = w / kernels::kStripWidth;
    const auto n = static_cast<size_t>(strips) * kernels::kStripWidth;
    nextTop_.assign(n, kernels::kNoTop);
    nextBottom_.assign(n, kernels::kNoBottom);
    for (const ColumnRun& r : pending_) {
        nextTop_[static_cast<size_t>(r.x)] = r.top;
        nextBottom_[static_cast<size_t>(r.x)] = r.bottom;
    }
    if (columnsColors_.size() != n || columnsColors_.front() != color)
        columnsColors_.assign(n, color);
    const kernels::StripColumns columns{shownTop_.data(), shownBottom_.data(), nextTop_.data(), nextBottom_.data(),
                                        columnsColors_.data()};
    const kernels::StripRows rows = stripRows(strips);
    kernels::changedRows(columns, dirtyTop_.data(), dirtyBottom_.data(), rows, strips);
    kernels::rewriteStrips(reinterpret_cast<uint32_t*>(bits_), bytesPerLine_ / static_cast<qsizetype>(sizeof(QRgb)),
                           staticRows_.data(), columns, rows, wholeStrips);
    for (int x = wholeStrips * kernels::kStripWidth; x < w; ++x) {
        const auto i = static_cast<size_t>(x);
        replaceRun(x, shownTop_[i], shownBottom_[i], nextTop_[i], nextBottom_[i], color);
    }
    std::swap(shownTop_, nextTop_);
    std::swap(shownBottom_, nextBottom_);
    columnsColor_ = color;
    return true;
}

bool PlotLayer::columnsFromMarks(QRgb color)
{
    // Called while the shown drawing is kept as marks.
    const int w = width();
    const bool any = !shown_.marks.empty();
    if (any && shown_.start.size() != static_cast<size_t>(w) + 1)
        return false;
    if (any)
        for (int x = 0; x < w; ++x) {
            const int count = shown_.start[x + 1] - shown_.start[x];
            if (count > 1 || (count == 1 && shown_.marks[static_cast<size_t>(shown_.start[x])].color != color))
                return false;
        }
    const auto n = static_cast<size_t>(strips()) * kernels::kStripWidth;
    shownTop_.assign(n, kernels::kNoTop);
    shownBottom_.assign(n, kernels::kNoBottom);
    if (any)
        for (int x = 0; x < w; ++x)
            if (shown_.start[x + 1] > shown_.start[x]) {
                const Mark& m = shown_.marks[static_cast<size_t>(shown_.start[x])];
                shownTop_[static_cast<size_t>(x)] = m.top;
                shownBottom_[static_cast<size_t>(x)] = m.bottom;
            }
    shown_ = Marks{};
    columnsShown_ = true;
    columnsColor_ = color;
    return true;
}

void PlotLayer::marksFromColumns()
{
    const int w = width();
    shown_.start.assign(static_cast<size_t>(w) + 1, 0);
    shown_.marks.clear();
    for (int x = 0; x < w; ++x) {
        const auto i = static_cast<size_t>(x);
        shown_.start[i] = static_cast<int>(shown_.marks.size());
        if (shownTop_[i] <= shownBottom_[i])
            shown_.marks.push_back({shownTop_[i], shownBottom_[i], columnsColor_});
    }
    shown_.start[static_cast<size_t>(w)] = static_cast<int>(shown_.marks.size());
    columnsShown_ = false;
}

void PlotLayer::replaceColumns()
{
    // The common column, one run of one colour replacing another, goes into
    // the strips computed and written below; any other column is written on
    // its own, as are the columns right of the last whole strip.
    const int w = width();
    const int strips = this->strips();
    const int wholeStrips = w / kernels::kStripWidth;
    const int stripColumns = wholeStrips * kernels::kStripWidth;
    const auto n = static_cast<size_t>(strips) * kernels::kStripWidth;
    oldTop_.assign(n, kernels::kNoTop);
    oldBottom_.assign(n, kernels::kNoBottom);
    newTop_.assign(n, kernels::kNoTop);
    newBottom_.assign(n, kernels::kNoBottom);
    newColor_.assign(n, 0);
    for (int x = 0; x < w; ++x) {
        const int oldCount = shown_.start[x + 1] - shown_.start[x];
        const int newCount = next_.start[x + 1] - next_.start[x];
        if (oldCount == 0 && newCount == 0)
            continue;
        const Mark* o = oldCount ? &shown_.marks[static_cast<size_t>(shown_.start[x])] : nullptr;
        const Mark* m = newCount ? &next_.marks[static_cast<size_t>(next_.start[x])] : nullptr;
        if (x >= stripColumns || oldCount > 1 || newCount > 1 || (o && m && o->color != m->color)) {
            replaceColumn(x);
            continue;
        }
        const auto i = static_cast<size_t>(x);
        if (o) {
            oldTop_[i] = o->top;
            oldBottom_[i] = o->bottom;
        }
        if (m) {
            newTop_[i] = m->top;
            newBottom_[i] = m->bottom;
            newColor_[i] = m->color;
        }
    }
    const kernels::StripColumns columns{oldTop_.data(), oldBottom_.data(), newTop_.data(), newBottom_.data(),
                                        newColor_.data()};
    const kernels::StripRows rows = stripRows(strips);
    kernels::changedRows(columns, dirtyTop_.data(), dirtyBottom_.data(), rows, strips);
    kernels::rewriteStrips(reinterpret_cast<uint32_t*>(bits_), bytesPerLine_ / static_cast<qsizetype>(sizeof(QRgb)),
                           staticRows_.data(), columns, rows, wholeStrips);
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
        const bool hasOld = oldCount == 1;
        const bool hasNew = newCount == 1;
        replaceRun(x, hasOld ? oldBegin->top : kernels::kNoTop, hasOld ? oldBegin->bottom : kernels::kNoBottom,
                   hasNew ? newBegin->top : kernels::kNoTop, hasNew ? newBegin->bottom : kernels::kNoBottom,
                   hasNew ? newBegin->color : 0);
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

void PlotLayer::replaceRun(int x, int oldTop, int oldBottom, int newTop, int newBottom, QRgb color)
{
    // The common step: one run of one colour replaces another. Only the rows
    // in one of them and not in the other change, and nearly all of them do:
    // they are written without comparing pixel by pixel.
    const bool hasOld = oldTop <= oldBottom;
    if (newTop > newBottom) {
        if (hasOld)
            putStatic(x, oldTop, oldBottom);
        return;
    }
    if (!hasOld) {
        putColor(x, newTop, newBottom, color);
        return;
    }
    if (oldBottom < newTop || newBottom < oldTop) {
        putStatic(x, oldTop, oldBottom);
        putColor(x, newTop, newBottom, color);
        return;
    }
    if (oldTop < newTop)
        putStatic(x, oldTop, newTop - 1);
    if (newBottom < oldBottom)
        putStatic(x, newBottom + 1, oldBottom);
    if (newTop < oldTop)
        putColor(x, newTop, oldTop - 1, color);
    if (oldBottom < newBottom)
        putColor(x, oldBottom + 1, newBottom, color);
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
    const auto i = static_cast<size_t>(x);
    dirtyTop_[i] = std::min(dirtyTop_[i], top);
    dirtyBottom_[i] = std::max(dirtyBottom_[i], bottom);
}

void PlotLayer::allDirty()
{
    const int w = width();
    for (int x = 0; x < w; ++x) {
        dirtyTop_[static_cast<size_t>(x)] = 0;
        dirtyBottom_[static_cast<size_t>(x)] = height() - 1;
    }
}

QRegion PlotLayer::takeDirty(QPoint offset)
{
    // The changed pixels, gathered into horizontal bands of a few rows: each
    // band is one rectangle from the leftmost to the rightmost strip of
    // columns changed in it, and from its first to its last changed row. A
    // curve's changes make a wide band over its noise and narrow towers at
    // its peaks, which such rectangles follow closely; and rectangles that
    // never share rows are a region as it is (one per band, in order), which
    // both the region and the repaint handle fast. Strips side by side would
    // cut one another into many pieces.
    constexpr int kBandRows = 8;
    const int w = width();
    const int strips = this->strips();
    stripTop_.resize(static_cast<size_t>(strips));
    stripBottom_.resize(static_cast<size_t>(strips));
    kernels::takeStripRows(dirtyTop_.data(), dirtyBottom_.data(), stripTop_.data(), stripBottom_.data(), strips);
    const int bands = (height() + kBandRows - 1) / kBandRows;
    bands_.assign(static_cast<size_t>(bands), Band{INT_MAX, -1, INT_MAX, -1});
    Band* band = bands_.data();
    for (int s = 0; s < strips; ++s) {
        const int top = stripTop_[static_cast<size_t>(s)];
        const int bottom = stripBottom_[static_cast<size_t>(s)];
        if (top > bottom)
            continue;
        const int left = s * kernels::kStripWidth;
        const int right = std::min(left + kernels::kStripWidth, w) - 1;
        const int first = top / kBandRows;
        const int last = bottom / kBandRows;
        for (int b = first; b <= last; ++b) {
            Band& d = band[b];
            d.left = std::min(d.left, left);
            d.right = std::max(d.right, right);
            d.top = std::min(d.top, std::max(top, b * kBandRows));
            d.bottom = std::max(d.bottom, std::min(bottom, b * kBandRows + kBandRows - 1));
        }
    }
    // Neighbouring bands join while the joined rectangle costs little more
    // to copy than the two apart.
    std::vector<QRect>& rects = rects_;
    rects.clear();
    auto area = [](const QRect& r) { return static_cast<int64_t>(r.width()) * r.height(); };
    for (const Band& b : bands_) {
        if (b.right < 0)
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
    splitAtGaps(rects);
    // One rectangle per band, the bands apart and in order: the banded form
    // setRects takes.
    // Moved here rather than as a region: a region moved is a copy of it.
    for (QRect& r : rects)
        r.translate(offset);
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void PlotLayer::splitAtGaps(std::vector<QRect>& rects)
{
    // A rectangle over the rows of two towers (a peak that moved) holds the
    // columns between them, unchanged: where such a gap costs more to copy
    // than a rectangle more, the rectangle is cut there into pieces over the
    // same rows, which keeps the banded form.
    std::vector<Gap>& gaps = gaps_;
    gaps.clear();
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        int lastUsed = -1; // the last strip with rows in r
        for (int s = r.left() / kernels::kStripWidth; s * kernels::kStripWidth <= r.right(); ++s) {
            const auto k = static_cast<size_t>(s);
            if (stripTop_[k] > r.bottom() || stripBottom_[k] < r.top() || stripTop_[k] > stripBottom_[k])
                continue;
            if (lastUsed >= 0 && s > lastUsed + 1) {
                const int left = (lastUsed + 1) * kernels::kStripWidth;
                const int right = s * kernels::kStripWidth - 1;
                const int64_t area = static_cast<int64_t>(right - left + 1) * r.height();
                if (area > kRectCost)
                    gaps.push_back({area, i, left, right});
            }
            lastUsed = s;
        }
    }
    if (gaps.empty())
        return;
    // The widest gaps first, while rectangles are few.
    std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.area > b.area; });
    if (rects.size() + gaps.size() > kMaxRects)
        gaps.resize(kMaxRects > rects.size() ? kMaxRects - rects.size() : 0);
    // Back in order of rectangle and column, each rectangle cut at its gaps.
    std::sort(gaps.begin(), gaps.end(),
              [](const Gap& a, const Gap& b) { return a.rect != b.rect ? a.rect < b.rect : a.left < b.left; });
    std::vector<QRect>& cut = cut_;
    cut.clear();
    size_t g = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        QRect piece = rects[i];
        for (; g < gaps.size() && gaps[g].rect == i; ++g) {
            cut.push_back(QRect(QPoint(piece.left(), piece.top()), QPoint(gaps[g].left - 1, piece.bottom())));
            piece.setLeft(gaps[g].right + 1);
        }
        cut.push_back(piece);
    }
    std::swap(rects, cut);
}

QRect PlotLayer::takeDirtyBounds()
{
    int left = -1, right = -1, top = INT_MAX, bottom = INT_MIN;
    const int w = width();
    for (int x = 0; x < w; ++x) {
        const auto i = static_cast<size_t>(x);
        if (dirtyTop_[i] > dirtyBottom_[i])
            continue;
        if (left < 0)
            left = x;
        right = x;
        top = std::min(top, dirtyTop_[i]);
        bottom = std::max(bottom, dirtyBottom_[i]);
        dirtyTop_[i] = kernels::kNoTop;
        dirtyBottom_[i] = kernels::kNoBottom;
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
