#pragma once
// The commands a random sequence is made of, how often each is drawn, and
// the sequence a seed makes. A command's arguments are plain numbers, so a
// sequence prints as a list and is kept as a table (known_sequences_test.cpp).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/common_settings.h"

namespace vx::test::seq {

using ViewKind = vx::ActiveViewKind;

// A command's arguments come from 0..999; a few commands also take a wider
// range for ways of running them added later (noted below), so that the
// steps kept in knownSequences() run as they did when they were cut.
enum class Op {
    Import,      // a: file
    Scroll,      // a: view, b: how, c: where (per mille); b from 1000 on: with the mouse;
                 // b from 2000 on: an item of the bar's context menu, (b - 2000) % 7;
                 // a drag with c from 1000 on moves the handle a column at a time
    First,
    Rew,
    Pause,
    Fwd,
    End,
    Play,        // a: 0 Fwd / 1 Rew, b: frames before the interruption, c: what interrupts;
                 // c from 1000 on: (c - 1000) % 4: the waterfall opened where closed, then
                 // resized (size from b), minimised (shown again after the Pause) or left,
                 // then Pause; or 3: played to its end, the same direction again, then Pause
    ResizeView,  // a: view, b, c: size per mille of the work area
    ResizeFrame, // a, b: size
    ZoomIn,      // a, b: the selection's ends (per mille of the plot)
    ZoomOut,
    NoZoom,
    VertZoom,    // a: entry, b: how the dialog ends
    Gain,        // a: entry, b: how the dialog ends
    Cursor,      // toggles the time cursors
    CursorDrag,  // a: which, b: where (per mille)
    Span,        // toggles; on: a: centre, b: width (per mille); c from 1000 on: the dialog
                 // left open, (c - 1000) % 3: nothing entered, Apply, an OK it refuses;
                 // c from 2000 on: in a dialog left open, (c - 2000) % 4: Apply, OK, Cancel,
                 // its close box (an empty entry typed first)
    Autotune,    // toggles; a: OK or Cancel
    Filter,      // toggles; a, b: band
    Whitening,   // toggles; a, b: band
    Level,       // toggles; on: a: the level entered, b: how its dialog ends (OK, Apply then OK,
                 // Cancel, Apply then its close box)
    Markers,     // toggles
    PlaceMarker, // a: where (per mille)
    Readout,     // a: which of THD, THD+N, SFDR, SINAD, SNR, ENOB, Max, Min, PtP
    Axis,        // a: x lin, x log, y lin, y log
    Options,     // a: what changes, b: the pick, c: Apply / OK / Cancel / Apply then Cancel;
                 // a from 1000 on: any display mode, FFT sizes to 4096, a palette slot, grid or style;
                 // a from 2000 on: the other lists of the General and Spectrum pages;
                 // a from 3000 on: a pick of how the spectrum is shown (b) in a dialog
                 // whose Apply the average check refuses
    RefSet,      // a: view, b: slot
    RefLoad,     // a: view, b: slot
    CloseView,   // a: view
    OpenView,    // a: view
    AllOpen,
    Flip,        // toggles the time view's polarity
    Grid,        // a: view (spectrum, time, phase); toggles its grid
    CurveStyle,  // a: line or bars
    Palette,     // a: how the dialog ends, b: the slot
    Count
};

const char* opName(Op op);

struct Step {
    Op op = Op::Pause;
    int a = 0, b = 0, c = 0;
};

// The views a command names by number, and the curve views: time, spectrum,
// phase (the waterfall is the one the options select).
inline constexpr const char* kViewNames[] = {"", "O-scope", "Spectrum", "Phase", "Waterfall", "TimeWaterfall"};
inline constexpr ViewKind kCurveViews[] = {ViewTime, ViewSpectrum, ViewPhase};

std::string describe(const Step& s);
// The sequence of a seed: an import, then `length` - 1 commands drawn from
// the seed's own random stream. Which steps by scroll bar go through its
// context menu, and which plays end in the interruptions added later, come
// from other streams of the seed's own, so that the commands the main stream
// draws are those it drew before either came.
std::vector<Step> makeSequence(uint64_t seed, int length);
// The waterfall a seed's sequence starts with (BscanShow 0 or 1), drawn
// from a random stream of the seed's own: every shard starts on both kinds.
int startingWaterfall(uint64_t seed);
// The display mode and average count a seed's sequence starts with, from a
// random stream of the seed's own: a third of them start averaging, over
// any count from 2 to 20 (odd ones as a hand-edited VX.ini holds them); the
// others (empty) with the shipped settings.
struct StartingDisplay {
    int mode = 0;
    int averageCount = 0;
};
std::optional<StartingDisplay> startingDisplay(uint64_t seed);
// The display a random run starts with: startingDisplay's, or, for a quarter
// of the seeds that leaves at the shipped settings, peak-hold mode at the
// shipped average count (averageCount 0), drawn from a stream of its own
// that came later, so that the sequences kept before it start as
// startingDisplay alone says.
std::optional<StartingDisplay> randomStartingDisplay(uint64_t seed);
// The sequence as numbered lines, the failing command marked.
std::string listing(const std::vector<Step>& seq, size_t failing);
// An environment knob as a number; `fallback` when unset or empty.
int envInt(const char* name, int fallback);

} // namespace vx::test::seq
