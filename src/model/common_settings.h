#pragma once
// The program's one shared record. Every window, dialog and module reads and
// writes these fields directly on the user-interface thread; procedures
// communicate through it rather than through arguments.
//
// Conventions kept from the original design:
//  - flags are bool in memory; the settings file keeps its own 0/1 texts;
//  - lists and modes count from 1;
//  - arrays keep the original index bounds (an array "(0 To n)" has n + 1
//    elements, and an array sized for index 0 only counts as empty);
//  - colours are kept as the decimal text of the colour value
//    (red + 256 * green + 65536 * blue);
//  - byte offsets, file sizes, trace counts and positions are 64-bit.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// The vertical scale of the time view as VX.ini stores it: ShowVertical,
// Reference and RefDel.
struct VerticalScale {
    int VerticalUnit = 0;
    float ReferenceVolts = 0;
    float RefDel = 0;
    bool operator==(const VerticalScale&) const = default;
};

enum ActiveViewKind : int {
    ViewTime = 1,
    ViewSpectrum = 2,
    ViewPhase = 3,
    ViewBscan = 4,
    ViewBscanTime = 5,
};

enum FftWindowKind : int {
    WindowBlackman = 1,
    WindowBartlett = 2,
    WindowBlackmanExact = 3,
    WindowBlackmanHarris = 4,
    WindowFlatTop = 5,
    WindowGaussian3 = 6,
    WindowHann = 7,
    WindowHamming = 8,
    WindowTriangular = 9,
    WindowUniform = 10,
};

enum FftModeKind : int {
    ModeSingle = 1,
    ModeStacked = 2,
    ModePeakHold = 3,
    ModeAverage = 4,
};

// Import filters, in the order the import dialog lists them.
enum FileTypeKind : int {
    TypeWav = 1,
    TypeSht = 2,
    TypeDzt = 3,
    TypeRd3 = 4,
    TypeSegy = 5,
    TypeRadsysSegy = 6,
    TypeSeg2 = 7,
    TypeDt1 = 8,
    TypeZonDt = 9,
    TypeCsv = 10,
    TypeDat = 11,
    TypeEraSeg2 = 12,
};

// A marker's cross and number label as the spectrum view last drew them, in
// plot pixels. While the markers are held still they are drawn from here, so
// that the spectrum view shows them the same however it was opened.
struct MarkerMark {
    bool cross = false;
    int x = 0;
    int y = 0;
    bool labelShown = false;
    int labelLeft = 0;
    int labelTop = 0;
    bool operator==(const MarkerMark&) const = default;
};

struct CommonSettings {
    // ---- fixed values and layout -------------------------------------------------
    double Pi = 0;
    int ButtonCount = 0;
    int ClientTopOffset = 0;
    int ViewRatio = 0;
    float PosiblValue = 0;

    // ---- loaded file and data set ------------------------------------------------
    std::string ImportPath;
    std::string FileTitle;
    std::string FilePath;
    std::string LastImportPath;
    int SamplesPerTrace = 0;     // N
    // [Gen] Sp_Samples as VX.ini holds it (read at start-up and reload, written
    // by the options dialog): the WAV reader's N, whatever file was read before.
    int FftSizeSetting = 0;
    int FileSamplesPerTrace = 0;
    int64_t TraceCount = 0;
    int64_t FileSize = 0;
    int ChannelCount = 0;
    double SampleRate = 0;
    int BitsPerWord = 0;
    int DataBits = 0;
    float FullScale = 0;
    bool FileIsWav = false;
    bool FileIsSht = false;
    bool FileIsDzt = false;
    bool FileIsRd3 = false;
    bool FileIsSgy = false;
    bool FileIsSg2 = false;
    bool FileIsDt1 = false;
    bool FileIsDt = false;
    bool FileIsCsv = false;
    bool FileIsDat = false;
    bool FileIsOwnFormat = false;
    bool Seg2Era = false;
    float TekVoltPerDiv = 0;
    int TekChannel = 0;
    int ScansPerSecond = 0;
    float DztRangeNs = 0;
    float TimeWindowNs = 0;
    // The data rows (lines after the title line) of the last CSV file read,
    // and how many of them the line limit let the reader take.
    int64_t CsvRowsInFile = 0;
    int64_t CsvRowsRead = 0;
    bool ImportCancelled = false;
    bool ReadFailed = false;
    std::vector<float> ImportSamples;

