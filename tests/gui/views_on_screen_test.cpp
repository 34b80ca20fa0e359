// What the window shows after a command is what the views hold: the pixels
// the window last painted (its backing store) equal a fresh rendering of each
// view. A label that a command changes but never repaints, a readout row that
// runs past the view's edge, a status panel squeezed below its text and a
// playback position computed but never painted all show here, on the screen's
// own pixels, where a view compared with its own refresh would not.

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/frame_fixture.h"
#include "gui/screen_pixels.h"
#include "mainwindow/import_command.h"
#include "mainwindow/qt_seams.h"
#include "mainwindow/status_panel.h"
#include "model/common_settings.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "phase/frm_fasa.h"
#include "plot/deferred_draw.h"
#include "spectrum/frm_fft_a.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"
#include "timeview/frm_time.h"

namespace vx::test {
namespace {

using namespace vx::gui;

// The rows of two pictures of one size that differ, as "first..last", or "".
std::string differingRows(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int first = -1, last = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? "" : "rows " + std::to_string(first) + ".." + std::to_string(last);
}

// A tone whose level, frequency and noise change from trace to trace, so the
// six readouts read new figures at every step, mostly of the same width.
Bytes noisyTones(int traces, int samples)
{
    std::vector<int> v;
    unsigned seed = 12345;
    for (int t = 0; t < traces; ++t)
        for (int i = 0; i < samples; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double noise = (static_cast<int>((seed >> 16) & 0x7fff) - 16384) / 16384.0;
            const double tone = std::sin(2 * M_PI * (17 + t % 3) * i / samples);
            v.push_back(static_cast<int>(9000 * tone + 600 * tone * tone * tone + (40 + 9 * t) * noise));
        }
    return wavFile({.channels = 1, .samples = pcm16(v)});
}

std::optional<std::string> realDzt()
{
#ifdef VX_REALDATA_DIR
    const std::string path = std::string(VX_REALDATA_DIR) + "/dzt/gprpy_FILE____032.DZT";
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return path;
    }
#endif
    return std::nullopt;
}

class ViewsOnScreen : public FrameTest {
protected:
    // The frame at `frameWidth` with the spectrum and time views tiled (or
    // the spectrum alone, or the phase view alone), the file at `path`
    // imported through Import.
    void importFile(const std::string& path, int fftSize, bool withTime, int frameWidth = 1400,
                    bool phaseAlone = false)
    {
        vx::platform::programFolder();
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"Sp_Samples", std::to_string(fftSize)},
                 {"StSp", phaseAlone ? "0" : "1"},
                 {"StOs", withTime ? "1" : "0"},
                 {"StPh", phaseAlone ? "1" : "0"},
                 {"StWat", "0"}})
            vx::platform::WriteIni("Gen", key, value, vx::platform::iniPath());
        makeFrame();
        frame().resize(frameWidth, 900);
        installImportCommands(frame());
        installSpectrumView(frame());
        installPhaseView(frame());
        installTimeView(frame());
        vx::platform::setOpenFileHandler([path](const vx::platform::FileDialogRequest&) {
            return std::optional<vx::platform::FileChoice>({path, 0});
        });
        frame().TB_ButtonClick(1);
        QApplication::processEvents();
        ASSERT_TRUE(phaseAlone ? frmFasa() != nullptr : frmFFT_A() != nullptr);
    }

    void generatedFile(bool withTime, int frameWidth = 1400, bool phaseAlone = false)
    {
        const std::string path = freshFolder("on_screen_data") + "/tones.wav";
        writeBytes(path, noisyTones(24, 512));
        importFile(path, 512, withTime, frameWidth, phaseAlone);
    }

    // A check button of the toolbar pressed by the user.
    void press(int button)
    {
        frame().setButtonValue(button, 1);
        frame().TB_ButtonClick(button);
        QApplication::processEvents();
    }

    void sixReadoutsOn()
    {
        for (int button = 41; button <= 46; ++button)
            press(button);
        const auto& c = common();
        ASSERT_TRUE(c.SnrOn && c.ThdOn && c.SinadOn && c.SfdrOn && c.EnobOn && c.ThdnOn);
    }

    FrmFftA* spectrum() const { return dynamic_cast<FrmFftA*>(frmFFT_A()); }

    // After the queue has run: what the window shows of the spectrum view is
    // what it holds.
    void expectSpectrumOnScreen(const std::string& step)
    {
        QApplication::processEvents();
        QApplication::processEvents();
        FrmFftA* v = spectrum();
        ASSERT_TRUE(v) << step;
        const QImage shown = shownPixels(v);
        ASSERT_FALSE(shown.isNull()) << step;
        EXPECT_EQ(differingRows(shown, freshPixels(v)), "") << step << " at trace " << common().CurrentTrace;
    }

    // The user's steps: the scroll bar's arrow three times, First, Rew with a
    // Pause a few positions on, End; after each the screen is checked.
    void stepAndCheck()
    {
        auto& c = common();
        FrmFftA* v = spectrum();
        auto* bar = v->findChild<QScrollBar*>();
        ASSERT_TRUE(bar);
        expectSpectrumOnScreen("imported");
        for (int k = 1; k <= 3; ++k) {
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            ASSERT_EQ(c.CurrentTrace, k);
            expectSpectrumOnScreen("arrow step " + std::to_string(k));
        }
        frame().TB_ButtonClick(9); // First
        ASSERT_EQ(c.CurrentTrace, 0);
        expectSpectrumOnScreen("First");
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // Rew; the user clicks Pause while it plays.
        int frames = 0;
        vx::platform::setFrameHandler([&] {
            QApplication::processEvents();
            if (++frames == 3)
                frame().TB_ButtonClick(11);
        });
        frame().TB_ButtonClick(10);
        vx::platform::setFrameHandler({});
        ASSERT_TRUE(c.PlayPaused);
        ASSERT_GT(c.CurrentTrace, 0);
        expectSpectrumOnScreen("Rew and Pause");
        frame().TB_ButtonClick(13); // End
        ASSERT_EQ(c.CurrentTrace, c.TraceMax);
        expectSpectrumOnScreen("End");
    }
};

