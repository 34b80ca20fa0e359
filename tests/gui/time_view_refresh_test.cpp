// The time view computed from the state: the full refresh leaves a picture
// that any command left untouched, cursor readouts that describe the instant
// their line stands at, references at the scale of the trace, the vertical
// scale dialog keeping the zoom, readouts inside the window, and every sample
// of the trace on the plot.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <vector>

#include "gui/screen_pixels.h"
#include "mainwindow/view_registry.h"
#include "model/trace_geometry.h"
#include "pipeline/pipeline_support.h"
#include "platform/numbers.h"
#include "platform/seams.h"
#include "timeview/frm_time.h"
#include "timeview/time_dialogs.h"
#include "timeview/time_geometry.h"

namespace vx::time_refresh_test {
namespace {

using gui::DlgYscale;
using gui::FrmTime;
using test::Trace;

const QColor kLine(255, 0, 0);

void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A ramp: sample i reads i / n volts, so a value names its sample.
Trace ramp(int n)
{
    Trace t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        t[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(n);
    return t;
}

class TimeRefreshTest : public test::PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        platform::setMessageHandler([this](const platform::Message& m) {
            messages_.push_back(m.text);
            return platform::MsgResult::Ok;
        });
    }
    void TearDown() override
    {
        platform::setMessageHandler(nullptr);
        gui::detail::forgetOpenView(ViewTime);
        view_.reset();
        PipelineTest::TearDown();
    }

    // Traces at 1 MHz (1 us a sample) on a +-1 V plot.
    void loadTraces(const std::vector<Trace>& traces)
    {
        load(traces, 1.0f, 1e6);
        auto& c = common();
        c.TimeLineColor = "255";
        c.TimeBackColor = "16777215";
        c.TimeGridColor = "12632256";
        c.TimeShowGrid = 1;
        c.VerticalUnit = 1;
        c.ReferenceVolts = 2;
        c.VertHalfRange = 1;
        BigFile();
        ASSERT_TRUE(passAt(0));
    }

    // Reference slot 1 (green): a constant taken over 1024 samples of the
    // same 1 us, at a scale of 1.
    static void setReference1(float value)
    {
        auto& c = common();
        c.TimeRef1Color = "65280";
        c.TimeRef1Samples.assign(1025, value);
        c.TimeRef1Count = 1024;
        c.TimeRef1Scale = 1;
        c.TimeRef1TimeRange = 1024e-6;
    }

    // A window of 612 by 450 pixels: a plot of 500 by 320.
    FrmTime* open(int width = 612, int height = 450)
    {
        view_ = std::make_unique<FrmTime>();
        gui::detail::setOpenView(ViewTime, view_.get());
        view_->resize(width, height);
        view_->show();
        QApplication::processEvents();
        return view_.get();
    }

    void resize(int width, int height = 450)
    {
        view_->resize(width, height);
        QApplication::processEvents();
    }

