// The time view rendered offscreen: trace pixels in whole and zoom mode, flip,
// grid on and off, axis texts, zoom by mouse selection and its history,
// cursors and amplitude readouts, and the frame's commands on a real view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/frame_fixture.h"
#include "mainwindow/view_registry.h"
#include "model/trace_geometry.h"
#include "pipeline/pipeline_support.h"
#include "platform/numbers.h"
#include "platform/seams.h"
#include "timeview/frm_time.h"

namespace vx::gui {
void installTimeCommands(FrmMain& frame);
}

namespace vx::time_test {
namespace {

using gui::FrmTime;
using test::Trace;

const QColor kLine(255, 0, 0);     // "255"
const QColor kBack(255, 255, 255); // "16777215"
const QColor kGrid(192, 192, 192); // "12632256"

void setTimeColours()
{
    auto& c = common();
    c.TimeLineColor = "255";
    c.TimeBackColor = "16777215";
    c.TimeGridColor = "12632256";
    c.TimeShowGrid = 1;
    c.VerticalUnit = 1;
    c.ReferenceVolts = 2; // +-1 V over the plot's height
    c.VertHalfRange = 1;
}

void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class TimeViewTest : public test::PipelineTest {
protected:
    void TearDown() override
    {
        view_.reset();
        gui::detail::forgetOpenView(ViewTime);
        PipelineTest::TearDown();
    }

    void loadTraces(const std::vector<Trace>& traces, double sampleRate = 1024)
    {
        load(traces, 1.0f, sampleRate);
        setTimeColours();
        BigFile();
        ASSERT_TRUE(passAt(0));
    }

    // A window of 612 by 430 pixels: a plot of 500 by 300 (400 by 300 at 512).
    FrmTime* open(int width = 612, int height = 430)
    {
        view_ = std::make_unique<FrmTime>();
        view_->resize(width, height);
        view_->show();
        QApplication::processEvents();
        return view_.get();
    }

    QColor pixel(int x, int y) const { return view_->plotImage().pixelColor(x, y); }
    int lineRow(int x) const
    {
        for (int y = 0; y < view_->plotImage().height(); ++y)
            if (pixel(x, y) == kLine)
                return y;
        return -1;
    }

    // A right-button drag on the plot from x0 to x1 (plot pixels).
    void drag(int x0, int x1)
    {
        const QPoint origin = view_->plotRect().topLeft();
        mouse(view_.get(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, origin + QPoint(x0, 50));
        if (x1 != x0)
            mouse(view_.get(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, origin + QPoint(x1, 50));
        mouse(view_.get(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, origin + QPoint(x1, 50));
    }

    std::unique_ptr<FrmTime> view_;
};

TEST_F(TimeViewTest, WholeTraceOverTheGridAndItsFlip)
{
    loadTraces({test::constant(1024, 0.5f)});
    FrmTime* v = open();
    ASSERT_EQ(v->plotImage().size(), QSize(500, 300));
    EXPECT_EQ(v->Geometry.drawStep, 2); // 1024 / 500 rounds to 2
    // Yet every sample is drawn (the last half column's in the last
    // column), and the line on to the right edge.
    EXPECT_EQ(v->tracePoints().size(), 1025u);
    // +0.5 V on a +-1 V plot 300 pixels high: a quarter from the top.
    EXPECT_EQ(lineRow(200), 75);
    EXPECT_EQ(pixel(10, 10), kBack);
    EXPECT_EQ(pixel(v->grid().colX[0], 10), kGrid);
    EXPECT_EQ(pixel(10, v->grid().rowY[3]), kGrid);
    EXPECT_EQ(pixel(10, 0), kGrid); // the zero entries draw the top edge

    common().WaveformFlipped = true;
    v->Draw();
    EXPECT_EQ(lineRow(200), 225);
    EXPECT_NE(pixel(200, 75), kLine); // the previous trace is gone
    EXPECT_EQ(pixel(v->grid().colX[4], 75), kGrid); // and the grid it crossed is intact

    // Grid off: its lines are the background.
    common().TimeShowGrid = 0;
    v->Draw();
    EXPECT_EQ(pixel(v->grid().colX[0], 10), kBack);
    EXPECT_EQ(lineRow(200), 225);
}

TEST_F(TimeViewTest, AxisTextsOfTheView)
{
    loadTraces({test::tone(4096, 4, 0.5)}, 44100);
    FrmTime* v = open();
    EXPECT_EQ(v->perDivCaption(), "9.3ms/div");
    EXPECT_EQ(common().TimeRangeText, "93 ms");
    EXPECT_EQ(v->timeLabels()[1].text, "9.3");
    EXPECT_EQ(v->unitCaption(), "0.25 Volt /Div");
    EXPECT_EQ(v->valueLabels()[0].text, "1.00");
    EXPECT_EQ(v->valueLabels()[8].text, "-1.00");
    EXPECT_FLOAT_EQ(common().RefDel, 0.25f);
    // Value label 4 is centred on the zero line, right edge 2 pixels left of the plot.
    EXPECT_EQ(v->valueLabels()[4].rect.right() + 1, v->plotRect().left() - 2);
    EXPECT_NEAR(v->valueLabels()[4].rect.center().y(), v->plotRect().top() + 150, 1);
}

TEST_F(TimeViewTest, BitsLabelsComeFromTheBitsRangeNotTheVoltsPerDivision)
{
    loadTraces({test::tone(1024, 4, 0.5)});
    FrmTime* v = open();
    auto& c = common();
    c.VerticalUnit = 2;
    c.VertHalfRange = 400;
    c.RefDel = 0.625f; // volts per division, kept for the Volt/Div scale
    v->CountAmpl();
    EXPECT_EQ(v->valueLabels()[0].text, "400");
    EXPECT_EQ(v->valueLabels()[3].text, "100");
    // A range that is no word's (2^k - 1) is symmetric about zero.
    EXPECT_EQ(v->valueLabels()[8].text, "-400");
    EXPECT_FLOAT_EQ(c.RefDel, 0.625f);
}

// The unit caption stands rotated about the middle of the column 5 to 23
// pixels from the left, centred on the plot's middle row: its length is its
// text's in 13-pixel Arial, the font's height across.
TEST_F(TimeViewTest, ValueLabelsNeverPrintOverTheUnitCaption)
{
    loadTraces({test::tone(1024, 4, 0.5)});
    auto& c = common();
    c.VerticalUnit = 2;
    struct Case {
        float halfRange;
        int width, height;
    };
    // A 32-bit file's millions in a small and a tall window, 16-bit words, and
    // a range whose labels are the longest a float file gives.
    for (const Case k : {Case{1e6f, 440, 260}, Case{1e6f, 700, 600}, Case{32767, 440, 260}, Case{5.5e7f, 500, 300}}) {
        SCOPED_TRACE(testing::Message() << k.halfRange << " in " << k.width << " x " << k.height);
        c.VertHalfRange = k.halfRange;
        FrmTime* v = open(k.width, k.height);
        v->refresh();
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        const QFontMetrics fm(font);
        const int length = fm.horizontalAdvance(QString::fromStdString(v->unitCaption()));
        const int middle = v->plotRect().top() + v->plotRect().height() / 2;
        // Within a pixel: where the glyphs' half height rounds.
        const int inkRight = 14 + fm.height() / 2;
        auto reaches = [&](const QRect& r) {
            return r.left() < inkRight - 1 && r.bottom() >= middle - length / 2 && r.top() <= middle + length / 2;
        };
        auto clear = [&](const QRect& r) {
            return r.left() > inkRight + 1 || r.bottom() < middle - length / 2 - 1 || r.top() > middle + length / 2 + 1;
        };
        // The plot keeps its place whatever the labels' font.
        EXPECT_EQ(v->plotRect(), QRect(56, 40, k.width - 112, k.height - 130));
        int shown = 0;
        for (const auto& l : v->valueLabels()) {
            shown += l.visible ? 1 : 0;
            if (l.visible) {
                EXPECT_FALSE(reaches(l.rect)) << l.text;
            }
            // In the tall window the rows lie far apart: a label gives way to
            // the caption alone.
            if (k.height >= 600 && clear(l.rect)) {
                EXPECT_TRUE(l.visible) << l.text;
            }
        }
        // Zero, the one label too short to reach the caption, always stays.
        EXPECT_TRUE(v->valueLabels()[4].visible);
        EXPECT_GE(shown, 1);
        // A refresh and a reopened view show the same labels.
        std::vector<bool> before;
        for (const auto& l : v->valueLabels())
            before.push_back(l.visible);
        auto sameLabels = [&](FrmTime* view) {
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(view->valueLabels()[i].visible, before[i]) << i;
        };
        v->refresh();
        sameLabels(v);
        sameLabels(open(k.width, k.height));
    }
}

TEST_F(TimeViewTest, ZoomByMouseSelectionAndItsHistory)
{
    Trace ramp(1024);
    for (int i = 0; i < 1024; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<float>(i) / 1024.0f;
    loadTraces({ramp}, 1e6); // 102.4 us per division
    FrmTime* v = open(512);
    ASSERT_EQ(v->plotRect().width(), 400);

    v->ZoomIn(true);
    ASSERT_EQ(v->zoomHistory().size(), 1u);
    EXPECT_EQ(v->zoomHistory()[0].last, 1024); // the end is exclusive: every sample
    EXPECT_FLOAT_EQ(v->zoomHistory()[0].end, 1024);

    // A right click without a drag selects nothing.
    drag(100, 100);
    EXPECT_EQ(v->zoomHistory().size(), 1u);
    // Nor does a drag that ends left of its start.
    drag(300, 100);
    EXPECT_EQ(v->zoomHistory().size(), 1u);

    drag(100, 300);
    ASSERT_EQ(v->zoomHistory().size(), 2u);
    EXPECT_EQ(v->ZoomFirst, 256);
    EXPECT_EQ(v->ZoomLast, 768);
    EXPECT_EQ(v->SampleCount, 512);
    EXPECT_EQ(v->tracePoints().size(), 513u); // the last sample held to the right edge
    EXPECT_EQ(v->timeLabels()[0].text, "256.00");
    EXPECT_EQ(v->timeLabels()[10].text, "768.00");
    EXPECT_EQ(v->perDivCaption(), "51.2us/div");
    EXPECT_FLOAT_EQ(common().TimeStart, 256);
    EXPECT_FALSE(v->zoomSelectionShown());

    // A second level, then back one level: the first window again, still zoomed.
    drag(0, 200);
    ASSERT_EQ(v->zoomHistory().size(), 3u);
    EXPECT_EQ(v->ZoomFirst, 256);
    EXPECT_EQ(v->ZoomLast, 512);
    v->ZoomBack();
    EXPECT_TRUE(common().TimeZoomOn);
    EXPECT_EQ(v->ZoomLast, 768);
    EXPECT_EQ(v->timeLabels()[0].text, "256.00");

    // Resizing while zoomed keeps the window and its labels.
    v->resize(612, 430);
    QApplication::processEvents();
    EXPECT_EQ(v->ZoomFirst, 256);
    EXPECT_EQ(v->tracePoints().size(), 513u);
    EXPECT_EQ(v->timeLabels()[0].text, "256.00");

    // Back to the base level: zoom ends and the whole-trace geometry returns.
    v->ZoomBack();
    EXPECT_FALSE(common().TimeZoomOn);
    EXPECT_TRUE(v->zoomHistory().empty());
    EXPECT_EQ(v->SampleCount, 1024);
    // Samples 0 .. 1023, 500 / 1024 pixels apart, the last in the last
    // column, then the line on to the right edge.
    EXPECT_EQ(v->tracePoints().size(), 1025u);
    EXPECT_EQ(v->tracePoints()[1023].x, 499);
    EXPECT_EQ(v->tracePoints().back().x, 500);
}

// Zoom In while already zoomed records the window shown, with its labels:
// every step back shows a window under its own labels.
TEST_F(TimeViewTest, EveryZoomLevelComesBackWithItsOwnLabels)
{
    loadTraces({test::constant(1024, 0.5f)}, 1e6); // 1 us a sample
    FrmTime* v = open(512);                          // a plot of 400
    const std::string wholeStart = v->timeLabels()[0].text, wholeEnd = v->timeLabels()[10].text;
    auto labelsMatchWindow = [&](const char* step) {
        const float start = std::stof(v->timeLabels()[0].text);
        const float end = std::stof(v->timeLabels()[10].text);
        EXPECT_FLOAT_EQ(start, static_cast<float>(v->ZoomFirst)) << step;
        EXPECT_NEAR(end, static_cast<float>(v->ZoomLast), 1.0f) << step;
        EXPECT_EQ(common().TimeRangeText, num::shortest(end - start) + " us") << step;
    };
    v->ZoomIn(true);
    drag(100, 300); // 256 .. 768 us
    labelsMatchWindow("first window");
    v->ZoomIn(true); // the menu command, while zoomed
    drag(0, 200);    // 256 .. 512 us
    labelsMatchWindow("second window");
    EXPECT_EQ(common().TimeRangeText, "256 us");
    v->ZoomBack();
    ASSERT_TRUE(common().TimeZoomOn);
    EXPECT_EQ(v->ZoomFirst, 256);
    EXPECT_EQ(v->ZoomLast, 768);
    labelsMatchWindow("back once");
    v->ZoomBack();
    labelsMatchWindow("back twice");
    v->ZoomBack(); // the base level: zoom ends, the axis is the unzoomed one again
    EXPECT_FALSE(common().TimeZoomOn);
    EXPECT_EQ(v->timeLabels()[0].text, wholeStart);
    EXPECT_EQ(v->timeLabels()[10].text, wholeEnd);
    EXPECT_EQ(v->SampleCount, 1024);
}

// Cursor and pointer readouts stay inside the plot at every width, broken
// into lines where the plot is too narrow for them.
TEST_F(TimeViewTest, ReadoutsStayInsideThePlotAtEveryWidth)
{
    Trace t = test::constant(1024, 0.5f);
    for (int i = 0; i < 400; ++i)
        t[static_cast<size_t>(i)] = -0.75f; // cursor 1 reads a longer value than cursor 2
    loadTraces({t}, 1e6);
    common().TimeCursorOn = true;
    FrmTime* v = open(612, 450);
    for (int width : {612, 400, 300, 250, 209}) {
        v->resize(width, 450);
        QApplication::processEvents();
        const QRect plot(QPoint(0, 0), v->plotRect().size());
        for (bool refresh : {false, true}) {
            if (refresh)
                v->CursorRefresh();
            else
                v->Kursor();
            for (size_t k = 0; k < 3; ++k) {
                const auto& l = v->cursorLabels()[k];
                ASSERT_FALSE(l.text.empty());
                EXPECT_TRUE(plot.contains(l.rect)) << width << " " << refresh << " " << l.text;
            }
        }
        const QPoint origin = v->plotRect().topLeft();
        mouse(v, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, origin + QPoint(5, 5));
        for (const auto* l : {&v->timeReadout(), &v->amplitudeReadout()}) {
            EXPECT_GE(l->rect.left(), v->plotRect().left()) << width << " " << l->text;
            EXPECT_LE(l->rect.right(), v->plotRect().right()) << width << " " << l->text;
        }
        EXPECT_FALSE(v->timeReadout().rect.intersects(v->amplitudeReadout().rect)) << width;
        mouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, origin + QPoint(5, 5));
    }
}

TEST_F(TimeViewTest, NoZoomAndZoomOutAtTheBaseLevel)
{
    loadTraces({test::constant(1024, 0.5f)}, 1e6);
    FrmTime* v = open(512);
    v->ZoomIn(true);
    drag(100, 300);
    v->NoZoom();
    EXPECT_FALSE(common().TimeZoomOn);
    EXPECT_TRUE(v->zoomHistory().empty());
    EXPECT_EQ(v->zoomIcon(), FrmTime::ZoomIcon::None);
    EXPECT_EQ(v->tracePoints().back().x, 400); // samples 0 .. 1023 over 400 pixels
    EXPECT_EQ(v->timeLabels()[10].text, "1024.0"); // the axis of a view never zoomed

    v->ZoomIn(true);
    v->ZoomBack(); // at the base level: the unzoomed axis again
    EXPECT_FALSE(common().TimeZoomOn);
    EXPECT_EQ(v->timeLabels()[10].text, "1024.0");
}

TEST_F(TimeViewTest, LongZoomWindowStillDraws)
{
    loadTraces({test::constant(65536, 0.5f)}, 1e6);
    FrmTime* v = open();
    v->ZoomIn(true);
    v->Draw(); // the base level in zoom mode: 65535 samples
    EXPECT_FALSE(v->tracePoints().empty());
    EXPECT_EQ(lineRow(250), 75);
    EXPECT_LT(v->tracePoints().size(), 2100u); // drawn as a column envelope
}

TEST_F(TimeViewTest, CursorsReadThePictureAndKeepTheirTimeAcrossSteps)
{
    loadTraces({test::constant(1024, 0.5f), test::constant(1024, -0.25f)}, 1e6);
    common().TimeCursorOn = true;
    FrmTime* v = open(612, 450); // a plot of 500 by 320: grid rows 40 pixels apart
    v->Kursor();
    EXPECT_EQ(v->cursorColumn(0), 125);
    EXPECT_EQ(v->cursorColumn(1), 250);
    EXPECT_EQ(v->cursorRow(0), 80);
    // 125 columns of 2.048 us: 256 us.
    EXPECT_EQ(v->cursorLabels()[0].text, "V1 = 0.50 Volt ; t1 = 256.00 us");
    EXPECT_EQ(v->cursorLabels()[1].text, "V2 = 0.50 Volt ; t2 = 512.00 us");
    EXPECT_EQ(v->cursorLabels()[2].text, "dV =  0 Volt ; dt = 256 us ; dV/dt =0 Volt/sec.");

    // A step: the cursors stay and read the new trace.
    v->setScrollValue(1);
    EXPECT_EQ(common().CurrentTrace, 1);
    EXPECT_EQ(v->cursorColumn(0), 125);
    EXPECT_EQ(v->cursorLabels()[0].text, "V1 = -0.25 Volt ; t1 = 256.00 us");

    // Zoomed, a cursor's time includes the window's start, also after a step.
    // The window 512 .. 1024 us: column 125 lies at 640 us.
    v->ZoomIn(true);
    drag(250, 500);
    v->Kursor();
    EXPECT_EQ(v->cursorLabels()[0].text, "V1 = -0.25 Volt ; t1 = 640.00 us");
    v->setScrollValue(0);
    EXPECT_EQ(v->cursorLabels()[0].text, "V1 = 0.50 Volt ; t1 = 640.00 us");
    // A resize puts the cursors back at their times in the new width, and
    // the readout tells the time of the column the line stands at.
    v->resize(862, 450);
    QApplication::processEvents();
    EXPECT_EQ(v->cursorColumn(0), 187); // 128 us of 512 over 750 columns
    EXPECT_EQ(v->cursorLabels()[0].text, "V1 = 0.50 Volt ; t1 = 639.66 us");

    common().TimeCursorOn = false;
    v->Kursor();
    EXPECT_FALSE(v->cursorsShown());
}

// A 1004 Hz sine at 44.1 kHz, 65536 samples on a plot 1480 pixels wide: 44
// samples to a column. The whole trace shows the band the samples fill, and
// is the very picture the zoom draws of the same samples.
TEST_F(TimeViewTest, WholeTracePictureIsTheZoomedPictureOfItsSamples)
{
    loadTraces({test::tone(65536, 1004.0 * 65536 / 44100, 0.9)}, 44100);
    FrmTime* v = open(1480 + 112, 430);
    ASSERT_EQ(v->plotRect().width(), 1480);
    ASSERT_EQ(v->Geometry.drawStep, 44);
    const QImage whole = v->plotImage().copy();
    auto span = [](const QImage& img, int x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) == kLine) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        return std::pair{top, bottom};
    };
    // +-0.9 V of a +-1 V plot 300 pixels high: rows 15 to 285 in every column.
    int narrow = 0;
    for (int x = 1; x < 1479; ++x) {
        const auto [top, bottom] = span(whole, x);
        narrow += top > 16 || bottom < 284;
    }
    EXPECT_EQ(narrow, 0);

    // Zoom In draws the base level through the zoom window: the same picture.
    v->ZoomIn(true);
    v->Draw();
    EXPECT_TRUE(v->plotImage() == whole);
    // So does a selection of the whole plot.
    drag(0, 1480);
    ASSERT_EQ(v->zoomHistory().size(), 2u);
    EXPECT_EQ(v->ZoomLast - v->ZoomFirst, 65536);
    EXPECT_TRUE(v->plotImage() == whole);
}

// The cursors read the samples at their times, whatever the picture shows
// there: exact zero crossings, crests, a flipped trace, and under a
// reference trace drawn over the trace.
TEST_F(TimeViewTest, CursorsReadTheSamplesAtTheirTimes)
{
    auto& c = common();
    // Two periods of a 16-bit sine: zero at samples 256 and 512, crest at 128.
    const Trace sine = test::tone(1024, 2, 30000);
    loadTraces({sine}, 1e6);
    c.VerticalUnit = 2;
    c.VertHalfRange = 32767;
    c.TimeCursorOn = true;
    FrmTime* v = open(612, 450); // a plot of 500 by 320, 2.048 samples to a column
    v->Kursor();
    // Columns 125 and 250 stand for samples 256 and 512.
    EXPECT_EQ(v->cursorLabels()[0].text, "V1 = 0 Bits ; t1 = 256.00 us");
    EXPECT_EQ(v->cursorLabels()[1].text, "V2 = 0 Bits ; t2 = 512.00 us");
    EXPECT_EQ(v->cursorRow(0), 160);

    auto dropAt = [&](int i, int column) {
        const QPoint handle = v->cursorHandle(i).center();
        const QPoint to(v->plotRect().left() + column, handle.y());
        mouse(v, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, handle);
        mouse(v, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
        mouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    };
    auto valueOf = [](const std::string& line) { return std::stod(line.substr(line.find('=') + 2)); };
    // Column 62 stands for sample round(62 x 2.048) = 127, at the crest.
    dropAt(0, 62);
    const double crest = sine[127];
    EXPECT_NEAR(valueOf(v->cursorLabels()[0].text), crest, 1.0);
    EXPECT_EQ(v->cursorRow(0), 160 - static_cast<int>(std::lround(crest * 160 / 32767)));
    // A trough, and then the flip turns the readings over as it turns the trace.
    dropAt(1, 187); // sample 383
    EXPECT_NEAR(valueOf(v->cursorLabels()[1].text), sine[383], 1.0);
    c.WaveformFlipped = true;
    v->Draw();
    v->CursorRefresh();
    EXPECT_NEAR(valueOf(v->cursorLabels()[0].text), -crest, 1.0);
    EXPECT_NEAR(valueOf(v->cursorLabels()[1].text), -sine[383], 1.0);
    c.WaveformFlipped = false;

    // In volts, with a reference trace of the same samples drawn over the trace.
    c.VerticalUnit = 1;
    c.ReferenceVolts = 2;
    c.VertHalfRange = 32767;
    c.TimeRef1Color = "65280";
    c.TimeRef1Samples.assign(sine.begin(), sine.end());
    c.TimeRef1Samples.push_back(0);
    c.TimeRef1Count = 1024;
    c.TimeRef1Scale = 32767;
    c.TimeRef1TimeRange = 1024e-6;
    c.TimeRef1Shown = true;
    v->refresh();
    c.TimeRefsActive = true;
    v->CreateRef();
    v->Draw();
    v->Kursor(); // back to columns 125 and 250
    dropAt(0, 62);
    // The reference hides the trace in the cursors' columns.
    EXPECT_EQ(pixel(62, v->cursorRow(0)), QColor(0, 255, 0));
    EXPECT_NEAR(valueOf(v->cursorLabels()[0].text), crest / 32767, 0.01);
    EXPECT_NEAR(valueOf(v->cursorLabels()[1].text), 0, 0.01);
    v->CursorRefresh();
    EXPECT_NEAR(valueOf(v->cursorLabels()[0].text), crest / 32767, 0.01);
    EXPECT_NEAR(valueOf(v->cursorLabels()[1].text), 0, 0.01);
}

TEST_F(TimeViewTest, AmplitudeReadoutsFromTheSamples)
{
    Trace t = test::constant(1024, -0.5f);
    t[100] = -0.125f;
    t[200] = -0.75f;
    t[1] = 0.9f; // outside the samples that count
    loadTraces({t});
    FrmTime* v = open();
    auto& c = common();
    c.AmpAnalysisOn = c.MaxAmpOn = c.PeakPeakOn = true;
    v->ProzessingAmp();
    EXPECT_EQ(v->amplitudeLabels()[0].text, "Max.Amp: -0.13 Volt");
    EXPECT_EQ(v->amplitudeLabels()[2].text, "Peak_Peak: 0.63 Volt");
    EXPECT_FALSE(v->amplitudeLabels()[1].visible);
    EXPECT_EQ(v->amplitudeLabels()[0].rect.left(), v->plotRect().left());
    // The readouts follow the flip-free samples, so flipping changes nothing.
    c.WaveformFlipped = true;
    v->Draw();
    EXPECT_EQ(v->amplitudeLabels()[0].text, "Max.Amp: -0.13 Volt");

    c.MaxAmpOn = c.PeakPeakOn = false;
    v->UpdateAnalys();
    EXPECT_FALSE(c.AmpAnalysisOn);
    EXPECT_FALSE(v->amplitudeLabels()[0].visible);
}

TEST_F(TimeViewTest, PointerReadoutWhileAButtonIsHeld)
{
    loadTraces({test::constant(1024, 0.5f)}, 1e6);
    FrmTime* v = open(612);
    const QPoint origin = v->plotRect().topLeft();
    mouse(v, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, origin + QPoint(250, 150));
    EXPECT_EQ(v->amplitudeReadout().text, "Ampl: 0 Volt");
    EXPECT_EQ(v->timeReadout().text, "512. us");
    EXPECT_TRUE(v->timeReadout().visible);
    mouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, origin + QPoint(250, 150));
    EXPECT_FALSE(v->timeReadout().visible);
}

TEST_F(TimeViewTest, ReferenceSlotsAreBuiltEachOnItsOwn)
{
    loadTraces({test::constant(1024, 0.5f)}, 1e6);
    auto& c = common();
    c.TimeRef1Color = "65280"; // green
    // Slot 1: a reference of -0.5 taken over the same window; slot 2 shown but never filled.
    c.TimeRef1Samples.assign(1025, -0.5f);
    c.TimeRef1Count = 1024;
    c.TimeRef1Scale = 1;
    c.TimeRef1TimeRange = 1024e-6;
    c.TimeRef1Shown = c.TimeRef2Shown = true;
    std::vector<platform::Message> shown;
    platform::setMessageHandler([&](const platform::Message& m) {
        shown.push_back(m);
        return platform::MsgResult::Ok;
    });
    FrmTime* v = open(612); // a plot of 500 by 300; opening switches references off
    c.TimeRefsActive = true;
    v->CreateRef();
    const QColor green(0, 255, 0);
    EXPECT_EQ(v->referencePoints(1).size(), 1023u);
    EXPECT_EQ(pixel(200, 225), green);
    EXPECT_EQ(lineRow(200), 75); // the trace is still there
    EXPECT_TRUE(shown.empty());   // the empty slot is skipped quietly
    EXPECT_TRUE(v->referencePoints(2).empty());

    // Slot 2 taken over a window 600 times as long: switched off with the message,
    // slot 1 still drawn.
    c.TimeRef2Samples.assign(1025, 0.25f);
    c.TimeRef2Count = 1024;
    c.TimeRef2Scale = 1;
    c.TimeRef2TimeRange = 1024e-6 * 600;
    v->CreateRef();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Reference file does not exist or is invalid");
    EXPECT_FALSE(c.TimeRef2Shown);
    EXPECT_TRUE(c.TimeRef1Shown);
    EXPECT_EQ(pixel(200, 225), green);

    // Zoomed to the right half, the reference follows the window.
    v->ZoomIn(true);
    drag(250, 500);
    EXPECT_EQ(v->referencePoints(1).size(), 512u); // reference samples 512 .. 1023
    EXPECT_EQ(pixel(100, 225), green);
    v->NoZoom();
    EXPECT_EQ(v->referencePoints(1).size(), 1023u);
    platform::setMessageHandler(nullptr);
}

// The frame's commands on the real time view.
class TimeCommandsTest : public test::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        makeFrame();
        gui::setViewFactory(ViewTime, [] { return static_cast<gui::View*>(new FrmTime); });
        gui::installTimeCommands(frame());
        auto& c = common();
        c.SamplesPerTrace = 256;
        c.SampleRate = 1000;
        c.DownsampleStep = 1;
        c.TimeSamples.assign(257, 0.25f);
        setTimeColours();
        ASSERT_TRUE(frame().loadView(ViewTime));
        view_ = dynamic_cast<FrmTime*>(gui::frmTime());
        ASSERT_NE(view_, nullptr);
    }

