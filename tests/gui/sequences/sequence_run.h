#pragma once
// One random sequence on the real program: the frame, its views and dialogs
// driven as the user drives them (sequence_drive.cpp), and after every
// command the checks (sequence_checks.cpp) against the views' own refresh,
// a view opened anew, and the expectations the test computes from the work
// file and the settings itself (sequence_expected.h).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bscan/dlg_pal.h"
#include "bscan/frm_bscan.h"
#include "bscan/frm_bscan_time.h"
#include "bscan/install_waterfalls.h"
#include "bscan/palette_frame.h"
#include "bscan/waterfall_image.h"
#include "bscan/waterfall_rows.h"
#include "import/reference_files.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/import_command.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/toolbar_table.h"
#include "mainwindow/view_registry.h"
#include "model/common_settings.h"
#include "model/settings_file.h"
#include "options/dlg_settings.h"
#include "phase/frm_fasa.h"
#include "pipeline/fft_frame.h"
#include "pipeline/levels.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "references/dlg_ref.h"
#include "references/phasa_ref.h"
#include "references/reference_dialogs.h"
#include "references/time_ref.h"
#include "spectrum/dlg_autotune.h"
#include "spectrum/dlg_box_filter.h"
#include "spectrum/dlg_db.h"
#include "spectrum/dlg_filter_sel.h"
#include "spectrum/dlg_markers.h"
#include "spectrum/dlg_white.h"
#include "spectrum/filter_dialogs.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/setting_color.h"
#include "spectrum/spectrum_math.h"
#include "spectrum/zenter_fr.h"
#include "support/fixtures_import.h"
#include "support/test_home.h"
#include "timeview/frm_time.h"
#include "timeview/time_dialogs.h"

#include "gui/sequences/sequence_expected.h"
#include "gui/sequences/sequence_files.h"
#include "gui/sequences/sequence_screen.h"
#include "gui/sequences/sequence_steps.h"
#include "gui/sequences/spectrum_curves.h"

namespace vx::test::seq {

namespace fs = std::filesystem;
using namespace vx::gui;

struct Failure {
    size_t step = 0;
    std::string kind;   // short: which check, which view
    std::string detail; // what differs
};

class SequenceRun {
public:
    SequenceRun(uint64_t seed, const std::vector<DataFile>& files) : seed_(seed), files_(files) {}
    ~SequenceRun() { end(); }

    // Compares only this view with its refresh, and leaves the menus,
    // buttons and switch marks unchecked: a sequence kept for one view's fault.
    void checkOnly(ViewKind k) { only_ = k; }
    // Drives the commands that have a menu twin through it about every
    // second time (the step's arguments choose), or through the toolbar only.
    void useMenus(bool on) { menus_ = on; }
    // The waterfall the program starts with (BscanShow); without it the
    // seed's own random stream draws it.
    void startOn(int bscanShow) { bscanShow_ = bscanShow; }
    // The start keys of VX.ini (spectrum, O-scope, phase, waterfall): the
    // views an import opens. Without it, all four.
    void startViews(const std::array<int, 4>& keys) { startViews_ = keys; }
    // The display mode and average count the program starts with (a count
    // of 0 keeps the shipped one); without it, those of the shipped VX.ini.
    void startDisplay(const std::optional<StartingDisplay>& d) { display_ = d; }
    // Markers placed, commands run through a menu item, in this run.
    int markersPlaced() const { return markersPlaced_; }
    int menuCommands() const { return menuCommands_; }
    // Spectral waterfall rows compared with their trace's row computed
    // afresh, and those left out with the reason why.
    struct RowTally {
        int64_t compared = 0;
        int64_t comparedHeld = 0; // of them, rows held in peak-hold mode
        int64_t comparedSpan = 0; // of them, rows under a span
        int64_t blank = 0;        // rows that show no trace, found white
        std::map<std::string, int64_t> leftOut;
        void add(const RowTally& o)
        {
            compared += o.compared;
            comparedHeld += o.comparedHeld;
            comparedSpan += o.comparedSpan;
            blank += o.blank;
            for (const auto& [why, n] : o.leftOut)
                leftOut[why] += n;
        }
    };
    const RowTally& rowTally() const { return rowTally_; }
    // Redraws from what a view holds compared with what it showed, by the
    // view's ActiveView number.
    using HeldRedraws = std::array<int64_t, 6>;
    const HeldRedraws& heldRedraws() const { return heldRedraws_; }
    // The O-scope's curves and amplitude readouts compared with what its
    // labels say.
    struct ScopeTally {
        int64_t curves = 0;
        int64_t readouts = 0;
    };
    const ScopeTally& scopeTally() const { return scopeTally_; }
    // The spectrum view's curves read against its axes (the live one and
    // shown references), and the Applies the average check refused after a
    // pick of how the spectrum is shown (a scale, the dB reference, the range
    // or the offset).
    struct SpectrumTally {
        int64_t live = 0;
        int64_t references = 0;
        int64_t refusedDisplayApplies = 0;
    };
    const SpectrumTally& spectrumTally() const { return spectrumTally_; }
    // The commands that met a span dialog left open, and of them those that
    // met it after an Apply that held (a span on).
    struct SpanTally {
        int64_t met = 0;
        int64_t metApplied = 0;
    };
    const SpanTally& spanTally() const { return spanTally_; }