    // A right-button drag on the plot from x0 to x1 (plot pixels).
    void drag(int x0, int x1)
    {
        const QPoint origin = view_->plotRect().topLeft();
        mouse(view_.get(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, origin + QPoint(x0, 50));
        mouse(view_.get(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, origin + QPoint(x1, 50));
        mouse(view_.get(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, origin + QPoint(x1, 50));
    }

    int lineRow(int x)
    {
        const QImage& img = view_->plotImage();
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) == kLine)
                return y;
        return -1;
    }

    // What the view shows, as texts and pictures.
    struct Shown {
        QImage plot;
        QImage window;
        std::vector<std::string> texts;
        bool operator==(const Shown&) const = default;
    };
    Shown shown()
    {
        Shown s;
        s.plot = view_->plotImage().copy();
        s.window = view_->grab().toImage();
        for (const auto& l : view_->valueLabels())
            s.texts.push_back(l.text);
        for (const auto& l : view_->timeLabels())
            s.texts.push_back(l.text);
        s.texts.push_back(view_->unitCaption());
        s.texts.push_back(view_->perDivCaption());
        for (const auto& l : view_->cursorLabels())
            s.texts.push_back(l.visible ? l.text : "");
        for (const auto& l : view_->amplitudeLabels())
            s.texts.push_back(l.visible ? l.text : "");
        for (int slot : {1, 2})
            for (const auto& p : view_->referencePoints(slot))
                s.texts.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
        return s;
    }

    std::vector<std::string> messages_;
    std::unique_ptr<FrmTime> view_;
};

// Each cursor's line, its value and its time describe one instant: the time
// is that of the line's column, the value that of the ramp's sample there.
void expectOneInstant(FrmTime* v, const std::string& step)
{
    const auto& c = common();
    const float width = static_cast<float>(v->plotRect().width());
    const float shownTime = v->timeAxisLayout().shownTime;
    const int first = v->ZoomFirst, count = v->ZoomLast - v->ZoomFirst;
    const int n = c.SamplesPerTrace;
    for (int i = 0; i < 2; ++i) {
        const int x = v->cursorColumn(i);
        ASSERT_GE(x, 0) << step;
        ASSERT_LT(x, v->plotRect().width()) << step;
        const float time = shownTime / width * static_cast<float>(x) + c.TimeStart;
        const int sample = timeview::columnSample(x, width, first, count);
        const std::string expected = "V" + std::to_string(i + 1) + " = " +
                                     timeview::amplitudeText(static_cast<float>(sample) / static_cast<float>(n), 1, 2) +
                                     " Volt ; t" + std::to_string(i + 1) + " = " + num::format(time, "0.00") + " us";
        EXPECT_EQ(v->cursorLabels()[static_cast<size_t>(i)].text, expected) << step << " cursor " << i;
    }
    // dt is that of the two lines.
    const std::string& diff = v->cursorLabels()[2].text;
    const float t0 = std::stof(v->cursorLabels()[0].text.substr(v->cursorLabels()[0].text.find("t1 = ") + 5));
    const float t1 = std::stof(v->cursorLabels()[1].text.substr(v->cursorLabels()[1].text.find("t2 = ") + 5));
    const float dt = std::stof(diff.substr(diff.find("dt = ") + 5));
    EXPECT_NEAR(dt, t1 - t0, 0.011) << step;
}

TEST_F(TimeRefreshTest, CursorLineValueAndTimeAreOneInstantAfterAResize)
{
    loadTraces({ramp(1024)});
    common().TimeCursorOn = true;
    FrmTime* v = open();
    v->Kursor();
    expectOneInstant(v, "placed");
    // Widths whose columns do not fall on the placed times.
    for (int width : {862, 700, 433, 612}) {
        resize(width);
        expectOneInstant(v, "unzoomed at " + std::to_string(width));
    }
    // Zoomed to the right half: the cursors kept their columns and now read
    // times in the window; a resize keeps them at those times.
    v->ZoomIn(true);
    drag(250, 500);
    ASSERT_EQ(v->ZoomFirst, 512);
    expectOneInstant(v, "zoomed");
    for (int width : {862, 433}) {
        resize(width);
        expectOneInstant(v, "zoomed at " + std::to_string(width));
    }
    // Back to the whole trace and narrower: still one instant each.
    v->NoZoom();
    resize(300);
    expectOneInstant(v, "after no zoom");
}

// A cursor time that lies outside the window shown puts the line at a third
// (or half) of the width, and the readout then shows that line's time.
TEST_F(TimeRefreshTest, CursorOutsideTheWindowReadsWhereItsLineStands)
{
    loadTraces({ramp(1024)});
    common().TimeCursorOn = true;
    FrmTime* v = open();
    v->ZoomIn(true);
    drag(250, 500);   // 512 .. 1024 us
    v->Kursor();      // 640 and 768 us
    v->ZoomIn(true);
    drag(0, 125);     // 512 .. 640 us: cursor 2 still at column 500, outside
    resize(700);
    expectOneInstant(v, "a cursor outside the window");
    EXPECT_EQ(v->cursorColumn(1), 294); // half of 588 columns
}

// What the window last painted of the view (its backing store) against the
// view rendered afresh: the same pixels.
bool screenShowsTheView(FrmTime* v)
{
    const QImage shown = test::shownPixels(v);
    return !shown.isNull() && shown == test::freshPixels(v);
}

// The user drops the cursors at columns of their own choosing; resizes
// there and back (by 24 pixels, by one pixel, several times, with a trace
// step at the other width) leave each cursor at the very time it was set:
// the same column, the same readout. At every width the screen shows what the
// view holds, and the cursors' readouts tell one instant each.
TEST_F(TimeRefreshTest, CursorTimesSurviveWidthRoundTrips)
{
    loadTraces({ramp(1024), ramp(1024)});
    common().TimeCursorOn = true;
    FrmTime* v = open(1024);
    v->Kursor();
    // Dragged by their handles to columns that no other width shares.
    for (auto [i, to] : {std::pair{0, 301}, std::pair{1, 677}}) {
        const QPoint at(v->plotRect().left() + v->cursorColumn(i), v->plotRect().top() - 4);
        const QPoint drop(v->plotRect().left() + to, at.y());
        mouse(v, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        mouse(v, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, drop);
        mouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, drop);
        ASSERT_EQ(v->cursorColumn(i), to);
    }
    QApplication::processEvents();
    const std::vector<std::string> set{v->cursorLabels()[0].text, v->cursorLabels()[1].text,
                                       v->cursorLabels()[2].text};
    expectOneInstant(v, "set");

    auto expectAsSet = [&](const std::string& step) {
        EXPECT_EQ(v->cursorColumn(0), 301) << step;
        EXPECT_EQ(v->cursorColumn(1), 677) << step;
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(v->cursorLabels()[k].text, set[k]) << step;
        EXPECT_TRUE(screenShowsTheView(v)) << step;
    };
    struct Trip {
        int width;
        int times;
        bool step; // a trace step there and back at the other width
    };
    for (const Trip& trip : {Trip{1000, 1, false}, Trip{1023, 3, false}, Trip{1025, 3, false}, Trip{1000, 2, true},
                             Trip{733, 1, true}}) {
        const std::string name = "1024 -> " + std::to_string(trip.width) + " -> 1024";
        for (int k = 0; k < trip.times; ++k) {
            resize(trip.width);
            expectOneInstant(v, name + " at the other width");
            EXPECT_TRUE(screenShowsTheView(v)) << name;
            if (trip.step) {
                v->setScrollValue(1);
                v->setScrollValue(0);
                QApplication::processEvents();
            }
            resize(1024);
            expectAsSet(name + ", round " + std::to_string(k + 1));
        }
    }
}

// References follow the vertical scale the moment it is applied, zoomed or not.
TEST_F(TimeRefreshTest, ReferencesTakeTheNewVerticalScaleAtOnce)
{
    for (bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed" : "whole trace");
        loadTraces({test::constant(1024, 0.25f)});
        auto& c = common();
        // The reference: the trace's negative over the same window and scale.
        setReference1(-0.25f);
        c.TimeRef1Shown = true;
        FrmTime* v = open();
        c.TimeRefsActive = true;
        v->CreateRef();
        if (zoomed) {
            v->ZoomIn(true);
            drag(100, 300);
        }
        ASSERT_FALSE(v->referencePoints(1).empty());
        EXPECT_EQ(v->referencePoints(1)[5].y, 320 - v->tracePoints()[5].y);
        DlgYscale d;
        d.txtRefTime()->setText("0.125"); // +-0.5 V over the plot
        ASSERT_TRUE(d.Command1_Click());
        EXPECT_EQ(lineRow(200), 80) << "the trace at half the new range";
        EXPECT_EQ(v->referencePoints(1)[5].y, 240) << "the reference at the same scale";
        EXPECT_EQ(c.TimeZoomOn, zoomed);
        view_.reset();
        gui::detail::forgetOpenView(ViewTime);
        c.TimeRefsActive = false;
    }
}

// Cancel (and Esc, which answers it) restores the default scale and keeps the
// zoom window the user chose.
TEST_F(TimeRefreshTest, VerticalScaleCancelKeepsTheZoom)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancel");
        loadTraces({ramp(1024)});
        FrmTime* v = open();
        v->ZoomIn(true);
        drag(100, 300);
        const int first = v->ZoomFirst, last = v->ZoomLast;
        const std::string label0 = v->timeLabels()[0].text;
        const size_t points = v->tracePoints().size();
        {
            DlgYscale d;
            d.txtRefTime()->setText("0.125");
            ASSERT_TRUE(d.Command1_Click());
            if (escape)
                static_cast<QDialog&>(d).reject(); // what Esc runs
            else
                d.CancelButton_Click();
        }
        EXPECT_TRUE(common().TimeZoomOn);
        EXPECT_EQ(v->ZoomFirst, first);
        EXPECT_EQ(v->ZoomLast, last);
        EXPECT_EQ(v->timeLabels()[0].text, label0);
        EXPECT_EQ(v->zoomHistory().size(), 2u);
        EXPECT_EQ(v->tracePoints().size(), points);
        view_.reset();
        gui::detail::forgetOpenView(ViewTime);
    }
}

