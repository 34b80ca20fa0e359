// The waterfall's trace counters over sequences of steps: every row must show
// the trace the counters name for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "bscan/scan_counters.h"

namespace vx::bscan {
namespace {

constexpr int64_t kEmpty = -1;
constexpr int64_t kWhite = -2;

// A waterfall image of trace numbers driven the way the frame and the
// scroll handlers drive the windows.
class Waterfall {
public:
    Waterfall(int64_t rows, int64_t traceCount, WaterfallKind kind = WaterfallKind::Spectral, int64_t openAt = 0)
        : rows_(rows), kind_(kind), image_(static_cast<size_t>(rows), kEmpty)
    {
        resetCommon();
        c().TraceCount = traceCount;
        c().TraceMax = traceCount - 1;
        c().CurrentTrace = openAt;
        loadCounters(c(), kind_); // the window's load
        c().BottomFillRows = rows; // its first layout
        settleCounters(c(), rows, kind_);
        drawnTop_ = c().TopScan;
    }
    static CommonSettings& c() { return common(); }

    void step(int64_t to)
    {
        c().ScrollBackward = to < c().CurrentTrace;
        c().CurrentTrace = to;
        const AppendPlan plan = planAppend(c(), drawnTop_, rows_, kind_);
        if (plan.restartFirst) {
            clear();
            backFram(c(), rows_, kind_);
        }
        int64_t row = kWhite;
        if (plan.source == RowSource::Current)
            row = to;
        else if (plan.source == RowSource::Bottom) {
            // The pass prepared the bottom spectrum of BscanBottomTrace.
            EXPECT_EQ(c().BscanBottomTrace, plan.bottomTrace);
            row = plan.bottomTrace;
        }
        if (plan.edit == RowEdit::NewRowAtTop) {
            image_.pop_back();
            image_.push_front(row);
        } else if (plan.edit != RowEdit::None) {
            image_.pop_front();
            image_.push_back(row);
        }
        bool clearImage = false;
        finishAppend(c(), plan, rows_, kind_, clearImage, heldRows());
        if (clearImage)
            clear();
        drawnTop_ = c().TopScan;
    }
    void first() // the frame's First after CurrentTrace = 0
    {
        c().CurrentTrace = 0;
        clear();
        imageCleared(c(), rows_, kind_);
        c().TopScan = c().ScanRowCount = c().BottomFillRows = 0;
        bool ignored = false;
        setTopCaption(c(), 0, rows_, kind_, ignored);
        setBottomCaption(c(), 0, rows_, kind_);
        drawnTop_ = 0;
    }
    void end()
    {
        c().CurrentTrace = c().TraceMax;
        clear();
        imageCleared(c(), rows_, kind_);
        startFillFromBottom(c(), rows_, kind_);
    }
    void fwdCommand()
    {
        if (rows_ > c().BottomFillRows) {
            clear();
            backFram(c(), rows_, kind_);
            drawnTop_ = c().TopScan;
        }
    }

    // Every row that holds a trace shows the one the counters name for it.
    void expectRowsMatchCounters() const
    {
        for (int64_t y = 0; y < rows_; ++y) {
            const int64_t shown = image_[static_cast<size_t>(y)];
            if (shown < 0)
                continue;
            const CursorRow r = cursorRow(c(), rows_, static_cast<double>(y), rowHeld(y));
            EXPECT_FALSE(r.overEmptyRows) << "row " << y;
            EXPECT_EQ(r.trace, static_cast<double>(shown)) << "row " << y;
        }
    }
    // Rows that hold no trace name none.
    void expectEmptyRowsNameNoTrace() const
    {
        for (int64_t y = 0; y < rows_; ++y) {
            if (image_[static_cast<size_t>(y)] < 0) {
                EXPECT_FALSE(cursorRow(c(), rows_, static_cast<double>(y), rowHeld(y)).valid) << "row " << y;
            }
        }
    }
    std::vector<int64_t> image() const { return {image_.begin(), image_.end()}; }
    ScanCaptions captions() const { return scanCaptions(c(), rows_); }

private:
    void clear() { std::fill(image_.begin(), image_.end(), kEmpty); }
    // The spectral image knows which of its rows hold a trace; the time
    // waterfall's rows are named by the counters alone.
    std::optional<int64_t> heldRows() const
    {
        if (kind_ != WaterfallKind::Spectral)
            return std::nullopt;
        return std::count_if(image_.begin(), image_.end(), [](int64_t t) { return t >= 0; });
    }
    std::optional<bool> rowHeld(int64_t y) const
    {
        if (kind_ != WaterfallKind::Spectral)
            return std::nullopt;
        return image_[static_cast<size_t>(y)] >= 0;
    }

