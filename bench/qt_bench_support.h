#pragma once
// What the benchmarks of the views share: an offscreen application whose
// program folder and work folder lie in the run's scratch folder, and the
// run of the registered Google benchmarks in it.

#include "bench_support.h"

#include <stdlib.h>

#include <QApplication>

#include "mainwindow/qt_seams.h"
#include "pipeline/view_hooks.h"

namespace vx::bench {

// Runs body (returning the exit code) inside an offscreen QApplication, with
// VX_HOME in a fresh scratch folder that is removed afterwards.
template <typename Body>
int inOffscreenApp(int& argc, char** argv, Body body)
{
    if (!makeScratchFolder())
        return 1;
    setenv("VX_HOME", folder().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vx::gui::prepareQtEnvironment();
    int code = 0;
    {
        QApplication app(argc, argv);
        code = body();
        vx::resetViewHooks();
    }
    removeScratchFolder();
    return code;
}

struct NoSetUp {
    void operator()() const {}
};

// Runs the registered benchmarks offscreen, then hands their times to report
// (which prints the ratios). setUp runs first, once the application exists
// (for a benchmark that needs the program's seams installed).
template <typename Report, typename SetUp = NoSetUp>
int runViewBenchmarks(int argc, char** argv, Report report, SetUp setUp = {})
{
    return inOffscreenApp(argc, argv, [&] {
        setUp();
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        report(reporter);
        return 0;
    });
}

} // namespace vx::bench
