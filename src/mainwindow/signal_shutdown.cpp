/*
 * Turns a caught signal into an ordinary event: a notifier on the descriptor from the platform
 * layer wakes the event loop, which runs the stored handler there, where Qt calls are allowed.
 */
#include "mainwindow/signal_shutdown.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include "model/common_settings.h"
#include "platform/shutdown_signals.h"

namespace vx::gui {

namespace {

std::function<void()>& handler()
{
    static std::function<void()> shutDown;
    return shutDown;
}

bool& requested()
{
    static bool asked = false;
    return asked;
}

} // namespace

bool installSignalShutdown(std::function<void()> shutDown)
{
    static QPointer<QSocketNotifier> notifier;
    const int fd = platform::catchShutdownSignals();
    if (fd < 0 || !QCoreApplication::instance())
        return false;
    handler() = std::move(shutDown);
    // A repeated call swaps the handler but keeps the one notifier; the application owns it, and
    // QPointer turns null once it is deleted.
    if (!notifier) {
        notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            bool any = false;
            // Takes every pending signal first, so two arriving together run the handler once.
            while (platform::takeShutdownSignal() != 0)
                any = true;
            if (any && handler())
                handler()();
        });
    }
    return true;
}

void shutDownBySignal()
{
    CommonSettings& c = common();
    c.ImportCancelled = true;
    c.PlayPaused = true;
    requested() = true;
    // Every event loop ends, nested ones (a modal dialog, a read yielding)
    // included; main() then destroys the frame, whose unload cleans up.
    QCoreApplication::exit(0);
}

bool shutDownRequested()
{
    return requested();
}

} // namespace vx::gui