    std::optional<Failure> run(const std::vector<Step>& seq);

private:
    void begin();

    void end();

    void writeReferenceFiles();

    FrmMain& frame() { return *frame_; }

    void driveModal();

    static void endDialog(int how, const std::function<void()>& apply, const std::function<void()>& ok,
                          const std::function<void()>& cancel, const std::function<void()>& esc);

    void pickIndex(QComboBox* box, int index);

    void pickFftSize(options::DlgSettings& d, int b, int largest);

    static void showPage(options::DlgSettings& d, const char* page);

    void driveLaterPicks(options::DlgSettings& d, const Step& s);

    void driveListPicks(options::DlgSettings& d, const Step& s);

    void driveOptions(options::DlgSettings& d, const Step& s);

    void driveRefusedDisplayPicks(options::DlgSettings& d, const Step& s);

    // Clicks Apply and notes whether it ran and whether the average check
    // refused the values.
    void clickApply(options::DlgSettings& d);

    // The Offset and Range fields as the dialog opens, against the settings
    // in force; "" when both show them.
    static std::string fieldsNotInForce(const options::DlgSettings& d);

    void driveFirstPicks(options::DlgSettings& d, const Step& s);

    // ---- running a command ------------------------------------------------------------
    View* view(ViewKind k) { return openView(k); }

    ViewKind waterfallKind() const { return common().BscanShow == 1 ? ViewBscanTime : ViewBscan; }

    bool activate(ViewKind k);

    bool usable(int button) const;

    bool click(int button);

    static const char* menuTwin(int button);

    bool menuUsable(std::string_view name) const;

    // The step's own choice between the button and its menu twin.
    bool viaMenu() const { return menus_ && (current_.a + current_.b + current_.c) % 5 < 2; }

    bool press(int button);

    bool clickIn(ViewKind k, int button) { return activate(k) && press(button); }

    // Expected position after the command, where it names one.
    std::optional<int64_t> expected_;

    bool execute(const Step& s);

    static void mouseOnBar(QScrollBar& bar, int how, int where);

    static std::optional<std::string> menuOnBar(QScrollBar& bar, int item, int where);

    // What kept the running command from being run as its step says.
    std::optional<std::string> driveFault_;

    bool play(const Step& s);

    bool reference(const Step& s);

    std::string stateLine() const;

    bool onlyThePile(ViewKind k, const QImage& shown, const QImage& refreshed, const QImage& plotShown,
                     const QImage& plotRefreshed);

    std::optional<Failure> check(const Step& s);
    // The view drawn again from what it holds, with no pass, against what it
    // showed (`before`).
    std::optional<Failure> checkHeldRedraw(ViewKind k, View* v, const Shown& before);
    // How a view was drawn again, for the failure's words: the kinds of a
    // texts' and a picture's difference, the dump file's name, and what drew
    // it (none: the refresh).
    struct Redrawn {
        const char* textsKind;
        const char* pictureKind;
        const char* dump;
        const char* by;
    };
    std::optional<Failure> differsFromShown(ViewKind k, const Shown& before, const Shown& after,
                                            const QImage& plotBefore, const QImage& plotAfter, const Redrawn& how);

