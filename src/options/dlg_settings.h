#pragma once
// The options dialog "Options": five pages (General, Spectrum, and one page
// with the Oscilloscope, Phase and Waterfall sections) over the settings of
// the data-model record. Picks change the record at once; Apply recomputes
// and redraws what they affect, OK applies and writes VX.ini, Cancel (also
// the close box and Esc) puts back what the dialog found when it opened.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/scale_setting.h"
#include "options/options_host.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx::gui {
class PaletteFrame;
}

namespace vx::options {

// Shows a number in a pick list, also one that is not among its items (a
// value another editor wrote into VX.ini, a file's own trace length).
void showListNumber(QComboBox* box, int value);

class DlgSettings : public QDialog {
    Q_OBJECT
public:
    DlgSettings(OptionsHost& host, QWidget* parent = nullptr);

    // Set when Apply ended the dialog for a new down-sampling: the caller
    // reads the file again once the dialog is gone.
    bool reimportRequested() const { return reimport_; }

    // ---- the three buttons and the page selector ----------------------------
    void Command2_Click(); // Apply
    void Command3_Click(); // OK
    void Command1_Click(); // Cancel
    void ShowSettingsPage();

    // ---- controls (tests drive them) ----------------------------------------
    QComboBox* cmbShow = nullptr;
    QFrame* fmGen = nullptr;
    QFrame* fmFFT = nullptr;
    QFrame* fmTime = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    // General
    QComboBox* cmbFile = nullptr;
    QComboBox* cmbFFT = nullptr;
    QComboBox* cmbBins = nullptr;
    QComboBox* cmbCh = nullptr;
    QComboBox* cmbPadding = nullptr;
    QComboBox* cmbDS_Mode = nullptr;
    QComboBox* cmbDS_Step = nullptr;
    QLabel* lblFFT_Res = nullptr;
    QLabel* lblMaxFr = nullptr;
    QLabel* lblSamplRate = nullptr;
    std::array<QCheckBox*, 4> chStartUp{};
    // Spectrum
    QComboBox* cmbWindow = nullptr;
    QComboBox* cmbViewMode = nullptr;
    QComboBox* cmbOffset_Log = nullptr;
    QComboBox* cmbPlotRange = nullptr;
    QComboBox* cmbAvBlock = nullptr;
    QComboBox* cmbTHD = nullptr;
    QRadioButton* optdBFS = nullptr;
    QRadioButton* optdBc = nullptr;
    QComboBox* XSc = nullptr;
    QComboBox* YSc = nullptr;
    QRadioButton* opLG = nullptr;
    QRadioButton* Option2 = nullptr;
    QCheckBox* CH = nullptr;
    std::array<QPushButton*, 9> Color{};
    // Oscilloscope, Phase, Waterfall
    QComboBox* cmbShowVertical = nullptr;
    QLineEdit* txtReference = nullptr;
    QLineEdit* txtRefTime = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* CH_t = nullptr;
    QCheckBox* chFasa = nullptr;
    QRadioButton* optSpectr = nullptr;
    QRadioButton* optTime = nullptr;
    gui::PaletteFrame* palette = nullptr;

protected:
    void reject() override;

private:
    struct Snapshot {
        int FftWindow = 0;
        int N = 0;
        int FftSizeSetting = 0;
        int PaddingMode = 0;
        int DownsampleOn = 0, DownsampleMode = 0, DownsampleStep = 0;
        int FftMode = 0, AverageCount = 0, XScale = 0;
        int YScaleSaved = 0, YScaleCurrent = 0;
        int PlotRange = 0, OffsetLog = 0, OffsetLin = 0;
        int DbSaved = 0, DbCurrent = 0;
        std::string FftLineColor, FftBackColor, FftGridColor;
        int FftShowGrid = 0, CurveStyle = 0;
        std::string TimeLineColor, TimeBackColor, TimeGridColor;
        int TimeShowGrid = 0, VerticalUnit = 0;
        float ReferenceVolts = 0;
        QString ReferenceText, PerDivisionText;
        float RefDel = 0, VertHalfRange = 0, VoltRange = 0;
        int BitsRange = 0;
        std::optional<VerticalScale> ScaleSetting;
        int TimeWindowedApply = 0, TimeWindowedCancel = 0;
        std::string PhaseLineColor, PhaseBackColor, PhaseGridColor;
        int PhaseShowGrid = 0;
        int BscanShow = 0;
    };

    void buildControls();
    QFrame* buildGeneralPage();
    QFrame* buildSpectrumPage();
    QFrame* buildScopePage();
    void Form_Load();
    void place();

    // General page
    void FillGeneralPage();
    void cmbFFT_Click();
    void cmbBins_Click();
    void newFftSize(int n);
    void ShowSamplingInfo();
    void ShowMaxFrequency();
    void ShowFFTResolution();
    // Returns true when the dialog ended for a re-import.
    bool ApplyFFTSize();
    void RestoreFFTSize();
    void takeStartupBoxes();

    // Spectrum page
    void FillSpectrumPage();
    void ShowWindowName();
    void SetWindowGain();
    void cmbViewMode_Click();
    void YSc_Click();
    void dbReferenceClick(bool dbfs);
    void UpdateLevelControls();
    void RedrawSpectrumViews();
    void waterfallRule();
    void ApplySpectrumDisplay();
    void RestoreSpectrumSettings();
    // The View menu's Line and Bar, X and Y scale marks name the settings in
    // force.
    void markSpectrumMenus();

    // Oscilloscope, Phase and Waterfall
    void FillScopePage();
    void cmbShowVertical_Click();
    void txtReference_Change();
    void Color_Click(int index);
    // Takes the section's values; false when one was refused.
    bool ApplyScopeSettings();
    // The unit, Reference or value per division differs from what the page
    // showed at opening.
    bool scopeScaleEdited() const;
    void RestoreScopeSettings();

    // Apply's recomputations; false when it ended the dialog.
    bool ApplySettings();
    // The waterfall domain picked: the open waterfall becomes one of that
    // kind, in the same place.
    void applyDomain();
    // The frame's reload, on the trace shown when Apply or Cancel began.
    void reloadKeepingTrace();
    // The trace geometry of the picks in force (N, display mode, average
    // count), as an import with them would compute it. The position stays
    // as it is until a reload settles it.
    void geometryFromPicks();
    // The geometry in force differs from the one the views were last
    // reloaded with: their positions no longer reach the traces they name.
    bool geometryOutOfStep() const;
    // Says why an entry was not taken and remembers the first such entry of
    // an Apply, so that OK can stay open on it.
    void refuse(QWidget* entry, const char* message);
    void showRefusedEntry();
    bool dataLoaded() const;
    // SaveOptions through the host; a failed write says why.
    void saveSettings();
    void showColorButton(int index, const std::string& colour);

    OptionsHost& host_;
    Snapshot snap_;
    bool ReloadPending = false;
    bool reimport_ = false;
    int64_t traceShown_ = 0;
    struct Geometry {
        int64_t TraceCount = 0, TraceMax = 0, TraceStep = 0, StepBytes = 0;
        bool operator==(const Geometry&) const = default;
    };
    static Geometry geometryNow();
    // The geometry the views show: at opening, and after each reload.
    Geometry shownGeometry_;
    bool closing_ = false;
    bool filling_ = false;
    QWidget* refused_ = nullptr;
};

// Installs the Options command's dialog and the colour choosers into the
// frame's dialog hooks.
void installOptionsDialog();

} // namespace vx::options
