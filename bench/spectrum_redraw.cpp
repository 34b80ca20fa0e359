// One trace step in the spectrum view as the user sees it: the spectrum pass
// of the new trace, the redraw of the curve into the plot picture and the
// paint of the window (offscreen), in line and in bar style, for N = 4096 and
// 65536, against the pass alone. The three are interleaved in rounds and the
// medians of the per-round ratios are printed, so a busy machine slows all
// of them alike. The paint columns are the window's share of a step, and
// "1px paint" the window's repaint of one unchanged plot pixel: what any
// step's paint costs at least. Goal: a step at most 3x the pass at 4096,
// 1.5x at 65536.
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
    double pass, line, bars, lineRatio, barsRatio, linePaint, barsPaint, pixelPaint;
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

    const int calls = std::max(4, 200000 / n + 8);
    std::vector<double> ps, ls, bs, lr, br, lp, bp, pp;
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
        pp.push_back(timeBatch(calls, pixelPaint));
        ps.push_back(p);
        ls.push_back(l);
        bs.push_back(b);
        lr.push_back(l / p);
        br.push_back(b / p);
    }
    return {median(ps), median(ls), median(bs), median(lr), median(br), median(lp), median(bp), median(pp)};
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 41;
    const int only = argc > 2 ? atoi(argv[2]) : 0;
    return inOffscreenApp(argc, argv, [rounds, only] {
        std::printf("%8s %10s %10s %10s %10s %10s %10s %10s %10s %6s\n", "N", "pass (us)", "line (us)", "paint",
                    "bars (us)", "paint", "line/pass", "bars/pass", "1px paint", "goal");
        for (int n : {4096, 65536}) {
            if (only != 0 && n != only)
                continue;
            const Result r = measure(n, rounds);
            const double goal = n <= 4096 ? 3.0 : 1.5;
            std::printf("%8d %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %6.1f %s\n", n, r.pass,
                        r.line, r.linePaint, r.bars, r.barsPaint, r.lineRatio, r.barsRatio, r.pixelPaint, goal,
                        r.lineRatio <= goal && r.barsRatio <= goal ? "met" : "NOT met");
        }
        return 0;
    });
}