    int64_t rows_;
    WaterfallKind kind_;
    int64_t drawnTop_ = 0;
    std::deque<int64_t> image_;
};

TEST(ScanCounters, ForwardStepsStackTheCurrentTraceOnTop)
{
    Waterfall w(5, 100);
    for (int t = 1; t <= 3; ++t)
        w.step(t);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{3, 2, 1, kEmpty, kEmpty}));
    EXPECT_EQ(common().TopScan, 3);
    EXPECT_EQ(common().ScanRowCount, 3);
    EXPECT_EQ(common().BottomScan, 0); // hidden while the image is not full
    EXPECT_FALSE(w.captions().bottomVisible);
    for (int t = 4; t <= 8; ++t)
        w.step(t);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{8, 7, 6, 5, 4}));
    EXPECT_EQ(common().BottomScan, 3);
    EXPECT_EQ(common().ScanRowCount, 5);
    EXPECT_EQ(w.captions().topText(), "8");
    EXPECT_EQ(w.captions().bottomText(), "3");
    w.expectRowsMatchCounters();
}

TEST(ScanCounters, BackwardStepsBringInTheTraceBelowTheBottomRow)
{
    Waterfall w(5, 100);
    for (int t = 1; t <= 8; ++t)
        w.step(t);
    w.step(7);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{7, 6, 5, 4, 3}));
    w.step(6);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{6, 5, 4, 3, 2}));
    EXPECT_EQ(common().TopScan, 6);
    EXPECT_EQ(common().BscanBottomTrace, 1);
    w.expectRowsMatchCounters();
    w.step(7); // and forward again
    EXPECT_EQ(w.image(), (std::vector<int64_t>{7, 6, 5, 4, 3}));
    w.expectRowsMatchCounters();
}

TEST(ScanCounters, BackwardIntoAnImageNotFullAddsWhiteRowsAndZeroClearsIt)
{
    Waterfall w(5, 100);
    for (int t = 1; t <= 3; ++t)
        w.step(t);
    w.step(2);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{2, 1, kEmpty, kEmpty, kWhite}));
    w.expectRowsMatchCounters();
    w.step(1);
    w.step(0);
    EXPECT_EQ(w.image(), std::vector<int64_t>(5, kEmpty));
    EXPECT_EQ(w.captions().topText(), "0");
}

TEST(ScanCounters, EndFillsFromTheBottomUntilTheImageIsFull)
{
    Waterfall w(5, 20);
    w.end(); // current trace 19
    EXPECT_EQ(w.captions().topText(), "N/A");
    EXPECT_EQ(w.captions().bottomText(), "20");
    w.step(18);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{kEmpty, kEmpty, kEmpty, kEmpty, 18}));
    EXPECT_EQ(w.captions().topText(), "N/A");
    // While filling the bottom counter is the positions minus the rows filled.
    EXPECT_EQ(w.captions().bottomText(), "19");
    // A press over the empty rows changes no readout.
    EXPECT_TRUE(cursorRow(common(), 5, 1, false).overEmptyRows);
    w.expectRowsMatchCounters();
    w.step(17);
    w.step(16);
    EXPECT_EQ(w.captions().bottomText(), "17");
    EXPECT_EQ(common().BottomScan, 17);
    w.expectRowsMatchCounters();
    w.step(15);
    w.step(14);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{18, 17, 16, 15, 14}));
    EXPECT_EQ(w.captions().topText(), "18");
    // Full: the bottom counter follows the top one again.
    EXPECT_EQ(w.captions().bottomText(), "13");
    w.expectRowsMatchCounters();
    w.step(13);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{17, 16, 15, 14, 13}));
    EXPECT_EQ(w.captions().topText(), "17");
    w.expectRowsMatchCounters();
    // A forward step starts the image afresh at the current trace.
    w.step(14);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{14, kEmpty, kEmpty, kEmpty, kEmpty}));
    EXPECT_EQ(common().TopScan, 14);
    w.expectRowsMatchCounters();
}