    FrmTime* view_ = nullptr;
};

TEST_F(TimeCommandsTest, FlipTwiceReturnsToTheStart)
{
    frame().clickMenu("mnuFlip");
    EXPECT_TRUE(common().WaveformFlipped);
    EXPECT_EQ(frame().panelText(9), "Waveform flipped.");
    EXPECT_EQ(frame().buttonValue(72), 1);
    frame().clickMenu("mnuFlip");
    EXPECT_FALSE(common().WaveformFlipped);
    EXPECT_EQ(frame().panelText(9), "");
    EXPECT_EQ(frame().buttonValue(72), 0);
}

TEST_F(TimeCommandsTest, ZoomInFromMenuAndToolbar)
{
    frame().clickMenu("mnuZoomIn");
    frame().clickMenu("mnuZoomIn");
    EXPECT_EQ(view_->zoomHistory().size(), 2u); // the menu adds the base level every time
    EXPECT_TRUE(frame().itemEnabled("mnuZoomOut"));
    frame().TB_ButtonClick(67); // No Zoom
    EXPECT_FALSE(frame().itemEnabled("mnuZoomOut"));
    EXPECT_TRUE(frame().itemMarked("mnuNoZoom"));
    frame().TB_ButtonClick(65);
    frame().TB_ButtonClick(65);
    EXPECT_EQ(view_->zoomHistory().size(), 1u); // the button only into an empty history
    frame().TB_ButtonClick(66); // Zoom Out shows its icon before stepping back
    EXPECT_FALSE(common().TimeZoomOn);
    // Outside zoom mode Zoom Out changes nothing.
    frame().setItemMarked("mnuZoomIn", true);
    frame().clickMenu("mnuZoomOut");
    EXPECT_TRUE(frame().itemMarked("mnuZoomIn"));
}

// Zoom Out is offered exactly while the view is zoomed, whichever way the
// zoom ended, and a fresh activation of the view shows the same.
TEST_F(TimeCommandsTest, ZoomOutIsOfferedOnlyWhileZoomed)
{
    auto zoomItems = [this] {
        auto& f = frame();
        return std::vector<bool>{f.itemEnabled("mnuZoomOut"), f.button(66)->isEnabled(), f.itemMarked("mnuZoomIn"),
                                 f.itemMarked("mnuZoomOut"), f.itemMarked("mnuNoZoom")};
    };
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"menu Zoom Out at the base level", [this] { frame().clickMenu("mnuZoomOut"); }},
        {"button Zoom Out at the base level", [this] { frame().TB_ButtonClick(66); }},
        {"menu No Zoom", [this] { frame().clickMenu("mnuNoZoom"); }},
        {"button No Zoom", [this] { frame().TB_ButtonClick(67); }},
        {"new data", [this] { frame().ReloadForms(); }},
        {"a shorter trace", [this] {
             common().SamplesPerTrace = 64;
             view_->refresh();
         }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        common().SamplesPerTrace = 256;
        frame().clickMenu("mnuZoomIn");
        ASSERT_TRUE(common().TimeZoomOn);
        EXPECT_EQ(zoomItems(), (std::vector<bool>{true, true, true, false, false}));
        end();
        EXPECT_FALSE(common().TimeZoomOn);
        const auto shown = zoomItems();
        EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, true}));
        frame().TBButtons_View();
        EXPECT_EQ(zoomItems(), shown);
    }
}

