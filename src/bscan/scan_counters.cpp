#include "bscan/scan_counters.h"

#include <algorithm>

#include "model/trace_geometry.h"

namespace vx::bscan {

std::string ScanCaptions::topText() const
{
    return topNotAvailable ? "N/A" : std::to_string(top);
}

std::string ScanCaptions::bottomText() const
{
    return std::to_string(bottom);
}

AppendPlan planAppend(const CommonSettings& c, const ScanCaptions& cap, int64_t rows)
{
    if (!c.ScrollBackward)
        return {RowEdit::NewRowAtTop, RowSource::Current, cap.fillFromBottom, 0};
    if (cap.fillFromBottom)
        return {RowEdit::NewRowAtBottom, RowSource::Current, false, 0};
    // Stepping back while the image is not full: no trace enters at the bottom.
    const int64_t entering = cap.imageTop - rows;
    if (entering < 1)
        return {RowEdit::WhiteAtBottom, RowSource::None, false, 0};
    return {RowEdit::NewRowAtBottom, RowSource::Bottom, false, entering};
}

void setTopCaption(CommonSettings&, ScanCaptions& cap, int64_t value, bool& clearImage)
{
    cap.topNotAvailable = false;
    cap.top = value;
    if (value <= 0) {
        clearImage = true;
        cap.top = 0;
    }
}

void setTopNotAvailable(ScanCaptions& cap)
{
    cap.topNotAvailable = true;
}

void setBottomCaption(CommonSettings& c, ScanCaptions& cap, int64_t value, WaterfallKind kind)
{
    cap.bottom = value;
    cap.bottomVisible = value >= 0;
    if (value < 0) {
        if (kind == WaterfallKind::Spectral)
            c.BottomScan = 0;
        else
            c.BscanTimeBottomTrace = 0;
    }
}

namespace {

// The trace the next backward step brings in at the bottom edge; the
// spectrum pass prepares its spectrum for the spectral waterfall.
void nextBottomTrace(CommonSettings& c, WaterfallKind kind)
{
    if (c.BottomScan <= 0)
        return;
    if (kind == WaterfallKind::Spectral)
        c.BscanBottomTrace = c.BottomScan;
    else
        c.BscanTimeBottomTrace = c.BottomScan;
}

// TopScan names the top row: the bottom counter, the rows that hold traces
// and both captions follow from it.
void countersFromTop(CommonSettings& c, ScanCaptions& cap, int64_t rows, WaterfallKind kind, bool& clearImage)
{
    cap.imageTop = c.TopScan;
    c.BottomScan = waterfallBottomScan(c.TopScan, rows);
    c.ScanRowCount = c.BottomScan <= 0 ? std::max<int64_t>(c.TopScan, 0) : rows;
    setBottomCaption(c, cap, c.BottomScan, kind);
    setTopCaption(c, cap, c.TopScan, clearImage);
    nextBottomTrace(c, kind);
}

} // namespace

void finishAppend(CommonSettings& c, ScanCaptions& cap, const AppendPlan& plan, int64_t rows, WaterfallKind kind,
                  bool& clearImage)
{
    if (plan.edit == RowEdit::None)
        return;
    if (kind == WaterfallKind::Time)
        c.BscanTimeBottomOn = false; // the time waterfall reads its bottom rows itself
    if (cap.fillFromBottom && plan.edit == RowEdit::NewRowAtBottom) {
        // The new bottom row is the current trace; the rows above it move up.
        cap.fillBottomTrace = c.CurrentTrace;
        c.BottomFillRows = std::min(c.BottomFillRows + 1, rows);
        if (c.BottomFillRows >= rows) {
            // Full: the counters name the top row again, and the bottom one
            // follows from it as for any full image.
            c.TopScan = c.CurrentTrace + rows - 1;
            countersFromTop(c, cap, rows, kind, clearImage);
            return;
        }
        // While filling, the bottom counter counts the rows in from the end
        // of the data set.
        c.TopScan = 0;
        setTopNotAvailable(cap);
        c.BottomScan = c.TraceCount - c.BottomFillRows;
        setBottomCaption(c, cap, c.BottomScan, kind);
        nextBottomTrace(c, kind);
        return;
    }
    cap.fillFromBottom = false;
    // Whichever edge the row entered at, the top row now shows the current trace.
    c.TopScan = c.CurrentTrace;
    countersFromTop(c, cap, rows, kind, clearImage);
}

void startFillFromBottom(CommonSettings& c, ScanCaptions& cap, WaterfallKind kind)
{
    c.TopScan = 0;
    c.ScanRowCount = 0;
    c.BottomFillRows = 0;
    c.BottomScan = c.TraceCount;
    cap.imageTop = 0;
    cap.fillBottomTrace = c.CurrentTrace;
    setBottomCaption(c, cap, c.TraceCount, kind);
    setTopNotAvailable(cap);
    cap.fillFromBottom = true;
}

void backFram(CommonSettings& c, ScanCaptions& cap, int64_t rows, WaterfallKind kind)
{
    bool clear = false;
    cap.fillFromBottom = false;
    c.TopScan = c.CurrentTrace;
    countersFromTop(c, cap, rows, kind, clear);
    c.BottomFillRows = rows;
}

void afterResize(CommonSettings& c, ScanCaptions& cap, int64_t rows, WaterfallKind kind)
{
    bool clear = false;
    c.TopScan = cap.imageTop;
    countersFromTop(c, cap, rows, kind, clear);
    c.BottomFillRows = rows;
}

CursorRow cursorRow(const CommonSettings& c, const ScanCaptions& cap, int64_t rows, double y)
{
    CursorRow r;
    if (cap.fillFromBottom && rows > c.BottomFillRows) {
        // The filled rows are the lowest ones, the lowest showing the trace
        // above BottomScan.
        const double empty = static_cast<double>(rows - c.BottomFillRows);
        if (y < empty) {
            r.overEmptyRows = true;
            return r;
        }
        r.trace = static_cast<double>(cap.fillBottomTrace + (rows - 1)) - y;
    } else {
        r.trace = static_cast<double>(cap.imageTop) - y;
    }
    const double upper = cap.topNotAvailable ? static_cast<double>(c.TraceMax) : static_cast<double>(cap.imageTop);
    r.valid = r.trace > 0 && r.trace <= upper;
    return r;
}

} // namespace vx::bscan
