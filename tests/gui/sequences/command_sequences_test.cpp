// Seeded random sequences of user commands on the real program (every view,
// the real dialogs, real and generated files, commands from the toolbar and
// from their menu twins). After every command
// - each open view lies whole inside its child window, none reaching under
//   the window's borders or past them;
// - what each open view last painted on the screen (the window's backing
//   store) is what the view paints now, so a change no repaint reached shows;
// - each open curve view, before any refresh, shows what it draws again
//   from what it holds, with no pass, as Pause, First and Rew draw it (the
//   spectrum view's plot points, the references' top level, the time view's
//   point spacing: a piece a command left stale that a refresh would heal);
// - each open view shows what its full refresh from the current state shows,
//   and what the same view opened anew on that state shows;
// - the menus, buttons and status-bar panels are what a fresh activation of
//   the active view sets, those an activation never writes what the state
//   makes them, and every view stands at the position asked for;
// - the spectral waterfall's newest row is the row computed afresh from the
//   work file for the trace its counters name;
// - VX.ini is written only by the options dialog's OK, and only when a
//   setting changed (a pick there, or a command since the last read or write
//   that may change one; an opening of the O-scope or the time waterfall may
//   change RefDel alone, to the value per division it opens with); after OK
//   every key, as the test parses the file, holds the setting in effect (but
//   a top over the peak that the spectrum view raises as it opens again
//   after a new down-sampling, once the file is written).
// Those checks compare the program with itself, so a wrong state shown
// consistently passes them. Others compare it with what the test computes
// from the work file and the settings (sequence_expected.h): the trace
// geometry (trace count, last position, step, every scroll bar's range)
// after every command; the time view's samples against the work file's
// trace or group mean at the position shown (after End, the last one) after
// every command; the rows the O-scope's curve reaches, against those its
// value labels give the highest and lowest sample of the window shown, and
// its amplitude readouts against the trace's extremes in the unit the labels
// name, after every command; the spectrum view's live curve and shown
// references against the scale its level labels name and the band its
// frequency axis names, from the magnitudes the view holds and the
// references' working copies (spectrum_curves.h), after every command; the options dialog's Offset and Range fields, as it
// opens, against the settings in force; after an options Cancel, the
// settings it puts back against a copy taken before the dialog opened, and
// those it leaves as picked; after a zoom drag, the window the drag's
// columns select; after a cursor drag, the column it was dropped at; every
// spectral waterfall row against its trace's row computed afresh (a row held
// in peak-hold mode against the hold of the traces since the hold was last
// emptied, where the test knows which those were; a span's row over the
// span's bins, autotune's over the band the waterfall's axis names), the
// waterfall's axis against the span in force, and the waterfall's legend
// against the top and range each held row was built with.
// A grab that gives no picture fails the run.
//
// The sequences import the generated files, the real ones where present,
// and last a generated file with enough traces to fill a waterfall's image.
// The files, one job each: sequence_steps (the commands and the sequence a
// seed makes), sequence_drive (running them on the program), sequence_checks,
// sequence_screen, sequence_span, sequence_scope and spectrum_curves (the
// checks; the last three those of the span, of the O-scope's scale and of the
// spectrum's curves), sequence_expected (expectations computed
// outside the program), this file (seeds, replay and shrinking), and
// known_sequences_test (the sequences kept as a table).
//
// The seeds: 0..299, and a block of 900 more that follows the commit (the
// commit id picks it, so every commit explores new sequences and a local run
// on the same commit sees the same block); the first shard prints the block.
// A failing sequence prints itself and its replay line, which names every
// knob that shaped it; it replays alone with
//   VX_SEQ_SEED=<seed> <knobs> test_gui --gtest_filter='*CommandSequences*/0'
// The waterfall a sequence starts on, and whether it starts averaging (over
// which count) or in peak-hold mode, come from the seed's own random streams.
// Other knobs: VX_SEQ_COUNT=<n> fixed seeds 0..n-1 (default 300),
// VX_SEQ_FRESH=<n> seeds in the fresh block (default 900), VX_SEQ_BLOCK=<first>
// the block's first seed (instead of the commit's), VX_SEQ_LENGTH=<n> commands
// a sequence (default 30), VX_SEQ_FRESH_LENGTH=<n> in the fresh block
// (default 40, or VX_SEQ_LENGTH), VX_SEQ_GENERATED=1 the generated files alone (as on a machine
// without the real ones), VX_SEQ_ALL=1 runs every sequence and lists every
// failing one instead of stopping at the first, VX_SEQ_SHRINK=1 cuts a failing
// sequence down until no single command can be left out before printing it,
// VX_SEQ_CONTINUE=1 plays every sequence to its end after its first failure
// (to time a whole run), VX_SEQ_ANEW=0 and VX_SEQ_CHECKS=0 leave out the
// comparison with a view opened anew and every check (to time them),
// VX_SEQ_DUMP=<folder> saves the screen and the view's painting where they
// differ (and the spectrum's plot where a curve is off its axes),
// VX_SEQ_SUMMARY_DIR=<folder> each shard writes there how many sequences it
// ran (CI prints the sum).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "gui/sequences/sequence_run.h"
#include "support/test_home.h"