// The readouts take the new trace's figures at every step; a caption of the
// same width as the one before must reach the screen as well.
TEST_F(ViewsOnScreen, SpectrumReadoutsOnScreenFollowEveryStep)
{
    generatedFile(true);
    sixReadoutsOn();
    stepAndCheck();
}

TEST_F(ViewsOnScreen, SpectrumReadoutsOnScreenFollowEveryStepOfTheRealRadarFile)
{
    const auto path = realDzt();
    if (!path)
        GTEST_SKIP() << "no real data";
    importFile(*path, 512, true);
    sixReadoutsOn();
    stepAndCheck();
}

// A view narrower than the row of six readouts (about 510 pixels, two views
// tiled side by side, or narrower where the font in use is narrow): every
// readout stays inside the view (none reaches past its right edge), some go
// inside the plot, and the screen shows them so.
TEST_F(ViewsOnScreen, SixReadoutsStayInsideANarrowView)
{
    generatedFile(true, 1024);
    sixReadoutsOn();
    FrmFftA* v = spectrum();
    // How long the row is in the font this machine gives the view: the
    // premise (the row does not fit) is taken from it, not from one font.
    const QFontMetrics fm(v->font());
    int row = v->plotRect().left(), shownCount = 0;
    for (const OverlayLabel& l : v->overlay().readouts)
        if (l.visible) {
            row += fm.horizontalAdvance(QString::fromStdString(l.text)) + (shownCount++ ? 3 : 0);
        }
    ASSERT_EQ(shownCount, 6);
    const int narrow = std::min(510, row - 40);
    ASSERT_GT(narrow, v->plotRect().left() + 100) << "readouts of " << row - v->plotRect().left() << " px";
    QWidget* sub = v->parentWidget();
    ASSERT_TRUE(sub);
    sub->resize(sub->width() - v->width() + narrow, sub->height());
    QApplication::processEvents();
    ASSERT_EQ(v->width(), narrow);
    int inside = 0;
    for (const OverlayLabel& l : v->overlay().readouts) {
        if (!l.visible)
            continue;
        const int right = l.left + fm.horizontalAdvance(QString::fromStdString(l.text));
        EXPECT_GE(l.left, 0) << l.text;
        EXPECT_LE(right, v->width()) << l.text << " in a view " << v->width() << " wide";
        inside += l.top >= v->plotRect().top();
    }
    // The row is longer than the view: some readouts went inside the plot,
    // without covering one another.
    EXPECT_GT(inside, 0);
    for (const OverlayLabel& a : v->overlay().readouts)
        for (const OverlayLabel& b : v->overlay().readouts)
            if (&a != &b && a.visible && b.visible && a.top == b.top) {
                EXPECT_TRUE(a.left + fm.horizontalAdvance(QString::fromStdString(a.text)) <= b.left ||
                            b.left + fm.horizontalAdvance(QString::fromStdString(b.text)) <= a.left)
                    << a.text << " / " << b.text;
            }
    expectSpectrumOnScreen("narrow view");
    // A step in the narrow view: the readouts inside the plot follow it too.
    v->findChild<QScrollBar*>()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    expectSpectrumOnScreen("narrow view, a step");
}

