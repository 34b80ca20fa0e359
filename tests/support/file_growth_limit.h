#pragma once
// For as long as it lives, no file of this process may grow past `bytes`
// (0: not at all), as on a full disk: a write beyond it fails with EFBIG
// instead of raising SIGXFSZ.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace vx::test {

class FileGrowthLimit {
public:
    explicit FileGrowthLimit(rlim_t bytes = 0)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
        struct rlimit limited = old_;
        limited.rlim_cur = bytes;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileGrowthLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileGrowthLimit(const FileGrowthLimit&) = delete;
    FileGrowthLimit& operator=(const FileGrowthLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace vx::test
