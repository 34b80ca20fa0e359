#include "model/common_settings.h"

#include <algorithm>

namespace vx {

namespace {
CommonSettings& instance()
{
    static CommonSettings record;
    return record;
}
} // namespace

CommonSettings& common()
{
    return instance();
}

int sampleThinning(const CommonSettings& c)
{
    if (c.FileIsDzt || c.FileIsOwnFormat)
        return 1;
    return std::clamp(c.DownsampleStep, 1, 20);
}

double effectiveSampleRate(const CommonSettings& c)
{
    return c.SampleRate / sampleThinning(c);
}

void resetCommon()
{
    instance() = CommonSettings{};
}

} // namespace vx
