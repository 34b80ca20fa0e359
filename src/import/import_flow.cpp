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
#include "model/settings_file.h"
#include "model/trace_geometry.h"
#include "pipeline/fft_frame.h"
#include "pipeline/spectrum_pass.h"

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

ReadResult runReader(FileKind kind, bool reload)
{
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

} // namespace

bool loadInProgress()
{
    return busyFlag();
}

void beginLoad(CommonSettings& c)
{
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
    prepareWorkFiles(c);
    c.FilePath = path;
    c.FileTitle = fileTitleOf(path);

    const FileKind kind = fileKindFromName(c.FileTitle);
    if (kind == FileKind::None) {
        failRead(kFormatNotSupported);
        return LoadOutcome::Failed;
    }
    setFileKindFlags(c, kind);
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
    return outcome;
}

LoadOutcome openOwnFile(const std::string& path)
{
    BusyScope busy;
    CommonSettings& c = common();
    prepareWorkFiles(c);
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
    prepareWorkFiles(c);
    if (own) {
        // Own data files are stored without down-sampling; copy them again.
        c.DownsampleStep = 1;
        return settle(ReadOwnDataFile(ownPath), FileKind::None);
    }
    const FileKind kind = fileKindOfFlags(c);
    if (kind == FileKind::None) {
        failRead(kFormatNotSupported);
        return LoadOutcome::Failed;
    }
    return settle(runReader(kind, true), kind);
}

void finishLoad(bool lowerAverageCount)
{
    CommonSettings& c = common();
    c.FirstTracePos = 1;
    c.TracePos = 1;
    // Lowered before the geometry is computed, so positions and averaged
    // groups agree on the group size.
    if (lowerAverageCount && c.FftMode == ModeAverage && c.TraceCount <= c.AverageCount)
        c.AverageCount = static_cast<int>(c.TraceCount);
    BigFile();
    c.FftLength = c.SamplesPerTrace;
    if (c.FileIsOwnFormat && c.FftMode == ModePeakHold)
        c.PeakHoldMag.assign(static_cast<size_t>(c.SamplesPerTrace / 2 + 1), 0.0f);
    SetupFFTFrame();
    c.TimeSamples.assign(static_cast<size_t>(c.SamplesPerTrace) + 1, 0.0f);
    c.BottomTimeSamples.assign(static_cast<size_t>(c.SamplesPerTrace) + 1, 0.0f);
    FyllSpData();
    c.AutoTopPending = true;
}

void discardLoad()
{
    CommonSettings& c = common();
    KillTempFile(workFilePath());
    KillTempFile(workFileLeftPath());
    KillTempFile(workFileRightPath());
    c.WorkFile.clear();
}

} // namespace vx::import
