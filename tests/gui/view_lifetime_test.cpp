// A view's unload runs when its child window closes. Qt deletes the closed
// window only later, after an import, an open or a reload has already made
// the next view: that deletion must leave the new view's flags and hooks be.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>

#include "gui/frame_fixture.h"
#include "mainwindow/import_command.h"
#include "model/common_settings.h"
#include "pipeline/view_hooks.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/setting_color.h"
#include "support/fixtures_import.h"

namespace vx::test {
namespace {

class ViewLifetime : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        vx::platform::programFolder();
        for (auto [key, value] : {std::pair{"Sp_Samples", "64"}, {"StSp", "1"}, {"StOs", "0"}, {"StPh", "0"},
                                  {"StWat", "0"}})
            vx::platform::WriteIni("Gen", key, value, vx::platform::iniPath());
        makeFrame();
        vx::gui::installImportCommands(frame());
        vx::gui::installSpectrumView(frame());
        const std::string path = freshFolder("lifetime_data") + "/tone.wav";
        std::vector<int> samples;
        for (int i = 0; i < 64 * 6; ++i)
            samples.push_back((i % 8) * 3000 - 12000);
        writeBytes(path, wavFile({.channels = 1, .samples = pcm16(samples)}));
        vx::platform::setOpenFileHandler([path](const vx::platform::FileDialogRequest&) {
            return std::optional<vx::platform::FileChoice>({path, 0});
        });
    }

    // What the event loop does after a command: closed windows are deleted.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    vx::gui::FrmFftA* spectrum() const { return dynamic_cast<vx::gui::FrmFftA*>(vx::gui::frmFFT_A()); }

    // The curve pixels in the plot.
    int curvePixels() const
    {
        const QImage& plot = spectrum()->plotImage();
        const QColor line = vx::gui::colorFromSetting(common().FftLineColor);
        int n = 0;
        for (int y = 0; y < plot.height(); ++y)
            for (int x = 0; x < plot.width(); ++x)
                n += plot.pixelColor(x, y) == line;
        return n;
    }

    // The spectrum view is open, its flags and hooks are in place, and a
    // resize of its window redraws the plot from nothing.
    void expectLiveSpectrumView(const char* after)
    {
        SCOPED_TRACE(after);
        const CommonSettings& c = common();
        ASSERT_NE(spectrum(), nullptr);
        EXPECT_TRUE(c.SpectrumViewOpen);
        EXPECT_TRUE(spectrum()->ownHooks().holds(viewHooks().spectrumResized));
        EXPECT_TRUE(spectrum()->ownHooks().holds(viewHooks().drawS));
        EXPECT_TRUE(spectrum()->ownHooks().holds(viewHooks().drawRef));
        EXPECT_TRUE(frame().itemMarked("mnuFFT"));

        QMdiSubWindow* window = frame().viewWindow(ViewSpectrum);
        ASSERT_NE(window, nullptr);
        window->showNormal();
        spectrum()->clearPlot();
        ASSERT_EQ(curvePixels(), 0);
        const QSize next = window->size() == QSize(640, 480) ? QSize(660, 500) : QSize(640, 480);
        window->resize(next);
        QApplication::processEvents();
        EXPECT_GT(curvePixels(), 0) << "the resize did not redraw the plot";
    }
};

TEST_F(ViewLifetime, ImportAgainOpenAndReloadLeaveTheNewSpectrumViewWorking)
{
    frame().TB_ButtonClick(1);
    settle();
    expectLiveSpectrumView("first import");

    frame().TB_ButtonClick(1);
    settle();
    expectLiveSpectrumView("second import");

    vx::gui::ChNewDS(frame());
    settle();
    expectLiveSpectrumView("reload");
}

TEST_F(ViewLifetime, ClosingUnloadsAtOnceAndTheLateDeletionChangesNothing)
{
    frame().TB_ButtonClick(1);
    ASSERT_TRUE(frame().loadView(ViewTime)); // keeps the data set loaded
    settle();
    auto& c = common();
    c.SpanOn = c.FftRefsActive = c.FftRef1Shown = true;
    frame().closeView(ViewSpectrum);
    // Before Qt deletes the window, the view has unloaded.
    EXPECT_EQ(vx::gui::frmFFT_A(), nullptr);
    EXPECT_FALSE(c.SpectrumViewOpen);
    EXPECT_FALSE(c.SpanOn || c.FftRefsActive || c.FftRef1Shown);
    EXPECT_FALSE(static_cast<bool>(viewHooks().spectrumResized));

    // The view opened again before the old one is deleted keeps what it set.
    ASSERT_TRUE(frame().loadView(ViewSpectrum));
    c.SpanOn = c.FftRefsActive = true;
    settle();
    EXPECT_TRUE(c.SpectrumViewOpen);
    EXPECT_TRUE(c.SpanOn && c.FftRefsActive);
    c.SpanOn = c.FftRefsActive = false; // no span or references set up to draw
    expectLiveSpectrumView("reopened");
}

} // namespace
} // namespace vx::test