TEST(ScanCounters, FirstThenForwardAndTheFwdCommandRestartAtTheCurrentTrace)
{
    Waterfall w(4, 50);
    for (int t = 1; t <= 6; ++t)
        w.step(t);
    w.first();
    EXPECT_EQ(w.captions().topText(), "0");
    w.step(1);
    w.step(2);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{2, 1, kEmpty, kEmpty}));
    w.expectRowsMatchCounters();

    w.end();
    w.step(48);
    w.fwdCommand(); // the image is taller than the rows filled: restart
    EXPECT_EQ(w.image(), std::vector<int64_t>(4, kEmpty));
    EXPECT_EQ(common().TopScan, 48);
    EXPECT_EQ(w.captions().topText(), "48");
    w.step(49);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{49, kEmpty, kEmpty, kEmpty}));
    w.expectRowsMatchCounters();
}

TEST(ScanCounters, CaptionsFollowTheKnownEdgeCases)
{
    // An image of 300 rows at TopScan 10, then full at 500.
    Waterfall w(300, 1000);
    for (int t = 1; t <= 10; ++t)
        w.step(t);
    w.step(11);
    EXPECT_EQ(common().TopScan, 11);
    EXPECT_EQ(common().BottomScan, 0);
    EXPECT_EQ(common().ScanRowCount, 11);
    for (int t = 12; t <= 501; ++t)
        w.step(t);
    EXPECT_EQ(common().BottomScan, 201);
    EXPECT_EQ(common().ScanRowCount, 300);
    w.step(500);
    EXPECT_EQ(common().TopScan, 500);
    EXPECT_EQ(common().BottomScan, 200);
    EXPECT_EQ(common().BscanBottomTrace, 200);
    w.expectRowsMatchCounters();
}

TEST(ScanCounters, TimeWaterfallHidesANegativeBottomWithoutTouchingBottomScan)
{
    Waterfall w(5, 100, WaterfallKind::Time);
    common().BscanTimeBottomTrace = 7;
    w.step(1);
    EXPECT_FALSE(w.captions().bottomVisible);
    EXPECT_EQ(common().BottomScan, -4);
    EXPECT_EQ(common().BscanTimeBottomTrace, 0);
    EXPECT_FALSE(common().BscanTimeBottomOn);
}

TEST(ScanCounters, CursorNamesTheTraceUnderTheRowOnlyWhereTheImageHoldsOne)
{
    Waterfall w(300, 1000);
    for (int t = 1; t <= 40; ++t)
        w.step(t);
    EXPECT_FALSE(cursorRow(common(), 300, 100, false).valid); // trace -60
    const CursorRow r = cursorRow(common(), 300, 39, true);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.trace, 1);
}

// A waterfall opened past the first trace, or made taller, holds the rows
// of its steps only: stepping back brings in the trace of the bottom
// position from the first step on, with blank rows between that name no
// trace; rows below trace 1 stay blank.
TEST(ScanCounters, StepsBackIntoAnImageNotFullBringInTheTraceOfTheBottomPosition)
{
    Waterfall w(5, 100, WaterfallKind::Spectral, 40);
    w.step(41);
    w.step(42);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{42, 41, kEmpty, kEmpty, kEmpty}));
    EXPECT_EQ(common().ScanRowCount, 2);
    // A trace lies at the bottom position: its counter shows.
    EXPECT_TRUE(w.captions().bottomVisible);
    EXPECT_EQ(w.captions().bottomText(), "37");
    w.expectRowsMatchCounters();
    w.expectEmptyRowsNameNoTrace();
    w.step(41);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{41, kEmpty, kEmpty, kEmpty, 37}));
    w.step(40);
    w.step(39);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{kEmpty, kEmpty, 37, 36, 35}));
    EXPECT_EQ(common().ScanRowCount, 3);
    EXPECT_EQ(common().BscanBottomTrace, 34); // the next to enter
    w.expectRowsMatchCounters();
    w.expectEmptyRowsNameNoTrace();
    // Forward again: the rows fill from the top, the blank ones between
    // move down and drop out.
    for (int t = 40; t <= 42; ++t)
        w.step(t);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{42, 41, 40, kEmpty, kEmpty}));
    for (int t = 41; t >= 36; --t)
        w.step(t);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{36, 35, 34, 33, 32}));
    EXPECT_EQ(common().ScanRowCount, 5);
    w.expectRowsMatchCounters();
    // Near the first trace nothing enters below trace 1.
    Waterfall low(5, 100, WaterfallKind::Spectral, 6);
    low.step(5);
    low.step(4);
    EXPECT_EQ(low.image(), (std::vector<int64_t>{kEmpty, kEmpty, kEmpty, 1, kWhite}));
    EXPECT_FALSE(low.captions().bottomVisible);
    low.expectRowsMatchCounters();
    low.expectEmptyRowsNameNoTrace();
}

