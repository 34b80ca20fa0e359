// The time view's two reference traces: built from the reference slots at
// their own time spacing, for the whole window or for the zoom window. Each
// slot is built on its own, so a bad slot never keeps the other from drawing.

#include <algorithm>

#include "model/common_settings.h"
#include "platform/seams.h"
#include "timeview/frm_time.h"

namespace vx::gui {

timeview::ReferenceSlot FrmTime::referenceSlot(int slot) const
{
    const auto& c = common();
    const auto& samples = slot == 1 ? c.TimeRef1Samples : c.TimeRef2Samples;
    timeview::ReferenceSlot r;
    r.count = slot == 1 ? c.TimeRef1Count : c.TimeRef2Count;
    r.samples = samples.data();
    r.sampleCount = samples.size();
    r.scale = slot == 1 ? c.TimeRef1Scale : c.TimeRef2Scale;
    r.timeRange = slot == 1 ? c.TimeRef1TimeRange : c.TimeRef2TimeRange;
    return r;
}

timeview::ReferencePlace FrmTime::referencePlace(int slot) const
{
    return {picRect_.width(), GraphWidth, GraphHeight, ZeroLineY, refHalfRange_[static_cast<size_t>(slot - 1)]};
}

void FrmTime::CreateRef()
{
    // The references at the vertical scale and window shown now.
    auto& c = common();
    buildReferences();
    if (c.TimeZoomOn && windowSet_)
        zoomReferences(windowStart_, windowEnd_);
    if (c.TimeRefsActive)
        Draw();
}

void FrmTime::buildReferences()
{
    auto& c = common();
    for (int slot = 1; slot <= 2; ++slot) {
        bool& shown = slot == 1 ? c.TimeRef1Shown : c.TimeRef2Shown;
        auto& points = slot == 1 ? Ref1Pts : Ref2Pts;
        if (!shown)
            continue;
        const timeview::ReferenceSlot r = referenceSlot(slot);
        refHalfRange_[static_cast<size_t>(slot - 1)] = timeview::referenceHalfRange(
            r, c.VertHalfRange, c.FullScale, c.VerticalUnit, c.VoltRange, c.ReferenceVolts, c.BitsRange);
        timeview::ReferencePolyline built =
            timeview::referencePoints(r, c.TimeRange, std::max(c.SamplesPerTrace, 0), referencePlace(slot));
        points = std::move(built.points);
        if (built.result == timeview::ReferenceBuild::TooShort) {
            shown = false;
            platform::showMessage({"Reference file does not exist or is invalid", platform::MsgIcon::Information});
        }
    }
}

void FrmTime::Ref_Zoom_Flip()
{
    const auto& c = common();
    for (int slot = 1; slot <= 2; ++slot) {
        if (!(slot == 1 ? c.TimeRef1Shown : c.TimeRef2Shown))
            continue;
        auto points = timeview::referenceZoomPoints(referenceSlot(slot), ZoomStartSeconds, ZoomEndSeconds,
                                                    referencePlace(slot));
        if (points)
            (slot == 1 ? Ref1Pts : Ref2Pts) = std::move(*points);
    }
}

void FrmTime::zoomReferences(float s, float e)
{
    if (!common().TimeRefsActive)
        return;
    ZoomStartSeconds = static_cast<double>(s) * axis_.timeScale;
    ZoomEndSeconds = static_cast<double>(e) * axis_.timeScale;
    Ref_Zoom_Flip();
}

} // namespace vx::gui
