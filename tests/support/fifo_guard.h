#pragma once
// A named pipe where a regular file belongs, for the tests of the readers
// that must not wait for a writer. Should a reader wait all the same, the
// guard opens the pipe for writing after a generous time and closes it (and
// so for every later open), so that the reader sees an empty file and the
// test fails instead of hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vx::test {

class FifoGuard {
public:
    explicit FifoGuard(std::string path) : path_(std::move(path))
    {
        ::unlink(path_.c_str());
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        watch_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            auto wait = std::chrono::milliseconds(30000);
            while (!done_.wait_for(lock, wait, [this] { return finished_; })) {
                // Unblocks a reader waiting in open(); fails harmlessly
                // without one. Again and again, for every open that waits.
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    released_ = true;
                    ::close(fd);
                }
                wait = std::chrono::milliseconds(50);
            }
        });
    }
    ~FifoGuard()
    {
        finish();
        ::unlink(path_.c_str());
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool made() const { return made_; }
    // Ends the watch; true when a reader had to be released.
    bool finish()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (watch_.joinable())
            watch_.join();
        return released_;
    }

private:
    std::string path_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool released_ = false;
    std::thread watch_;
};

} // namespace vx::test
