#pragma once
// The trace counters of a waterfall: which trace the top and bottom rows show,
// how many rows hold traces, and how the image moves on each step. Plain code
// over the shared record, which holds the whole state the picture depends on;
// the windows apply the image edit it names.
//
// Rows: normally the image is anchored at its top edge. Row y stands for
// trace TopScan - y and either shows that trace or is blank (white): the
// time waterfall holds the ScanRowCount rows from the top, the spectral one
// any rows its steps brought in (its image knows which). BottomScan =
// TopScan - image rows is the trace that enters next at the bottom edge
// when the user steps back.
//
// After End the image is anchored at its bottom edge (BottomFillOn): the
// bottom row shows BottomFillTrace, the ScanRowCount rows above it the traces
// after it; the top caption reads "N/A" until those rows fill the image.

#include <cstdint>
#include <optional>
#include <string>

#include "model/common_settings.h"

namespace vx::bscan {

enum class WaterfallKind { Spectral, Time };

// The two counter captions as the record gives them for an image `rows` high.
struct ScanCaptions {
    int64_t top = 0;
    bool topNotAvailable = false;
    bool fillFromBottom = false; // the image is anchored at its bottom edge
    int64_t bottom = 0;
    bool bottomVisible = true;

    std::string topText() const;
    std::string bottomText() const;
};
ScanCaptions scanCaptions(const CommonSettings& c, int64_t rows);

// What a step does to the image.
enum class RowEdit {
    None,
    NewRowAtTop,    // image moves down one row; the new row enters at the top
    NewRowAtBottom, // image moves up one row; the new row enters at the bottom
    WhiteAtBottom,  // image moves up one row; a white row enters at the bottom
};

// Where the new row's values come from.
enum class RowSource { None, Current, Bottom };

struct AppendPlan {
    RowEdit edit = RowEdit::None;
    RowSource source = RowSource::None;
    bool restartFirst = false; // empty the image and restart the counters first
    int64_t bottomTrace = 0;   // RowSource::Bottom: the trace entering at the bottom
};

// The row a step appends: forward steps add the current trace at the top
// (after a restart when the image is anchored at its bottom); backward steps
// add the trace entering at the bottom position (the spectral waterfall
// whenever that trace exists, the time one below a full image), a white row
// where none enters, and the current trace while the image is anchored at
// its bottom. In the spectral waterfall a move by more than one position
// (a jump of a scroll bar) restarts the image with the current trace on
// top, since the rows kept would stand for traces they do not show.
// `drawnTop` is the trace of the top row as the window drew it (callers write
// TopScan before the step).
AppendPlan planAppend(const CommonSettings& c, int64_t drawnTop, int64_t rows,
                      WaterfallKind kind = WaterfallKind::Spectral);

// Counter updates after the row of `plan` went into an image `rows` high.
// Sets clearImage when the top number reached 0, which empties the image.
// `heldRows`, where the image counts them (the spectral one), is how many of
// its rows hold a trace after the edit.
void finishAppend(CommonSettings& c, const AppendPlan& plan, int64_t rows, WaterfallKind kind, bool& clearImage,
                  std::optional<int64_t> heldRows = std::nullopt);

// TopScan (while anchored at the bottom) and BottomScan from the rows held,
// what a negative bottom number sets off, and the trace the next backward
// step brings in at the bottom (BscanBottomTrace, BscanTimeBottomTrace).
// Every change of the counters ends here, so the record always names the
// picture.
void settleCounters(CommonSettings& c, int64_t rows, WaterfallKind kind);

// A caller wrote a top number (the scroll handlers before their step, First):
// one of 0 or below empties the image. Ignored while the image is anchored at
// its bottom, whose captions follow its own rows.
void setTopCaption(CommonSettings& c, int64_t value, int64_t rows, WaterfallKind kind, bool& clearImage);
// A caller wrote a bottom number: a negative one is hidden (the spectral
// waterfall then takes BottomScan as 0, the time one no bottom trace).
void setBottomCaption(CommonSettings& c, int64_t value, int64_t rows, WaterfallKind kind);

// The image was emptied (First, End).
void imageCleared(CommonSettings& c, int64_t rows, WaterfallKind kind);
// Bottom filling after End (the image is emptied by the caller).
void startFillFromBottom(CommonSettings& c, int64_t rows, WaterfallKind kind);
// Restart at the current trace with an empty image.
void backFram(CommonSettings& c, int64_t rows, WaterfallKind kind);

// The load of a window: the record's state when a window opened in it can
// show it (the time waterfall reads any rows again; the spectral one only an
// empty image after End), otherwise a restart at the current trace.
void loadCounters(CommonSettings& c, WaterfallKind kind);

// The trace under row y of the image, for the cursor readouts. `rowHeld`,
// where the image knows it (the spectral one), says whether row y shows a
// trace; otherwise the counters' rows from the anchored edge do.
struct CursorRow {
    bool overEmptyRows = false; // y lies on a row that holds no trace
    bool valid = false;         // a trace that the image holds: show the readouts
    double trace = 0;
};
CursorRow cursorRow(const CommonSettings& c, int64_t rows, double y, std::optional<bool> rowHeld = std::nullopt);

} // namespace vx::bscan