    // ---- import options ------------------------------------------------------------
    int DefaultFileType = 0;
    int PaddingMode = 0;
    bool PadToPow2 = false;
    int DownsampleStep = 0;
    int DownsampleMode = 0;
    int DownsampleOn = 0;
    // The step and mode the data in memory were read with. The two settings
    // above may hold a pick not yet applied (the Options dialog keeps it after
    // Cancel); the samples, and every figure derived from their rate, follow
    // these until the file is read again.
    int DataDownsampleStep = 1;
    int DataDownsampleMode = 0;
    int WavChannel = 0;

    // ---- work file and trace position ----------------------------------------------
    std::string WorkFile;
    std::string WorkFileLeft;
    std::string WorkFileRight;
    std::string TraceFile;
    int64_t WorkFileSize = 0;
    int64_t FirstTracePos = 0;
    int64_t CurrentTrace = 0;
    int64_t TraceStep = 0;
    int64_t TraceMax = 0;
    int64_t StepBytes = 0;
    int64_t TracePos = 0;

    // ---- view appearance (VX.ini) --------------------------------------------------
    std::string TimeLineColor, TimeBackColor, TimeGridColor;
    int TimeShowGrid = 0;
    std::string FftLineColor, FftBackColor, FftGridColor;
    int FftShowGrid = 0;
    std::string PhaseLineColor, PhaseBackColor, PhaseGridColor;
    int PhaseShowGrid = 0;
    std::string FftRef1Color, FftRef2Color;
    std::string TimeRef1Color, TimeRef2Color;
    std::string PhaseRef1Color, PhaseRef2Color;

    // ---- spectrum display settings -------------------------------------------------
    int XScale = 0;
    bool YScaleLinear = false;
    int YScale = 0;
    bool ShowAsDbfs = false;
    int DbfsRaw = 0;
    int PlotRange = 0;
    int OffsetLog = 0;
    float OffsetLin = 0;
    int CurveStyle = 0;
    int FftWindow = 0;
    int FftMode = 0;
    int AverageCount = 0;
    int ThdInDb = 0;
    int BandwidthDb = 0;

    // ---- time view settings --------------------------------------------------------
    float ReferenceVolts = 0;
    int VerticalUnit = 0;
    float RefDel = 0;
    // Every import but WAV puts its data's own scale into the three fields
    // above; the settings' scale is kept here meanwhile, for VX.ini and for
    // the next import. Empty while the fields hold the settings' scale.
    std::optional<VerticalScale> HeldScaleSetting;
    int TimeWindowed = 0;
    double TimeRange = 0;
    std::string TimeRangeText;
    float TimeStart = 0;
    float VertHalfRange = 0;
    float VoltRange = 0;
    int BitsRange = 0;
    float GainDb = 0;

    // ---- start views, waterfall kind, palettes -------------------------------------
    int StartSpectrum = 0, StartOscope = 0, StartPhase = 0, StartWaterfall = 0;
    int BscanShow = 0;
    std::string PaletteName;
    int PaletteSlotIndex = 0;
    std::string PaletteSlot1, PaletteSlot2, PaletteSlot3, PaletteSlot4;
    std::string PaletteSlot5, PaletteSlot6, PaletteSlot7, PaletteSlot8;
    std::string PalettePath;
    std::string SelectedPalettePath;

    // ---- window and transport state ------------------------------------------------
    int ActiveView = 0;
    bool SpectrumViewOpen = false;
    bool TimeViewOpen = false;
    bool PhaseViewOpen = false;
    bool BscanViewOpen = false;
    bool BscanTimeViewOpen = false;
    bool SpareViewOpen = false;
    bool AllOpenTiled = false;
    int LabelIndex = 0;
    std::string ChosenColor;
    std::string RefChosenColor;
    std::string InvertColor;
    std::string TimeInvertColor;
    bool PlayPaused = false;
    bool PlayingForward = false;
    bool ScrollBackward = false;
    bool ScrollEventsOn = false;
    bool PeakHoldPaused = false;

    // ---- readout, marker and tool switches -----------------------------------------
    bool SnrOn = false, ThdOn = false, SinadOn = false, SfdrOn = false, EnobOn = false, ThdnOn = false;
    bool SpectrumAnalysisOn = false;
    bool BandwidthOn = false;
    bool MaxAmpOn = false, MinAmpOn = false, PeakPeakOn = false;
    bool AmpAnalysisOn = false;
    bool LevelOn = false;
    double LevelDb = 0;
    float LevelLineY = 0;
    bool TimeCursorOn = false;
    bool WaveformFlipped = false;
    bool TimeZoomOn = false;
    bool TimeZoomDragging = false;
    bool MarkerModeOn = false;
    bool MarkersOn = false;
    int MarkerCount = 0;
    int FixedMarkerCount = 0;
    std::vector<double> MarkerFreqs;
    int SelectedMarker = 0;
    bool MarkersFrozen = false;
    std::vector<MarkerMark> MarkerMarks; // by marker slot
    std::string FreqUnitCaption;
    std::string FreqUnitText;
    std::string PeakFreqUnit;