// The three amplitude readouts stay inside the window at every width, never
// on each other, and the pointer readout is never drawn over them.
TEST_F(TimeRefreshTest, AmplitudeRowStaysInsideTheWindowAndClearOfThePointerReadout)
{
    Trace t = test::constant(1024, -0.123f);
    t[100] = 0.987f;
    loadTraces({t});
    auto& c = common();
    FrmTime* v = open();
    c.AmpAnalysisOn = c.MaxAmpOn = c.MinAmpOn = c.PeakPeakOn = true;
    v->refresh();
    for (int width : {612, 400, 300, 250, 209}) {
        resize(width);
        const QRect window = v->rect();
        const auto& a = v->amplitudeLabels();
        for (size_t k = 0; k < 3; ++k) {
            ASSERT_TRUE(a[k].visible) << width;
            EXPECT_TRUE(window.contains(a[k].rect)) << width << " " << a[k].text;
            for (size_t j = k + 1; j < 3; ++j)
                EXPECT_FALSE(a[k].rect.intersects(a[j].rect)) << width << " " << k << " " << j;
        }
        const QPoint origin = v->plotRect().topLeft();
        for (QPoint at : {QPoint(5, 5), QPoint(v->plotRect().width() - 3, v->plotRect().height() - 3)}) {
            mouse(v, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, origin + at);
            for (const auto* l : {&v->timeReadout(), &v->amplitudeReadout()}) {
                EXPECT_TRUE(window.contains(l->rect)) << width << " " << l->text;
                for (size_t k = 0; k < 3; ++k)
                    EXPECT_FALSE(l->rect.intersects(a[k].rect)) << width << " " << l->text << " over " << a[k].text;
            }
            mouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, origin + at);
        }
    }
}

