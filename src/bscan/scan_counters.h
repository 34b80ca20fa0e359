#pragma once
// The trace counters of a waterfall: which trace the top and bottom rows show,
// how many rows hold traces, and how the image moves on each step. Plain code
// over the shared record; the windows apply the image edit it names.
//
// Rows: row 0 is the top row and shows trace TopScan; each row below shows the
// trace one lower. BottomScan = TopScan - image rows is the trace that enters
// next at the bottom edge when the user steps back.

#include <cstdint>
#include <string>

#include "model/common_settings.h"

namespace vx::bscan {

enum class WaterfallKind { Spectral, Time };

// The two counter captions, kept as numbers. The top caption reads "N/A"
// while the image fills from its bottom after the End command.
struct ScanCaptions {
    int64_t top = 0;
    bool topNotAvailable = false;
    // After End the current trace enters at the bottom edge and the image
    // fills upwards; the top caption turns back into a number once the image
    // is full, and a forward step starts the image afresh.
    bool fillFromBottom = false;
    // While filling from the bottom: the trace of the bottom row.
    int64_t fillBottomTrace = 0;
    // The trace of the image's top row as the waterfall drew it, whatever
    // callers have since written into TopScan or the captions.
    int64_t imageTop = 0;
    int64_t bottom = 0;
    bool bottomVisible = true;

    std::string topText() const;
    std::string bottomText() const;
};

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
// (after a restart when the image was filling from its bottom); backward
// steps add the trace entering at the bottom, a white row while the image is
// not full, and the current trace while the image fills from its bottom.
AppendPlan planAppend(const CommonSettings& c, const ScanCaptions& cap, int64_t rows);

// Counter updates after the row of `plan` went into an image `rows` high.
// Sets clearImage when the top number reached 0, which empties the image.
void finishAppend(CommonSettings& c, ScanCaptions& cap, const AppendPlan& plan, int64_t rows, WaterfallKind kind,
                  bool& clearImage);

// Caption changes and what they set off: a top number of 0 or below empties
// the image and reads "0"; a negative bottom number is hidden (the spectral
// waterfall then takes BottomScan as 0).
void setTopCaption(CommonSettings& c, ScanCaptions& cap, int64_t value, bool& clearImage);
void setTopNotAvailable(ScanCaptions& cap);
void setBottomCaption(CommonSettings& c, ScanCaptions& cap, int64_t value, WaterfallKind kind);

// Bottom filling after End (the image is emptied by the caller).
void startFillFromBottom(CommonSettings& c, ScanCaptions& cap, WaterfallKind kind);

// Restart at the current trace (the image is emptied by the caller).
void backFram(CommonSettings& c, ScanCaptions& cap, int64_t rows, WaterfallKind kind);

// The counters after a resize that kept (or rebuilt) the image's rows.
void afterResize(CommonSettings& c, ScanCaptions& cap, int64_t rows, WaterfallKind kind);

// The trace under row y of the image, for the cursor readouts.
struct CursorRow {
    bool overEmptyRows = false; // the image fills from its bottom and y is above the filled rows
    bool valid = false;         // a trace that the image holds: show the readouts
    double trace = 0;
};
CursorRow cursorRow(const CommonSettings& c, const ScanCaptions& cap, int64_t rows, double y);

} // namespace vx::bscan