// A move by more than one position restarts the image with the new trace
// on top, whichever way it went and whatever the rows held; steps from
// there fill it as in an image opened at that trace.
TEST(ScanCounters, AJumpStartsTheImageAfreshAtTheNewTrace)
{
    Waterfall w(5, 100);
    for (int t = 1; t <= 20; ++t)
        w.step(t);
    w.step(12); // back by 8
    EXPECT_EQ(w.image(), (std::vector<int64_t>{12, kEmpty, kEmpty, kEmpty, kEmpty}));
    EXPECT_EQ(common().TopScan, 12);
    EXPECT_EQ(common().ScanRowCount, 1);
    w.expectRowsMatchCounters();
    w.expectEmptyRowsNameNoTrace();
    w.step(11);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{kEmpty, kEmpty, kEmpty, kEmpty, 7}));
    w.step(12);
    w.step(13);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{13, 12, kEmpty, kEmpty, kEmpty}));
    w.step(30); // forward by 17
    EXPECT_EQ(w.image(), (std::vector<int64_t>{30, kEmpty, kEmpty, kEmpty, kEmpty}));
    w.expectRowsMatchCounters();
    // During the bottom fill after End a step back by more than one too.
    w.end();
    w.step(98);
    w.step(90);
    EXPECT_FALSE(common().BottomFillOn);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{90, kEmpty, kEmpty, kEmpty, kEmpty}));
    EXPECT_EQ(w.captions().topText(), "90");
    w.expectRowsMatchCounters();
}

// The state after End lives in the record: a window opened in it shows the
// same counters, as far as it can show the rows (the spectral one has no
// rows but those of its steps; the time one reads them again).
TEST(ScanCounters, AWindowOpenedAfterEndKeepsTheBottomFill)
{
    for (const auto kind : {WaterfallKind::Spectral, WaterfallKind::Time}) {
        SCOPED_TRACE(kind == WaterfallKind::Spectral ? "spectral" : "time");
        Waterfall w(5, 20, kind);
        w.end();
        const ScanCaptions atEnd = w.captions();
        loadCounters(common(), kind);
        EXPECT_EQ(w.captions().topText(), "N/A");
        EXPECT_EQ(w.captions().bottomText(), atEnd.bottomText());
        EXPECT_TRUE(w.captions().bottomVisible);
        w.step(18);
        w.step(17);
        loadCounters(common(), kind);
        if (kind == WaterfallKind::Time) {
            EXPECT_TRUE(common().BottomFillOn);
            EXPECT_EQ(w.captions().topText(), "N/A");
            EXPECT_EQ(w.captions().bottomText(), "18");
            w.expectRowsMatchCounters();
        } else {
            // Rows it cannot show again: a restart at the current trace,
            // with the trace of its bottom position named below.
            EXPECT_FALSE(common().BottomFillOn);
            EXPECT_EQ(w.captions().topText(), "17");
            EXPECT_EQ(w.captions().bottomText(), "12");
        }
    }
}

// In Average mode a position is a group of traces: the counters count
// positions after End too, from one past the last group, not from the
// trace count.
TEST(ScanCounters, AfterEndTheBottomCounterCountsPositionsNotTraces)
{
    Waterfall w(4, 40);
    common().TraceMax = 9; // 40 traces in 10 groups of 4
    w.end();
    EXPECT_EQ(w.captions().topText(), "N/A");
    EXPECT_EQ(w.captions().bottomText(), "10");
    w.step(8);
    EXPECT_EQ(w.captions().bottomText(), "9");
    w.step(7);
    w.step(6);
    w.step(5);
    EXPECT_EQ(w.image(), (std::vector<int64_t>{8, 7, 6, 5}));
    EXPECT_EQ(w.captions().topText(), "8");
    EXPECT_EQ(w.captions().bottomText(), "4");
}

} // namespace
} // namespace vx::bscan
