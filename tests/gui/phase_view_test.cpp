// The phase view rendered offscreen: curve, grid and reference pixels, a step
// that replaces the old curve, the cursor readout, and the view opened and
// closed through the frame.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <string>
#include <memory>

#include "gui/frame_fixture.h"
#include "mainwindow/toolbar_table.h"
#include "mainwindow/view_registry.h"
#include "model/common_settings.h"
#include "phase/frm_fasa.h"

namespace vx::phase_test {
namespace {

using gui::FrmFasa;

const QColor kLine(255, 0, 0);     // "255"
const QColor kBack(255, 255, 255); // "16777215"
const QColor kGrid(0, 0, 255);     // "16711680"
const QColor kRef1(0, 128, 0);     // "32768"
const QColor kRef2(255, 0, 255);   // "16711935"

class PhaseViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommon();
        auto& c = common();
        c.PhaseLineColor = "255";
        c.PhaseBackColor = "16777215";
        c.PhaseGridColor = "16711680";
        c.PhaseRef1Color = "32768";
        c.PhaseRef2Color = "16711935";
        c.PhaseShowGrid = 1;
        c.ViewRatio = 1;
        c.FreqMax = 22050;
        c.BinWidth = 21.533203f;
        setPhases(512, 90.0f);
    }
    void TearDown() override
    {
        view_.reset();
        resetCommon();
    }

    void setPhases(int count, float degrees)
    {
        auto& c = common();
        c.PhaseCount = count;
        c.PhaseDeg.assign(static_cast<size_t>(2 * count + 1), degrees);
    }

    // A window of 600 by 400 pixels: a plot of 488 by 270, 0 degrees at y 135.
    FrmFasa* open()
    {
        view_ = std::make_unique<FrmFasa>();
        view_->resize(600, 400);
        view_->show();
        QApplication::processEvents();
        return view_.get();
    }

    QColor pixel(int x, int y) const { return view_->plotImage().pixelColor(x, y); }
    int countInRow(int y, const QColor& color) const
    {
        int n = 0;
        for (int x = 0; x < view_->plotImage().width(); ++x)
            n += pixel(x, y) == color;
        return n;
    }

    std::unique_ptr<FrmFasa> view_;
};

// A refresh after the data and settings changed shows what a view opened now
// shows: axes, grid, curve and the scroll bar's position.
TEST_F(PhaseViewTest, RefreshShowsWhatAViewOpenedNowShows)
{
    FrmFasa* v = open();
    auto& c = common();
    c.FreqMax = 500;
    c.PhaseBackColor = "65535";
    c.PhaseShowGrid = 0;
    c.TraceMax = 40;
    c.CurrentTrace = 17;
    setPhases(256, -45.0f);
    v->refresh();
    const QImage shown = v->plotImage();
    const std::string caption = v->axesLayout().caption;
    const int64_t position = v->scrollValue();
    EXPECT_EQ(position, 17);

    FrmFasa fresh;
    fresh.resize(600, 400);
    fresh.show();
    QApplication::processEvents();
    EXPECT_TRUE(fresh.plotImage() == shown);
    EXPECT_EQ(fresh.axesLayout().caption, caption);
    EXPECT_EQ(fresh.scrollValue(), position);
}

// The phase view has no stepping of its own: whichever view or command
// moved the trace, the step's drawing moves its bar to the trace drawn.
TEST_F(PhaseViewTest, StepDrawingMovesTheBarToTheCurrentTrace)
{
    FrmFasa* v = open();
    auto& c = common();
    c.TraceMax = 30;
    for (int64_t trace : {4, 30, 0, 17}) {
        c.CurrentTrace = trace;
        v->Draw_s();
        EXPECT_EQ(v->scrollValue(), trace);
    }
}

TEST_F(PhaseViewTest, CurveAndGridOnThePlot)
{
    common().PhaseRefsActive = true; // opening the view hides the references
    FrmFasa* v = open();
    EXPECT_FALSE(common().PhaseRefsActive);
    EXPECT_TRUE(common().PhaseViewOpen);
    EXPECT_EQ(common().ActiveView, ViewPhase);
    ASSERT_EQ(v->plotImage().size(), QSize(488, 270));
    EXPECT_EQ(v->plotScaleNow().halfHeight, 135);
    // +90 degrees on every bin: a flat line at y 68 (the last point is not drawn).
    EXPECT_EQ(countInRow(68, kLine), 487);
    EXPECT_EQ(pixel(20, 67), kBack);
    // Grid: vertical lines at k * 48.8, horizontal ones at k * 33.75.
    EXPECT_EQ(pixel(49, 10), kGrid);
    EXPECT_EQ(pixel(20, 34), kGrid);
    EXPECT_EQ(pixel(20, 0), kBack) << "no line on the edge";
    EXPECT_EQ(common().FreqUnitText, " kHz");
    EXPECT_EQ(v->axesLayout().caption, "2.21 kHz/div");

    common().PhaseShowGrid = 0;
    v->Draw_s();
    EXPECT_EQ(pixel(49, 10), kBack);
    EXPECT_EQ(countInRow(68, kLine), 487);
}