TEST_F(TimeCommandsTest, CursorAndReadoutSwitches)
{
    frame().clickMenu("mnuCur");
    EXPECT_TRUE(common().TimeCursorOn);
    EXPECT_TRUE(view_->cursorsShown());
    EXPECT_EQ(frame().buttonValue(83), 1);
    frame().clickMenu("mnuCur");
    EXPECT_FALSE(view_->cursorsShown());

    frame().clickMenu("mnuMxA");
    EXPECT_TRUE(common().AmpAnalysisOn);
    EXPECT_TRUE(view_->amplitudeLabels()[0].visible);
    EXPECT_EQ(frame().buttonValue(74), 1);
    frame().clickMenu("mnuMxA");
    EXPECT_FALSE(common().AmpAnalysisOn);
}

TEST_F(TimeCommandsTest, ClosingTheViewClearsItsState)
{
    frame().clickMenu("mnuFlip");
    frame().clickMenu("mnuMxA");
    frame().clickMenu("mnuCur");
    frame().closeView(ViewTime);
    QApplication::processEvents();
    EXPECT_FALSE(common().TimeViewOpen);
    EXPECT_FALSE(common().WaveformFlipped);
    EXPECT_FALSE(common().AmpAnalysisOn);
    EXPECT_EQ(gui::frmTime(), nullptr);
    EXPECT_FALSE(frame().itemEnabled("mnuLevel"));
    EXPECT_FALSE(common().TimeCursorOn);
    EXPECT_EQ(frame().buttonValue(83), 0);
}