// The yellow handles of the time cursors stand on the plot's upper edge; the
// amplitude readouts above the plot stay clear of them.
TEST_F(ViewsOnScreen, CursorHandlesLeaveTheAmplitudeRowClear)
{
    generatedFile(true);
    for (int button : {74, 75, 76})
        press(button);
    auto* t = dynamic_cast<FrmTime*>(frmTime());
    ASSERT_TRUE(t);
    common().TimeCursorOn = true;
    t->Kursor();
    QApplication::processEvents();
    // The cursors at every place along the row.
    int shown = 0;
    for (const auto& a : t->amplitudeLabels()) {
        if (!a.visible)
            continue;
        ++shown;
        EXPECT_LT(a.rect.bottom(), t->cursorHandle(0).top()) << a.text;
    }
    EXPECT_EQ(shown, 3);
}

// The status bar's peak panel keeps at least its designed 3000 twips (200
// pixels) in the frame's default width, with the longest texts the other
// panels show, and its text is never cut.
TEST_F(ViewsOnScreen, PeakPanelKeepsItsDesignedWidth)
{
    generatedFile(false, 1024);
    const char* peaks[] = {"Peak: -35.9 dBFS 47.21MHz", "Peak: -136.3 dBFS 1.23kHz", "Peak: 0 dBc 22.05kHz"};
    for (const char* peak : peaks) {
        frame().setPanelText(7, "Blackman-Harris");
        frame().setPanelText(8, "Single Trace mode");
        frame().setPanelText(9, "Waveform flipped.");
        frame().setPanelText(6, peak);
        QApplication::processEvents();
        QWidget* panel = frame().findChild<QWidget*>(QStringLiteral("SB6"));
        ASSERT_TRUE(panel);
        EXPECT_GE(panel->width(), 3000 / 15) << peak;
        EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(peak) + 6) << peak;
        // Every panel lies within the frame.
        for (int k = 1; k <= 10; ++k) {
            QWidget* p = frame().findChild<QWidget*>(QStringLiteral("SB%1").arg(k));
            ASSERT_TRUE(p);
            EXPECT_LE(p->mapTo(&frame(), QPoint(p->width(), 0)).x(), frame().width()) << "panel " << k;
        }
    }
}