    // ---- spectrum of the current trace ---------------------------------------------
    int FftLength = 0;
    std::vector<float> FftSamples;      // (0 To N), 1..N used
    std::vector<float> TimeSamples;     // (0 To N), 0..N-1 used
    std::vector<float> SpectrumMag;     // (0 To 2N)
    std::vector<float> PhaseDeg;        // (0 To N), bin b at b + 1
    int PhaseCount = 0;
    float BinWidth = 0;
    float FreqMax = 0;
    int DisplayBins = 0;
    int AnalysisBins = 0;
    float WindowGain = 0;
    std::vector<float> SpectrumLevels;  // (0 To N/2), read through spectrumLevels()
    std::vector<float> PeakHoldMag;     // (0 To AnalysisBins); size <= 1 is empty
    int PeakBin = 0;
    double PeakDb = 0;
    double PeakFreq = 0;
    float MinLevelDb = 0;
    float PlotTopDb = 0;
    double LogXDecades = 0;
    bool AutoTopPending = false;

    // ---- plot columns --------------------------------------------------------------
    int PlotColumns = 0;
    int BinsPerColumn = 0;
    bool SpectrumResizing = false;
    std::vector<float> PlotValues;      // (0 To PlotLast)
    std::vector<float> PlotLogBins;     // (0 To PlotLast), read through plotLogBins()
    std::vector<float> PlotPhases;      // (0 To PlotLast)
    int PlotLast = 0;
    int LogAxisBins = 0;

    // ---- span and autotune ---------------------------------------------------------
    bool SpanOn = false;
    double SpanCenter = 0;
    float SpanEntered = 0;
    float SpanStart = 0, SpanEnd = 0;
    float SpanWidth = 0;
    int SpanFirstBin = 0, SpanLastBin = 0;
    int SpanBinCount = 0;
    std::vector<float> SpanPlotValues;  // (0 To SpanPlotLast)
    int SpanPlotLast = 0;
    bool AutotuneOn = false;
    int AutotuneDb = 0;

    // ---- FFT filter, whitening and gain --------------------------------------------
    bool BoxFilterOn = false;
    float BoxFilterHp = 0, BoxFilterLp = 0;
    float BoxFilterLowEdge = 0, BoxFilterHighEdge = 0;
    float BoxFilterHpBin = 0, BoxFilterLpBin = 0;
    int BoxFilterLowEdgeBin = 0, BoxFilterHighEdgeBin = 0;
    int BoxFilterLowStep = 0, BoxFilterHighStep = 0;
    float FilterBinWidth = 0;
    bool WhiteningOn = false;
    float WhiteningLowFreq = 0, WhiteningHighFreq = 0;
    float WhiteningRe = 0, WhiteningIm = 0;
    int WhiteningLowBin = 0, WhiteningHighBin = 0;
    bool GainOn = false;
    float GainFactor = 0;

    // ---- waterfall rows and the bottom-row spectrum --------------------------------
    int64_t TopScan = 0;
    int64_t BottomScan = 0;
    int64_t BottomFillRows = 0;
    int64_t ScanRowCount = 0;
    // After End the image is anchored at its bottom edge: its bottom row
    // shows BottomFillTrace and the rows above it the traces after that one.
    // Kept here, not in the window, so that a waterfall opened in this state
    // shows what the open one shows.
    bool BottomFillOn = false;
    int64_t BottomFillTrace = 0;
    int64_t BscanBottomTrace = 0;
    bool BscanTimeBottomOn = false;
    int64_t BscanTimeBottomTrace = 0;
    int64_t BottomTracePos = 0;
    std::vector<float> BottomFftSamples;     // (0 To FftLength)
    std::vector<float> BottomTimeSamples;    // (0 To N)
    std::vector<float> BottomSpectrumMag;    // (0 To 2N)
    std::vector<float> BottomSpectrumLevels;
    std::vector<float> BottomPlotValues;
    std::vector<float> BottomPlotLogBins;
    std::vector<float> BscanSamples;         // 1..N used
    std::vector<float> BscanTimeCursorSamples;

    // ---- band suggestion -----------------------------------------------------------
    float GprLowCut = 0, GprHighCut = 0;

