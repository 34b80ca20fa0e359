// After a command that runs the pass again and refreshes every open view (a
// new FFT size, window or mode picked in the options, a new vertical axis, a
// filter band, autotune), what each view shows on the screen (the window's
// backing store) is what a view opened anew in the same state shows.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gui/frame_fixture.h"
#include "gui/screen_pixels.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "options/dlg_settings.h"
#include "spectrum/band_dialog.h"
#include "spectrum/dlg_box_filter.h"
#include "spectrum/dlg_white.h"
#include "spectrum/dlg_autotune.h"
#include "spectrum/filter_dialogs.h"
#include "spectrum/spectrum_dialogs.h"
#include "spectrum/zenter_fr.h"
#include "support/fixtures_import.h"
#include "timeview/frm_time.h"

namespace vx::test {
namespace {

using namespace vx::gui;

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::processEvents();
}

std::string differingRows(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int first = -1, last = -1;
    for (int y = 0; y < a.height(); ++y)
        if (a.copy(0, y, a.width(), 1) != b.copy(0, y, b.width(), 1)) {
            if (first < 0)
                first = y;
            last = y;
        }
    return first < 0 ? "" : "rows " + std::to_string(first) + ".." + std::to_string(last);
}

// Picks the entry of a combo box whose text `wanted` accepts, as the user does.
void pick(QComboBox* box, const std::function<bool(const QString&)>& wanted)
{
    for (int i = 0; i < box->count(); ++i)
        if (i != box->currentIndex() && wanted(box->itemText(i))) {
            box->setCurrentIndex(i);
            emit box->activated(i);
            return;
        }
    ADD_FAILURE() << "no entry to pick";
}

struct Command {
    const char* name;
    // Whether the spectral waterfall's rows start over: a command that keeps
    // them keeps rows a waterfall opened anew cannot compute again.
    bool restartsRows;
    // Whether the state outlives the spectrum view's closing: a filter band
    // and autotune end with the view, so there the spectrum view's screen is
    // compared with the view rendered afresh instead.
    bool outlivesSpectrum;
    std::function<void(class ViewsAfterReload&)> run;
};

class ViewsAfterReload : public FrameTest, public ::testing::WithParamInterface<int> {
public:
    static constexpr int kSamples = 256;
    static constexpr int kTraces = 40;

    void SetUp() override
    {
        FrameTest::SetUp();
        // Each trace its own tones, so the spectrum, phase and peak differ
        // from trace to trace.
        std::vector<int> v;
        for (int t = 0; t < kTraces; ++t)
            for (int i = 0; i < kSamples; ++i)
                v.push_back(static_cast<int>(6000 * std::sin(2 * M_PI * (9 + t % 13) * i / kSamples) +
                                             (900 + 40 * t) * std::sin(2 * M_PI * (41 + t % 7) * i / kSamples)));
        const std::string path = programFolder() + "/tones.wav";
        writeBytes(path, wavFile({.channels = 1, .samples = pcm16(v)}));
        options::installOptionsDialog();
        importWithEveryView(path, kSamples, GetParam());
        installSpectrumDialogs(frame());
        frame().show();
        ASSERT_NE(frmFFT_A(), nullptr);
        ASSERT_NE(frmTime(), nullptr);
        ASSERT_NE(frmFasa(), nullptr);
        ASSERT_NE(openView(waterfallKind()), nullptr);
        // The views side by side, none covering another.
        const QRect places[] = {{0, 0, 560, 380}, {560, 0, 560, 380}, {0, 380, 560, 380}, {560, 380, 560, 380}};
        int k = 0;
        for (ViewKind kind : kinds())
            frame().viewWindow(kind)->setGeometry(places[k++]);
        settle();
        // The user has stepped on from the first trace.
        moveTo(7);
    }

    void moveTo(int trace)
    {
        auto* time = dynamic_cast<FrmTime*>(frmTime());
        time->findChildren<QScrollBar*>().front()->setValue(trace);
        settle();
        ASSERT_EQ(common().CurrentTrace, trace);
    }

    void TearDown() override
    {
        modal_.stop();
        closeSpanDialog();
        FrameTest::TearDown();
    }

    FrmMain& main() { return frame(); }

    // A toolbar button of the spectrum view, clicked as the user does.
    void press(int button)
    {
        frame().activateView(ViewSpectrum);
        settle();
        ASSERT_TRUE(frame().buttonVisible(button) && frame().button(button)->isEnabled()) << button;
        frame().button(button)->trigger();
    }

    ViewKind waterfallKind() const { return GetParam() == 1 ? ViewBscanTime : ViewBscan; }
    std::vector<ViewKind> kinds() const { return {ViewSpectrum, ViewTime, ViewPhase, waterfallKind()}; }

