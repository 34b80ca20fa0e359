#include "gui/sequences/sequence_steps.h"

#include <cstdlib>
#include <iterator>
#include <random>
#include <sstream>

namespace vx::test::seq {

const char* opName(Op op)
{
    static const char* const names[] = {"Import",    "Scroll",    "First",      "Rew",         "Pause",
                                        "Fwd",       "End",       "Play",       "ResizeView",  "ResizeFrame",
                                        "ZoomIn",    "ZoomOut",   "NoZoom",     "VertZoom",    "Gain",
                                        "Cursor",    "CursorDrag", "Span",      "Autotune",    "Filter",
                                        "Whitening", "Level",     "Markers",    "PlaceMarker", "Readout",
                                        "Axis",      "Options",   "RefSet",     "RefLoad",     "CloseView",
                                        "OpenView",  "AllOpen",   "Flip",       "Grid",        "CurveStyle",
                                        "Palette"};
    return names[static_cast<int>(op)];
}

// How often each command is drawn (transport and the switches most).
constexpr int kWeights[] = {
    2, // Import
    9, // Scroll
    2, 2, 1, 2, 2, // First Rew Pause Fwd End
    5, // Play
    3, 2, // ResizeView ResizeFrame
    2, 1, 1, // zoom
    2, 2, // VertZoom Gain
    2, 2, // Cursor CursorDrag
    2, 2, 2, 2, 2, 2, 1, // Span Autotune Filter Whitening Level Markers PlaceMarker
    4, // Readout
    2, // Axis
    5, // Options
    2, 2, // references
    3, 3, 1, // close, open, all open
    2, 2, 2, 2, // Flip Grid CurveStyle Palette
};
static_assert(sizeof(kWeights) / sizeof(kWeights[0]) == static_cast<int>(Op::Count));

std::string describe(const Step& s)
{
    std::ostringstream o;
    o << opName(s.op) << "(" << s.a << "," << s.b << "," << s.c << ")";
    return o.str();
}

std::vector<Step> makeSequence(uint64_t seed, int length)
{
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 17);
    std::discrete_distribution<int> pick(std::begin(kWeights), std::end(kWeights));
    std::uniform_int_distribution<int> any(0, 999);
    std::vector<Step> seq;
    // Every sequence starts with a data set loaded.
    seq.push_back({Op::Import, static_cast<int>(seed % 97), 0, 0});
    // The ways of running a command added later: two thirds of the
    // options' picks (the later picks, the lists of the General and Spectrum
    // pages), a third of the steps by scroll bar.
    std::uniform_int_distribution<int> optionsKind(0, 2);
    std::bernoulli_distribution byMouse(1.0 / 3);
    // About a seventh of the steps by scroll bar go through its context
    // menu, drawn apart from the main stream (see the header).
    std::mt19937_64 menuRng(seed * 0xC2B2AE3D27D4EB4Full + 0x165667B19E3779F9ull);
    std::bernoulli_distribution byMenu(1.0 / 7);
    // About a third of the plays end in the interruptions that came later
    // (a waterfall's resize, then Pause, and the like), drawn apart too.
    std::mt19937_64 playRng(seed * 0xA0761D6478BD642Full + 0xE7037ED1A0B428DBull);
    std::bernoulli_distribution laterInterruption(1.0 / 3);
    // Half the drags of a handle move it a column at a time, so that each
    // position it passes is a step of its own, drawn apart too.
    std::mt19937_64 dragRng(seed * 0x9FB21C651E98DF25ull + 0x4CF5AD432745937Full);
    std::bernoulli_distribution slowDrag(1.0 / 2);
    // A third of the options' picks are of how the spectrum is shown, in a
    // dialog whose Apply the average check refuses, drawn apart too.
    std::mt19937_64 refusedRng(seed * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull);
    std::bernoulli_distribution refusedDisplay(1.0 / 3);
    // Half the Span commands leave the span dialog open (nothing entered, an
    // Apply, an OK it refuses), so that the commands after them meet it, and
    // a quarter act in a dialog left open, drawn apart too.
    std::mt19937_64 spanRng(seed * 0x2545F4914F6CDD1Dull + 0x9FB21C651E98DF25ull);
    std::discrete_distribution<int> spanKind({1, 2, 1});
    while (static_cast<int>(seq.size()) < length) {
        Step s{static_cast<Op>(pick(rng)), any(rng), any(rng), any(rng)};
        if (s.op == Op::Options)
            s.a += 1000 * optionsKind(rng);
        if (s.op == Op::Options && refusedDisplay(refusedRng))
            s.a = 3000 + s.a % 1000;
        if (s.op == Op::Scroll && byMouse(rng)) {
            s.b += 1000;
            // A click in the trough with the middle button, about half the times.
            if ((s.b - 1000) % 3 == 1 && s.a % 2 == 0)
                s.c += 1000;
        }
        if (s.op == Op::Scroll && byMenu(menuRng)) {
            s.b = 2000 + s.b % 1000;
            s.c %= 1000;
        }
        if (s.op == Op::Scroll && s.b >= 1000 && s.b < 2000 && (s.b - 1000) % 3 == 2 && slowDrag(dragRng))
            s.c += 1000;
        if (s.op == Op::Play && laterInterruption(playRng))
            s.c += 1000;
        if (s.op == Op::Span)
            s.c += 1000 * spanKind(spanRng);
        seq.push_back(s);
    }
    return seq;
}

int startingWaterfall(uint64_t seed)
{
    std::mt19937_64 rng(seed * 0xD1B54A32D192ED03ull + 0x2545F4914F6CDD1Dull);
    return std::bernoulli_distribution(0.5)(rng) ? 1 : 0;
}

std::optional<StartingDisplay> startingDisplay(uint64_t seed)
{
    std::mt19937_64 rng(seed * 0x94D049BB133111EBull + 0xBF58476D1CE4E5B9ull);
    if (!std::bernoulli_distribution(1.0 / 3)(rng))
        return std::nullopt;
    return StartingDisplay{ModeAverage, std::uniform_int_distribution<int>(2, 20)(rng)};
}

std::optional<StartingDisplay> randomStartingDisplay(uint64_t seed)
{
    if (auto d = startingDisplay(seed))
        return d;
    std::mt19937_64 rng(seed * 0xE7037ED1A0B428DBull + 0x8EBC6AF09C88C6E3ull);
    if (!std::bernoulli_distribution(1.0 / 4)(rng))
        return std::nullopt;
    return StartingDisplay{ModePeakHold, 0};
}

std::string listing(const std::vector<Step>& seq, size_t failing)
{
    std::ostringstream o;
    for (size_t i = 0; i < seq.size(); ++i)
        o << "  " << i << ": " << describe(seq[i]) << (i == failing ? "   <- fails here" : "") << "\n";
    return o.str();
}

int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

} // namespace vx::test::seq
