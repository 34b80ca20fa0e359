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

int sampleThinning(const CommonSettings& c) { return sampleThinningFor(c, c.DataDownsampleStep); }

int sampleThinningFor(const CommonSettings& c, int step)
{
    // Only these readers thin the samples of a trace. A DZT reload thins
    // whole scans, DT1 and Zon files are always read at their own rate, and
    // an own data file is copied as it was stored.
    const bool thinsSamples = c.FileIsWav || c.FileIsSht || c.FileIsRd3 || c.FileIsSgy || c.FileIsSg2 ||
                              c.FileIsCsv || c.FileIsDat;
    if (!thinsSamples || c.FileIsOwnFormat)
        return 1;
    return std::clamp(step, 1, 20);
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
