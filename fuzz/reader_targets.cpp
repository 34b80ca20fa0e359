// The reader targets: one executable per reader and one for VX.ini, all
// built from this file with VX_FUZZ_TARGET naming the reader.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_support.h"
#include "model/common_settings.h"
#include "model/settings_file.h"
#include "platform/folders.h"
#include "platform/seams.h"
#include "reader_table.h"

#ifndef VX_FUZZ_TARGET
#error "VX_FUZZ_TARGET names the reader this target exercises"
#endif

namespace vx::fuzz {
namespace {

const ReaderTarget& target()
{
    static const ReaderTarget* chosen = [] {
        const ReaderTarget* t = findReaderTarget(VX_FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz target named %s\n", VX_FUZZ_TARGET);
            std::abort();
        }
        return t;
    }();
    return *chosen;
}

// VX.ini: whatever the file holds, ReadINI fills the record and tells the
// user at most once; it never fails.
int readIni(Bytes in)
{
    setUpProcess();
    resetCommon();
    platform::resetSeams();
    int shown = 0;
    platform::setMessageHandler([&shown](const platform::Message&) {
        ++shown;
        return platform::MsgResult::Ok;
    });
    writeFile(platform::iniPath(), in);
    ReadINI();
    if (shown > 1)
        std::abort();
    return 0;
}

} // namespace
} // namespace vx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vx::fuzz::Bytes input(data, size);
    if (std::string_view(VX_FUZZ_TARGET) == "ini")
        return vx::fuzz::readIni(input);
    return vx::fuzz::runInput(input, vx::fuzz::target().read);
}
