#pragma once
// The time view's reference traces as points: each reference keeps the time
// spacing it was taken with, over the whole trace or over a zoom window.
// Plain functions; the view draws what they return.

#include <cstddef>
#include <optional>
#include <vector>

#include "timeview/time_geometry.h"

namespace vx::timeview {

// One reference slot as the reference dialog filled it.
struct ReferenceSlot {
    int count = 0;                 // samples when it was taken (0: an empty slot)
    const float* samples = nullptr;
    size_t sampleCount = 0;        // elements of samples
    float scale = 0;               // the value at the top grid line then
    double timeRange = 0;          // seconds shown then
};

// The value drawn at the top grid line for a reference.
float referenceHalfRange(const ReferenceSlot& r, float vertHalfRange, float fullScale, int verticalUnit,
                         float voltRange, float referenceVolts, int bitsRange);

struct ReferencePlace {
    int plotWidth = 0;
    float graphWidth = 0;
    float graphHeight = 0;
    float zeroLineY = 0;
    float halfRange = 0; // from referenceHalfRange
};

enum class ReferenceBuild {
    Built,
    Empty,    // no data (or no scale): nothing to draw, no message
    TooShort, // it spans two samples or fewer of the window: switched off with a message
};

struct ReferencePolyline {
    ReferenceBuild result = ReferenceBuild::Empty;
    std::vector<IPoint> points;
};

// The unzoomed window of timeRange seconds and n samples.
ReferencePolyline referencePoints(const ReferenceSlot& r, double timeRange, int n, const ReferencePlace& place);

// A zoom window from start to end seconds; nothing when the reference's
// points stay as they were (the window starts after its end, or is empty).
std::optional<std::vector<IPoint>> referenceZoomPoints(const ReferenceSlot& r, double startSeconds,
                                                       double endSeconds, const ReferencePlace& place);

} // namespace vx::timeview
