// What a waterfall shows on the screen (the window's backing store) against a
// waterfall opened anew in the same state: after End, after End and Rew,
// opened late, and through a resize and back. The counters and the cursor
// name only rows that hold a trace, and every row shows the trace they name
// for it, through resizes and the steps back that follow them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "bscan/palette_files.h"
#include "gui/frame_fixture.h"
#include "mainwindow/views.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "spectrum/frm_fft_a.h"
#include "support/fixtures_import.h"
#include "timeview/frm_time.h"

namespace vx::bscan_test {
namespace {

using gui::WaterfallWindow;

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::processEvents();
}

// The pixels the window last put on the screen, clipped to `w`.
QImage onScreen(QWidget* w)
{
    settle();
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The rows in which two pictures of one size differ, for the failure message.
std::string differingArea(const QImage& a, const QImage& b)
{
    std::ostringstream o;
    int rows = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        if (a.copy(0, y, a.width(), 1) != b.copy(0, y, b.width(), 1)) {
            if (rows++ == 0)
                o << "first differing row " << y;
        }
    o << ", " << rows << " rows differ";
    return o.str();
}

// Every view open on a WAV of 400 traces, each its own tone, the waterfall
// sized to an image of about 200 rows.
class WaterfallScreenTest : public test::FrameTest {
protected:
    static constexpr int kSamples = 64;
    static constexpr int kTraces = 400;

    void TearDown() override
    {
        platform::setFrameHandler({});
        test::FrameTest::TearDown();
    }
    void open(int bscanShow)
    {
        kind_ = bscanShow == 1 ? ViewBscanTime : ViewBscan;
        std::vector<int> v;
        for (int t = 0; t < kTraces; ++t)
            for (int i = 0; i < kSamples; ++i)
                v.push_back(static_cast<int>((1500 + 70 * t) * std::sin(2 * M_PI * (2 + t % 27) * i / kSamples)));
        const std::string path = programFolder() + "/tones.wav";
        test::writeBytes(path, test::wavFile({.channels = 1, .samples = test::pcm16(v)}));
        importWithEveryView(path, kSamples, bscanShow);
        ASSERT_EQ(common().TraceMax, kTraces - 1);
        ASSERT_NE(waterfall(), nullptr);
        place(QSize(440, 330));
    }
    WaterfallWindow* waterfall() const
    {
        return dynamic_cast<WaterfallWindow*>(kind_ == ViewBscanTime ? gui::frmBscan_Time() : gui::frmBscan());
    }
    // The waterfall's window at the top left, above the other views.
    void place(QSize size)
    {
        QMdiSubWindow* sub = frame().viewWindow(kind_);
        ASSERT_NE(sub, nullptr);
        sub->setGeometry(QRect(QPoint(0, 0), size));
        sub->raise();
        settle();
    }
    QSize windowSize() { return frame().viewWindow(kind_)->size(); }
    void reopen()
    {
        const QSize size = windowSize();
        frame().closeView(kind_);
        settle();
        frame().mnuBscan_Click();
        settle();
        place(size);
    }
    // `steps` steps of a play in either direction, then Pause.
    void play(bool forward, int steps)
    {
        int frames = 0;
        platform::setFrameHandler([&] {
            QApplication::processEvents();
            if (++frames > steps)
                frame().commandPause();
        });
        forward ? frame().commandFwd() : frame().commandRew();
        platform::setFrameHandler({});
        settle();
    }
    void moveTo(int64_t trace)
    {
        auto* time = dynamic_cast<gui::FrmTime*>(gui::frmTime());
        ASSERT_NE(time, nullptr);
        time->findChildren<QScrollBar*>().front()->setValue(static_cast<int>(trace));
        settle();
        ASSERT_EQ(common().CurrentTrace, trace);
    }
    // The waterfall opened at trace 380 and played on 15 traces.
    void openLate()
    {
        frame().closeView(kind_);
        settle();
        moveTo(380);
        frame().mnuBscan_Click();
        settle();
        place(QSize(440, 330));
        play(true, 15);
    }
    // The screen now and the screen of a waterfall opened anew in this state.
    void expectReopenedShowsTheSame(const char* what)
    {
        SCOPED_TRACE(what);
        const QImage shown = onScreen(waterfall());
        const bscan::ScanCaptions counters = waterfall()->captions();
        reopen();
        const QImage anew = onScreen(waterfall());
        EXPECT_EQ(counters.topText(), waterfall()->captions().topText());
        EXPECT_EQ(counters.bottomVisible, waterfall()->captions().bottomVisible);
        if (counters.bottomVisible) {
            EXPECT_EQ(counters.bottomText(), waterfall()->captions().bottomText());
        }
        EXPECT_TRUE(shown == anew) << differingArea(shown, anew);
    }
    // The rows that hold traces: from the top, or after End from the bottom.
    int64_t heldRows() { return waterfall()->captions().fillFromBottom ? common().BottomFillRows : common().ScanRowCount; }
    // The image rows on the screen that show anything but white.
    int64_t rowsShown()
    {
        const QImage screen = onScreen(waterfall());
        const QRect r = waterfall()->imageRect();
        int64_t n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (screen.pixel(x, y) != 0xffffffffu) {
                    ++n;
                    break;
                }
        return n;
    }
    // No row that holds no trace is named by the cursor.
    void expectCursorNamesNothingOverEmptyRows()
    {
        WaterfallWindow* w = waterfall();
        const int64_t rows = w->imageRows();
        const int64_t held = heldRows();
        const bool fromBottom = w->captions().fillFromBottom;
        const int64_t firstEmpty = fromBottom ? 0 : held;
        const int64_t lastEmpty = fromBottom ? rows - held - 1 : rows - 1;
        if (firstEmpty > lastEmpty)
            return;
        const QImage before = onScreen(w);
        for (const int64_t y : {firstEmpty, (firstEmpty + lastEmpty) / 2, lastEmpty}) {
            const QPoint at = w->imageRect().topLeft() + QPoint(w->imageRect().width() / 2, static_cast<int>(y));
            QTest::mousePress(w, Qt::LeftButton, {}, at);
            for (const std::string& s : w->readoutTexts())
                EXPECT_EQ(s, "") << "row " << y;
            // Nothing above the image: the readouts' place is as before.
            const QImage pressed = onScreen(w);
            const QRect above(0, 0, w->width(), w->imageRect().top());
            EXPECT_TRUE(pressed.copy(above) == before.copy(above)) << "row " << y;
            QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        }
    }

    gui::ViewKind kind_ = ViewBscan;
};

// End empties the image: top "N/A", the trace count at the bottom, and a
// waterfall opened then shows the same. The rows that Rew adds at the bottom
// are those a waterfall opened then reads again, before and after the image
// fills up and through a resize and back.
TEST_F(WaterfallScreenTest, TimeWaterfallAfterEndShowsWhatOneOpenedNowShows)
{
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"End", [this] { frame().commandEnd(); }},
        {"End and a short Rew",
         [this] {
             frame().commandEnd();
             play(false, 30);
         }},
        {"End and a Rew past the image height",
         [this] {
             frame().commandEnd();
             play(false, static_cast<int>(waterfall()->imageRows()) + 12);
         }},
        {"End, Rew, a resize and back",
         [this] {
             frame().commandEnd();
             play(false, 30);
             const QSize size = windowSize();
             place(size - QSize(60, 50));
             place(size);
         }},
        {"opened late", [this] { openLate(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        open(1);
        k.run();
        EXPECT_EQ(rowsShown(), heldRows());
        const bscan::ScanCaptions counters = waterfall()->captions();
        if (std::string(k.name) == "End") {
            EXPECT_EQ(counters.topText(), "N/A");
            EXPECT_EQ(counters.bottomText(), std::to_string(kTraces));
        }
        expectReopenedShowsTheSame("reopened");
        expectCursorNamesNothingOverEmptyRows();
        // And a second round: the reopened waterfall is itself a state.
        expectReopenedShowsTheSame("reopened again");
    }
}

// The spectral waterfall keeps no rows but those of its steps, so a window
// opened anew can only show an empty image: after End the two agree; opened
// late, the counters agree and the rows below the held ones stay empty, with
// no cursor readout over them, while the bottom counter names the trace of
// the bottom position.
TEST_F(WaterfallScreenTest, SpectralWaterfallNamesOnlyTheRowsItHolds)
{
    {
        SCOPED_TRACE("End");
        open(0);
        frame().commandEnd();
        EXPECT_EQ(waterfall()->captions().topText(), "N/A");
        EXPECT_EQ(waterfall()->captions().bottomText(), std::to_string(kTraces));
        expectCursorNamesNothingOverEmptyRows();
        expectReopenedShowsTheSame("reopened");
    }
    {
        SCOPED_TRACE("End, a short Rew, a resize of the height and back");
        open(0);
        frame().commandEnd();
        play(false, 30);
        const QImage filled = onScreen(waterfall());
        EXPECT_EQ(waterfall()->captions().topText(), "N/A");
        EXPECT_EQ(waterfall()->captions().bottomText(), std::to_string(kTraces - 30));
        expectCursorNamesNothingOverEmptyRows();
        const QSize size = windowSize();
        place(size - QSize(0, 50));
        place(size);
        const QImage back = onScreen(waterfall());
        EXPECT_TRUE(filled == back) << differingArea(filled, back);
    }
    {
        SCOPED_TRACE("opened late");
        open(0);
        openLate();
        WaterfallWindow* w = waterfall();
        ASSERT_LT(15, w->imageRows());
        EXPECT_EQ(w->captions().topText(), "395");
        EXPECT_TRUE(w->captions().bottomVisible);
        EXPECT_EQ(w->captions().bottomText(), std::to_string(395 - w->imageRows()));
        EXPECT_EQ(common().ScanRowCount, 15);
        // The rows of the 15 steps hold colour, those below are empty.
        const QImage image = w->image();
        for (int y = 0; y < image.height(); ++y) {
            bool white = true;
            for (int x = 0; x < image.width() && white; ++x)
                white = image.pixel(x, y) == 0xffffffffu;
            EXPECT_EQ(white, y >= 15) << "row " << y;
        }
        expectCursorNamesNothingOverEmptyRows();
        // Beside the image (counters, axes, legend) a window opened now
        // shows the same.
        const QImage shown = onScreen(w);
        const QRect image0 = w->imageRect();
        reopen();
        const QImage anew = onScreen(waterfall());
        QImage a = shown, b = anew;
        for (QImage* p : {&a, &b})
            for (int y = image0.top(); y <= image0.bottom(); ++y)
                for (int x = image0.left(); x <= image0.right(); ++x)
                    p->setPixel(x, y, 0xffffffffu);
        EXPECT_TRUE(a == b) << differingArea(a, b);
    }
}

// ---- rows entering at the bottom after a resize -------------------------------

// Every view open on a WAV of 400 traces of 128 samples, each trace a tone
// of its own (2 + 7t mod 61 cycles, so traces fewer than 61 apart differ),
// the waterfall in a palette whose index i is red i. The amplitude grows
// within each group of three traces, so that in Average mode (groups of
// three) the mean's strongest tone is its last trace's. The parameter is
// BscanShow: the spectral or the time waterfall.
class WaterfallRowsAfterResize : public WaterfallScreenTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int kN = 128;
    static constexpr int kCount = 400;

    void openTones(bool average)
    {
        kind_ = GetParam() == 1 ? ViewBscanTime : ViewBscan;
        platform::programFolder();
        bscan::Palette red{};
        for (int i = 0; i < 256; ++i)
            red[static_cast<size_t>(i)] = bscan::rgbOf(static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i));
        ASSERT_TRUE(bscan::writeWholeFile(bscan::palettePathOf("red.pal"), bscan::riffPaletteBytes(red)));
        const std::string ini = platform::iniPath();
        platform::WriteIni("BScan", "PalAd", "red.pal", ini);
        platform::WriteIni("FFT", "ModeFFT", std::to_string(average ? ModeAverage : ModeSingle), ini);
        platform::WriteIni("FFT", "AverVal", "3", ini);
        std::vector<int> v;
        for (int t = 0; t < kCount; ++t)
            for (int i = 0; i < kN; ++i)
                v.push_back(static_cast<int>(3000 * (1 + t % 3) * std::sin(2 * M_PI * (2 + 7 * t % 61) * i / kN)));
        const std::string path = programFolder() + "/many_tones.wav";
        test::writeBytes(path, test::wavFile({.channels = 1, .samples = test::pcm16(v)}));
        importWithEveryView(path, kN, GetParam());
        ASSERT_NE(waterfall(), nullptr);
        ASSERT_EQ(common().FftMode, average ? ModeAverage : ModeSingle);
        ASSERT_EQ(common().SamplesPerTrace, kN);
        work_ = test::readFloats(common().TraceFile);
    }
    // The waterfall's window made `rows` image rows high.
    void placeRows(int rows)
    {
        place(windowSize() + QSize(0, rows - static_cast<int>(waterfall()->imageRows())));
        ASSERT_EQ(waterfall()->imageRows(), rows);
    }
    // One click on a scroll bar's arrow: the time view's or the spectrum view's.
    void arrow(gui::ViewKind view, bool back)
    {
        QWidget* v = view == ViewTime ? static_cast<QWidget*>(dynamic_cast<gui::FrmTime*>(gui::frmTime()))
                                      : static_cast<QWidget*>(dynamic_cast<gui::FrmFftA*>(gui::frmFFT_A()));
        ASSERT_NE(v, nullptr);
        const int64_t from = common().CurrentTrace;
        v->findChildren<QScrollBar*>().front()->triggerAction(back ? QAbstractSlider::SliderSingleStepSub
                                                                   : QAbstractSlider::SliderSingleStepAdd);
        settle();
        ASSERT_EQ(common().CurrentTrace, from + (back ? -1 : 1));
    }

    // The samples of position p as the work file holds them: its trace, or
    // in Average mode the mean of its group.
    std::vector<double> samplesOf(int64_t p) const
    {
        const auto& c = common();
        const int64_t first = p * c.TraceStep;
        const int64_t count = c.FftMode == ModeAverage ? std::min<int64_t>(c.AverageCount, c.TraceCount - first) : 1;
        const size_t base = static_cast<size_t>(c.FirstTracePos - 1) / sizeof(float);
        std::vector<double> x(kN, 0.0);
        for (int64_t t = first; t < first + count; ++t)
            for (size_t i = 0; i < kN; ++i)
                x[i] += work_.at(base + static_cast<size_t>(t) * kN + i) / static_cast<double>(count);
        return x;
    }
    // The strongest frequency of x, in cycles over its length (DC left out).
    static int strongestCycles(const std::vector<double>& x)
    {
        const size_t n = x.size();
        std::vector<double> cosines(n), sines(n);
        for (size_t j = 0; j < n; ++j) {
            cosines[j] = std::cos(2 * M_PI * static_cast<double>(j) / static_cast<double>(n));
            sines[j] = std::sin(2 * M_PI * static_cast<double>(j) / static_cast<double>(n));
        }
        int best = 0;
        double most = -1;
        for (size_t k = 1; k < n / 2; ++k) {
            double re = 0, im = 0;
            for (size_t i = 0; i < n; ++i) {
                re += x[i] * cosines[k * i % n];
                im -= x[i] * sines[k * i % n];
            }
            if (re * re + im * im > most) {
                most = re * re + im * im;
                best = static_cast<int>(k);
            }
        }
        return best;
    }
    // The tone image row y shows: on a time row the strongest frequency of
    // its indices across the row, on a spectral row the bin under its
    // leftmost column of the largest index.
    int toneOfRow(const QImage& image, int y) const
    {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const int width = image.width();
        if (kind_ == ViewBscanTime) {
            std::vector<double> reds(static_cast<size_t>(width));
            for (int x = 0; x < width; ++x)
                reds[static_cast<size_t>(x)] = qRed(row[x]);
            return strongestCycles(reds);
        }
        int peak = 0;
        for (int x = 1; x < width; ++x)
            if (qRed(row[x]) > qRed(row[peak]))
                peak = x;
        const auto* spectral = dynamic_cast<gui::FrmBscan*>(waterfall());
        return static_cast<int>(int64_t{peak} * spectral->RowWidth / width);
    }
    static bool white(const QImage& image, int y)
    {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        return std::all_of(row, row + image.width(), [](QRgb v) { return v == 0xffffffffu; });
    }
    // Every row that holds a trace shows the position the counters name for
    // it: row y position TopScan - y, or after End (the image filled from its
    // bottom) row h - 1 - j position BottomFillTrace + j. The time waterfall
    // holds the rows from its anchored edge; the spectral one any row a step
    // brought in, the others blank (white) and named by no readout.
    void expectRowsShowTheirPositions(const std::string& what)
    {
        SCOPED_TRACE(what);
        settle();
        const auto& c = common();
        const QImage image = waterfall()->image();
        const int h = image.height();
        const bool anyRow = kind_ == ViewBscan && !c.BottomFillOn;
        const int64_t held = anyRow ? h : std::min<int64_t>(c.ScanRowCount, h);
        int wrong = 0, compared = 0;
        std::ostringstream first;
        for (int64_t k = 0; k < held; ++k) {
            const int64_t p = c.BottomFillOn ? c.BottomFillTrace + k : c.TopScan - k;
            const int y = static_cast<int>(c.BottomFillOn ? h - 1 - k : k);
            if (anyRow && white(image, y)) {
                expectReadout(y, "");
                continue;
            }
            ++compared;
            const int expected = strongestCycles(samplesOf(p));
            const int shown = toneOfRow(image, y);
            if (shown != expected && wrong++ == 0)
                first << "row " << y << " (position " << p << ") shows tone " << shown << ", the work file's is "
                      << expected;
        }
        EXPECT_EQ(wrong, 0) << first.str() << "; " << wrong << " of " << compared << " rows";
    }
    // The trace readout while the left button is held over image row y.
    void expectReadout(int y, const std::string& trace)
    {
        WaterfallWindow* w = waterfall();
        const QPoint at = w->imageRect().topLeft() + QPoint(w->imageRect().width() / 2, y);
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        const std::vector<std::string> texts = w->readoutTexts();
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        EXPECT_EQ(texts.empty() ? "" : texts.back(), trace) << "row " << y;
    }
    // After a step back the bottom row shows the trace of the bottom
    // position wherever there is one, and the readout names it.
    void expectBottomRowHeld(const std::string& what)
    {
        SCOPED_TRACE(what);
        const auto& c = common();
        const QImage image = waterfall()->image();
        const int h = image.height();
        const int64_t p = c.TopScan - (h - 1);
        if (kind_ != ViewBscan || c.BottomFillOn || p < 1)
            return;
        EXPECT_FALSE(white(image, h - 1)) << "position " << p;
        EXPECT_EQ(toneOfRow(image, h - 1), strongestCycles(samplesOf(p))) << "position " << p;
        expectReadout(h - 1, "Trace :" + std::to_string(p));
    }
    // Steps back one position at a time: the time view's arrow, the spectrum
    // view's, then a short Rew; the rows checked after each.
    void stepBack(const std::string& after)
    {
        arrow(ViewTime, true);
        expectRowsShowTheirPositions(after + ", the O-scope's arrow back");
        expectBottomRowHeld(after + ", the O-scope's arrow back");
        arrow(ViewSpectrum, true);
        expectRowsShowTheirPositions(after + ", the spectrum's arrow back");
        expectBottomRowHeld(after + ", the spectrum's arrow back");
        play(false, 3);
        expectRowsShowTheirPositions(after + ", Rew");
        expectBottomRowHeld(after + ", Rew");
    }

    std::vector<float> work_;
};

// A waterfall made shorter or taller, full or not, after End's bottom fill
// and in Average mode: the rows a step back adds at the bottom follow on
// from the rows above them.
TEST_P(WaterfallRowsAfterResize, RowsAStepBackAddsShowTheTracesTheCountersName)
{
    {
        SCOPED_TRACE("played to the end");
        openTones(false);
        placeRows(240);
        frame().commandFwd();
        ASSERT_EQ(common().CurrentTrace, kCount - 1);
        expectRowsShowTheirPositions("played");
        placeRows(150);
        stepBack("shorter");
        placeRows(200);
        stepBack("taller");
        placeRows(90);
        stepBack("shorter again");
    }
    {
        SCOPED_TRACE("not full, then shorter than its rows");
        openTones(false);
        placeRows(260);
        for (int k = 0; k < 140; ++k)
            arrow(ViewTime, false);
        ASSERT_LT(common().ScanRowCount, 260);
        placeRows(100);
        stepBack("shorter");
        // Down to the last row that enters at the bottom: the image then
        // holds positions 100 to 1.
        while (common().CurrentTrace > 101)
            arrow(ViewSpectrum, true);
        stepBack("to the first trace");
    }
    {
        // A jump of a scroll bar: the spectral image starts afresh with the
        // new trace on top, the time one reads its rows again; steps back
        // from there bring in the traces of the bottom position.
        SCOPED_TRACE("after a jump");
        openTones(false);
        placeRows(120);
        frame().commandFwd();
        auto* spectrum = dynamic_cast<gui::FrmFftA*>(gui::frmFFT_A());
        ASSERT_NE(spectrum, nullptr);
        spectrum->findChildren<QScrollBar*>().front()->setValue(250);
        settle();
        ASSERT_EQ(common().CurrentTrace, 250);
        const QImage image = waterfall()->image();
        EXPECT_EQ(toneOfRow(image, 0), strongestCycles(samplesOf(250)));
        if (kind_ == ViewBscan) {
            for (int y = 1; y < image.height(); ++y)
                EXPECT_TRUE(white(image, y)) << "row " << y;
        }
        expectRowsShowTheirPositions("jumped");
        stepBack("after the jump");
        placeRows(160);
        stepBack("after the jump, taller");
    }
    {
        SCOPED_TRACE("after End's bottom fill");
        openTones(false);
        placeRows(180);
        frame().commandEnd();
        play(false, 200);
        expectRowsShowTheirPositions("filled");
        placeRows(120);
        stepBack("shorter");
        placeRows(170);
        stepBack("taller");
    }
    {
        SCOPED_TRACE("Average mode");
        openTones(true);
        ASSERT_EQ(common().TraceMax, kCount / 3 - 1);
        placeRows(125);
        frame().commandFwd();
        expectRowsShowTheirPositions("played");
        placeRows(90);
        stepBack("shorter");
        placeRows(115);
        stepBack("taller");
    }
}

INSTANTIATE_TEST_SUITE_P(BothWaterfalls, WaterfallRowsAfterResize, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "Time" : "Spectral"; });

} // namespace
} // namespace vx::bscan_test