namespace vx::test::seq {
namespace {

namespace fs = std::filesystem;

// ---- the test ----------------------------------------------------------------------

constexpr int kShards = 8;

// The commit the tests were built from, "" without git.
std::string commitId()
{
    if (const char* v = std::getenv("VX_SEQ_COMMIT"); v && *v)
        return v;
    // The source tree is the one above the resources folder the build names.
    const std::string source = fs::path(VX_SOURCE_RESOURCES).parent_path().string();
    const std::string command = "git -C '" + source + "' rev-parse HEAD 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[128];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out.size() >= 12 && out.find_first_not_of("0123456789abcdef") == std::string::npos ? out : "";
}

// The seeds a run takes: the fixed ones 0..fixed-1 and a block of fresh ones
// that the commit picks, far above the fixed ones and different for every
// commit. Without git (a source archive) the block is the first one after
// the fixed seeds, so such a run still goes beyond them.
struct SeedPlan {
    int fixed = 300;
    uint64_t freshFirst = 300;
    int fresh = 900;
    std::string source; // where the block comes from
};

SeedPlan seedPlan()
{
    SeedPlan p;
    p.fixed = envInt("VX_SEQ_COUNT", 300);
    p.fresh = envInt("VX_SEQ_FRESH", 900);
    p.freshFirst = static_cast<uint64_t>(p.fixed);
    if (const char* b = std::getenv("VX_SEQ_BLOCK"); b && *b) {
        p.freshFirst = std::strtoull(b, nullptr, 10);
        p.source = "VX_SEQ_BLOCK";
    } else if (const std::string id = commitId(); !id.empty()) {
        // 48 bits of the commit id, in whole blocks, above a million.
        p.freshFirst = 1000000 + std::stoull(id.substr(0, 12), nullptr, 16) % 1000000000ull * 1000;
        p.source = "commit " + id.substr(0, 12);
    } else {
        p.source = "no commit id (git absent): the block after the fixed seeds";
    }
    return p;
}

std::string describePlan(const SeedPlan& p)
{
    std::ostringstream o;
    o << "command sequences: ";
    if (p.fixed > 0)
        o << "fixed seeds 0.." << p.fixed - 1;
    else
        o << "no fixed seeds";
    if (p.fresh > 0)
        o << ", fresh block " << p.freshFirst << ".." << p.freshFirst + static_cast<uint64_t>(p.fresh) - 1;
    else
        o << ", no fresh block";
    o << " (" << p.source << ")";
    return o.str();
}

// The knobs that shaped a seed's sequence, so that its replay line plays the
// same commands on the same files: which seeds count as fixed, the length
// its kind of seed took, the block it came from, the generated files alone.
std::string replayKnobs(uint64_t seed, const SeedPlan& plan, int length, bool generatedOnly)
{
    const bool fresh = seed >= static_cast<uint64_t>(plan.fixed);
    std::ostringstream o;
    o << "VX_SEQ_COUNT=" << plan.fixed << (fresh ? " VX_SEQ_FRESH_LENGTH=" : " VX_SEQ_LENGTH=") << length;
    if (fresh)
        o << " VX_SEQ_BLOCK=" << plan.freshFirst;
    if (generatedOnly)
        o << " VX_SEQ_GENERATED=1";
    return o.str();
}

bool generatedOnly()
{
    return envInt("VX_SEQ_GENERATED", 0) != 0;
}

// The files of the known sequences, and last one with enough traces to fill
// a waterfall's image, so that steps back below a full image take place.
std::vector<DataFile> sequenceFiles(const std::string& folder)
{
    std::vector<DataFile> files = dataFiles(folder);
    if (generatedOnly())
        files.resize(2);
    files.push_back(manyTracesFile(folder));
    return files;
}

std::optional<Failure> runSeed(uint64_t seed, const std::vector<Step>& seq, const std::vector<DataFile>& files)
{
    SequenceRun run(seed, files);
    run.startDisplay(randomStartingDisplay(seed));
    return run.run(seq);
}

// Drops commands one at a time while the same kind of failure stays, pass
// after pass until no single command can be left out: a command that
// changes nothing can survive a pass while a later one still needs the
// one before it. The commands left and the failure they end in, whose
// figures (a picture's size, the view in front) may differ from the whole
// run's. Only the first pass runs the whole sequence; the later ones run
// what it left, a handful of commands.
struct Shrunk {
    std::vector<Step> steps;
    Failure failure;
    int passes = 0, runs = 0;
};

Shrunk shrink(uint64_t seed, std::vector<Step> seq, const Failure& failure, const std::vector<DataFile>& files)
{
    seq.resize(failure.step + 1);
    Shrunk out{{}, failure};
    for (bool dropped = true; dropped;) {
        dropped = false;
        out.passes += 1;
        for (size_t i = seq.size(); i-- > 1;) {
            // A shorter failure cuts the sequence behind the command it ends at.
            if (i >= seq.size())
                continue;
            std::vector<Step> shorter = seq;
            shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i));
            const auto f = runSeed(seed, shorter, files);
            out.runs += 1;
            if (f && f->kind == failure.kind) {
                seq = std::vector<Step>(shorter.begin(), shorter.begin() + static_cast<std::ptrdiff_t>(f->step) + 1);
                out.failure = *f;
                dropped = true;
            }
        }
    }
    out.steps = std::move(seq);
    return out;
}