TEST_F(PhaseViewTest, AStepReplacesTheOldCurveAndRepairsTheGrid)
{
    FrmFasa* v = open();
    setPhases(512, -90.0f);
    v->Draw_s();
    EXPECT_EQ(countInRow(68, kLine), 0);
    EXPECT_EQ(countInRow(202, kLine), 487);
    EXPECT_EQ(pixel(49, 68), kGrid); // the old curve crossed this grid line

    // A new bin count takes effect through a refresh.
    setPhases(1024, 0.0f);
    v->refresh();
    EXPECT_EQ(v->plotScaleNow().pointsPerPixel, 2);
    EXPECT_EQ(v->curvePoints().size(), 512u);
    EXPECT_EQ(countInRow(202, kLine), 0);
    EXPECT_GT(countInRow(135, kLine), 400);
}

TEST_F(PhaseViewTest, ReferencesAreDrawnWhileActiveAndShown)
{
    FrmFasa* v = open();
    auto& c = common();
    c.PhaseRef1Count = 512;
    c.PhaseRef1FreqMax = 11025; // half the axis
    c.PhaseRef1Deg.assign(513, -90.0f);
    c.PhaseRef2Count = 512;
    c.PhaseRef2FreqMax = 22050;
    c.PhaseRef2Deg.assign(513, 0.0f);

    c.PhaseRefsActive = true;
    v->Draw_s();
    EXPECT_EQ(countInRow(202, kRef1), 0) << "active, but neither is shown";
    EXPECT_EQ(countInRow(68, kLine), 487);

    c.PhaseRef1Shown = c.PhaseRef2Shown = true;
    v->Draw_s();
    EXPECT_EQ(countInRow(202, kRef1), 243); // 0 .. 243 of 244 pixels, last point left out
    EXPECT_EQ(pixel(300, 202), kGrid) << "the half-width reference ends at x 243";
    EXPECT_GT(countInRow(135, kRef2), 480);

    c.PhaseRefsActive = false;
    v->Draw_s();
    EXPECT_EQ(countInRow(202, kRef1), 0);
    EXPECT_EQ(countInRow(135, kRef2), 0);
}

TEST_F(PhaseViewTest, CursorReadoutWhileTheLeftButtonIsHeld)
{
    FrmFasa* v = open();
    const QPoint plot = v->plotRect().topLeft();
    QTest::mousePress(v, Qt::RightButton, {}, plot + QPoint(10, 0));
    EXPECT_FALSE(v->cursorShown());
    QTest::mouseRelease(v, Qt::RightButton, {}, plot + QPoint(10, 0));

    QTest::mousePress(v, Qt::LeftButton, {}, plot + QPoint(10, 0));
    EXPECT_TRUE(v->cursorShown());
    EXPECT_EQ(v->cursorFreqText(), "451.8443 Hz");
    EXPECT_EQ(v->cursorPhaseText(), "180  degrees");
    const QImage shot = v->grab().toImage();
    EXPECT_EQ(v->plotImage().pixelColor(10, 100), kBack) << "the cross-hair is not drawn into the plot";
    EXPECT_NE(shot.pixelColor(plot + QPoint(10, 100)), kBack);
    QTest::mouseRelease(v, Qt::LeftButton, {}, plot + QPoint(10, 0));
    EXPECT_FALSE(v->cursorShown());

}

// The readout names the frequency the view's own axis shows under the mouse,
// linear from 0 to FreqMax, whether the spectrum's axis is linear or
// logarithmic: a 44.1 kHz data set, N 1024.
TEST_F(PhaseViewTest, CursorReadsThePhaseAxisOnEitherSpectrumScale)
{
    auto& c = common();
    const double sampleRate = 44100;
    const int n = 1024;
    c.SamplesPerTrace = n;
    c.FftLength = n;
    c.BinWidth = static_cast<float>(sampleRate / n);
    c.FreqMax = static_cast<float>(n / 2 * (sampleRate / n));
    FrmFasa* v = open();
    const QRect plot = v->plotRect();
    const int w = plot.width();

    // The test's own axis: x pixels from the left edge stand for
    // x / W x (N/2 x bin width) Hz, shown as the axis shows kHz, to a tenth.
    const auto expected = [&](int x) {
        const double hz = x * (n / 2 * (sampleRate / n)) / w;
        char text[32];
        if (hz <= 1000) {
            std::snprintf(text, sizeof text, "%.7g Hz", hz);
        } else {
            const double tenths = std::round(hz / 100.0);
            if (std::fmod(tenths, 10.0) == 0)
                std::snprintf(text, sizeof text, "%.0f kHz", tenths / 10);
            else
                std::snprintf(text, sizeof text, "%.1f kHz", tenths / 10);
        }
        return std::string(text);
    };
    const int middle = w / 2;
    ASSERT_EQ(expected(middle), "11 kHz") << "the middle of a " << w << " pixel axis";

    for (const int scale : {1, 2}) {
        c.XScale = scale;
        for (const int x : {10, w / 10, w / 4, middle, 3 * w / 4, w - 1}) {
            QTest::mousePress(v, Qt::LeftButton, {}, plot.topLeft() + QPoint(x, plot.height() / 3));
            EXPECT_EQ(v->cursorFreqText(), expected(x)) << "x " << x << ", XScale " << scale;
            QTest::mouseRelease(v, Qt::LeftButton, {}, plot.topLeft() + QPoint(x, plot.height() / 3));
        }
    }
}

