// The real spectrum view with the level line, the GPR band search over its
// spectrum, and its text labels dragged with the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <memory>

#include "model/trace_geometry.h"
#include "pipeline/pipeline_support.h"
#include "plot/annotation_labels.h"
#include "spectrum/frm_fft_a.h"

namespace vx::spectrum_level_test {
namespace {

using gui::FrmFftA;

const QColor kRed(255, 0, 0);

class SpectrumLevelTest : public test::PipelineTest {
protected:
    // One tone in bin 50 of 1024 samples at 40 kHz, drawn in blue, in a
    // window of 612 by 430 pixels: a plot of 500 by 300.
    void SetUp() override
    {
        PipelineTest::SetUp();
        load({test::tone(1024, 50, 0.5)}, 1.0f, 40000);
        auto& c = common();
        c.FftLineColor = "16711680";
        c.FftBackColor = "16777215";
        c.FftGridColor = "12632256";
        c.FftShowGrid = 1;
        c.PlotRange = 100;
        c.OffsetLog = -10;
        c.OffsetLin = 100;
        c.ViewRatio = 1;
        BigFile();
        ASSERT_TRUE(passAt(0));
        view_ = std::make_unique<FrmFftA>();
        view_->resize(612, 430);
        view_->show();
        QApplication::processEvents();
        ASSERT_EQ(view_->plotRect().size(), QSize(500, 300));
    }
    void TearDown() override
    {
        view_.reset();
        PipelineTest::TearDown();
    }

    // Red pixels of the shown window in the plot's row y.
    int redInPlotRow(int y) const
    {
        const QImage shown = view_->grab().toImage();
        const QRect plot = view_->plotRect();
        int n = 0;
        for (int x = plot.left(); x <= plot.right(); ++x)
            n += shown.pixelColor(x, plot.top() + y) == kRed;
        return n;
    }

    std::unique_ptr<FrmFftA> view_;
};

TEST_F(SpectrumLevelTest, TheLineLiesAtItsLevelAndFollowsTheScale)
{
    auto& c = common();
    c.ShowAsDbfs = false;
    c.LevelDb = -20;
    c.LevelOn = true;
    view_->VisaDb();
    EXPECT_FLOAT_EQ(c.LevelLineY, 60); // 20 dB of 100 on 300 pixels
    const int dots = redInPlotRow(60);
    EXPECT_GT(dots, 100); // dotted across the plot
    EXPECT_LT(dots, 500);
    EXPECT_EQ(redInPlotRow(59), 0);
    EXPECT_EQ(view_->levelLine().text.caption, "-20dB");
    EXPECT_EQ(view_->levelLine().text.left, view_->plotRect().right() + 1 + 2);

    // dBFS with the top at -10 dB: -20 dB lies 30 pixels down; the redraw
    // chain places it again.
    c.ShowAsDbfs = true;
    c.OffsetLog = -10; // the view's first drawing raised it above the peak
    view_->FromSettings();
    EXPECT_FLOAT_EQ(c.LevelLineY, 30);
    EXPECT_GT(redInPlotRow(30), 100);
    EXPECT_EQ(redInPlotRow(60), 0);

    // Off, the line goes at the next paint.
    c.LevelOn = false;
    view_->update();
    EXPECT_EQ(redInPlotRow(30), 0);
}

TEST_F(SpectrumLevelTest, GprBandOfAToneIsTheBinsBesideIt)
{
    auto& c = common();
    ASSERT_EQ(c.PeakBin, 50);
    view_->GPRFilter();
    // Two bin widths of 39.0625 Hz past the bins either side of the tone.
    EXPECT_FLOAT_EQ(c.GprLowCut, 49 * 39.0625f + 78.125f);
    EXPECT_FLOAT_EQ(c.GprHighCut, 51 * 39.0625f + 78.125f);
}

TEST_F(SpectrumLevelTest, LabelsAreDraggedInsideThePlotAndTheLastTouchedIsChosen)
{
    plot::AnnotationLabels* labels = view_->annotations();
    ASSERT_NE(labels, nullptr);
    labels->write(2, "note", Qt::black);
    QLabel* label = labels->label(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    const QPoint start = labels->position(2);
    common().LabelIndex = 0;

    // A right-button press starts nothing.
    QTest::mousePress(label, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_FALSE(labels->dragging());
    EXPECT_EQ(common().LabelIndex, 0);
    QTest::mouseRelease(label, Qt::RightButton, {}, QPoint(3, 3));

    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(labels->dragging());
    EXPECT_EQ(common().LabelIndex, 2);
    QTest::mouseMove(label, QPoint(3 + 100, 3 + 80));
    // Another button's release during the move ends nothing.
    QTest::mouseRelease(label, Qt::RightButton, {}, QPoint(3 + 100, 3 + 80));
    EXPECT_TRUE(labels->dragging());
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(3 + 100, 3 + 80));
    EXPECT_FALSE(labels->dragging());
    EXPECT_EQ(labels->position(2), start + QPoint(100, 80));
    EXPECT_FALSE(view_->overlay().vertShown); // the drag moved no cross-hair

    // Far up and left: the label stops at the plot's top left corner.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(label, QPoint(-900, -900));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-900, -900));
    EXPECT_EQ(labels->position(2), QPoint(0, 0));
    EXPECT_EQ(label->pos(), view_->plotRect().topLeft());

    // It keeps its place on the plot when the window is resized.
    view_->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(label->pos(), view_->plotRect().topLeft());
}

} // namespace
} // namespace vx::spectrum_level_test
