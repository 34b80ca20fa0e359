// One trace step in the spectrum view as the user sees it: the spectrum pass
// of the new trace, the redraw of the curve into the plot picture and the
// paint of the window (offscreen), in line and in bar style, for N = 4096 and
// 65536, against the pass alone. The three are interleaved in rounds and the
// medians of the per-round ratios are printed, so a busy machine slows all
// of them alike. The paint columns are the window's share of a step, and
// "1px paint" the window's repaint of one unchanged plot pixel: what any
// step's paint costs at least. "floor" is the least a step can cost however
// it draws: the pass, that repaint, and writing just the pixels the step
// changes into a plot picture and into a window buffer (the changed pixels
// of real steps, found by comparing the view's pictures), as a ratio to the
// pass. Goal: a step at most 3x the pass at 4096, 1.5x at 65536.
//
// Usage: spectrum_redraw [rounds [N]]   (default 41 rounds, both N)

#include "qt_bench_support.h"

#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/fft_frame.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "spectrum/frm_fft_a.h"

namespace {

using namespace vx::bench;

// A survey of a few hundred traces: the scroll bar's handle is as narrow as
// it is in use, and a step moves it by a few pixels.
constexpr int kTraces = 200;

// The tone's frequency moves from trace to trace, so every step redraws a
// different curve.
void setUpDataSet(int n)
{
    const std::string path = writeToneWorkFile("redraw_" + std::to_string(n) + ".vx", n, kTraces, 0.05, 0.03);
    setUpSpectrumDataSet(path, n, kTraces);
    vx::resetViewHooks();
    vx::CommonSettings& c = vx::common();
    c.PlotRange = 120;
    c.FftLineColor = "255";
    c.FftBackColor = "16777215";
    c.FftGridColor = "12632256";
    c.FftShowGrid = 1;
    c.CurveStyle = 0;
    vx::BigFile();
    vx::FyllSpData();
}

struct Result {
    double pass, line, bars, lineRatio, barsRatio, linePaint, barsPaint, pixelPaint, floorRatio;
    int linePixels, barsPixels;
};

// The pixel work no step can do without, over a cycle of real steps: each
// pixel the step changes written into the picture and copied on to the
// window's buffer, whose rows are longer than the picture's. Which pixels
// and their new values are taken as known (found here by comparing the
// view's pictures of consecutive steps), so none of the drawing is counted.
class PixelFloor {
public:
    PixelFloor(const std::vector<QImage>& pictures, int windowWidth)
        : windowWidth_(windowWidth)
    {
        const QImage& first = pictures.front();
        const int width = first.width();
        const int count = static_cast<int>(first.sizeInBytes() / 4);
        for (size_t s = 0; s < pictures.size(); ++s) {
            const auto* from = reinterpret_cast<const uint32_t*>(pictures[s].constBits());
            const auto* to = reinterpret_cast<const uint32_t*>(pictures[(s + 1) % pictures.size()].constBits());
            std::vector<Pixel> changed;
            for (int i = 0; i < count; ++i)
                if (from[i] != to[i])
                    changed.push_back({i, (i / width) * windowWidth + i % width, to[i]});
            steps_.push_back(std::move(changed));
        }
        picture_ = first.copy();
        window_.assign(static_cast<size_t>(windowWidth_) * first.height(), 0);
    }
    // Pixels changed per step, on average over the cycle.
    int changedPerStep() const
    {
        size_t total = 0;
        for (const auto& s : steps_)
            total += s.size();
        return static_cast<int>(total / steps_.size());
    }
    void step()
    {
        auto* picture = reinterpret_cast<uint32_t*>(picture_.bits());
        for (const Pixel& p : steps_[at_]) {
            picture[p.at] = p.value;
            window_[p.inWindow] = picture[p.at];
        }
        at_ = (at_ + 1) % steps_.size();
    }

private:
    struct Pixel {
        int32_t at, inWindow;
        uint32_t value;
    };
    std::vector<std::vector<Pixel>> steps_;
    int windowWidth_;
    QImage picture_;
    std::vector<uint32_t> window_;
    size_t at_ = 0;
};

Result measure(int n, int rounds)
{
    setUpDataSet(n);
    vx::CommonSettings& c = vx::common();
    // A plot of 1200 by 600 pixels in a window shown offscreen.
    auto view = std::make_unique<vx::gui::FrmFftA>();
    view->resize(1312, 730);
    view->show();
    QApplication::processEvents();

    int64_t t = 0;
    auto pass = [&] {
        t = (t + 1) % kTraces;
        c.CurrentTrace = t;
        c.TracePos = vx::tracePosOf(t);
        vx::FyllSpData();
    };
    // What the user sees: the scroll bar moves, the view steps, the window
    // paints. The paint's share is kept apart for the breakdown.
    QElapsedTimer paintTimer;
    int64_t paintNs = 0;
    auto step = [&] {
        t = (t + 1) % kTraces;
        view->setScrollValue(t);
        paintTimer.start();
        QApplication::processEvents();
        paintNs += paintTimer.nsecsElapsed();
    };
    auto style = [&](int s) {
        c.CurveStyle = s;
        view->FromSettings();
        QApplication::processEvents();
    };

    // The least any step's paint costs: the window repainting one pixel of
    // the plot that nothing changed.
    const QRect pixel(view->plotRect().topLeft(), QSize(1, 1));
    auto pixelPaint = [&] {
        view->update(pixel);
        QApplication::processEvents();
    };

    // The pictures of a cycle of steps, in each style.
    auto cycle = [&](int s) {
        style(s);
        std::vector<QImage> pictures;
        for (int i = 0; i < 16; ++i) {
            step();
            pictures.push_back(view->plotImage().copy());
        }
        return PixelFloor(pictures, view->width());
    };
    PixelFloor lineFloor = cycle(0);
    PixelFloor barsFloor = cycle(1);

    const int calls = std::max(4, 200000 / n + 8);
    std::vector<double> ps, ls, bs, lr, br, lp, bp, pp, fr;
    for (int r = 0; r < rounds; ++r) {
        const double p = timeBatch(calls, pass);
        style(0);
        paintNs = 0;
        const double l = timeBatch(calls, step);
        lp.push_back(static_cast<double>(paintNs) / 1000.0 / calls);
        style(1);
        paintNs = 0;
        const double b = timeBatch(calls, step);
        bp.push_back(static_cast<double>(paintNs) / 1000.0 / calls);
        const double px = timeBatch(calls, pixelPaint);
        pp.push_back(px);
        const double pixels = std::max(timeBatch(calls, [&] { lineFloor.step(); }),
                                       timeBatch(calls, [&] { barsFloor.step(); }));
        fr.push_back((p + px + pixels) / p);
        ps.push_back(p);
        ls.push_back(l);
        bs.push_back(b);
        lr.push_back(l / p);
        br.push_back(b / p);
    }
    return {median(ps), median(ls), median(bs), median(lr), median(br), median(lp), median(bp), median(pp),
            median(fr), lineFloor.changedPerStep(), barsFloor.changedPerStep()};
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 41;
    const int only = argc > 2 ? atoi(argv[2]) : 0;
    return inOffscreenApp(argc, argv, [rounds, only] {
        std::printf("%8s %10s %10s %10s %10s %10s %10s %10s %10s %11s %6s\n", "N", "pass (us)", "line (us)", "paint",
                    "bars (us)", "paint", "line/pass", "bars/pass", "1px paint", "floor/pass", "goal");
        for (int n : {4096, 65536}) {
            if (only != 0 && n != only)
                continue;
            const Result r = measure(n, rounds);
            const double goal = n <= 4096 ? 3.0 : 1.5;
            std::printf("%8d %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %11.2f %6.1f %s\n", n,
                        r.pass, r.line, r.linePaint, r.bars, r.barsPaint, r.lineRatio, r.barsRatio, r.pixelPaint,
                        r.floorRatio, goal,
                        r.lineRatio <= goal && r.barsRatio <= goal ? "met" : "NOT met");
            std::printf("%8s pixels a step changes: line %d, bars %d\n", "", r.linePixels, r.barsPixels);
        }
        return 0;
    });
}
