#pragma once
// The spectrum view's curves read against its own axes: the live curve from
// the magnitudes the view holds, each shown reference from its working copy,
// both in the scale the level labels name and at the frequencies the
// frequency axis names. Neither reads the plot points or the pixel rows the
// program computed, so a curve drawn in one scale under the labels of another
// fails here however consistently the view's refresh repeats it.

#include <optional>
#include <string>

namespace vx::gui {
class FrmFftA;
}

namespace vx::test::seq {

struct SpectrumCurveReading {
    // The first curve found off its axes: which check, and how it differs.
    std::optional<std::string> kind;
    std::string detail;
    // Curves compared: the live one, and shown references.
    int live = 0;
    int references = 0;
};

// Reads the plot as the view holds it now (a drawing put off is made
// first). The caller sees to it that the view is on the screen.
SpectrumCurveReading readSpectrumCurves(gui::FrmFftA& view);

} // namespace vx::test::seq