    // ---- spectrum references (slots 1 and 2) ---------------------------------------
    int FftRefSlot = 0;
    bool FftRefsActive = false;
    bool FftRef1Shown = false, FftRef2Shown = false;
    bool FftRef1Loaded = false, FftRef2Loaded = false;
    std::vector<float> FftRef1Amplitudes, FftRef2Amplitudes;
    std::vector<float> FftRef1Values, FftRef2Values;
    std::vector<float> FftRef1PlotValues, FftRef2PlotValues;
    std::vector<float> FftRef1PlotLogBins, FftRef2PlotLogBins;
    int FftRef1PlotLast = 0, FftRef2PlotLast = 0;
    std::vector<float> FftRef1SpanPlotValues, FftRef2SpanPlotValues;
    int FftRef1SpanPlotLast = 0, FftRef2SpanPlotLast = 0;
    int FftRef1Bins = 0, FftRef2Bins = 0;
    // Where the points stand on the frequency axis: the reference bin the
    // display values start at (a reference of finer bins starts at one bin
    // of the spectrum in force), the bins a point of the whole axis takes,
    // and the reference bin of the span's first point.
    int FftRef1FirstBin = 0, FftRef2FirstBin = 0;
    int FftRef1BinsPerPoint = 1, FftRef2BinsPerPoint = 1;
    int FftRef1SpanFirstBin = 0, FftRef2SpanFirstBin = 0;
    float FftRef1FreqMax = 0, FftRef2FreqMax = 0;
    float FftRef1BinWidth = 0, FftRef2BinWidth = 0;
    int FftRef1FullScale = 0, FftRef2FullScale = 0;
    double FftRef1PeakDb = 0, FftRef2PeakDb = 0;
    bool FftRef1LatchLevel = false, FftRef2LatchLevel = false;
    bool FftRef1FullLatchLevel = false, FftRef2FullLatchLevel = false;
    // The top level in dB the references took at their last latch in dBc
    // mode, shared by both. Kept here, not in the spectrum view, so that the
    // view opened again draws them where it drew them before.
    double FftRefTopDb = 0;

    // ---- time references -----------------------------------------------------------
    int TimeRefSlot = 0;
    bool TimeRefsActive = false;
    bool TimeRef1Shown = false, TimeRef2Shown = false;
    bool TimeRef1Loaded = false, TimeRef2Loaded = false;
    int TimeRef1Count = 0, TimeRef2Count = 0;
    std::vector<float> TimeRef1Samples, TimeRef2Samples;
    float TimeRef1Scale = 0, TimeRef2Scale = 0;
    double TimeRef1TimeRange = 0, TimeRef2TimeRange = 0;

    // ---- phase references ----------------------------------------------------------
    int PhaseRefSlot = 0;
    bool PhaseRefsActive = false;
    bool PhaseRef1Shown = false, PhaseRef2Shown = false;
    int PhaseRef1Count = 0, PhaseRef2Count = 0;
    std::vector<float> PhaseRef1Deg, PhaseRef2Deg;
    float PhaseRef1FreqMax = 0, PhaseRef2FreqMax = 0;
};

// The one instance of the record.
CommonSettings& common();

// Puts the record back to its process-start state (every field 0, false or "").
// Tests call it in their fixtures.
void resetCommon();

// The factor by which the samples of the loaded data set are thinned in time:
// the down-sampling step (held to 1..20) after the kinds whose readers thin
// samples (WAV, Tektronix, RD3, SEG-Y, SEG-2, CSV, DAT); 1 after a DZT file
// (thins scans, keeps every sample of the scans it takes), a DT1 or Zon file
// (never thinned) and an own data file (always read with step 1). Bin widths,
// the file information and exported sample rates use this, not DownsampleStep:
// it is the step the data were read with (DataDownsampleStep).
int sampleThinning(const CommonSettings& c);
// The thinning a read with down-sampling step `step` would give the loaded
// kind of file.
int sampleThinningFor(const CommonSettings& c, int step);
// SampleRate / sampleThinning(): the rate of the samples in the work file.
double effectiveSampleRate(const CommonSettings& c);

// True when any of the ten file-kind flags is set.
inline bool anyFileKind(const CommonSettings& c)
{
    return c.FileIsWav || c.FileIsSht || c.FileIsDzt || c.FileIsRd3 || c.FileIsSgy || c.FileIsSg2 ||
           c.FileIsDt1 || c.FileIsDt || c.FileIsCsv || c.FileIsDat;
}

// True when the loaded file's samples are volts already (text columns and
// oscilloscope tables): Volt mode shows them as they are.
inline bool samplesAreVolts(const CommonSettings& c) { return c.FileIsCsv || c.FileIsDat || c.FileIsSht; }

} // namespace vx