TEST_F(TimeCommandsTest, ReadoutSwitchesAgreeWithTheirMarksOnceTheViewsClose)
{
    frame().clickMenu("mnuMxA");
    frame().clickMenu("mnuPP");
    // An import closes the views; the next one opens with the readouts off.
    frame().closeView(ViewTime);
    QApplication::processEvents();
    const auto& c = common();
    EXPECT_FALSE(c.MaxAmpOn || c.MinAmpOn || c.PeakPeakOn);
    EXPECT_FALSE(frame().itemMarked("mnuMxA") || frame().itemMarked("mnuPP"));
    ASSERT_TRUE(frame().loadView(ViewTime));
    view_ = dynamic_cast<FrmTime*>(gui::frmTime());
    ASSERT_NE(view_, nullptr);
    view_->Draw();
    for (size_t k = 0; k < 3; ++k)
        EXPECT_FALSE(view_->amplitudeLabels()[k].visible) << k;
    // One click switches a readout on, as its mark says.
    frame().clickMenu("mnuPP");
    EXPECT_TRUE(c.PeakPeakOn);
    EXPECT_TRUE(frame().itemMarked("mnuPP"));
    EXPECT_TRUE(view_->amplitudeLabels()[2].visible);
    EXPECT_FALSE(view_->amplitudeLabels()[0].visible);
}

} // namespace
} // namespace vx::time_test
