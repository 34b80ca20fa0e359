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

namespace {

bool imageFull(const CommonSettings& c, int64_t rows)
{
    return c.ScanRowCount >= rows;
}

// The trace the next backward step brings in at the bottom edge of the
// image the counters describe, 0 while none lies below it; the spectrum
// pass prepares its spectrum for the spectral waterfall. It follows the
// counters at every change, not only at a row entering at the bottom: a
// resize moves BottomScan too, and a stale trace would put another trace's
// spectrum in the next bottom row.
void nextBottomTrace(CommonSettings& c, WaterfallKind kind)
{
    const int64_t below = std::max<int64_t>(c.BottomScan, 0);
    if (kind == WaterfallKind::Spectral)
        c.BscanBottomTrace = below;
    else
        c.BscanTimeBottomTrace = below;
}

} // namespace

ScanCaptions scanCaptions(const CommonSettings& c, int64_t rows)
{
    ScanCaptions cap;
    cap.fillFromBottom = c.BottomFillOn;
    cap.topNotAvailable = c.BottomFillOn && !imageFull(c, rows);
    cap.top = std::max<int64_t>(c.TopScan, 0);
    // Outside the bottom fill the counter follows the top one by the rule
    // every step uses, whatever a load or a caller left in BottomScan.
    cap.bottom = cap.topNotAvailable ? c.BottomScan : waterfallBottomScan(c.TopScan, rows);
    // While the image fills from its bottom the lower counter counts the rows
    // in from the end of the data set; otherwise it names the trace below the
    // bottom position whenever there is one, whether or not the rows above
    // it are held.
    cap.bottomVisible = cap.topNotAvailable ? c.BottomScan >= 0 : waterfallBottomScan(c.TopScan, rows) >= 0;
    return cap;
}

AppendPlan planAppend(const CommonSettings& c, int64_t drawnTop, int64_t rows, WaterfallKind kind)
{
    // One row a step keeps every row standing for its own trace only when
    // the step moved by one position from the image as drawn; anything
    // further (a scroll bar's thumb, a click in its trough) starts the image
    // afresh at the new trace. The time waterfall reads its rows again
    // instead (its own ScrallBScan).
    if (kind == WaterfallKind::Spectral) {
        const bool jump = c.BottomFillOn ? c.ScrollBackward && c.CurrentTrace != c.BottomFillTrace - 1
                                         : c.CurrentTrace - drawnTop != (c.ScrollBackward ? -1 : 1);
        if (jump)
            return {RowEdit::NewRowAtTop, RowSource::Current, true, 0};
    }
    if (!c.ScrollBackward)
        return {RowEdit::NewRowAtTop, RowSource::Current, c.BottomFillOn, 0};
    if (c.BottomFillOn)
        return {RowEdit::NewRowAtBottom, RowSource::Current, false, 0};
    // The trace of the bottom position after the step enters there whenever
    // it exists, with blank rows between where the rows above it were never
    // drawn (an image opened part-way, made taller, restarted). The time
    // waterfall brings it in only below a full image, which its rebuild
    // keeps full.
    const int64_t entering = drawnTop - rows;
    const bool below = kind == WaterfallKind::Spectral || imageFull(c, rows);
    if (!below || entering < 1)
        return {RowEdit::WhiteAtBottom, RowSource::None, false, 0};
    return {RowEdit::NewRowAtBottom, RowSource::Bottom, false, entering};
}

void settleCounters(CommonSettings& c, int64_t rows, WaterfallKind kind)
{
    c.ScanRowCount = std::clamp<int64_t>(c.ScanRowCount, 0, std::max<int64_t>(rows, 0));
    if (c.BottomFillOn) {
        c.BottomFillRows = c.ScanRowCount;
        if (imageFull(c, rows)) {
            // Full: the counters name the top row again, and the bottom one
            // follows from it as for any full image.
            c.TopScan = c.BottomFillTrace + rows - 1;
            c.BottomScan = waterfallBottomScan(c.TopScan, rows);
        } else {
            // Counted in scroll positions, as every other counter: in Average
            // mode (or above a scroll bar's range) a position is several
            // traces, and the count starts one past the last position.
            c.TopScan = 0;
            c.BottomScan = c.TraceMax + 1 - c.BottomFillRows;
        }
    } else {
        c.BottomScan = waterfallBottomScan(c.TopScan, rows);
        // The spectral waterfall keeps 0 while no trace lies below its bottom
        // position.
        if (kind == WaterfallKind::Spectral && c.BottomScan < 0)
            c.BottomScan = 0;
    }
    nextBottomTrace(c, kind);
}