// Every sample reaches the plot: a trace of 2 or 4 samples spans the whole
// width, each sample at its own time.
TEST_F(TimeRefreshTest, ShortTracesSpanThePlot)
{
    struct Case {
        Trace samples;
        std::vector<std::pair<int, int>> columnRows; // (column, row) the trace passes
    };
    // 320 rows: +0.5 V at row 80, -0.5 V at row 240; 500 columns.
    const std::vector<Case> cases = {
        {{0.5f, -0.5f}, {{0, 80}, {250, 240}, {400, 240}, {499, 240}}},
        {{0.5f, 0.5f, -0.5f, -0.5f}, {{0, 80}, {100, 80}, {260, 240}, {499, 240}}},
    };
    loadTraces({test::constant(1024, 0)});
    auto& c = common();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.samples.size());
        // The trace as a short record leaves it (a one-sample SEG-Y is padded to 2).
        c.SamplesPerTrace = static_cast<int>(k.samples.size());
        c.TimeSamples.assign(k.samples.begin(), k.samples.end());
        c.TimeSamples.push_back(0);
        FrmTime* v = open();
        ASSERT_EQ(v->plotRect().width(), 500);
        for (auto [x, y] : k.columnRows)
            EXPECT_EQ(lineRow(x), y) << "column " << x;
        // Every column holds the trace.
        int empty = 0;
        for (int x = 0; x < 500; ++x)
            empty += lineRow(x) < 0;
        EXPECT_EQ(empty, 0);
        view_.reset();
        gui::detail::forgetOpenView(ViewTime);
    }
}