class PhaseViewFrameTest : public test::FrameTest {};

TEST_F(PhaseViewFrameTest, OpenedAndClosedThroughTheFrame)
{
    auto& frame = makeFrame();
    gui::installPhaseView(frame);
    common().FreqMax = 1000;
    common().PhaseCount = 16;
    common().PhaseDeg.assign(33, 45.0f);
    ASSERT_TRUE(frame.loadView(ViewPhase));
    ASSERT_NE(dynamic_cast<FrmFasa*>(gui::frmFasa()), nullptr);
    EXPECT_TRUE(common().PhaseViewOpen);
    EXPECT_EQ(frame.panelText(2), "Phase view");
    frame.setItemMarked("mnuOlOp", true);

    frame.closeView(ViewPhase);
    QApplication::processEvents();
    EXPECT_EQ(gui::frmFasa(), nullptr);
    EXPECT_FALSE(common().PhaseViewOpen);
    EXPECT_FALSE(frame.itemMarked("mnuOlOp"));
}

} // namespace
} // namespace vx::phase_test

namespace vx::phase_test {
namespace {

TEST_F(PhaseViewFrameTest, ToolButtonsOfTheTimeAndPhaseGroupsOpenTheirDialogs)
{
    auto& frame = makeFrame();
    std::vector<std::string> opened;
    auto record = [&opened](const char* name) { return [&opened, name] { opened.push_back(name); }; };
    gui::DialogHooks& h = gui::dialogs();
    h.showTimeReference = record("TimeRef");
    h.showPhaseReference = record("PhasaRef");
    h.showText = record("dlgText");
    for (const char* tag : {"Reference_O", "Ref_P", "Text_O", "T_P"})
        for (const auto& b : gui::toolButtonTable())
            if (b.tag == std::string(tag))
                frame.TB_ButtonClick(b.index);
    EXPECT_EQ(opened, (std::vector<std::string>{"TimeRef", "PhasaRef", "dlgText", "dlgText"}));
    // The reference buttons only open their dialogs: the references stay on.
    common().PhaseRefsActive = common().PhaseRef1Shown = true;
    for (const auto& b : gui::toolButtonTable())
        if (b.tag == std::string("Ref_P"))
            frame.TB_ButtonClick(b.index);
    EXPECT_TRUE(common().PhaseRefsActive && common().PhaseRef1Shown);
}

} // namespace
} // namespace vx::phase_test

namespace vx::phase_test {
namespace {

// Noisy phases that cross the plot many times in each pixel column.
void noisyPhases(int count, unsigned seed)
{
    auto& c = common();
    c.PhaseCount = count;
    c.PhaseDeg.assign(static_cast<size_t>(2 * count + 1), 0.0f);
    for (int b = 1; b <= count; ++b) {
        seed = seed * 1103515245u + 12345u;
        c.PhaseDeg[b] = static_cast<float>(seed % 36001) / 100.0f - 180.0f;
    }
}

TEST_F(PhaseViewTest, StepsOverNoisyCurvesLeaveWhatAFreshDrawingShows)
{
    auto& c = common();
    noisyPhases(2048, 7);
    c.PhaseRef1Deg = c.PhaseDeg;
    c.PhaseRef1Count = 2048;
    c.PhaseRef1FreqMax = c.FreqMax;
    c.PhaseRef1Shown = true;
    FrmFasa* v = open();
    c.PhaseRefsActive = true;
    v->refresh();
    for (unsigned step = 1; step <= 3; ++step) {
        noisyPhases(2048, 100 + step);
        v->Draw_s();
    }
    const QImage stepped = v->plotImage();
    FrmFasa fresh;
    fresh.resize(600, 400);
    fresh.show();
    QApplication::processEvents();
    c.PhaseRefsActive = true; // opening a view turns them off
    fresh.refresh();
    int differ = 0;
    for (int y = 0; y < stepped.height(); ++y)
        for (int x = 0; x < stepped.width(); ++x)
            if (stepped.pixel(x, y) != fresh.plotImage().pixel(x, y)) {
                if (differ++ < 5)
                    ADD_FAILURE() << x << "," << y << " " << std::hex << stepped.pixel(x, y) << " vs "
                                  << fresh.plotImage().pixel(x, y);
            }
    EXPECT_EQ(differ, 0);
    const QImage shot = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shot.copy(v->plotRect()) == stepped) << "the window shows the plot as drawn";
}

} // namespace
} // namespace vx::phase_test