    std::optional<Failure> checkUnrewrittenPanels(const Step& s);
    std::optional<Failure> checkSpanCommand(const char* when);

    // Against what the test computes from the work file and the settings.
    std::optional<Failure> checkGeometry();
    std::optional<Failure> checkShownSamples(bool afterEnd);
    // The work file's samples at the position shown (see positionSamples).
    struct PositionSamples {
        int64_t last = 0;            // the last position
        int64_t first = 0, count = 0; // the traces read (none: the position is out of reach)
        std::vector<double> samples; // empty where the file does not hold them
    };
    std::optional<PositionSamples> positionSamples() const;
    // The O-scope's curve and amplitude readouts against its value labels
    // (sequence_scope.cpp).
    std::optional<Failure> checkScopeScale();
    // The spectrum view's live curve and shown references against its axes
    // (spectrum_curves.h).
    std::optional<Failure> checkSpectrumCurves();
    std::optional<Failure> checkOptionsCancel();
    std::optional<Failure> checkZoomWindow();
    std::optional<Failure> checkCursorDrop();
    // The span's axis and the reference curves in it (sequence_span.cpp).
    std::optional<Failure> checkSpan();
    // The zoom window the drag about to be made selects, from the view's
    // window before it and the drag's columns.
    void expectZoom(const FrmTime& t, int x0, int x1);

    std::optional<Failure> checkSpectralTopRow();

    // What a waterfall row's spectrum is made of: the settings of now as
    // they stand (in peak-hold mode the program's own hold), its trace's
    // spectrum alone, or the hold of the traces from `from` through its own.
    struct RowSpectrum {
        enum class Kind { AsNow, Own, Held } kind = Kind::AsNow;
        int64_t from = 0;
    };
    // The band a spectral row spreads across the image: the whole spectrum,
    // or the bins first..last of a span.
    struct RowBand {
        bool span = false;
        int first = 0, last = 0;
        bool operator==(const RowBand&) const = default;
    };
    // The band rows are built in now: the whole spectrum, the span in force,
    // or under autotune (which moves the span with every spectrum while the
    // rows stay in the band they started in) the one band of whole bins the
    // waterfall's axis names. None, with the reason, where the axis names
    // no single one.
    std::optional<RowBand> rowBandNow(const FrmBscan& wf, std::string& why) const;
    // A span's band in force against the band the waterfall's axis names:
    // the rows are built in the span, and must agree with their axis.
    std::optional<Failure> checkWaterfallSpanAxis(const FrmBscan& wf) const;
    std::vector<QRgb> spectralRowAfresh(const FrmBscan& wf, int width, RowSpectrum how, const RowBand& band);
    std::vector<std::vector<QRgb>> spectralRowsAfresh(const FrmBscan& wf, int width,
                                                      const std::vector<int64_t>& traces,
                                                      const std::vector<RowSpectrum>& how, const RowBand& band);
    std::optional<Failure> checkSpectralRows(const Step& s);
    // What a spectral row's pixels depend on besides its trace's samples
    // (and, in peak-hold mode, the hold): taken when a step adds the row and
    // again when the rows are checked. A row added by the running command is
    // compared with its row computed afresh where the two are the same.
    struct RowBuild {
        int imageWidth = 0, plotColumns = 0, fftLength = 0, fftWindow = 0, xScale = 0;
        bool yLinear = false, dbfs = false;
        int offsetLog = 0, plotRange = 0;
        float offsetLin = 0, fullScale = 0;
        bool averaging = false;
        int averageCount = 0;
        int64_t traceStep = 0, stepBytes = 0, firstTracePos = 0;
        std::string workFile, palette;
        bool filter = false, whitening = false, gain = false;
        float filterLow = 0, filterHigh = 0, whiteLow = 0, whiteHigh = 0, gainFactor = 0;
        std::optional<RowBand> band;
        bool operator==(const RowBuild&) const = default;
    };
    RowBuild rowBuildNow(const FrmBscan& wf) const;
    // The levels the rows are coloured with, as the legend names them: the
    // scale, its top (0 in dBc, each row's own peak) and its range.
    struct RowLevels {
        bool linear = false;
        bool dbfs = false;
        double top = 0;
        double range = 0;
        bool operator==(const RowLevels&) const = default;
    };
    static RowLevels levelsOfNow();
    // Follows the levels each held row was built with and compares them
    // with the legend on the screen (`shown`: the traces whose row matched
    // its row computed afresh under the settings of now).
    std::optional<Failure> checkRowLevels(const FrmBscan& wf, const QImage& image, const std::vector<int64_t>& traces,
                                          const std::vector<int>& lines, const std::set<int64_t>& shown);