// The block a run takes is printed before the sequences run (CI runs this
// first, so its log names the block).
TEST(CommandSequenceSeeds, TheFreshBlockFollowsTheCommit)
{
    const SeedPlan p = seedPlan();
    std::cout << describePlan(p) << std::endl;
    EXPECT_GE(p.freshFirst, static_cast<uint64_t>(p.fixed)) << "the fresh block overlaps the fixed seeds";
}

// Kinds of failure the sequences still find and that are not mended yet
// (none now). They are printed with their replay line and counted, and fail
// the run only under VX_SEQ_STRICT=1 (to work on them); any other kind fails
// it. A kind leaves this list with the mend that ends it.
const std::vector<std::string>& openKinds()
{
    static const std::vector<std::string> kinds;
    return kinds;
}

bool isOpenKind(const std::string& kind)
{
    if (envInt("VX_SEQ_STRICT", 0) != 0)
        return false;
    const auto& kinds = openKinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

class CommandSequences : public ::testing::TestWithParam<int> {};

TEST_P(CommandSequences, EveryViewShowsWhatTheStateHoldsAfterEveryCommand)
{
    const int shard = GetParam();
    const char* seedAsked = std::getenv("VX_SEQ_SEED");
    const bool only = seedAsked && *seedAsked;
    // The fresh sequences are longer than the fixed ones: faults that shrink
    // to a handful of commands have arisen only deep into runs of 40 to 80,
    // once an earlier command had left the state they need.
    const int length = envInt("VX_SEQ_LENGTH", 30);
    const int freshLength = envInt("VX_SEQ_FRESH_LENGTH", envInt("VX_SEQ_LENGTH", 40));
    const bool all = envInt("VX_SEQ_ALL", 0) != 0;
    const bool shrinkFailures = envInt("VX_SEQ_SHRINK", 0) != 0;
    // A run made strict replays strict: otherwise a kind still open would
    // stop the replay short of the failure it printed.
    const char* const strictKnob = envInt("VX_SEQ_STRICT", 0) != 0 ? "VX_SEQ_STRICT=1 " : "";
    if (only && shard != 0)
        GTEST_SKIP() << "VX_SEQ_SEED runs in the first shard";

    const SeedPlan plan = seedPlan();
    if (shard == 0 && !only)
        std::cout << describePlan(plan) << std::endl;
    const std::vector<DataFile> files = sequenceFiles(freshFolder("sequence_files_" + std::to_string(shard)));
    std::vector<uint64_t> seeds;
    if (only) {
        seeds.push_back(std::strtoull(seedAsked, nullptr, 10));
    } else {
        for (int s = shard; s < plan.fixed; s += kShards)
            seeds.push_back(static_cast<uint64_t>(s));
        for (int i = shard; i < plan.fresh; i += kShards)
            seeds.push_back(plan.freshFirst + static_cast<uint64_t>(i));
    }

    std::map<std::string, std::pair<uint64_t, size_t>> kinds; // kind: shortest (seed, steps)
    int failing = 0, open = 0, ran = 0, ranFixed = 0, markers = 0, menuCommands = 0;
    SequenceRun::RowTally rows;
    SequenceRun::HeldRedraws held{};
    SequenceRun::ScopeTally scope;
    SequenceRun::SpectrumTally spectrum;
    SequenceRun::SpanTally span;
    for (uint64_t seed : seeds) {
        const bool fresh = seed >= static_cast<uint64_t>(plan.fixed);
        std::vector<Step> seq = makeSequence(seed, fresh ? freshLength : length);
        const std::string knobs = replayKnobs(seed, plan, fresh ? freshLength : length, generatedOnly());
        std::optional<Failure> f;
        {
            SequenceRun run(seed, files);
            run.startDisplay(randomStartingDisplay(seed));
            f = run.run(seq);
            markers += run.markersPlaced();
            rows.add(run.rowTally());
            for (size_t k = 0; k < held.size(); ++k)
                held[k] += run.heldRedraws()[k];
            menuCommands += run.menuCommands();
            scope.curves += run.scopeTally().curves;
            scope.readouts += run.scopeTally().readouts;
            spectrum.live += run.spectrumTally().live;
            spectrum.references += run.spectrumTally().references;
            spectrum.refusedDisplayApplies += run.spectrumTally().refusedDisplayApplies;
            span.met += run.spanTally().met;
            span.metApplied += run.spanTally().metApplied;
        }
        ++ran;
        ranFixed += fresh ? 0 : 1;
        if (!f)
            continue;
        const bool knownOpen = isOpenKind(f->kind);
        if (knownOpen) {
            ++open;
            std::cout << "open fault, not mended yet: seed " << seed << ", command " << f->step << " "
                      << describe(seq[f->step]) << ": " << f->kind << "\n  replay: VX_SEQ_STRICT=1 VX_SEQ_SEED=" << seed
                      << " " << knobs << " VX_SEQ_SHRINK=1 test_gui --gtest_filter='*CommandSequences*/0'" << std::endl;
            continue;
        }
        ++failing;
        std::vector<Step> shown = seq;
        size_t last = f->step;
        std::string shrunkMessage;
        if (shrinkFailures) {
            const Shrunk shrunk = shrink(seed, seq, *f, files);
            shown = shrunk.steps;
            last = shown.size() - 1;
            shrunkMessage = "  the shrunk run's message (command " + std::to_string(last) + " " +
                            describe(shown[last]) + "):\n" + shrunk.failure.detail + "\n  shrunk in " +
                            std::to_string(shrunk.passes) + " passes, " + std::to_string(shrunk.runs) +
                            " runs\n";
        }
        ADD_FAILURE() << "seed " << seed << ", command " << f->step << " " << describe(seq[f->step]) << ": "
                      << f->kind << "\n"
                      << (shrinkFailures ? "  the whole run's message:\n" : "") << f->detail
                      << "\n  replay: " << strictKnob << "VX_SEQ_SEED=" << seed << " " << knobs
                      << " VX_SEQ_SHRINK=1 test_gui --gtest_filter='*CommandSequences*/0'"
                      << "\n  sequence" << (shrinkFailures ? " (shrunk; replay the seed for the whole)" : "")
                      << ":\n"
                      << listing(shown, last) << shrunkMessage;
        auto& k = kinds[f->kind];
        if (k.second == 0 || last + 1 < k.second)
            k = {seed, last + 1};
        if (!all)
            break;
    }
    std::ostringstream summary;
    // The lengths of the kinds of seed that ran, and only those.
    summary << "shard " << shard << ": " << ran << " sequences run";
    if (ranFixed > 0 && ranFixed < ran)
        summary << " (" << ranFixed << " fixed of " << length << " commands each, " << ran - ranFixed
                << " fresh of " << freshLength << ")";
    else if (ran > 0)
        summary << " (" << (ranFixed > 0 ? length : freshLength) << " commands each)";
    summary << ", " << failing
            << " failed, " << open << " stopped at an open fault; " << markers << " markers placed, "
            << menuCommands << " commands from menus";
    std::cout << summary.str() << std::endl;
    std::cout << "  spectral waterfall rows compared with their trace's row computed afresh: " << rows.compared
              << " (" << rows.comparedHeld << " of them held in peak-hold mode, " << rows.comparedSpan
              << " under a span); blank and white: " << rows.blank
              << "; left out:";
    for (const auto& [why, n] : rows.leftOut)
        std::cout << " " << n << " " << why << ";";
    std::cout << std::endl;
    std::cout << "  views drawn again from what they hold, without a pass, and compared: spectrum "
              << held[ViewSpectrum] << ", O-scope " << held[ViewTime] << ", phase " << held[ViewPhase] << std::endl;
    std::cout << "  O-scope compared with its value labels: curves " << scope.curves << ", amplitude readouts "
              << scope.readouts << std::endl;
    std::cout << "  spectrum curves read against their axes: live " << spectrum.live << ", references "
              << spectrum.references << "; Applies the average check refused after a display pick: "
              << spectrum.refusedDisplayApplies << std::endl;
    std::cout << "  commands that met a span dialog left open: " << span.met << " (" << span.metApplied
              << " after an Apply that held)" << std::endl;
    if (const char* dir = std::getenv("VX_SEQ_SUMMARY_DIR"); dir && *dir && !only) {
        fs::create_directories(dir);
        std::ofstream(std::string(dir) + "/shard" + std::to_string(shard) + ".txt")
            << ran << " " << failing << " " << markers << " " << menuCommands << " " << open << " "
            << held[ViewSpectrum] << " " << held[ViewTime] << " " << held[ViewPhase] << " " << scope.curves << " "
            << scope.readouts << " " << rows.compared << " " << rows.comparedHeld << " " << rows.comparedSpan << " "
            << spectrum.live << " " << spectrum.references << " " << spectrum.refusedDisplayApplies << " "
            << span.met << " " << span.metApplied << "\n";
    }
    if (failing && all) {
        std::ostringstream o;
        o << failing << " of " << seeds.size() << " sequences failed; kinds (shortest seed, commands):\n";
        for (const auto& [kind, at] : kinds)
            o << "  " << kind << ": seed " << at.first << ", " << at.second << " commands\n";
        ADD_FAILURE() << o.str();
    }
}

// Separate shards let ctest run them side by side.
INSTANTIATE_TEST_SUITE_P(Shards, CommandSequences, ::testing::Range(0, kShards));

} // namespace
} // namespace vx::test::seq