    // Runs `answer` on the modal dialog that `command` opens.
    void withModal(const std::function<void(QDialog*)>& answer, const std::function<void()>& command)
    {
        modal_.setInterval(0);
        QObject::disconnect(&modal_, nullptr, nullptr, nullptr);
        QObject::connect(&modal_, &QTimer::timeout, [this, answer] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                modal_.stop();
                answer(d);
            }
        });
        modal_.start();
        command();
        modal_.stop();
        settle();
    }

    // The options opened from the spectrum view, one choice made, then OK.
    void options(const std::function<void(options::DlgSettings&)>& choose)
    {
        withModal(
            [choose](QDialog* d) {
                auto* o = dynamic_cast<options::DlgSettings*>(d);
                ASSERT_NE(o, nullptr);
                choose(*o);
                o->Command3->click();
            },
            [this] { press(3); });
    }

    void bandDialog(int button, BandDialog* (*dialog)())
    {
        press(button);
        settle();
        BandDialog* d = dialog();
        ASSERT_NE(d, nullptr);
        const double top = common().FreqMax;
        d->txtHP()->setText(QString::number(top * 0.1, 'f', 0));
        d->txtLp()->setText(QString::number(top * 0.4, 'f', 0));
        d->okButton()->click();
        settle();
    }

    // Each open view as the screen shows it against the same view closed and
    // opened anew at the same place.
    void expectEveryViewAsReopened(const Command& command)
    {
        for (ViewKind kind : kinds()) {
            if (kind == ViewBscan && !command.restartsRows)
                continue;
            SCOPED_TRACE(std::string(command.name) + ", view " + std::to_string(kind));
            View* v = openView(kind);
            ASSERT_NE(v, nullptr);
            settle();
            const QImage shown = shownPixels(v->widget());
            ASSERT_FALSE(shown.isNull());
            if (kind == ViewSpectrum && !command.outlivesSpectrum) {
                EXPECT_EQ(differingRows(shown, freshPixels(v->widget())), "");
                continue;
            }
            const QRect place = frame().viewWindow(kind)->geometry();
            frame().closeView(kind);
            settle();
            ASSERT_TRUE(frame().loadView(kind));
            frame().viewWindow(kind)->setGeometry(place);
            settle();
            const QImage anew = shownPixels(openView(kind)->widget());
            EXPECT_EQ(differingRows(shown, anew), "");
        }
    }

    QTimer modal_;
};

const Command kCommands[] = {
    {"Y log", true, true, [](ViewsAfterReload& t) { t.main().clickMenu("mnuYlog"); }},
    {"Y lin", true, true,
     [](ViewsAfterReload& t) {
         t.main().clickMenu("mnuYlog");
         settle();
         t.main().clickMenu("mnuylin");
     }},
    {"options: a smaller FFT size", true, true,
     [](ViewsAfterReload& t) {
         t.options([](options::DlgSettings& d) { pick(d.cmbFFT, [](const QString& s) { return s.toInt() == 128; }); });
     }},
    {"options: another window", true, true,
     [](ViewsAfterReload& t) { t.options([](options::DlgSettings& d) { pick(d.cmbWindow, [](const QString&) { return true; }); }); }},
    {"options: average mode", true, true,
     [](ViewsAfterReload& t) {
         t.options([](options::DlgSettings& d) {
             pick(d.cmbViewMode, [](const QString& s) { return s.contains("Aver", Qt::CaseInsensitive); });
         });
     }},
    {"box filter band", false, false, [](ViewsAfterReload& t) { t.bandDialog(48, [] { return static_cast<BandDialog*>(dlgBoxFilter()); }); }},
    {"whitening band", false, false, [](ViewsAfterReload& t) { t.bandDialog(47, [] { return static_cast<BandDialog*>(dlgWhite()); }); }},
    {"autotune", true, false,
     [](ViewsAfterReload& t) {
         t.withModal(
             [](QDialog* d) {
                 auto* a = dynamic_cast<DlgAutotune*>(d);
                 ASSERT_NE(a, nullptr);
                 a->okButton()->click();
             },
             [&t] { t.press(32); });
     }},
};

TEST_P(ViewsAfterReload, EveryOpenViewShowsWhatOneOpenedAnewShows)
{
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        TearDown();
        SetUp();
        command.run(*this);
        settle();
        expectEveryViewAsReopened(command);
    }
}

// A reload in peak-hold mode starts the held peak afresh on the trace shown;
// the mode stays, as the status bar says.
TEST_P(ViewsAfterReload, PeakHoldStartsAfreshWhereTheUserIs)
{
    options([](options::DlgSettings& d) {
        pick(d.cmbViewMode, [](const QString& s) { return s.contains("Peak", Qt::CaseInsensitive); });
    });
    auto& c = common();
    ASSERT_EQ(c.FftMode, ModePeakHold);
    moveTo(7);
    main().clickMenu("mnuYlog");
    settle();
    EXPECT_EQ(c.FftMode, ModePeakHold);
    EXPECT_FALSE(c.PeakHoldPaused);
    EXPECT_EQ(c.CurrentTrace, 7);
    expectEveryViewAsReopened({"peak hold, Y log", true, true, {}});
}

INSTANTIATE_TEST_SUITE_P(BothWaterfalls, ViewsAfterReload, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Spectral" : "Time"; });

} // namespace
} // namespace vx::test
