#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <csignal>

#include "mainwindow/signal_shutdown.h"
#include "model/common_settings.h"
#include "platform/shutdown_signals.h"

namespace vx::gui {
namespace {

class SignalShutdown : public testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        installSignalShutdown(nullptr);
        platform::restoreShutdownSignals();
        resetCommon();
    }
};

TEST_P(SignalShutdown, TheSignalReachesTheEventLoopInsteadOfEndingTheProcess)
{
    int shutdowns = 0;
    ASSERT_TRUE(installSignalShutdown([&] { ++shutdowns; }));
    ASSERT_EQ(std::raise(GetParam()), 0);
    for (int i = 0; i < 100 && shutdowns == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(shutdowns, 1);
}

INSTANTIATE_TEST_SUITE_P(LogoutTerminalAndKill, SignalShutdown, testing::Values(SIGTERM, SIGHUP, SIGINT));

TEST(SignalShutdownSteps, StopsAReadAndPlaybackAndEndsEveryEventLoop)
{
    resetCommon();
    QEventLoop outer;
    bool ended = false;
    bool fallback = false;
    // The signal arrives while a nested loop runs (a modal dialog, a read
    // yielding): both loops end.
    QTimer::singleShot(0, [&] {
        QEventLoop inner;
        QTimer::singleShot(0, shutDownBySignal);
        inner.exec();
        ended = true;
    });
    // The loop is the timer's context: later tests in the same process must
    // not meet a fallback that quits a loop long gone.
    QTimer::singleShot(10000, &outer, [&] {
        fallback = true;
        outer.quit();
    });
    outer.exec();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(fallback);
    EXPECT_TRUE(common().ImportCancelled);
    EXPECT_TRUE(common().PlayPaused);
    resetCommon();
    // The application-wide exit the signal asked for stays in force for the
    // thread: every event loop started later (a modal dialog's) would return
    // at once, as in the program, which ends here. Later tests in this
    // process need their loops, and the application's own loop clears the
    // request when it returns.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    QEventLoop later;
    bool ran = false;
    QTimer::singleShot(0, &later, [&] {
        ran = true;
        later.quit();
    });
    later.exec();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace vx::gui