// The widths of the bar's panels: room to spare is shared by the designed
// widths; a short bar takes from the right-most panels first, a kept panel
// never gives any, and no panel goes below its least.
TEST(StatusPanelWidths, ShortBarsTakeFromTheRightAndSpareRoomGoesByDesign)
{
    struct Case {
        const char* name;
        int width;
        std::vector<int> expected;
    };
    const std::vector<int> wanted{100, 80, 200, 60, 20};
    const std::vector<int> least{10, 10, 200, 10, 10};
    const std::vector<int> designed{1500, 1500, 3000, 2000, 2000};
    const Case cases[] = {
        {"exact", 460 + 8, {100, 80, 200, 60, 20}},
        {"spare 100", 560 + 8, {100 + 15, 80 + 15, 200 + 30, 60 + 20, 20 + 20}},
        {"short by 30", 430 + 8, {100, 80, 200, 40, 10}},
        {"short by 100", 360 + 8, {100, 40, 200, 10, 10}},
        {"shorter than the least", 200, {10, 10, 200, 10, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusPanelWidths(wanted, least, designed, c.width, 2), c.expected) << c.name;
}

// A playback whose steps take longer than a frame: every position it
// computes is on the screen before the next is computed. With the spectrum
// and time views (their scroll bars move at every step) and with the phase
// view alone (nothing but its put-off drawing asks for a repaint).
class PlayOnScreen : public ViewsOnScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayOnScreen, PlayPaintsEveryPositionEvenWhenFramesAreLate)
{
    const bool phaseAlone = GetParam();
    generatedFile(!phaseAlone, 1400, phaseAlone);
    if (!phaseAlone)
        sixReadoutsOn();
    auto& c = common();
    frame().TB_ButtonClick(9); // First
    QApplication::processEvents();
    std::vector<View*> views;
    for (View* v : {static_cast<View*>(frmFFT_A()), static_cast<View*>(frmTime()), static_cast<View*>(frmFasa())})
        if (v)
            views.push_back(v);
    ASSERT_EQ(views.size(), phaseAlone ? 1u : 2u);

    vx::gui::installQtSeams();
    const vx::platform::FrameHandler programs = vx::platform::frameHandler();
    ASSERT_TRUE(programs);
    vx::platform::resetSeams();
    vx::platform::setMessageHandler([this](const vx::platform::Message& m) {
        messages_.push_back(m);
        return vx::platform::MsgResult::Ok;
    });
    std::vector<std::string> unpainted;
    int64_t frames = 0;
    vx::platform::setFrameHandler([&] {
        // The step before took longer than a frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        programs();
        ++frames;
        for (View* v : views) {
            // What the screen shows first: rendering the view afresh must not
            // come before it.
            const QImage shown = shownPixels(v->widget());
            const std::string rows = differingRows(shown, freshPixels(v->widget()));
            if (!rows.empty())
                unpainted.push_back(v->caption() + " at trace " + std::to_string(c.CurrentTrace) + ": " + rows);
        }
    });
    frame().TB_ButtonClick(12); // Fwd
    vx::platform::setFrameHandler({});
    EXPECT_EQ(c.CurrentTrace, c.TraceMax);
    EXPECT_GE(frames, c.TraceMax);
    EXPECT_TRUE(unpainted.empty()) << unpainted.size() << " positions not painted, first: " << unpainted.front();
}

INSTANTIATE_TEST_SUITE_P(Views, PlayOnScreen, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("PhaseAlone") : std::string("SpectrumAndTime");
                         });

// The program's frame wait itself, with a step whose only drawing is put off
// to the queue's turn (no scroll bar or label asked for a repaint on the way,
// whose repaint would carry the drawing along): when the frame is already
// due, the wait still leaves the drawing on the screen.
TEST(FrameWait, LeavesAPutOffDrawingOnTheScreenWhenTheFrameIsLate)
{
    vx::platform::resetSeams();
    vx::gui::installQtSeams();
    const vx::platform::FrameHandler programs = vx::platform::frameHandler();
    vx::platform::resetSeams();
    ASSERT_TRUE(programs);

    struct Canvas : QWidget {
        QColor color = Qt::white;
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color); }
    } canvas;
    QColor next = Qt::white;
    plot::DeferredDraw drawing(&canvas, [&] {
        canvas.color = next;
        canvas.update();
    });
    canvas.resize(64, 48);
    canvas.show();
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
    for (int step = 1; step <= 6; ++step) {
        next = QColor(40 * step, 255 - 40 * step, 0);
        drawing.request();
        std::this_thread::sleep_for(std::chrono::milliseconds(25)); // the step took longer than a frame
        programs();
        const QImage shown = shownPixels(&canvas);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(QColor(shown.pixel(10, 10)).name().toStdString(), next.name().toStdString()) << "step " << step;
    }
}

} // namespace
} // namespace vx::test
