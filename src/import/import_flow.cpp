#include "import/import_flow.h"

#include "import/csv_reader.h"
#include "import/dat_reader.h"
#include "import/dt1_reader.h"
#include "import/dzt_file.h"
#include "import/own_data_file.h"
#include "import/rd3_reader.h"
#include "import/seg2_reader.h"
#include "import/segy_reader.h"
#include "import/tek_reader.h"
#include "import/wav_reader.h"
#include "import/work_file.h"
#include "import/zon_reader.h"
#include "model/scale_setting.h"
#include "model/settings_file.h"
#include "platform/folders.h"
#include "model/trace_geometry.h"
#include "pipeline/fft_frame.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/trace_frames.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vx::import {

namespace {

bool& busyFlag()
{
    static bool busy = false;
    return busy;
}

// Marks a read in progress for as long as it lives.
class BusyScope {
public:
    BusyScope() { busyFlag() = true; }
    ~BusyScope() { busyFlag() = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Which SEG-Y reader the last import chose, so a reload reads the file the same way.
bool& lastSegyWasRadsys()
{
    static bool radsys = false;
    return radsys;
}

// Only some readers know a word size; the others must not pass on the
// previous file's to File Info, the own data file's header and the width of
// the spectrum readouts' windows (the same trace would read another SNR after
// a radar file than after a fresh start).
void forgetWordSize(CommonSettings& c)
{
    c.BitsPerWord = 0;
    c.DataBits = 0;
}

ReadResult runReader(FileKind kind, bool reload)
{
    forgetWordSize(common());
    switch (kind) {
    case FileKind::Wav: return ReadWavFile(reload);
    case FileKind::Sht: return ReadTekFile();
    case FileKind::Dzt: return ReadDztFile();
    case FileKind::Rd3: return ReadMalaFile();
    case FileKind::Sgy: return lastSegyWasRadsys() ? ReadRadsysFile() : ReadSegyFile();
    case FileKind::Sg2: return ReadSeg2File();
    case FileKind::Dt1: return ReadDt1File();
    case FileKind::Dt: return ReadZonFile();
    case FileKind::Csv: return ReadCsvFile();
    case FileKind::Dat: return ReadDatFile();
    case FileKind::None: break;
    }
    return failRead(kFormatNotSupported);
}

// What every read ends with: the outcome from the reader's result and the
// record, and the trace file the views read.
LoadOutcome settle(const ReadResult& result, FileKind kind)
{
    CommonSettings& c = common();
    if (result.status == ReadStatus::Cancelled || c.ImportCancelled)
        return LoadOutcome::Cancelled;
    // A reader signals failure by its result, by emptying WorkFile after its
    // message, or (Tektronix) by ReadFailed; all end the same way.
    if (!result.ok() || c.WorkFile.empty() || c.ReadFailed)
        return LoadOutcome::Failed;
    if (c.TraceCount < 1 || c.SamplesPerTrace < 1) {
        platform::showError("The file holds no complete trace.");
        // The reader wrote an empty work file; a refused file leaves none.
        discardLoad();
        return LoadOutcome::Failed;
    }
    if (kind == FileKind::Wav && c.ChannelCount > 1)
        c.TraceFile = c.WorkFileLeft;
    else
        c.TraceFile = c.WorkFile;
    return LoadOutcome::Loaded;
}

// A folder, a named pipe or a device named like a data file is refused before
// anything opens it: opening a pipe for reading would wait for a writer.
bool refusedAsNoFile(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        // Deleted or renamed since the dialog (or the import before a reload)
        // named it: nothing is wrong with its contents.
        platform::showError(fileNoLongerThereMessage(path));
        return true;
    }
    if (ec || status.type() == std::filesystem::file_type::regular)
        return false; // a file that cannot be looked at is the reader's to report
    platform::showError("Cannot import " + fileTitleOf(path) +
                        ": it is not a regular file (a folder, a named pipe or a device).");
    return true;
}

// The work files go to the private work folder and nowhere else.
bool workFilesReady(CommonSettings& c)
{
    closePassTraceFile(); // the old work file is deleted next
    if (prepareWorkFiles(c))
        return true;
    platform::showError("No private work folder could be made in " + platform::programFolder() +
                        " or in the temporary folder (" + platform::workFolderError() +
                        "), so nothing can be read.");
    return false;
}

LoadReport reportOf(LoadOutcome outcome, const platform::MessageWatch& watch)
{
    LoadReport report;
    report.outcome = outcome;
    if (watch.seen()) {
        report.message = watch.last().text;
        report.icon = watch.last().icon;
    }
    return report;
}

} // namespace

std::string fileNoLongerThereMessage(const std::string& path)
{
    return "Cannot read " + fileTitleOf(path) + ": the file is no longer there (deleted or renamed).";
}

std::string dialogFolder(const CommonSettings& c)
{
    std::error_code ec;
    if (!c.LastImportPath.empty()) {
        const std::filesystem::path folder = std::filesystem::path(c.LastImportPath).parent_path();
        if (!folder.empty() && std::filesystem::is_directory(folder, ec))
            return folder.string();
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/' && std::filesystem::is_directory(home, ec))
        return home;
    return {};
}

bool loadInProgress()
{
    return busyFlag();
}

void beginLoad(CommonSettings& c)
{
    // The data set before brought its own scale, if any; this one starts
    // from the settings'.
    restoreScaleSetting(c);
    c.ReadFailed = false;
    c.SpanOn = false;
    c.ImportCancelled = false;
    c.FirstTracePos = 1;
    c.TracePos = 1;
    c.DownsampleStep = 1;
}

void resetProcessing(CommonSettings& c)
{
    c.AllOpenTiled = false;
    c.WorkFile.clear();
    c.GainOn = false;
    c.GainDb = 0;
    c.FftRef1LatchLevel = true;
    c.FftRef2LatchLevel = true;
    c.FftRef1Shown = false;
    c.FftRef2Shown = false;
    c.FftRefsActive = false;
    c.TimeRefsActive = false;
    c.PhaseRefsActive = false;
    c.BoxFilterOn = false;
    c.AutotuneOn = false;
    c.WhiteningOn = false;
    c.TimeRef1Shown = false;
    c.TimeRef2Shown = false;
    c.LevelOn = false;
}

LoadOutcome importFile(const std::string& path, int selectedPosition, const ImportFilterList& filters)
{
    BusyScope busy;
    CommonSettings& c = common();
    c.FileIsOwnFormat = false;
    c.ImportPath = path;
    c.LastImportPath = path;
    if (!workFilesReady(c))
        return LoadOutcome::Failed;
    c.FilePath = path;
    c.FileTitle = fileTitleOf(path);
    if (refusedAsNoFile(path))
        return LoadOutcome::Failed;

    const FileKind kind = fileKindFromName(c.FileTitle);
    if (kind == FileKind::None) {
        failRead(kFormatNotSupported);
        return LoadOutcome::Failed;
    }
    setFileKindFlags(c, kind);
    if (kind != FileKind::Wav)
        holdScaleSetting(c);
    if (kind == FileKind::Sht || kind == FileKind::Csv || kind == FileKind::Dat)
        c.VerticalUnit = 1;
    else if (kind != FileKind::Wav)
        c.VerticalUnit = 2;
    if (kind == FileKind::Sgy)
        lastSegyWasRadsys() = isRadsysChoice(filters, selectedPosition);
    if (kind == FileKind::Sg2)
        c.Seg2Era = isEraChoice(filters, selectedPosition);

    const LoadOutcome outcome = settle(runReader(kind, false), kind);
    if (outcome == LoadOutcome::Loaded && kind != FileKind::Wav)
        c.VerticalUnit = 2;
    if (outcome == LoadOutcome::Loaded && kind == FileKind::Csv)
        reportCsvCut();
    return outcome;
}

LoadOutcome openOwnFile(const std::string& path)
{
    BusyScope busy;
    CommonSettings& c = common();
    if (!workFilesReady(c) || refusedAsNoFile(path))
        return LoadOutcome::Failed;
    forgetWordSize(c);
    const ReadResult result = ReadOwnDataFile(path);
    return settle(result, FileKind::None);
}

LoadOutcome reloadFile()
{
    BusyScope busy;
    CommonSettings& c = common();
    c.SpanOn = false;
    c.TracePos = c.FirstTracePos;
    c.ReadFailed = false;
    // A Stop left over from an import must not end this read before it starts.
    c.ImportCancelled = false;
    c.CurrentTrace = 0;
    ReadINI();
    c.ImportPath = c.LastImportPath;
    const bool own = c.FileIsOwnFormat;
    const std::string ownPath = c.FilePath;
    if (!workFilesReady(c) || refusedAsNoFile(own ? ownPath : c.ImportPath))
        return LoadOutcome::Failed;
    if (own) {
        // Own data files are stored without down-sampling; copy them again.
        c.DownsampleStep = 1;
        forgetWordSize(c);
        return settle(ReadOwnDataFile(ownPath), FileKind::None);
    }
    const FileKind kind = fileKindOfFlags(c);
    if (kind == FileKind::None) {
        failRead(kFormatNotSupported);
        return LoadOutcome::Failed;
    }
    // The settings were read again above; the reader puts the file's own
    // scale over them once more.
    if (kind != FileKind::Wav)
        holdScaleSetting(c);
    return settle(runReader(kind, true), kind);
}

void finishLoad(LoadKind kind)
{
    CommonSettings& c = common();
    c.FirstTracePos = 1;
    c.TracePos = 1;
    // Lowered before the geometry is computed, so positions and averaged
    // groups agree on the group size.
    if (kind == LoadKind::Import && c.FftMode == ModeAverage && c.TraceCount <= c.AverageCount)
        c.AverageCount = static_cast<int>(c.TraceCount);
    traceGeometryInForce();
    // What the samples were thinned with; a later pick of the settings takes
    // effect only with the next read.
    c.DataDownsampleStep = std::clamp(c.DownsampleStep, 1, 20);
    c.DataDownsampleMode = c.DownsampleMode;
    c.FftLength = c.SamplesPerTrace;
    if (c.FileIsOwnFormat && c.FftMode == ModePeakHold)
        c.PeakHoldMag.assign(static_cast<size_t>(halfBins(c.SamplesPerTrace)) + 1, 0.0f);
    // Import and Open set the window gain (and its status text) before the
    // first pass, as the status set-up after a new file does; a reload keeps
    // the gain the options left.
    if (kind != LoadKind::Reload)
        SetWindowType();
    SetupFFTFrame();
    zeroedArray(c.TimeSamples, static_cast<size_t>(c.SamplesPerTrace) + 1);
    zeroedArray(c.BottomTimeSamples, static_cast<size_t>(c.SamplesPerTrace) + 1);
    FyllSpData();
    if (kind != LoadKind::Reload)
        c.AutoTopPending = true;
}

void discardLoad()
{
    CommonSettings& c = common();
    // The spectrum pass keeps the last trace file open between passes; a
    // deleted work file would hold its disk space for as long as that lasts.
    closePassTraceFile();
    KillTempFile(workFilePath());
    KillTempFile(workFileLeftPath());
    KillTempFile(workFileRightPath());
    c.WorkFile.clear();
}

LoadReport importData(const std::string& path, int selectedPosition, const ImportFilterList& filters)
{
    platform::MessageWatch watch;
    CommonSettings& c = common();
    beginLoad(c);
    resetProcessing(c);
    const LoadOutcome outcome = importFile(path, selectedPosition, filters);
    if (outcome == LoadOutcome::Loaded)
        finishLoad(LoadKind::Import);
    else
        discardLoad();
    return reportOf(outcome, watch);
}

LoadReport openData(const std::string& path)
{
    platform::MessageWatch watch;
    CommonSettings& c = common();
    beginLoad(c);
    resetProcessing(c);
    const LoadOutcome outcome = openOwnFile(path);
    if (outcome == LoadOutcome::Loaded)
        finishLoad(LoadKind::Open);
    else
        discardLoad();
    return reportOf(outcome, watch);
}

LoadReport reloadData()
{
    platform::MessageWatch watch;
    const LoadOutcome outcome = reloadFile();
    if (outcome == LoadOutcome::Loaded)
        finishLoad(LoadKind::Reload);
    else
        discardLoad();
    return reportOf(outcome, watch);
}

} // namespace vx::import