void finishAppend(CommonSettings& c, const AppendPlan& plan, int64_t rows, WaterfallKind kind, bool& clearImage,
                  std::optional<int64_t> heldRows)
{
    if (plan.edit == RowEdit::None)
        return;
    if (kind == WaterfallKind::Time)
        c.BscanTimeBottomOn = false; // the time waterfall reads its bottom rows itself
    if (c.BottomFillOn && plan.edit == RowEdit::NewRowAtBottom) {
        // The new bottom row is the current trace; the rows above it move up.
        c.BottomFillTrace = c.CurrentTrace;
        c.ScanRowCount = std::min(c.ScanRowCount + 1, rows);
        settleCounters(c, rows, kind);
        return;
    }
    c.BottomFillOn = false;
    switch (plan.edit) {
    case RowEdit::NewRowAtTop:
        c.ScanRowCount = std::min(c.ScanRowCount + 1, rows);
        break;
    case RowEdit::WhiteAtBottom:
        // The top row moved out; the white row holds no trace.
        c.ScanRowCount = std::max<int64_t>(c.ScanRowCount - 1, 0);
        break;
    default:
        break;
    }
    if (heldRows)
        c.ScanRowCount = *heldRows;
    // Whichever edge the row entered at, the top row now shows the current trace.
    c.TopScan = c.CurrentTrace;
    if (c.TopScan <= 0) {
        // A top number of 0 empties the image.
        clearImage = true;
        c.TopScan = 0;
        c.ScanRowCount = 0;
    }
    settleCounters(c, rows, kind);
}

void setTopCaption(CommonSettings& c, int64_t value, int64_t rows, WaterfallKind kind, bool& clearImage)
{
    if (!c.BottomFillOn && value <= 0) {
        clearImage = true;
        c.TopScan = 0;
        c.ScanRowCount = 0;
    }
    settleCounters(c, rows, kind);
}

void setBottomCaption(CommonSettings& c, int64_t value, int64_t rows, WaterfallKind kind)
{
    if (value < 0) {
        if (kind == WaterfallKind::Spectral)
            c.BottomScan = 0;
        else
            c.BscanTimeBottomTrace = 0;
    }
    settleCounters(c, rows, kind);
}

void imageCleared(CommonSettings& c, int64_t rows, WaterfallKind kind)
{
    c.BottomFillOn = false;
    c.ScanRowCount = 0;
    settleCounters(c, rows, kind);
}

void startFillFromBottom(CommonSettings& c, int64_t rows, WaterfallKind kind)
{
    c.BottomFillOn = true;
    c.BottomFillTrace = c.CurrentTrace;
    c.ScanRowCount = 0;
    settleCounters(c, rows, kind);
}

void backFram(CommonSettings& c, int64_t rows, WaterfallKind kind)
{
    c.BottomFillOn = false;
    c.TopScan = c.CurrentTrace;
    c.ScanRowCount = 0;
    c.BottomFillRows = rows;
    settleCounters(c, rows, kind);
}

void loadCounters(CommonSettings& c, WaterfallKind kind)
{
    // The bottom rows are those of the current trace up; a spectral window
    // cannot compute them again, and shows them only while there are none.
    const bool keep = c.BottomFillOn && c.BottomFillTrace == c.CurrentTrace &&
                      (kind == WaterfallKind::Time || c.ScanRowCount == 0);
    if (keep)
        return;
    c.BottomFillOn = false;
    c.TopScan = c.CurrentTrace;
    c.BottomScan = 0;
    c.ScanRowCount = 0;
}

CursorRow cursorRow(const CommonSettings& c, int64_t rows, double y, std::optional<bool> rowHeld)
{
    CursorRow r;
    const double held = static_cast<double>(std::clamp<int64_t>(c.ScanRowCount, 0, rows));
    if (c.BottomFillOn) {
        // The held rows are the lowest ones, the lowest showing BottomFillTrace.
        if (rowHeld ? !*rowHeld : y < static_cast<double>(rows) - held) {
            r.overEmptyRows = true;
            return r;
        }
        r.trace = static_cast<double>(c.BottomFillTrace + (rows - 1)) - y;
        r.valid = r.trace >= 0;
        return r;
    }
    if (rowHeld ? !*rowHeld : y >= held) {
        r.overEmptyRows = true;
        return r;
    }
    r.trace = static_cast<double>(c.TopScan) - y;
    r.valid = r.trace > 0 && r.trace <= static_cast<double>(c.TopScan);
    return r;
}

} // namespace vx::bscan
