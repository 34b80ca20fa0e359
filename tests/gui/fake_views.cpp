/*
 * Keeps one log that the fakes share and registers a factory for each view kind, so every view the
 * frame opens through them is a recording fake.
 */
#include "gui/fake_views.h"

#include <algorithm>

namespace vx::test {

std::vector<std::string>& viewLog()
{
    static std::vector<std::string> log;
    return log;
}

bool logged(const std::string& entry)
{
    const auto& log = viewLog();
    return std::find(log.begin(), log.end(), entry) != log.end();
}

void installFakeViews()
{
    using namespace vx::gui;
    setViewFactory(ViewSpectrum, [] { return new FakeSpectrum; });
    setViewFactory(ViewTime, [] { return new FakeTime; });
    setViewFactory(ViewPhase, [] { return new FakePhase; });
    // One class serves both waterfall kinds; the name keeps their entries apart.
    setViewFactory(ViewBscan, [] { return new FakeWaterfall("frmBscan"); });
    setViewFactory(ViewBscanTime, [] { return new FakeWaterfall("frmBscan_Time"); });
}

} // namespace vx::test
