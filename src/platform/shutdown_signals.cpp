/*
 * Turns termination signals into bytes on a pipe: the handler does no more than write the signal's
 * number, and the reading side picks it up later in ordinary code.
 */
#include "platform/shutdown_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace vx::platform {

namespace {

int pipeEnds[2] = {-1, -1};

extern "C" void noteSignal(int signal)
{
    // Only async-signal-safe calls here: one write, errno kept.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t n = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

} // namespace

int catchShutdownSignals()
{
    // The pipe is made once and outlives restoreShutdownSignals; it must exist before the handlers
    // are installed, since noteSignal writes to it.
    if (pipeEnds[0] < 0) {
        int ends[2];
        // Without O_NONBLOCK a full pipe would hang the handler, and takeShutdownSignal would wait
        // on an empty one.
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return -1;
        pipeEnds[0] = ends[0];
        pipeEnds[1] = ends[1];
    }
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    return pipeEnds[0];
}

void restoreShutdownSignals()
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signal, SIG_DFL);
}

int takeShutdownSignal()
{
    if (pipeEnds[0] < 0)
        return 0;
    unsigned char number = 0;
    return ::read(pipeEnds[0], &number, 1) == 1 ? number : 0;
}

} // namespace vx::platform
