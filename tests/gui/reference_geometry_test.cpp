// Reference traces as points: their own time spacing over the whole window
// and over a zoom window, the vertical scale, and the slots that give nothing.

#include <gtest/gtest.h>

#include <vector>

#include "timeview/reference_geometry.h"

namespace vx::timeview {
namespace {

// 1024 samples taken over 1 ms, sample k = k / 1024.
struct Ramp {
    std::vector<float> s;
    ReferenceSlot slot;
    explicit Ramp(int count = 1024, double range = 1e-3) : s(static_cast<size_t>(count) + 1)
    {
        for (size_t k = 0; k < s.size(); ++k)
            s[k] = static_cast<float>(k) / 1024.0f;
        slot = {count, s.data(), s.size(), 1.0f, range};
    }
};

const ReferencePlace kPlace{512, 512, 200, 100, 1.0f};

TEST(ReferenceGeometry, KeepsItsOwnTimeSpacing)
{
    struct Case {
        double window; // seconds shown now
        size_t points;
        int lastX;
    } cases[] = {
        {1e-3, 1023, 511},  // same window: samples 0 .. N - 2, W / N apart
        {2e-3, 1023, 256},  // taken over half the window: the left half (255.5 rounds to even)
        {0.5e-3, 1024, 1023}, // twice as long: its first half fills the plot (the rest lies right of it)
    };
    Ramp r;
    for (const Case& c : cases) {
        const ReferencePolyline p = referencePoints(r.slot, c.window, 1024, kPlace);
        ASSERT_EQ(p.result, ReferenceBuild::Built);
        EXPECT_EQ(p.points.size(), c.points) << c.window;
        EXPECT_EQ(p.points.back().x, c.lastX) << c.window;
    }
    // y: the top grid line holds the reference's scale.
    const auto p = referencePoints(r.slot, 1e-3, 1024, kPlace).points;
    EXPECT_EQ(p[0].y, 100);
    EXPECT_EQ(p[512].y, 50);
}

TEST(ReferenceGeometry, SlotsThatGiveNothing)
{
    Ramp r;
    // Taken over a window 600 times as long: two samples span the plot.
    EXPECT_EQ(referencePoints(r.slot, 1e-3 / 600, 1024, kPlace).result, ReferenceBuild::TooShort);
    // Never filled: no samples, no time range.
    ReferenceSlot empty;
    EXPECT_EQ(referencePoints(empty, 1e-3, 1024, kPlace).result, ReferenceBuild::Empty);
    EXPECT_FALSE(referenceZoomPoints(empty, 0, 1e-3, kPlace).has_value());
    // Fewer samples than the window asks for: the points stop at its last sample.
    Ramp shortRef(1024);
    shortRef.slot.sampleCount = 300;
    EXPECT_EQ(referencePoints(shortRef.slot, 0.5e-3, 1024, kPlace).points.size(), 300u);
}

TEST(ReferenceGeometry, ZoomWindow)
{
    Ramp r;
    // Samples 256 .. 511 over the plot.
    auto p = referenceZoomPoints(r.slot, 0.25e-3, 0.5e-3, kPlace);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->size(), 256u);
    EXPECT_EQ(p->front(), (IPoint{0, 75}));
    EXPECT_EQ((*p)[1].x, 2);
    // Reaching past the reference's end: the rest along the zero line.
    p = referenceZoomPoints(r.slot, 0.5e-3, 1.5e-3, kPlace);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->back().y, 100);
    EXPECT_NE(p->front().y, 100);
    // Starting after its end: the points stay as they were.
    EXPECT_FALSE(referenceZoomPoints(r.slot, 2e-3, 3e-3, kPlace).has_value());
}

TEST(ReferenceGeometry, HalfRangeFollowsTheScale)
{
    Ramp r;
    r.slot.scale = 32767;
    EXPECT_FLOAT_EQ(referenceHalfRange(r.slot, 32767, 32767, 1, 5, 5, 0), 32767);       // import default
    EXPECT_FLOAT_EQ(referenceHalfRange(r.slot, 16000, 32767, 1, 2.5f, 5, 0), 16383.5f); // Volt
    EXPECT_FLOAT_EQ(referenceHalfRange(r.slot, 16000, 32767, 2, 5, 5, 4096), 4096);     // Bits
}

} // namespace
} // namespace vx::timeview
