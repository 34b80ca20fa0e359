// Sequences that the random runs once found failing, cut down to the
// commands they need and kept as a table; and the premise of the checks,
// that a view's refresh is the path a newly opened view takes.

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <functional>

#include "gui/sequences/sequence_run.h"
#include "support/test_home.h"

namespace vx::test::seq {
namespace {

// Sequences that once left a view out of step with its refresh, cut down to
// the commands they need. The waterfall they start on is the one the run
// that found them started on (see `waterfall`).
struct KnownSequence {
    const char* name;
    uint64_t seed;
    ViewKind view;
    std::vector<Step> steps;
    // Found among the generated files alone (the real ones absent).
    bool generatedOnly = false;
    // Runs the commands that have a menu twin as the random run chose.
    bool menus = false;
    // Every check, not only the view's (a switch's marks, the menus).
    bool allChecks = false;
    // The waterfall it starts on, as the seed's own stream drew it; the
    // sequences cut before that took the seed's parity (even: the spectral
    // one), and so does -1.
    int waterfall = -1;
    // Cut from a run whose files ended with the one of many traces, as the
    // random runs' files do since it came.
    bool manyTraces = false;
    // Starts with the display mode and average count the seed's own stream
    // draws, as the random run that found it did.
    bool seedsDisplay = false;
    // The start keys (spectrum, O-scope, phase, waterfall): the views an
    // import opens.
    std::array<int, 4> startViews = {1, 1, 1, 1};
    // With seedsDisplay: the display the random runs draw since they may
    // start in peak-hold mode (randomStartingDisplay), for a sequence cut
    // from such a run.
    bool seedsHold = false;
};

// Three random runs cut down to a resize of the spectral waterfall and the
// step back (Rew) after it.
const std::vector<Step> kMadeShorter = {
    {Op::Import, 2, 0, 0}, {Op::Fwd, 264, 618, 159}, {Op::ResizeView, 808, 352, 8}, {Op::Play, 589, 46, 696}};
const std::vector<Step> kFrameAndWaterfallResized = {
    {Op::Import, 65, 0, 0}, {Op::Import, 17, 159, 825}, {Op::ResizeFrame, 567, 362, 61},
    {Op::Fwd, 92, 573, 67}, {Op::ResizeView, 444, 94, 920}, {Op::Play, 755, 115, 577}};
const std::vector<Step> kResizedAfterAutotune = {
    {Op::Import, 93, 0, 0}, {Op::Import, 167, 724, 564}, {Op::Autotune, 91, 8, 710}, {Op::Autotune, 4, 255, 953},
    {Op::Rew, 120, 824, 757}, {Op::Fwd, 358, 850, 780}, {Op::ResizeView, 860, 63, 856}, {Op::Play, 3, 541, 242}};

// A random run cut down to a top raised by the spectrum view at its load: an
// import of the SEG-2 file (its peak at -8.9 dB), the Offset -10 applied,
// the spectrum view closed and opened again, which raises the top to -7.
const std::vector<Step> kTopRaised = {
    {Op::Import, 95, 0, 0}, {Op::Options, 2527, 721, 395}, {Op::CloseView, 245, 599, 861}, {Op::AllOpen, 424, 364, 920}};
// The same opened by F5, and a step after it adds a row under the new top.
const std::vector<Step> kTopRaisedByF5 = {{Op::Import, 95, 0, 0},
                                          {Op::Options, 2527, 721, 395},
                                          {Op::CloseView, 245, 599, 861},
                                          {Op::OpenView, 0, 0, 0},
                                          {Op::Fwd, 0, 0, 0}};

// The spectrum view and the O-scope open with a file, the waterfall by F8,
// Pause; then the waterfall made taller, shorter and minimised, each
// followed by Pause; then Fwd at the last trace and Rew at the first, each
// followed by Pause. Every one of them draws the spectrum the view holds.
std::vector<Step> pauseAfterWaterfallSizes(int file)
{
    return {{Op::Import, file, 0, 0},     {Op::OpenView, 3, 0, 0}, {Op::Pause, 0, 0, 0},
            {Op::ResizeView, 0, 990, 990}, {Op::Pause, 0, 0, 0},    {Op::ResizeView, 0, 500, 300},
            {Op::Pause, 0, 0, 0},          {Op::Play, 0, 0, 1001},  {Op::Pause, 0, 0, 0},
            {Op::Play, 0, 0, 1003},        {Op::Play, 1, 0, 1003}};
}
// The same with the spectrum view closed while the waterfall takes its new
// sizes (its own width gives the plot columns then), and opened after.
std::vector<Step> pauseAfterWaterfallSizesUnseen(int file)
{
    return {{Op::Import, file, 0, 0},     {Op::OpenView, 3, 0, 0}, {Op::CloseView, 1, 0, 0},
            {Op::ResizeView, 0, 990, 990}, {Op::Play, 0, 0, 1001},  {Op::ResizeView, 0, 500, 300},
            {Op::Pause, 0, 0, 0},          {Op::OpenView, 0, 0, 0}, {Op::Pause, 0, 0, 0},
            {Op::Play, 0, 1, 1000},        {Op::Play, 1, 0, 1003}};
}

// Reference 1 set, dBc, reference 2 set on the log axis, then the linear
// axis: reference 1 was drawn against the top level before reference 2's
// latch took the live curve's, about 16 dB under the live curve, and moved
// onto it at the next drawing with no command between.
const std::vector<Step> kReferenceBeforeTheOthersLatch = {
    {Op::Import, 73, 0, 0},          {Op::RefSet, 504, 424, 411}, {Op::Options, 2359, 329, 293},
    {Op::Axis, 717, 782, 4},         {Op::RefSet, 783, 989, 166}, {Op::Axis, 460, 303, 814}};
// The same in a span, whose latches the import sets and only a drawing of
// the span uses up: reference 1 takes the top of the first trace's peak in
// the span; reference 2, set over the whole spectrum, keeps its span latch
// until the span comes back at the last trace, and reference 1 was drawn
// before reference 2 took that trace's top.
const std::vector<Step> kSpanReferenceBeforeTheOthersLatch = {
    {Op::Import, 73, 0, 0},      {Op::Span, 400, 500, 0}, {Op::Options, 2359, 329, 293},
    {Op::RefSet, 504, 424, 411}, {Op::Span, 0, 0, 0},     {Op::RefSet, 783, 989, 166},
    {Op::End, 0, 0, 0},          {Op::Span, 400, 500, 0}};

// The O-scope's vertical zoom (2 V/div, or 1000 bits/div in Bits), then
// `between`, then the O-scope closed (Ctrl+W) and opened again (F6), with the
// three amplitude readouts on. Its opening puts the labels back to the
// reference volts: the curve kept the zoom's scale, drawn a third of its size
// under the default labels, and the readouts in volts followed that scale.
std::vector<Step> scopeReopenedAfterZoom(int file, std::vector<Step> between, bool bits = false)
{
    std::vector<Step> steps = {{Op::Import, file, 0, 0}};
    if (bits)
        steps.push_back({Op::Options, 4, 1, 1}); // "Bits" picked on the Oscilloscope page, OK
    for (int readout : {6, 7, 8})
        steps.push_back({Op::Readout, readout, 0, 0});
    steps.push_back({Op::VertZoom, bits ? 6 : 3, 0, 0});
    steps.insert(steps.end(), between.begin(), between.end());
    steps.push_back({Op::CloseView, 0, 0, 0});
    steps.push_back({Op::OpenView, 1, 0, 0});
    // The readouts switched off with the view and on again.
    for (int readout : {6, 7, 8})
        steps.push_back({Op::Readout, readout, 0, 0});
    return steps;
}
// The time waterfall opened and closed between, with the O-scope open, then
// with it closed (the waterfall's opening starts the range then).
const std::vector<Step> kTimeWaterfallOpenedAndClosed = {{Op::OpenView, 3, 0, 0}, {Op::CloseView, 3, 0, 0}};
const std::vector<Step> kTimeWaterfallAlone = {
    {Op::CloseView, 0, 0, 0}, {Op::OpenView, 3, 0, 0}, {Op::OpenView, 1, 0, 0}, {Op::CloseView, 3, 0, 0}};
// Options after the zoom, from the O-scope: a window picked, then OK or
// Cancel; the unit "Volt" picked again (its default scale), then OK or Cancel.
const std::vector<Step> kOptionsOkAfterZoom = {{Op::Options, 1, 1, 1}};
const std::vector<Step> kOptionsCancelAfterZoom = {{Op::Options, 1, 1, 2}};
const std::vector<Step> kVoltPickedOkAfterZoom = {{Op::Options, 4, 4, 1}};
const std::vector<Step> kVoltPickedCancelAfterZoom = {{Op::Options, 4, 4, 2}};

// The same steps, the last one made by another command.
std::vector<Step> endingWith(std::vector<Step> steps, Step last)
{
    steps.back() = last;
    return steps;
}

const std::vector<KnownSequence>& knownSequences()
{
    static const std::vector<KnownSequence> cases = {
        {"waterfall after autotune ends", 114, ViewBscan,
         {{Op::Import, 17, 0, 0}, {Op::Autotune, 133, 457, 156}, {Op::Autotune, 241, 493, 204}}},
        {"waterfall after the spectrum view closes with a span on", 92, ViewBscan,
         {{Op::Import, 92, 0, 0}, {Op::Span, 154, 497, 959}, {Op::CloseView, 829, 969, 457}}},
        {"waterfall axis after a step moves autotune's band", 292, ViewBscan,
         {{Op::Import, 1, 0, 0}, {Op::Autotune, 426, 837, 494}, {Op::End, 1, 233, 243}}},
        {"phase after the FFT filter ends", 203, ViewPhase,
         {{Op::Import, 9, 0, 0},
          {Op::CloseView, 999, 96, 237},
          {Op::Filter, 564, 574, 729},
          {Op::Filter, 718, 260, 327}}},
        {"phase after whitening ends", 70, ViewPhase,
         {{Op::Import, 70, 0, 0}, {Op::Whitening, 204, 486, 353}, {Op::Whitening, 910, 869, 149}}},
        {"spectrum references after a step moves autotune's band", 292, ViewSpectrum,
         {{Op::Import, 1, 0, 0}, {Op::RefSet, 360, 231, 316}, {Op::Autotune, 426, 837, 494}, {Op::End, 1, 233, 243}}},
        {"spectrum references after Y lin with the waterfall open", 198, ViewSpectrum,
         {{Op::Import, 5, 0, 0}, {Op::RefSet, 966, 95, 695}, {Op::Axis, 306, 195, 48}}},
        {"marker placed by a press without a move", 106, ViewSpectrum,
         {{Op::Import, 9, 0, 0}, {Op::Markers, 223, 872, 329}, {Op::PlaceMarker, 481, 499, 36}}},
        {"spectrum scroll bar after First ends marker placement", 106, ViewSpectrum,
         {{Op::Import, 9, 0, 0},
          {Op::Markers, 223, 872, 329},
          {Op::PlaceMarker, 481, 499, 36},
          {Op::First, 78, 507, 373}}},
        {"markers held by a reference's Set after Fwd at the end", 115, ViewSpectrum,
         {{Op::Import, 18, 0, 0},
          {Op::Import, 655, 187, 678},
          {Op::Scroll, 196, 477, 258},
          {Op::Markers, 805, 828, 115},
          {Op::PlaceMarker, 177, 751, 765},
          {Op::RefSet, 174, 726, 93},
          {Op::End, 851, 494, 523},
          {Op::Play, 954, 847, 319}}},
        {"phase after autotune with a loaded reference's window", 214, ViewPhase,
         {{Op::Import, 20, 0, 0},
          {Op::Options, 591, 915, 835},
          {Op::RefLoad, 390, 545, 504},
          {Op::Autotune, 295, 891, 400}},
         true},
        {"span references after one of them could not be mapped", 11, ViewSpectrum,
         {{Op::Import, 11, 0, 0}, {Op::RefSet, 81, 896, 799}, {Op::RefLoad, 423, 685, 596}, {Op::Span, 986, 959, 125}},
         true},
        {"marker placed near the plot's left edge", 963, ViewSpectrum,
         {{Op::Import, 90, 0, 0}, {Op::Markers, 708, 902, 575}, {Op::PlaceMarker, 10, 623, 759}}},
        {"amplitude readouts after a spectrum reference brings its window", 861, ViewTime,
         {{Op::Import, 85, 0, 0},
          {Op::Options, 830, 935, 423},
          {Op::Options, 837, 419, 241},
          {Op::Readout, 457, 121, 724},
          {Op::RefLoad, 579, 966, 486}}},
        {"cursor readouts after a spectrum reference brings its window", 1195, ViewTime,
         {{Op::Import, 31, 0, 0},
          {Op::Import, 776, 846, 294},
          {Op::Options, 510, 30, 806},
          {Op::Cursor, 884, 181, 439},
          {Op::RefLoad, 744, 794, 830}}},
        {"peak text after a re-import in average mode", 395, ViewSpectrum,
         {{Op::Import, 7, 0, 0},
          {Op::Options, 57, 170, 405},
          {Op::End, 253, 675, 745},
          {Op::Scroll, 510, 421, 576},
          {Op::Import, 7, 734, 198}}},
        {"O-scope picture after End following a new FFT size", 668, ViewTime,
         {{Op::Import, 86, 0, 0}, {Op::Fwd, 630, 919, 85}, {Op::Options, 915, 182, 410}, {Op::End, 845, 324, 912}}},
        {"phase picture after a step in average mode", 676, ViewPhase,
         {{Op::Import, 94, 0, 0},
          {Op::Options, 412, 248, 299},
          {Op::Play, 667, 123, 590},
          {Op::Options, 700, 77, 493},
          {Op::Scroll, 898, 690, 419}}},
        {"position after an average too large for the data set", 749, ViewSpectrum,
         {{Op::Import, 70, 0, 0},
          {Op::CloseView, 564, 719, 220},
          {Op::Options, 710, 831, 727},
          {Op::Play, 186, 915, 62},
          {Op::Options, 652, 947, 257}},
         true},
        {"FFT filter's marks after the reference menu item opens its dialog", 66, ViewSpectrum,
         {{Op::Import, 66, 0, 0}, {Op::Filter, 859, 686, 627}, {Op::RefLoad, 597, 117, 661}},
         false, true, true},
        {"time waterfall after the reference menu item ends the filter", 393, ViewBscanTime,
         {{Op::Import, 5, 0, 0},
          {Op::Import, 68, 417, 2},
          {Op::Filter, 859, 106, 214},
          {Op::Scroll, 724, 116, 0},
          {Op::Options, 336, 979, 731},
          {Op::RefLoad, 552, 191, 492}},
         true, true},
        {"display mode in the status bar after a reload leaves peak hold", 13554267046, ViewSpectrum,
         {{Op::Import, 79, 0, 0}, {Op::Options, 457, 61, 381}, {Op::Scroll, 891, 20, 590}, {Op::Axis, 561, 703, 357}},
         false, true, true},
        {"display mode in the status bar after Rew leaves peak hold", 4, ViewSpectrum,
         {{Op::Import, 4, 0, 0},
          {Op::Scroll, 259, 95, 435},
          {Op::Options, 607, 964, 497},
          {Op::Readout, 291, 244, 233},
          {Op::Rew, 344, 35, 944}},
         false, true, true},
        {"markers held by a reference's Set through First, opened anew", 13554267363, ViewSpectrum,
         {{Op::Import, 8, 0, 0}, {Op::RefSet, 357, 528, 122}, {Op::PlaceMarker, 951, 802, 192}, {Op::First, 566, 963, 932}},
         false, false, true},
        {"phase scroll bar on the screen after the spectrum view beside it is resized", 12, ViewPhase,
         {{Op::Import, 12, 0, 0},
          {Op::ResizeView, 503, 351, 339},
          {Op::ResizeFrame, 48, 525, 478},
          {Op::ResizeView, 745, 91, 40}}},
        {"waterfall on the screen after a reference dialog activates the phase view", 22, ViewBscan,
         {{Op::Import, 22, 0, 0}, {Op::ResizeView, 454, 614, 515}, {Op::RefLoad, 89, 234, 267}}},
        {"time cursor handle cut by the window's edge after a resize", 13554267107, ViewTime,
         {{Op::Import, 43, 0, 0}, {Op::Cursor, 877, 408, 707}, {Op::ResizeView, 699, 695, 989}}},
        {"View menu mark and status bar after OK with an average too large for the file", 31415926668, ViewTime,
         {{Op::Import, 64, 0, 0}, {Op::Options, 308, 879, 717}, {Op::Options, 432, 968, 843}, {Op::Options, 33, 94, 451}},
         false, false, true},
        {"time waterfall after a spectrum reference brings its window with whitening on", 31415926011, ViewBscanTime,
         {{Op::Import, 86, 0, 0},
          {Op::Import, 401, 141, 842},
          {Op::Fwd, 25, 394, 198},
          {Op::Whitening, 697, 930, 255},
          {Op::Options, 251, 249, 695},
          {Op::RefLoad, 843, 699, 442}}},
        {"phase reference loaded over the one a Set took in its slot", 85749266044, ViewPhase,
         {{Op::Import, 0, 0, 0},
          {Op::RefLoad, 341, 18, 90},
          {Op::Import, 505, 32, 488},
          {Op::RefSet, 971, 43, 740},
          {Op::RefLoad, 638, 361, 86}}},
        {"marker placed after a reference's Set and a span, the markers of an earlier file ended", 319629765064,
         ViewSpectrum,
         {{Op::Import, 15, 0, 0},
          {Op::PlaceMarker, 616, 965, 397},
          {Op::Import, 795, 179, 88},
          {Op::RefSet, 672, 355, 871},
          {Op::Span, 796, 716, 601},
          {Op::PlaceMarker, 485, 810, 613}},
         true},
        {"O-scope picture after End in average mode", 729488075167, ViewTime,
         {{Op::Import, 27, 0, 0}, {Op::Options, 115, 91, 456}, {Op::Options, 497, 554, 449}, {Op::End, 181, 267, 188}},
         true},
        {"peak text after All open in average mode", 319629765832, ViewSpectrum,
         {{Op::Import, 7, 0, 0},
          {Op::Filter, 880, 651, 309},
          {Op::Options, 245, 82, 775},
          {Op::CloseView, 330, 756, 857},
          {Op::Filter, 430, 715, 988},
          {Op::Options, 992, 47, 659},
          {Op::AllOpen, 140, 619, 474}},
         true},
        {"spectral waterfall left open by an Apply that ended early, after a span", 85749266540, ViewBscan,
         {{Op::Import, 11, 0, 0},
          {Op::Import, 442, 51, 162},
          {Op::Options, 72, 233, 159},
          {Op::Options, 118, 195, 823},
          {Op::Span, 490, 515, 422}}},
        {"curve style's check marks after its toolbar button", 101, ViewSpectrum,
         {{Op::Import, 0, 0, 0}, {Op::CurveStyle, 1, 0, 0}},
         true, false, true},
        {"phase grid button after the options' grid box", 172, ViewPhase,
         {{Op::Import, 0, 0, 0}, {Op::Options, 1199, 2, 279}},
         true, false, true},
        {"time waterfall rows after Flip", 155, ViewBscanTime,
         {{Op::Import, 1, 0, 0}, {Op::Scroll, 1, 0, 0}, {Op::Flip, 0, 0, 0}},
         true},
        {"time waterfall rows after the time view closes flipped", 155, ViewBscanTime,
         {{Op::Import, 1, 0, 0}, {Op::Scroll, 1, 0, 0}, {Op::Flip, 0, 0, 0}, {Op::CloseView, 0, 0, 0}},
         true},
        {"time waterfall rows after a palette chosen in its dialog", 7, ViewBscanTime,
         {{Op::Import, 1, 0, 0}, {Op::Fwd, 0, 0, 0}, {Op::Palette, 0, 1, 0}},
         true},
        {"time waterfall's bottom counter after All open resizes the spectral one", 5550316, ViewBscanTime,
         {{Op::Import, 73, 0, 0},
          {Op::Options, 587, 308, 125},
          {Op::Options, 590, 2, 705},
          {Op::Options, 373, 31, 511},
          {Op::AllOpen, 711, 151, 842}}},
        {"spectral waterfall's counters after End on the time waterfall", 5550316, ViewBscan,
         {{Op::Import, 73, 0, 0},
          {Op::Options, 587, 308, 125},
          {Op::Options, 590, 2, 705},
          {Op::Options, 373, 31, 511},
          {Op::AllOpen, 711, 151, 842},
          {Op::End, 496, 806, 846}}},
        {"spectrum marker on the log axis after End in stacked mode", 555000814, ViewSpectrum,
         {{Op::Import, 85, 0, 0},
          {Op::Options, 1204, 617, 161},
          {Op::Axis, 857, 973, 655},
          {Op::PlaceMarker, 267, 995, 582},
          {Op::End, 291, 166, 833}},
         true},
        {"spectrum picture under a marker's number after a step in stacked mode", 555000309, ViewSpectrum,
         {{Op::Import, 65, 0, 0},
          {Op::Options, 551, 578, 741},
          {Op::Options, 1516, 121, 83},
          {Op::Scroll, 474, 315, 764},
          {Op::PlaceMarker, 867, 726, 830},
          {Op::Scroll, 507, 318, 542}},
         true},
        {"time view reaching past its window after All open's tiling, with the cursors on", 555000171, ViewTime,
         {{Op::Import, 24, 0, 0},
          {Op::ResizeFrame, 122, 305, 608},
          {Op::Import, 949, 364, 280},
          {Op::CloseView, 286, 784, 458},
          {Op::Cursor, 150, 843, 237},
          {Op::AllOpen, 906, 576, 395}},
         true, true},
        {"trace geometry after an FFT size's Apply and Cancel", 2, ViewSpectrum,
         {{Op::Import, 0, 0, 0}, {Op::Options, 0, 3, 0}, {Op::End, 0, 0, 0}},
         true, false, true},
        {"curve style's check marks after an OK whose Apply stopped at the average check", 435284416507,
         ViewSpectrum,
         {{Op::Import, 40, 0, 0},
          {Op::Options, 1300, 755, 67},
          {Op::Readout, 281, 290, 861},
          {Op::CloseView, 388, 256, 910},
          {Op::Options, 1659, 784, 797}},
         false, true, true, 0},
        {"trace geometry after Fwd resumes peak hold from an average the options refused", 7000300356, ViewSpectrum,
         {{Op::Import, 88, 0, 0},
          {Op::Import, 174, 815, 330},
          {Op::Options, 1049, 609, 247},
          {Op::Options, 1728, 950, 441},
          {Op::First, 481, 57, 411},
          {Op::Options, 1448, 803, 541},
          {Op::Fwd, 504, 380, 421}},
         true, true, true, 0, true},
        {"spectrum reference set in dBc, in a view opened anew", 722401569667, ViewSpectrum,
         {{Op::Import, 0, 0, 0}, {Op::Options, 2759, 299, 47}, {Op::RefSet, 120, 494, 667}},
         true, false, true, 1},
        {"spectrum reference set in dBc at the last trace, after First", 722401569667, ViewSpectrum,
         {{Op::Import, 0, 0, 0},
          {Op::Options, 2759, 299, 47},
          {Op::Play, 306, 433, 906},
          {Op::RefSet, 120, 494, 667},
          {Op::First, 517, 327, 694}},
         true, false, true, 1},
        {"spectral waterfall rows in dBc during forward play", 252354867343, ViewBscan,
         {{Op::Import, 1, 0, 0}, {Op::Options, 2947, 395, 229}, {Op::Fwd, 474, 644, 299}},
         true, false, true, 0},
        // A waterfall made shorter names a new trace below its bottom row; the
        // first step back must bring in that trace, not the one below the
        // taller image: by Rew, and by one click on a scroll bar's arrow.
        {"spectral waterfall's bottom row at Rew after the waterfall is made shorter", 590403250264, ViewBscan,
         kMadeShorter, true, false, false, 0, true},
        {"spectral waterfall's bottom row at the O-scope's arrow back after the waterfall is made shorter",
         590403250264, ViewBscan, endingWith(kMadeShorter, {Op::Scroll, 0, 1, 0}), true, false, false, 0, true},
        {"spectral waterfall's bottom row at the spectrum's arrow back after the waterfall is made shorter",
         590403250264, ViewBscan, endingWith(kMadeShorter, {Op::Scroll, 1, 1, 0}), true, false, false, 0, true},
        {"spectral waterfall's bottom row at Rew after the frame and the waterfall are resized", 313833352022,
         ViewBscan, kFrameAndWaterfallResized, true, true, false, 0, true},
        {"spectral waterfall's bottom row at the spectrum's arrow back after the frame and the waterfall are resized",
         313833352022, ViewBscan, endingWith(kFrameAndWaterfallResized, {Op::Scroll, 1, 1, 0}), true, true, false, 0,
         true},
        {"spectral waterfall's bottom row at Rew after autotune and a resize", 313833352341, ViewBscan,
         kResizedAfterAutotune, true, true, false, 0, true},
        {"spectral waterfall's bottom row at the O-scope's arrow back after autotune and a resize", 313833352341,
         ViewBscan, endingWith(kResizedAfterAutotune, {Op::Scroll, 0, 1, 0}), true, true, false, 0, true},
        {"X scale marks after an OK that picks it, following a re-read", 39669105673, ViewSpectrum,
         {{Op::Import, 1, 0, 0},
          {Op::Import, 0, 0, 0},
          {Op::Options, 2978, 119, 732},
          {Op::Options, 2142, 676, 249}},
         true, false, true, 1},
        {"trace geometry and End's samples averaging more traces than a larger FFT size leaves", 934950907213,
         ViewTime,
         {{Op::Import, 51, 0, 0},
          {Op::Options, 1317, 965, 665},
          {Op::Options, 1776, 991, 205},
          {Op::End, 209, 242, 211}},
         false, true, true, 0, true},
        // An editable list's field shows the setting in force, which need not
        // be the entry selected: a pick of that entry still changes the setting.
        {"Offset list's first entry picked while its field shows another value", 702065285596, ViewSpectrum,
         {{Op::Import, 43, 0, 0}, {Op::Options, 2551, 649, 557}},
         true, true, true, 1, true},
        {"Offset list's first entry picked after another Options step", 285373954366, ViewSpectrum,
         {{Op::Import, 53, 0, 0}, {Op::Options, 14, 521, 417}, {Op::Options, 2635, 838, 885}},
         true, true, true, 1, true},
        {"Range list's entry picked over the range whitening set", 285373954489, ViewSpectrum,
         {{Op::Import, 79, 0, 0}, {Op::Whitening, 771, 76, 858}, {Op::Options, 423, 775, 5}, {Op::Options, 2323, 972, 839}},
         true, true, true, 1, true},
        // All open, or an import with several start views, in a frame too
        // small for every view window at its least size: the tiling cut the
        // windows shorter than their views, so a view reached past its
        // window's foot, and a later tiling that grew the window uncovered a
        // row no repaint reached.
        {"phase view whole in its window after All open tiles a small frame, again after the O-scope closed",
         118454021202, ViewPhase,
         {{Op::Import, 30, 0, 0},
          {Op::ResizeFrame, 31, 337, 751},
          {Op::CurveStyle, 454, 676, 504},
          {Op::AllOpen, 337, 918, 427},
          {Op::Readout, 138, 512, 495},
          {Op::CloseView, 704, 130, 435},
          {Op::AllOpen, 545, 879, 586}},
         true, true, false, 0, true},
        {"O-scope whole in its window after All open tiles a small frame, again after a view closed", 459069852207,
         ViewTime,
         {{Op::Import, 71, 0, 0},
          {Op::ResizeFrame, 526, 329, 586},
          {Op::Span, 109, 855, 3},
          {Op::Options, 1066, 179, 700},
          {Op::Scroll, 123, 1837, 619},
          {Op::AllOpen, 861, 507, 554},
          {Op::Whitening, 86, 742, 811},
          {Op::RefLoad, 305, 282, 282},
          {Op::CloseView, 839, 789, 740},
          {Op::AllOpen, 743, 718, 871}},
         true, true, false, 0, true},
        {"O-scope whole in its window after an import tiles a small frame, and after All open reopens it",
         351905513375, ViewTime,
         {{Op::Import, 45, 0, 0},
          {Op::ResizeFrame, 493, 953, 424},
          {Op::Import, 901, 219, 776},
          {Op::CloseView, 345, 174, 211},
          {Op::Options, 1373, 896, 797},
          {Op::AllOpen, 495, 939, 212}},
         true, true, false, 0, true},
        {"O-scope whole in its window after an import tiles a small frame, and after All open following a vertical zoom",
         898593425386, ViewTime,
         {{Op::Import, 24, 0, 0},
          {Op::ResizeFrame, 97, 45, 964},
          {Op::Import, 822, 499, 224},
          {Op::ResizeView, 953, 788, 111},
          {Op::VertZoom, 194, 615, 167},
          {Op::AllOpen, 851, 411, 988}},
         false, true, false, 1, true},
        {"O-scope whole in its window after an import tiles a small frame, and after All open following a resized window",
         563007702350, ViewTime,
         {{Op::Import, 1, 0, 0},
          {Op::ResizeFrame, 852, 939, 176},
          {Op::Import, 478, 241, 66},
          {Op::Axis, 632, 944, 560},
          {Op::ResizeView, 103, 496, 816},
          {Op::AllOpen, 555, 550, 305}},
         true, true, false, 0, true},
        {"phase view whole in its window after All open in a small frame, zoomed and with markers", 603120131016,
         ViewPhase,
         {{Op::Import, 43, 0, 0},
          {Op::ResizeFrame, 822, 633, 94},
          {Op::PlaceMarker, 57, 224, 951},
          {Op::ZoomIn, 193, 973, 855},
          {Op::OpenView, 482, 859, 49},
          {Op::AllOpen, 76, 824, 507},
          {Op::Options, 87, 543, 210},
          {Op::Scroll, 147, 135, 996},
          {Op::CloseView, 215, 606, 418},
          {Op::AllOpen, 156, 453, 612}},
         false, true, false, 0, true},
        {"phase view whole in its window after All open in a small frame, with the time waterfall", 603120131166,
         ViewPhase,
         {{Op::Import, 96, 0, 0},
          {Op::ResizeFrame, 805, 641, 542},
          {Op::Options, 2295, 837, 211},
          {Op::AllOpen, 156, 146, 76},
          {Op::Span, 549, 294, 82},
          {Op::CloseView, 617, 972, 619},
          {Op::ZoomOut, 301, 140, 281},
          {Op::AllOpen, 852, 182, 75}},
         false, true, false, 1, true},
        {"spectrum view whole in its window after All open in a small frame, following a span", 162859888370,
         ViewSpectrum,
         {{Op::Import, 33, 0, 0},
          {Op::Span, 672, 971, 905},
          {Op::ResizeFrame, 75, 957, 896},
          {Op::Cursor, 169, 825, 705},
          {Op::AllOpen, 170, 986, 384},
          {Op::CloseView, 860, 589, 913},
          {Op::RefSet, 906, 191, 694},
          {Op::AllOpen, 443, 933, 976}},
         false, true, false, 1, true},
        // The curve views closed, the data set ends (the time waterfall left
        // open does not keep it): Apply is disabled, its click takes
        // nothing, and Cancel puts back the Y scale picked.
        {"Y scale after Cancel where Apply could not run, no data set loaded", 230760646329, ViewSpectrum,
         {{Op::Import, 34, 0, 0},
          {Op::CloseView, 924, 81, 806},
          {Op::CloseView, 478, 890, 295},
          {Op::CloseView, 145, 491, 845},
          {Op::Options, 2934, 248, 256}},
         false, true, true, 1, true},
        {"dB offset after Cancel keeps dBc over the spectral waterfall's legend", 914892350259, ViewBscan,
         {{Op::Import, 56, 0, 0}, {Op::OpenView, 295, 113, 968}, {Op::Options, 2203, 763, 887},
          {Op::Options, 2599, 707, 944}},
         true, true, true, 0, true},
        {"spectral waterfall rows held in peak-hold mode, then a Rew within the play", 351905513255, ViewBscan,
         {{Op::Import, 22, 0, 0},
          {Op::Options, 32, 676, 999},
          {Op::Import, 826, 531, 249},
          {Op::Play, 393, 41, 657},
          {Op::Scroll, 688, 388, 576},
          {Op::Play, 994, 279, 817}},
         true, true, true, 0, true},
        // Steps back bring in the trace of the bottom position whether or not
        // the rows above it are held, and a jump of a scroll bar starts the
        // spectral waterfall afresh: every row shows the trace it stands for
        // or is blank, and the readout names it or nothing.
        {"spectral waterfall opened part-way, then stepped back", 8001, ViewBscan,
         {{Op::Import, 2, 0, 0},
          {Op::Scroll, 1, 3, 800},
          {Op::OpenView, 3, 0, 0},
          {Op::ResizeView, 0, 300, 150},
          {Op::Scroll, 1, 1, 0},
          {Op::Scroll, 1, 1, 0},
          {Op::Play, 1, 3, 0},
          {Op::Scroll, 0, 1, 0}},
         true, false, false, 0, true},
        {"spectral waterfall made taller, then stepped back", 8002, ViewBscan,
         {{Op::Import, 2, 0, 0},
          {Op::OpenView, 3, 0, 0},
          {Op::ResizeView, 0, 300, 50},
          {Op::Fwd, 0, 0, 0},
          {Op::ResizeView, 0, 300, 500},
          {Op::Scroll, 1, 1, 0},
          {Op::Scroll, 0, 1, 0},
          {Op::Play, 1, 3, 0}},
         true, false, false, 0, true},
        {"spectral waterfall after a thumb drag, then arrow steps back and forward", 8003, ViewBscan,
         {{Op::Import, 2, 0, 0},
          {Op::OpenView, 3, 0, 0},
          {Op::ResizeView, 0, 300, 150},
          {Op::Fwd, 0, 0, 0},
          {Op::Scroll, 1, 1002, 500},
          {Op::Scroll, 1, 1000, 0},
          {Op::Scroll, 1, 1000, 0},
          {Op::Scroll, 0, 1000, 1},
          {Op::Scroll, 0, 1000, 1},
          {Op::Scroll, 0, 1000, 1}},
         true, false, false, 0, true},
        {"spectral waterfall after a middle click in a scroll bar's trough", 8004, ViewBscan,
         {{Op::Import, 2, 0, 0},
          {Op::OpenView, 3, 0, 0},
          {Op::ResizeView, 0, 300, 150},
          {Op::Fwd, 0, 0, 0},
          {Op::Scroll, 1, 1001, 1400},
          {Op::Scroll, 1, 1, 0},
          {Op::Scroll, 0, 1000, 1}},
         true, false, false, 0, true},
        // The scroll bars' context menus: "Right edge" and "Left edge" jump
        // (the spectral waterfall starts afresh), "Scroll here" jumps to the
        // place clicked, and the steps after a jump add one row to what it
        // left.
        {"spectral waterfall after the spectrum bar's menu jumps to the right edge", 8005, ViewBscan,
         {{Op::Import, 2, 0, 0},
          {Op::ResizeView, 0, 300, 150},
          {Op::Play, 0, 3, 0},
          {Op::Scroll, 1, 2002, 500},
          {Op::Scroll, 1, 1, 0},
          {Op::Scroll, 0, 1000, 0}},
         true, false, true, 0, true},
        // After End the image is anchored at its bottom, where a top of 0
        // does not empty it: the jump to the left edge must.
        {"spectral waterfall after the O-scope bar's menu jumps to the left edge from the rows End left", 8006,
         ViewBscan,
         {{Op::Import, 2, 0, 0},
          {Op::ResizeView, 0, 300, 150},
          {Op::End, 0, 0, 0},
          {Op::Scroll, 0, 1, 0},
          {Op::Scroll, 0, 1, 0},
          {Op::Scroll, 0, 2001, 500},
          {Op::Scroll, 0, 2006, 0},
          {Op::Scroll, 0, 2000, 600},
          {Op::Scroll, 0, 2003, 0},
          {Op::Scroll, 1, 2005, 0},
          {Op::Scroll, 1, 2004, 0}},
         true, false, true, 0, true},
        // The O-scope's scroll bar steps back without leaving peak hold: a
        // jump back there puts the hold of now on top of the fresh image.
        {"spectral waterfall's top row after a jump back by the O-scope in peak-hold mode", 805100421, ViewBscan,
         {{Op::Import, 33, 0, 0},
          {Op::Import, 378, 473, 961},
          {Op::Options, 287, 928, 515},
          {Op::Whitening, 265, 468, 862},
          {Op::ResizeView, 750, 187, 619},
          {Op::Filter, 993, 946, 715},
          {Op::First, 355, 480, 384},
          {Op::Fwd, 983, 291, 801},
          {Op::Scroll, 534, 11, 589}},
         false, true, true, 0, true},
        // The spectrum view raises the top at its load (its peak above the
        // Offset): the spectral waterfall's legend names the new top, and
        // its rows start afresh under it.
        {"spectral waterfall's legend after All open raises the top", 561081638531, ViewBscan, kTopRaised, false,
         false, false, 0, true},
        {"spectral waterfall's legend and rows after F5 raises the top", 561081638531, ViewBscan, kTopRaisedByF5,
         false, false, false, 0, true},
        // The FFT filter's dialog autoscales the range: the legend names the
        // new one, which the rows played before were not built with.
        {"spectral waterfall's rows after the FFT filter's autoscale widens the range", 561081638531, ViewBscan,
         {{Op::Import, 95, 0, 0}, {Op::Fwd, 0, 0, 0}, {Op::Filter, 300, 700, 0}, {Op::Fwd, 0, 0, 0}}, false, false,
         false, 0, true},
        // Start keys that leave the spectrum view closed: the raise waits for
        // its first opening. (With the waterfall alone, maximised, the new
        // window lays the waterfall out again, which hid the fault.)
        {"spectral waterfall's legend and rows after the top is raised where the start keys left the spectrum "
         "view closed",
         561081638531, ViewBscan,
         {{Op::Import, 95, 0, 0}, {Op::Options, 2527, 721, 395}, {Op::OpenView, 0, 0, 0}, {Op::Fwd, 0, 0, 0}},
         false, false, false, 0, true, false, {0, 1, 0, 1}},
        // A new FFT size under a span, taken by an OK that the average check
        // stopped: the span kept its band in Hz, and a reference loaded into
        // it maps over that band, the same at the dialog's OK and at every
        // redraw after.
        {"span's band and its reference after an OK the average check stopped at a new FFT size", 479049739123,
         ViewSpectrum,
         {{Op::Import, 35, 0, 0},
          {Op::Import, 11, 741, 265},
          {Op::Options, 2903, 477, 376},
          {Op::Span, 330, 952, 435},
          {Op::Options, 1929, 932, 81},
          {Op::RefLoad, 243, 171, 887}},
         false, true, true, startingWaterfall(479049739123), true, true},
        {"reference loaded into autotune's band after a Set on the log axis", 804397765384, ViewSpectrum,
         {{Op::Import, 85, 0, 0},
          {Op::RefSet, 954, 550, 486},
          {Op::Axis, 921, 995, 278},
          {Op::Autotune, 655, 416, 72},
          {Op::RefLoad, 18, 737, 9}},
         true, true, true, startingWaterfall(804397765384), true, true},
        // Edges in Hz half a live bin from the bins that stand for them, each
        // in another reference bin: the reference maps the edges.
        {"reference loaded into a span whose edges lie half a live bin from its bins", 82, ViewSpectrum,
         {{Op::Import, 0, 0, 0}, {Op::Options, 0, 3, 1}, {Op::Span, 0, 95, 0}, {Op::RefLoad, 0, 1, 0}},
         true, false, true, 0},
        // A new Y scale taken by the options rebuilds the references' values:
        // magnitudes on the linear scale, where the span draws them.
        {"span reference after the options' OK takes the linear Y scale", 820082000523, ViewSpectrum,
         {{Op::Import, 62, 0, 0},
          {Op::RefSet, 717, 740, 929},
          {Op::CloseView, 819, 609, 61},
          {Op::Options, 2562, 206, 637},
          {Op::Span, 664, 783, 844}},
         false, true, true, startingWaterfall(820082000523), true, true},
        // Reference 2 set and shown, then slot 1 selected for a Load it
        // refused (or that took a reference no column of this axis holds):
        // the empty selected slot ended the mapping, and reference 2 was
        // not drawn in the span or on the axis the next command brought.
        {"span reference 2 after a Load refused into the selected slot 1", 798374548320, ViewSpectrum,
         {{Op::Import, 58, 0, 0},
          {Op::Axis, 350, 418, 255},
          {Op::RefSet, 876, 823, 488},
          {Op::RefLoad, 525, 322, 620},
          {Op::Span, 512, 209, 97}},
         false, true, true, startingWaterfall(798374548320), true, true},
        {"span reference 2 after another file and a Load into slot 1", 168094497203, ViewSpectrum,
         {{Op::Import, 83, 0, 0},
          {Op::Axis, 474, 140, 737},
          {Op::Import, 703, 2, 675},
          {Op::RefSet, 81, 285, 227},
          {Op::RefLoad, 555, 876, 402},
          {Op::Span, 716, 738, 629}},
         true, true, true, startingWaterfall(168094497203), true, true},
        {"span reference 2 in autotune's band after a Load into slot 1, on a new axis", 168094497427, ViewSpectrum,
         {{Op::Import, 16, 0, 0},
          {Op::RefSet, 117, 67, 602},
          {Op::RefLoad, 561, 290, 92},
          {Op::Autotune, 844, 163, 186},
          {Op::Axis, 442, 549, 468}},
         true, true, true, startingWaterfall(168094497427), true, true},
        {"span reference 2 under whitening after a Load into slot 1", 881572102552, ViewSpectrum,
         {{Op::Import, 25, 0, 0},
          {Op::Whitening, 164, 807, 109},
          {Op::RefSet, 417, 673, 136},
          {Op::RefLoad, 471, 718, 229},
          {Op::Span, 958, 268, 248}},
         true, true, true, startingWaterfall(881572102552), true, true},
        // Autotune moves the band with every spectrum: reference 2 kept the
        // points of the band before.
        {"span reference 2 as autotune moves the band while playing, after a Load into slot 1", 563277346523,
         ViewSpectrum,
         {{Op::Import, 82, 0, 0},
          {Op::Play, 160, 155, 689},
          {Op::Whitening, 473, 131, 441},
          {Op::Autotune, 859, 800, 148},
          {Op::RefSet, 15, 151, 746},
          {Op::RefLoad, 906, 504, 768},
          {Op::Play, 243, 373, 221}},
         true, true, true, startingWaterfall(563277346523), true, true},
        // Band edges whose quotients by the reference's bin width lie within
        // float rounding of a half bin (a reference taken at another FFT
        // size): either neighbouring bin is the edge's.
        {"span reference whose band starts half a reference bin from two bins", 798374548567, ViewSpectrum,
         {{Op::Import, 14, 0, 0},
          {Op::Whitening, 783, 32, 286},
          {Op::RefSet, 681, 623, 279},
          {Op::Options, 1725, 451, 43},
          {Op::Autotune, 817, 140, 607}},
         false, true, true, startingWaterfall(798374548567), true, true},
        {"span reference of four times the bin width, both band edges on half bins", 321437318219, ViewSpectrum,
         {{Op::Import, 74, 0, 0},
          {Op::Options, 2525, 721, 57},
          {Op::Whitening, 303, 169, 426},
          {Op::Autotune, 79, 102, 980},
          {Op::RefSet, 570, 638, 895},
          {Op::Options, 1673, 107, 351}},
         false, true, true, startingWaterfall(321437318219), true, true},
        // A waterfall's new size mapped the plot points again from the bin
        // count the last mapping left (its last point's index): the points
        // covered the lower bins alone, and Pause drew the curve short of
        // the axis's end (to half of it where a point takes two bins).
        {"spectrum that Pause draws after the waterfall takes new sizes", 8801, ViewSpectrum,
         pauseAfterWaterfallSizes(5), false, false, true, 0, false, false, {1, 1, 0, 0}},
        {"spectrum that Pause draws after the waterfall takes new sizes, generated files", 8802, ViewSpectrum,
         pauseAfterWaterfallSizes(0), true, false, true, 0, false, false, {1, 1, 0, 0}},
        {"spectrum opened after the waterfall took new sizes without it, then Pause", 8803, ViewSpectrum,
         pauseAfterWaterfallSizesUnseen(5), false, false, true, 0, false, false, {1, 1, 0, 0}},
        {"reference 1 drawn before reference 2's latch took the top", 216674350212, ViewSpectrum,
         kReferenceBeforeTheOthersLatch, true, true, true, startingWaterfall(216674350212), true, true},
        {"reference 1 drawn before reference 2's latch took the top, in a span", 216674350212, ViewSpectrum,
         kSpanReferenceBeforeTheOthersLatch, true, true, true, startingWaterfall(216674350212), true, true},
        {"reference 1 drawn before reference 2's latch took the top, real files", 216674350212, ViewSpectrum,
         kReferenceBeforeTheOthersLatch, false, true, true, startingWaterfall(216674350212), true, true},
        {"reference 1 drawn before reference 2's latch took the top, in a span, real files", 216674350212,
         ViewSpectrum, kSpanReferenceBeforeTheOthersLatch, false, true, true, startingWaterfall(216674350212),
         true, true},
        {"O-scope opened again after a vertical zoom, generated WAV", 9101, ViewTime,
         scopeReopenedAfterZoom(0, {}), true, false, true, 0},
        {"O-scope opened again after a vertical zoom, real WAV", 9102, ViewTime, scopeReopenedAfterZoom(5, {}),
         false, false, true, 0},
        {"O-scope opened again after a vertical zoom in Bits, generated WAV", 9103, ViewTime,
         scopeReopenedAfterZoom(0, {}, true), true, false, true, 0},
        {"O-scope opened again after a vertical zoom in Bits, real WAV", 9104, ViewTime,
         scopeReopenedAfterZoom(5, {}, true), false, false, true, 0},
        {"O-scope opened again after a vertical zoom and the time waterfall opened and closed", 9105, ViewTime,
         scopeReopenedAfterZoom(0, kTimeWaterfallOpenedAndClosed), true, false, true, 1},
        {"O-scope opened again after a vertical zoom and the time waterfall opened and closed, real WAV", 9106,
         ViewTime, scopeReopenedAfterZoom(5, kTimeWaterfallOpenedAndClosed), false, false, true, 1},
        {"O-scope opened after the time waterfall opened alone after a vertical zoom", 9107, ViewTime,
         scopeReopenedAfterZoom(0, kTimeWaterfallAlone), true, false, true, 1},
        {"O-scope opened after the time waterfall opened alone after a vertical zoom in Bits", 9108, ViewTime,
         scopeReopenedAfterZoom(0, kTimeWaterfallAlone, true), true, false, true, 1},
        {"O-scope opened again after a vertical zoom and the options' OK", 9109, ViewTime,
         scopeReopenedAfterZoom(0, kOptionsOkAfterZoom), true, false, true, 0},
        {"O-scope opened again after a vertical zoom and the options' Cancel", 9110, ViewTime,
         scopeReopenedAfterZoom(0, kOptionsCancelAfterZoom), true, false, true, 0},
        {"O-scope opened again after a vertical zoom and the options' OK, real WAV", 9111, ViewTime,
         scopeReopenedAfterZoom(5, kOptionsOkAfterZoom), false, false, true, 0},
        {"O-scope opened again after a vertical zoom and the options' Cancel, real WAV", 9112, ViewTime,
         scopeReopenedAfterZoom(5, kOptionsCancelAfterZoom), false, false, true, 0},
        {"O-scope after a vertical zoom, Volt picked again with OK", 9113, ViewTime,
         scopeReopenedAfterZoom(0, kVoltPickedOkAfterZoom), true, false, true, 0},
        {"O-scope after a vertical zoom, Volt picked again with Cancel", 9114, ViewTime,
         scopeReopenedAfterZoom(0, kVoltPickedCancelAfterZoom), true, false, true, 0},
        // Opening the O-scope after a reload (its zoom gone with the view)
        // sets RefDel from the reference: the next OK writes that, a setting
        // of the opening's, and nothing else.
        {"RefDel set by the O-scope's opening after a vertical zoom, written by the next OK", 938405762128, ViewTime,
         {{Op::Import, 49, 0, 0},
          {Op::Options, 1370, 942, 631},
          {Op::VertZoom, 535, 577, 262},
          {Op::Options, 2269, 915, 713},
          {Op::AllOpen, 919, 817, 22},
          {Op::Options, 1382, 758, 465}},
         false, true, true, startingWaterfall(938405762128), true, true},
        // With a gain, 1000 bits/div puts the whole trace less than a row
        // above the top edge: rounded, the curve lies past it and the plot
        // shows none of it, which is right.
        {"O-scope curve a rounding beyond the top edge after a vertical zoom", 885110142312, ViewTime,
         {{Op::Import, 93, 0, 0},
          {Op::Gain, 541, 616, 731},
          {Op::Scroll, 226, 1614, 775},
          {Op::VertZoom, 783, 709, 850}},
         false, true, true, startingWaterfall(885110142312), true, true},
        // A plot 114 pixels wide over 2048 samples: the samples of its last
        // half column rounded to the column past the right edge, and the
        // trace's lowest sample among them was not drawn at all.
        {"O-scope sample in the last half column of a narrow plot", 261217977497, ViewTime,
         {{Op::Import, 17, 0, 0},
          {Op::Options, 2519, 388, 707},
          {Op::ResizeFrame, 239, 64, 201},
          {Op::Import, 706, 613, 876},
          {Op::VertZoom, 504, 40, 817},
          {Op::Options, 2261, 234, 221}},
         false, true, true, startingWaterfall(261217977497), true, true},
        // Peak hold (the options' Apply and OK) and a span, then End and a
        // play back and forth: the rows under the span are the hold's, or
        // the trace's, levels over the span's bins.
        {"spectral rows of a span in peak hold, after End and a play", 261217977042, ViewBscan,
         {{Op::Import, 47, 0, 0},
          {Op::Options, 426, 782, 303},
          {Op::Whitening, 466, 18, 720},
          {Op::Import, 819, 484, 247},
          {Op::Span, 425, 971, 282},
          {Op::Options, 292, 37, 761},
          {Op::End, 0, 0, 0},
          {Op::Play, 851, 136, 551},
          {Op::Fwd, 0, 0, 0}},
         false, true, true, startingWaterfall(261217977042), true, true},
        // The O-scope's handle dragged from position 4 over 5 to 6 in peak
        // hold: each position it passes is a step, and the row of 5 holds
        // traces 0 to 5.
        {"spectral rows of a handle dragged over several positions in peak hold", 630485719116, ViewBscan,
         {{Op::Import, 38, 0, 0},
          {Op::Options, 247, 574, 487},
          {Op::Import, 256, 20, 961},
          {Op::Play, 78, 474, 140},
          {Op::Scroll, 57, 1704, 666}},
         true, true, true, startingWaterfall(630485719116), true, true},
        // The same hold, then End and Rew: the rows entering at the bottom
        // (from trace 7 down) show their own traces, not the hold a row of
        // the same trace showed before End.
        {"spectral rows entering at the bottom after End follow a hold", 630485719116, ViewBscan,
         {{Op::Import, 38, 0, 0},
          {Op::Options, 247, 574, 487},
          {Op::Import, 256, 20, 961},
          {Op::Play, 78, 474, 140},
          {Op::End, 892, 752, 212},
          {Op::Rew, 466, 714, 158}},
         true, true, true, startingWaterfall(630485719116), true, true},
        // A span in peak hold: steps forward, one back by the spectrum's bar
        // (the hold pauses and empties) and forward again (it starts anew),
        // one back by the O-scope's bar (the hold goes on) and forward.
        {"spectral rows of a span in peak hold, a step back and forth", 9120, ViewBscan,
         {{Op::Import, 1, 0, 0},
          {Op::Options, 247, 574, 487},
          {Op::Span, 400, 500, 0},
          {Op::First, 0, 0, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 1, 1, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 0, 1, 0},
          {Op::Scroll, 0, 0, 0},
          {Op::Scroll, 1, 0, 0}},
         true, false, true, 0},
        // A span made narrower and placed elsewhere while the waterfall is
        // open (its image restarts in the new band), then steps both ways.
        {"spectral rows of a span changed in width while the waterfall is open", 9121, ViewBscan,
         {{Op::Import, 1, 0, 0},
          {Op::Span, 400, 500, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Span, 0, 0, 0},
          {Op::Span, 100, 50, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 1, 1, 0},
          {Op::Fwd, 0, 0, 0}},
         true, false, true, 0},
        // Both handles dragged slowly over several positions in peak hold:
        // the O-scope's forward, then the spectrum's back (the hold pauses)
        // and forward again (it starts anew at the first position passed).
        {"spectral rows of handles dragged over several positions in peak hold", 9122, ViewBscan,
         {{Op::Import, 1, 0, 0},
          {Op::Options, 247, 574, 487},
          {Op::First, 0, 0, 0},
          {Op::Scroll, 0, 1002, 1700},
          {Op::Scroll, 1, 1002, 1200},
          {Op::Scroll, 1, 1002, 1950}},
         true, false, true, 0},
        // The options' logarithmic frequency scale picked while a span is
        // on, then steps: the span's rows spread its band linearly, and the
        // axis under them names that band, not the decades of the whole
        // spectrum.
        {"spectral rows and axis of a span after the options pick the logarithmic scale", 261217977243, ViewBscan,
         {{Op::Import, 54, 0, 0},
          {Op::Span, 602, 202, 698},
          {Op::Options, 2490, 64, 913},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 1, 0, 0}},
         false, true, true, startingWaterfall(261217977243), true, true},
        // The Offset -20 applied below the real WAV's peak, then a new
        // down-sampling step with OK: OK writes the file, the file is
        // imported again, and the spectrum view's opening raises the top over
        // the peak, after the write.
        {"the top the spectrum view raises after a new down-sampling's OK", 190375295035, ViewSpectrum,
         {{Op::Import, 56, 0, 0},
          {Op::Import, 278, 375, 637},
          {Op::Options, 2503, 457, 27},
          {Op::Options, 2869, 337, 65}},
         false, true, true, startingWaterfall(190375295035), true, true, {1, 1, 1, 1}, true},
        // Peak hold, then a spectrum reference loaded whose file brings
        // another FFT window: the hold keeps spectra of the window before
        // beside the current trace's under the new one, and the next step's
        // row shows that hold.
        {"the spectral row of a hold after a reference brings another window", 441218100071, ViewBscan,
         {{Op::Import, 89, 0, 0},
          {Op::Options, 801, 13, 749},
          {Op::Options, 837, 802, 675},
          {Op::Fwd, 125, 357, 966},
          {Op::Play, 719, 395, 121},
          {Op::RefLoad, 210, 576, 153},
          {Op::Scroll, 957, 768, 912}},
         false, true, true, startingWaterfall(441218100071), true, true, {1, 1, 1, 1}, true},
        // Average over 9 traces, then 2048 samples: the file holds fewer
        // traces than the count and the average check refuses every Apply.
        // Autotune's span, reference 2 set in it in dB, then the linear Y
        // scale picked in a refused Apply and OK: the live curve and the
        // reference are shown in the scale the axis names.
        {"a refused Apply's linear Y scale over autotune's span and a reference", 704231597464, ViewSpectrum,
         {{Op::Import, 47, 0, 0},
          {Op::Import, 990, 660, 342},
          {Op::Options, 1013, 814, 725},
          {Op::Autotune, 385, 340, 827},
          {Op::RefSet, 183, 495, 749},
          {Op::Options, 2166, 194, 691}},
         true, true, true, startingWaterfall(704231597464), true, true, {1, 1, 1, 1}, true},
        // The same over a plain span.
        {"a refused Apply's linear Y scale over a span and a reference", 704231597464, ViewSpectrum,
         {{Op::Import, 47, 0, 0},
          {Op::Import, 990, 660, 342},
          {Op::Options, 1013, 814, 725},
          {Op::Span, 385, 340, 827},
          {Op::RefSet, 183, 495, 749},
          {Op::Options, 2166, 194, 691}},
         true, true, true, startingWaterfall(704231597464), true, true, {1, 1, 1, 1}, true},
        // The logarithmic X scale picked in a refused Apply, with a reference
        // over the whole spectrum.
        {"a refused Apply's logarithmic X scale with a reference", 704231597464, ViewSpectrum,
         {{Op::Import, 47, 0, 0},
          {Op::Import, 990, 660, 342},
          {Op::Options, 1013, 814, 725},
          {Op::RefSet, 183, 495, 749},
          {Op::Options, 2010, 4, 691}},
         true, true, true, startingWaterfall(704231597464), true, true, {1, 1, 1, 1}, true},
        // dBc picked in a refused Apply over autotune's span and a reference.
        {"a refused Apply's dBc over autotune's span and a reference", 704231597464, ViewSpectrum,
         {{Op::Import, 47, 0, 0},
          {Op::Import, 990, 660, 342},
          {Op::Options, 1013, 814, 725},
          {Op::Autotune, 385, 340, 827},
          {Op::RefSet, 183, 495, 749},
          {Op::Options, 2011, 5, 691}},
         true, true, true, startingWaterfall(704231597464), true, true, {1, 1, 1, 1}, true},
        // Average picked with its largest count, then the X scale, then
        // Cancel: the X scale's redraw computes the views in the display
        // mode put back (the trace itself), not in the mode picked (a
        // group's mean).
        {"Cancel after Average and the X scale picked shows the trace of the mode put back", 307345176760,
         ViewTime,
         {{Op::Import, 88, 0, 0}, {Op::Options, 3946, 103, 566}},
         false, true, true, startingWaterfall(307345176760), true, true, {1, 1, 1, 1}, true},
        {"Cancel after Average and the X scale picked, generated files", 307345176760, ViewTime,
         {{Op::Import, 1, 0, 0}, {Op::Options, 3946, 103, 566}},
         true, true, true, startingWaterfall(307345176760), true, true, {1, 1, 1, 1}, true},
        // Autotune's band on the last two bins of a spectrum of N 128: no
        // point stands for the bin after it, and the curve, a single point
        // before, showed nothing at all.
        {"autotune's band on the spectrum's last two bins draws its curve", 704231597715, ViewSpectrum,
         {{Op::Import, 7, 0, 0},
          {Op::Options, 2109, 380, 62},
          {Op::Import, 36, 5, 681},
          {Op::Scroll, 675, 2980, 695},
          {Op::Autotune, 358, 658, 104}},
         true, true, true, startingWaterfall(704231597715), true, true, {1, 1, 1, 1}, true},
        // The filter on, the logarithmic X scale, then dBc in a dialog whose
        // Apply the average check refuses after the new size reloads the
        // views: on the logarithmic axis a line between two points crosses
        // the columns of bins up to two groups from either point.
        {"a line on the logarithmic axis between points two groups apart", 704231597503, ViewSpectrum,
         {{Op::Import, 86, 0, 0},
          {Op::Play, 470, 639, 1842},
          {Op::Filter, 932, 943, 340},
          {Op::Axis, 789, 856, 735},
          {Op::Options, 3639, 266, 201}},
         true, true, true, startingWaterfall(704231597503), true, true, {1, 1, 1, 1}, true},
        // A reference of finer bins in a span whose edges in Hz lie inside
        // the band of whole bins the axis names: the reference covers the
        // edges (rounded to its own bins) and ends short of the right edge.
        {"a finer reference in a span ends at the span's edge in Hz", 981218000216, ViewSpectrum,
         {{Op::Import, 74, 0, 0},
          {Op::RefSet, 819, 850, 396},
          {Op::Options, 260, 472, 83},
          {Op::Span, 303, 973, 886}},
         false, true, true, startingWaterfall(981218000216), true, true, {1, 1, 1, 1}, true},
        // Whitening over a reference at the bottom of the plot: the last
        // point of the reference's line, alone inside the plot, is the pixel
        // a line leaves out.
        {"a reference line whose only point inside the plot is its last", 971218000579, ViewSpectrum,
         {{Op::Import, 0, 0, 0},
          {Op::Options, 2889, 49, 971},
          {Op::RefSet, 876, 52, 968},
          {Op::Options, 3015, 734, 547},
          {Op::Whitening, 169, 20, 100}},
         true, true, true, startingWaterfall(971218000579), true, true, {1, 1, 1, 1}, true},
        // The FFT filter on a SEG-Y file of floats (a full scale of a few
        // units) leaves bins at exactly zero: they lie below the axis, not
        // at a floor of 10 x the full scale dB down that the axis shows.
        {"bins the filter leaves at zero lie below the axis of a small full scale", 184, ViewSpectrum,
         {{Op::Import, 87, 0, 0}, {Op::Filter, 34, 923, 534}},
         false, true, true, startingWaterfall(184), true, true, {1, 1, 1, 1}, true},
        // In dBc a reference of bins two to a point whose groups lie over
        // the plot's top edge: its line passes out of sight above bins that
        // lie inside the plot, and still reaches their levels.
        {"a reference line over the top edge reaches the levels of the bins below it", 601218000144,
         ViewSpectrum,
         {{Op::Import, 80, 0, 0},
          {Op::Options, 3693, 272, 230},
          {Op::Import, 807, 13, 781},
          {Op::Span, 106, 283, 432},
          {Op::RefSet, 684, 90, 546},
          {Op::Options, 202, 950, 973},
          {Op::Whitening, 16, 327, 70}},
         false, true, true, startingWaterfall(601218000144), true, true, {1, 1, 1, 1}, true},
        // A SEG-2 file imported under the ERA filter: frequencies of MHz in
        // tens of millions, whose caption writes the division with an
        // exponent ("5e+07 MHz/div").
        {"a caption of the frequency axis written with an exponent", 601218000021, ViewSpectrum,
         {{Op::Import, 54, 0, 0}, {Op::Options, 2428, 175, 330}, {Op::Import, 704, 798, 601}},
         false, true, true, startingWaterfall(601218000021), true, true, {1, 1, 1, 1}, true},
        // A span on the logarithmic frequency scale (the x-log command ends a
        // span, autotune's goes on): its rows spread the band linearly, and
        // the axis and cursor readout under them name the band, as the
        // spectrum view does.
        {"spectral rows and axis of a span on the logarithmic scale", 9123, ViewBscan,
         {{Op::Import, 1, 0, 0},
          {Op::Span, 400, 500, 0},
          {Op::Axis, 1, 0, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Span, 0, 0, 0},
          {Op::Autotune, 0, 0, 0},
          {Op::Axis, 1, 0, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Scroll, 1, 0, 0}},
         true, false, true, 0},
        // The Span tick follows the Span button while the span dialog waits:
        // an OK the dialog refuses leaves it open with the button pressed,
        // and the tick stayed only until the next activation of the view.
        {"the Span tick while the span dialog stays open after a refused OK", 542854000167, ViewSpectrum,
         {{Op::Import, 40, 0, 0}, {Op::Import, 339, 149, 73}, {Op::Span, 599, 297, 267}},
         false, true, true, startingWaterfall(542854000167), true, true, {1, 1, 1, 1}, true},
        // Span with nothing entered, then the O-scope and the spectrum view
        // activated in turn.
        {"the Span tick after a view switch with nothing entered in the span dialog", 9124, ViewSpectrum,
         {{Op::Import, 1, 0, 0}, {Op::Span, 400, 500, 1000}, {Op::Scroll, 0, 0, 0}, {Op::Scroll, 1, 0, 0}},
         true, false, true, 0},
        // Span with nothing entered, then a readout button.
        {"the Span tick after a readout with nothing entered in the span dialog", 9125, ViewSpectrum,
         {{Op::Import, 1, 0, 0}, {Op::Span, 400, 500, 1000}, {Op::Readout, 0, 0, 0}, {Op::Readout, 0, 0, 0}},
         true, false, true, 0},
        // Span, a view switch, then a band entered and OK: the span goes on
        // with the button pressed and the item ticked.
        {"the Span tick after a view switch and a late OK", 9126, ViewSpectrum,
         {{Op::Import, 1, 0, 0}, {Op::Span, 400, 500, 1000}, {Op::Scroll, 0, 0, 0}, {Op::Span, 400, 500, 2001}},
         true, false, true, 0},
        // An OK refused, a view switch, then the Span command from the menu
        // (its tick said "off" while the button was pressed).
        {"the Span item after a refused OK and a view switch ends the dialog", 9127, ViewSpectrum,
         {{Op::Import, 1, 0, 0}, {Op::Span, 400, 500, 1002}, {Op::Scroll, 0, 0, 0}, {Op::Span, 0, 0, 0}},
         true, true, true, 0},
        // Span applied in the dialog left open, then X log: the span ends
        // with its dialog, so no Apply left open switches a span on behind
        // the raised button; then a view switch and Span again.
        {"X log ends a span applied in the dialog left open, dialog and all", 9128, ViewSpectrum,
         {{Op::Import, 1, 0, 0},
          {Op::Span, 400, 500, 1001},
          {Op::Axis, 1, 0, 0},
          {Op::Span, 400, 500, 2000},
          {Op::Scroll, 0, 0, 0},
          {Op::Scroll, 1, 0, 0},
          {Op::Span, 400, 500, 1001}},
         true, false, true, 0},
        // A span applied in the dialog left open, a view switch, then the
        // dialog's Cancel; then the dialog left with nothing entered and
        // closed by its close box: each ends the Span command, button and
        // tick together.
        {"Cancel and the close box of a span dialog left open", 9129, ViewSpectrum,
         {{Op::Import, 1, 0, 0},
          {Op::Span, 400, 500, 1001},
          {Op::Scroll, 0, 0, 0},
          {Op::Span, 0, 0, 2002},
          {Op::Span, 400, 500, 1000},
          {Op::Span, 0, 0, 2003}},
         true, false, true, 0},
    };
    return cases;
}

// A row entering the spectral waterfall at its bottom edge (a step back
// below a full image) is computed for the trace below the image's last row.
// The files the random sequences import hold too few positions to fill an
// image, so this sequence imports one that does: it fills a small image
// forward, then steps back a few positions.
TEST(WaterfallRowsEntering, TheRowEnteringAtTheBottomIsItsTracesRow)
{
    const std::vector<DataFile> files = {manyTracesFile(freshFolder("many_traces"))};
    SequenceRun run(0, files);
    run.startOn(0);
    const std::vector<Step> steps = {{Op::Import, 0, 0, 0},   {Op::ResizeFrame, 0, 0, 0}, {Op::ResizeView, 0, 0, 0},
                                     {Op::Fwd, 0, 0, 0},      {Op::Play, 1, 3, 0},       {Op::Play, 1, 1, 0}};
    const auto f = run.run(steps);
    EXPECT_FALSE(f) << "command " << f->step << " " << describe(steps[f->step]) << ": " << f->kind << "\n"
                    << f->detail;
}

class KnownSequences : public ::testing::TestWithParam<int> {};

TEST_P(KnownSequences, TheViewShowsItsFullRefreshAfterEveryCommand)
{
    const KnownSequence& k = knownSequences()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(k.name);
    std::vector<DataFile> files = dataFiles(freshFolder("known_sequence_files"));
    if (k.generatedOnly)
        files.resize(2);
    else if (files.size() < 6)
        GTEST_SKIP() << "the sequences pick among the real files too";
    if (k.manyTraces)
        files.push_back(manyTracesFile(freshFolder("known_sequence_many")));
    SequenceRun run(k.seed, files);
    run.startOn(k.waterfall >= 0 ? k.waterfall : static_cast<int>(k.seed % 2));
    if (k.seedsDisplay)
        run.startDisplay(k.seedsHold ? randomStartingDisplay(k.seed) : startingDisplay(k.seed));
    if (!k.allChecks)
        run.checkOnly(k.view);
    run.useMenus(k.menus);
    run.startViews(k.startViews);
    const auto f = run.run(k.steps);
    EXPECT_FALSE(f) << "command " << f->step << " " << describe(k.steps[f->step]) << ": " << f->kind << "\n"
                    << f->detail;
}

INSTANTIATE_TEST_SUITE_P(Mended, KnownSequences, ::testing::Range(0, static_cast<int>(knownSequences().size())));

// The oracle above is each view's refresh; it holds only when the refresh
// is the path a newly opened view takes. A setting changed behind the view's
// back (no command redraws it) must show after refresh() exactly as in the
// same view closed and opened again at the same place.
struct BehindTheBack {
    const char* name;
    ViewKind view;
    std::function<void(CommonSettings&)> change;
};

class RefreshIsTheOpeningPath : public ::testing::TestWithParam<int> {};

const std::vector<BehindTheBack>& behindTheBackCases()
{
    static const std::vector<BehindTheBack> cases = {
        {"spectrum grid colour", ViewSpectrum, [](CommonSettings& c) { c.FftGridColor = "255"; }},
        {"spectrum background", ViewSpectrum, [](CommonSettings& c) { c.FftBackColor = "8421504"; }},
        {"spectrum log axis", ViewSpectrum, [](CommonSettings& c) { c.XScale = c.XScale == 2 ? 1 : 2; }},
        {"spectrum range", ViewSpectrum, [](CommonSettings& c) { c.PlotRange = c.PlotRange == 60 ? 100 : 60; }},
        {"time grid colour", ViewTime, [](CommonSettings& c) { c.TimeGridColor = "255"; }},
        {"time background", ViewTime, [](CommonSettings& c) { c.TimeBackColor = "8421504"; }},
        {"time grid off", ViewTime, [](CommonSettings& c) { c.TimeShowGrid = c.TimeShowGrid ? 0 : 1; }},
        {"phase grid colour", ViewPhase, [](CommonSettings& c) { c.PhaseGridColor = "255"; }},
        {"phase background", ViewPhase, [](CommonSettings& c) { c.PhaseBackColor = "8421504"; }},
        {"waterfall log axis", ViewBscan, [](CommonSettings& c) { c.XScale = c.XScale == 2 ? 1 : 2; }},
    };
    return cases;
}

TEST_P(RefreshIsTheOpeningPath, RefreshShowsWhatTheViewOpenedAgainShows)
{
    const BehindTheBack& k = behindTheBackCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(k.name);
    const std::vector<DataFile> files = dataFiles(freshFolder("refresh_files"));
    SequenceRun run(0, files);
    run.startOn(0);
    // Spectral waterfall (seed 0), after an import with every view open.
    ASSERT_FALSE(run.run({{Op::Import, 0, 0, 0}}));
    View* v = openView(k.view);
    ASSERT_TRUE(v);
    k.change(common());
    v->refresh();
    const Shown refreshed = shownOf(v);

    FrmMain& f = frmMain();
    const QRect place = f.viewWindow(k.view)->geometry();
    f.closeView(k.view);
    settle();
    ASSERT_TRUE(f.loadView(k.view));
    f.viewWindow(k.view)->setGeometry(place);
    settle();
    const Shown opened = shownOf(openView(k.view));
    EXPECT_EQ(refreshed.texts, opened.texts) << textDiff(refreshed.texts, opened.texts);
    EXPECT_TRUE(refreshed.picture == opened.picture) << differingArea(refreshed.picture, opened.picture);
}

INSTANTIATE_TEST_SUITE_P(Settings, RefreshIsTheOpeningPath,
                         ::testing::Range(0, static_cast<int>(behindTheBackCases().size())));

} // namespace
} // namespace vx::test::seq