    static bool keepsCursorTimes(Op op);

    void noteBefore();

    void observeStep();

    // Peak hold followed as the commands run (see watchHold).
    void watchHold(int64_t before, int64_t now);
    void holdAfterCommand(const Step& s);

    void noteCursorTimes(const Step& s);

    std::string iniText() const;

    static bool keepsNoSetting(Op op);

    std::optional<Failure> checkIni(const Step& s, const std::string& before);
    bool topRaisedAfterWrite(const std::string& after) const;

    static std::string lineDiff(const std::string& before, const std::string& after, const char* one,
                                const char* other);

    std::optional<Failure> checkOpenedAnew();

    Shown openAnew(ViewKind k, QSize size, const std::function<void(View*)>& takeOver = nullptr);

    uint64_t seed_;
    const std::vector<DataFile>& files_;
    std::string home_;
    std::string refFolder_;
    std::string openPath_;
    std::unique_ptr<FrmMain> frame_;
    std::unique_ptr<QTimer> modalDriver_;
    std::map<QDialog*, int> modalSeen_;
    std::function<void()> onFrame_;
    int innerFrames_ = 0;
    const bool runOn_ = envInt("VX_SEQ_CONTINUE", 0) != 0;
    std::vector<std::string> messages_;
    Step current_;
    std::optional<ViewKind> only_;
    bool menus_ = true;
    const bool anew_ = envInt("VX_SEQ_ANEW", 1) != 0;
    const bool checks_ = envInt("VX_SEQ_CHECKS", 1) != 0;
    int markersPlaced_ = 0;
    int menuCommands_ = 0;
    // What the last Options command did: whether a pick changed a setting,
    // and how the dialog ended.
    bool optionsChanged_ = false;
    int optionsEnd_ = -1;
    // A command since VX.ini was last read or written may have changed a
    // setting in memory.
    bool settingsTouched_ = false;
    // Opening the O-scope or the time waterfall starts the vertical range
    // anew and sets RefDel, the value per division, from it: since the file
    // was last read or written RefDel alone may differ from it this way.
    bool refDelFollowed_ = false;
    // Before the running command: RefDel, and whether the O-scope and the
    // time waterfall were open.
    float refDelBefore_ = 0;
    bool scopeOpenBefore_ = false, timeWaterfallOpenBefore_ = false;
    // The value per division an opening just set (see refDelFollowed_); a
    // failure where RefDel took another.
    std::optional<Failure> refDelOfOpening();
    int modeBefore_ = 0; // the display mode before the command that runs
    int windowBefore_ = 0; // the FFT window before it
    // The last Options command's OK closed the dialog.
    bool optionsOkClosed_ = false;
    // The last Options command's Apply ended it to read the file again.
    bool optionsReread_ = false;
    // The last Options command ended with Cancel; the settings before the
    // dialog opened, and the picks that Cancel leaves in effect.
    bool optionsCancelled_ = false;
    // The last Options command's Apply was clicked while enabled (with no
    // data set it is not), and the average check refused the values it took.
    bool optionsApplyRan_ = false;
    bool optionsApplyRefused_ = false;
    std::optional<CommonSettings> beforeOptions_;
    std::optional<int> pickedDomain_, pickedSlot_;
    std::optional<int> pickedAverage_, pickedStep_, pickedStepMode_, pickedFileType_, pickedThd_;
    std::optional<bool> pickedDbfs_, pickedYScale_;
    // What the last Options dialog's typed-in lists showed as it opened,
    // where that was not the setting in force.
    std::string optionsFieldsWrong_;
    std::optional<int> bscanShow_;
    std::array<int, 4> startViews_ = {1, 1, 1, 1};
    std::optional<StartingDisplay> display_;
    // The zoom window the last drag must leave (none: no drag was made), and
    // the window before it.
    struct ExpectedZoom {
        std::optional<ZoomWindow> selected;
        int first = 0, end = 0;
        std::string drag;
    };
    std::optional<ExpectedZoom> zoom_;
    // The cursor the last drag took and the plot column it must stand at.
    struct CursorDrop {
        int cursor = 0, column = 0;
        int from = 0, to = 0;
    };
    std::optional<CursorDrop> cursorDrop_;
    // The position last seen while the command runs, and which way the
    // last step went (0: none yet).
    int64_t seenTrace_ = 0;
    int lastMove_ = 0;
    // The spectral waterfall's top row while it is known to be built under
    // the settings of now: the window, its trace, the image width, its colours.
    struct FreshRow {
        const FrmBscan* view = nullptr;
        int64_t trace = 0;
        int width = 0;
        std::vector<QRgb> colours;
    };
    std::optional<FreshRow> freshTop_;
    // The spectral waterfall's rows as last checked: the window, each
    // trace's row computed afresh then, and the traces whose row showed it.
    const FrmBscan* rowsView_ = nullptr;
    std::map<int64_t, std::vector<QRgb>> rowLooks_;
    std::set<int64_t> rowsShown_;
    // The spectral waterfall's rows as the test follows them, apart from
    // the program's counters: the window tells when its image restarted,
    // took a new height or had a row added at the current trace, and the
    // test works out itself which trace each row then shows (see followRows).
    struct RowModel {
        const WaterfallWindow* view = nullptr;
        bool fromBottom = false; // anchored at the bottom edge (after End)
        int64_t anchor = 0;      // the top row's trace, or the bottom row's when fromBottom
        std::vector<int64_t> lines; // per image row: the trace it shows, or kBlankRow
    };
    static constexpr int64_t kBlankRow = -1;
    RowModel rowModel_;
    void followRows(const WaterfallWindow& w, const RowsEvent& e);
    // The rows the running command added, by trace, with what they were
    // built under (see RowBuild).
    std::map<int64_t, RowBuild> rowsAdded_;
    // The cursor readouts over a few rows of the spectral waterfall against
    // the rows the test follows.
    std::optional<Failure> checkRowReadouts(FrmBscan& wf);
    // The levels each held row was built with, where the test knows them
    // (see checkRowLevels), with the row's pixels as last seen.
    struct LevelledRow {
        RowLevels levels;
        std::vector<QRgb> pixels;
    };
    std::map<int64_t, LevelledRow> rowLevels_;
    // Peak hold as the test follows it: empty (nothing held since it was
    // emptied), holding the traces `from` through `through`, or unknown;
    // and the display mode last seen.
    struct HoldWatch {
        enum class State { Unknown, Empty, Holding } state = State::Unknown;
        int64_t from = 0, through = 0;
        int mode = 0;
    };
    HoldWatch hold_;
    // The spectral waterfall's rows of the current trace added in peak-hold
    // mode (at the top, or at the bottom after End), by trace, as each row
    // is added (followRows): the trace their hold started at, or none where
    // the test cannot know it. A row without an entry shows its trace alone.
    std::map<int64_t, std::optional<int64_t>> heldRows_;
    RowTally rowTally_;
    HeldRedraws heldRedraws_{};
    ScopeTally scopeTally_;
    SpectrumTally spectrumTally_;
    SpanTally spanTally_;
    // The running Options command picked how the spectrum is shown.
    bool displayPicked_ = false;
    // The time cursors' times as the user set them, with the view they are in.
    std::optional<std::pair<const FrmTime*, std::array<double, 2>>> cursorTimes_;
    // What panel 6 shows while the spectrum view is closed; none until known.
    std::optional<std::string> peakPanel_;
};

} // namespace vx::test::seq