// A sample at the edge of the vertical range lands on the plot's edge row,
// up or down, flipped or not.
TEST_F(TimeRefreshTest, SamplesAtTheRangeEdgesLandOnThePlot)
{
    struct Case {
        float value;
        bool flipped;
        int row;
    };
    for (const Case& k : {Case{-1.0f, false, 319}, Case{1.0f, false, 0}, Case{1.0f, true, 319},
                          Case{-1.0f, true, 0}}) {
        SCOPED_TRACE(std::to_string(k.value) + (k.flipped ? " flipped" : ""));
        loadTraces({test::constant(1024, 0)});
        common().TimeSamples.assign(1025, k.value);
        common().WaveformFlipped = k.flipped;
        FrmTime* v = open();
        ASSERT_EQ(v->plotRect().height(), 320);
        for (int x : {0, 123, 250, 499})
            EXPECT_EQ(lineRow(x), k.row) << "column " << x;
        view_.reset();
        gui::detail::forgetOpenView(ViewTime);
    }
}

// After each command the view shows what its full refresh shows, and a second
// refresh changes nothing.
TEST_F(TimeRefreshTest, RefreshAfterEveryCommandChangesNothing)
{
    loadTraces({ramp(1024), test::tone(1024, 3, 0.75)});
    auto& c = common();
    setReference1(-0.25f);
    FrmTime* v = open();
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"cursors on", [&] { c.TimeCursorOn = true; v->Kursor(); }},
        // A filter or whitening redraws the trace with other samples under
        // the cursors standing where they were.
        {"new samples under the cursors", [&] {
             for (float& x : c.TimeSamples)
                 x = -0.5f * x;
             v->Draw();
         }},
        {"readouts on", [&] { c.AmpAnalysisOn = c.MaxAmpOn = c.PeakPeakOn = true; v->refresh(); }},
        {"references", [&] { c.TimeRef1Shown = c.TimeRefsActive = true; v->CreateRef(); }},
        {"zoom in", [&] { v->ZoomIn(true); }},
        {"zoom selection", [&] { drag(100, 300); }},
        {"step", [&] { v->setScrollValue(1); }},
        {"resize", [&] { resize(700, 420); }},
        {"second selection", [&] { drag(50, 400); }},
        {"vertical scale", [&] {
             DlgYscale d;
             d.txtRefTime()->setText("0.2");
             d.OKButton_Click();
         }},
        {"zoom back", [&] { v->ZoomBack(); }},
        {"step back", [&] { v->setScrollValue(0); }},
        {"vertical cancel", [&] {
             DlgYscale d;
             d.CancelButton_Click();
         }},
        {"no zoom", [&] { v->NoZoom(); }},
        {"narrow", [&] { resize(260, 300); }},
        {"readout off", [&] { c.MaxAmpOn = false; v->refresh(); }},
    };
    for (const Step& s : steps) {
        s.run();
        QApplication::processEvents();
        const Shown before = shown();
        v->refresh();
        QApplication::processEvents();
        EXPECT_TRUE(shown() == before) << s.name;
    }
}

} // namespace
} // namespace vx::time_refresh_test
