#include "options/dlg_settings.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <cstring>

#include "bscan/palette_frame.h"
#include "mainwindow/dialog_placement.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "options/colour_choosers.h"
#include "model/trace_geometry.h"
#include "options/options_logic.h"
#include "platform/profile.h"
#include "platform/seams.h"

namespace vx::options {

namespace {

// Twips of the dialog's design at 15 twips a pixel.
constexpr int px(int twips) { return twips / 15; }

} // namespace

DlgSettings::DlgSettings(OptionsHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
    setWindowTitle("Options");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(5640), px(8430));
    buildControls();
    Form_Load();
}

bool DlgSettings::dataLoaded() const { return !common().WorkFile.empty(); }

void DlgSettings::buildControls()
{
    cmbShow = new QComboBox(this);
    cmbShow->setGeometry(px(120), px(120), px(2535), px(315) + 4);
    fmGen = buildGeneralPage();
    fmFFT = buildSpectrumPage();
    fmTime = buildScopePage();
    for (QFrame* f : {fmGen, fmFFT, fmTime}) {
        f->setGeometry(px(120), px(480), px(5415), px(7335));
        f->setFrameShape(QFrame::NoFrame);
    }
    Command1 = new QPushButton("Cancel", this);
    Command1->setGeometry(px(240), px(7920), px(1095), px(375));
    Command2 = new QPushButton("Apply", this);
    Command2->setGeometry(px(2280), px(7920), px(1095), px(375));
    Command3 = new QPushButton("OK", this);
    Command3->setGeometry(px(4320), px(7920), px(1095), px(375));
    Command1->setAutoDefault(false);
    Command3->setAutoDefault(false);
    Command2->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(cmbShow, &QComboBox::activated, this, [this] { ShowSettingsPage(); });
}

void DlgSettings::Form_Load()
{
    CommonSettings& c = common();
    filling_ = true;
    snap_.FftWindow = c.FftWindow;
    ReloadPending = false;

    fmGen->setVisible(true);
    fmFFT->setVisible(false);
    fmTime->setVisible(false);
    cmbShow->clear();
    for (const char* item : {"General", "Spectrum", "Waterfall", "Oscilloscope", "Phase"})
        cmbShow->addItem(item);
    const char* page = "General";
    switch (c.ActiveView) {
    case ViewTime: page = "Oscilloscope"; break;
    case ViewSpectrum: page = "Spectrum"; break;
    case ViewPhase: page = "Phase"; break;
    case ViewBscan: page = "Waterfall"; break;
    default: break;
    }
    cmbShow->setCurrentText(page);

    FillGeneralPage();
    FillSpectrumPage();
    FillScopePage();

    // Phase section.
    snap_.PhaseLineColor = c.PhaseLineColor;
    snap_.PhaseBackColor = c.PhaseBackColor;
    snap_.PhaseGridColor = c.PhaseGridColor;
    showColorButton(6, c.PhaseLineColor);
    showColorButton(7, c.PhaseBackColor);
    showColorButton(8, c.PhaseGridColor);
    snap_.PhaseShowGrid = c.PhaseShowGrid;
    chFasa->setChecked(c.PhaseShowGrid == 1);

    ShowSettingsPage();

    // Waterfall section.
    snap_.BscanShow = c.BscanShow;
    (c.BscanShow == 1 ? optTime : optSpectr)->setChecked(true);
    palette->TargetSlot = -1;
    palette->RebuildPaletteSlots();

    // Enabling by data state.
    const bool loaded = dataLoaded();
    cmbPadding->setEnabled(!loaded);
    optSpectr->setEnabled(loaded);
    optTime->setEnabled(loaded);
    const bool ds = downsamplingOffered(c);
    cmbDS_Mode->setEnabled(ds);
    cmbDS_Step->setEnabled(ds);
    Command2->setEnabled(loaded);
    cmbViewMode->setEnabled(loaded);
    for (QLabel* l : {lblFFT_Res, lblMaxFr, lblSamplRate})
        l->setEnabled(loaded);

    shownGeometry_ = geometryNow();
    filling_ = false;
}

void DlgSettings::ShowSettingsPage()
{
    const QString page = cmbShow->currentText();
    if (page == "General") {
        fmGen->show();
        fmFFT->hide();
        fmTime->hide();
    } else if (page == "Spectrum") {
        fmFFT->show();
        fmGen->hide();
        fmTime->hide();
    } else if (page == "Oscilloscope" || page == "Phase" || page == "Waterfall") {
        fmTime->show();
        fmGen->hide();
        fmFFT->hide();
    }
}

// ---- Apply, OK, Cancel -----------------------------------------------------------

void DlgSettings::Command2_Click()
{
    CommonSettings& c = common();
    refused_ = nullptr;
    traceShown_ = c.CurrentTrace;
    host_.setPanelText(3, "FFT Bins: " + std::to_string(c.SamplesPerTrace / 2));
    SetWindowGain();
    const QString mode = cmbViewMode->currentText();
    if (mode == "Single Trace" || mode == "Stacked") {
        host_.setPanelText(8, mode.toStdString());
        c.PeakHoldPaused = false;
        c.PeakHoldMag.assign(1, 0.0f);
    } else if (mode == "Average") {
        host_.setPanelText(8, "Average");
        // Also where the count is refused: the mode picked stays, and a held
        // peak paused before would otherwise resume at the next forward step
        // on the averaged positions.
        c.PeakHoldPaused = false;
        c.PeakHoldMag.assign(1, 0.0f);
        if (averageTooLarge(c.TraceCount, c.AverageCount)) {
            platform::showError("Change Averege value!");
            // Nothing is recomputed, but the views show the picks taken. The
            // pick put the averaged trace count in force: a position past
            // its last trace goes back as a reload puts it, or the views
            // would stand where no scroll bar reaches.
            // Otherwise the scales and the dB reference picked are shown as
            // their commands show them: the spectrum in hand and the
            // references in the picks' terms. A new size or window waits
            // for an Apply that holds.
            if (dataLoaded() && (c.CurrentTrace > c.TraceMax || geometryOutOfStep()))
                reloadKeepingTrace();
            else
                host_.displayValuesAgain();
            // The domain picked is taken all the same (OK goes on to save
            // it): the open waterfall is of the kind it names, or steps
            // would never reach it.
            applyDomain();
            markSpectrumMenus();
            host_.refreshViews();
            // The status bar and the marks follow the picks kept, as after
            // an Apply that ran to its end.
            host_.statusBarSet();
            return;
        }
    } else if (mode == "Peak-hold") {
        host_.setPanelText(8, "Peak-hold");
        if (static_cast<int>(c.PeakHoldMag.size()) - 1 < c.AnalysisBins)
            c.PeakHoldMag.assign(static_cast<size_t>(c.AnalysisBins) + 1, 0.0f);
    }
    if (!ApplySettings())
        return;
    host_.statusBarSet();
    palette->applyToWaterfall();
    // Every open view shows the settings now in force (the spectrum view its
    // readouts too), after any reload.
    host_.refreshViews();
    if (refused_)
        showRefusedEntry();
}

void DlgSettings::reloadKeepingTrace()
{
    CommonSettings& c = common();
    // The views stay on the trace they showed while that position still
    // exists in the geometry now in force; a new size or averaging may
    // have put the position back to the first.
    c.CurrentTrace = traceShown_ >= 0 && traceShown_ <= c.TraceMax ? traceShown_ : 0;
    c.TracePos = tracePosOf(c.CurrentTrace);
    host_.reloadForms();
    shownGeometry_ = geometryNow();
}

DlgSettings::Geometry DlgSettings::geometryNow()
{
    const CommonSettings& c = common();
    return {c.TraceCount, c.TraceMax, c.TraceStep, c.StepBytes};
}

void DlgSettings::geometryFromPicks()
{
    if (!dataLoaded())
        return;
    CommonSettings& c = common();
    const int64_t position = c.CurrentTrace;
    traceGeometryInForce();
    c.CurrentTrace = position;
}

bool DlgSettings::geometryOutOfStep() const { return geometryNow() != shownGeometry_; }

bool DlgSettings::ApplySettings()
{
    CommonSettings& c = common();
    // Values are taken whatever views are open; only redraws and reloads
    // depend on them.
    if (ApplyFFTSize())
        return false;
    ApplySpectrumDisplay();
    if (dataLoaded() && (ReloadPending || geometryOutOfStep()))
        reloadKeepingTrace();

    ApplyScopeSettings();
    if (c.TimeWindowed != snap_.TimeWindowedApply) {
        if (dataLoaded())
            host_.fyllSpData();
        snap_.TimeWindowedApply = c.TimeWindowed;
    }

    applyDomain();
    if (c.BscanShow == 0 && c.BscanViewOpen)
        host_.redrawWaterfall(0, ReloadPending, false);
    if (c.BscanShow == 1 && c.BscanTimeViewOpen)
        host_.redrawWaterfall(1, false, c.SamplesPerTrace != snap_.N);

    c.PhaseShowGrid = chFasa->isChecked() ? 1 : 0;
    return true;
}

void DlgSettings::applyDomain()
{
    CommonSettings& c = common();
    if (c.BscanShow == snap_.BscanShow)
        return;
    host_.switchWaterfall(c.BscanShow);
    snap_.BscanShow = c.BscanShow;
    ReloadPending = true;
}

void DlgSettings::Command3_Click()
{
    // The start-up choices are taken first, so that a re-import that Apply
    // starts saves them too.
    takeStartupBoxes();
    // Also with Apply disabled (no data set): the picks are taken all the same.
    Command2_Click();
    if (reimport_)
        return;
    // Nothing is written while an entry is refused: the dialog stays on it
    // for the user to correct and confirm again.
    if (refused_)
        return;
    saveSettings();
    closing_ = true;
    accept();
}

void DlgSettings::Command1_Click()
{
    CommonSettings& c = common();
    traceShown_ = c.CurrentTrace;
    RestoreFFTSize();
    RestoreSpectrumSettings();
    SetWindowGain();
    // The size and mode put back, and the average count Cancel leaves in
    // force, decide the positions, whatever an Apply took before: each
    // position must again reach the traces it names, up to the last.
    geometryFromPicks();
    if (dataLoaded() && (ReloadPending || geometryOutOfStep()))
        reloadKeepingTrace();
    // The status bar names the size in force, also with a view in front
    // whose panels leave the bins alone.
    host_.setPanelText(3, "FFT Bins: " + std::to_string(c.SamplesPerTrace / 2));
    // The sections are put back whatever views are open.
    RestoreScopeSettings();
    c.PhaseLineColor = snap_.PhaseLineColor;
    c.PhaseBackColor = snap_.PhaseBackColor;
    c.PhaseGridColor = snap_.PhaseGridColor;
    c.PhaseShowGrid = snap_.PhaseShowGrid;
    host_.statusBarSet();
    // The views may show what an Apply took, also where a pick went back to
    // the value found at opening: they show the restored settings again.
    host_.refreshViews();
    closing_ = true;
    QDialog::reject();
}

void DlgSettings::saveSettings()
{
    if (host_.saveOptions())
        return;
    // The write's own reason (a full disk, a file or folder made read-only,
    // something that is no file in its place); the file is left as it was.
    const int error = errno;
    std::string text = "The settings could not be written to VX.ini";
    if (error != 0)
        text += ": " + platform::fileErrorText(error);
    platform::showError(text + ".");
}

void DlgSettings::refuse(QWidget* entry, const char* message)
{
    platform::showError(message);
    if (!refused_)
        refused_ = entry;
}

void DlgSettings::showRefusedEntry()
{
    const bool spectrum = refused_ == cmbPlotRange || refused_ == cmbOffset_Log;
    cmbShow->setCurrentText(spectrum ? "Spectrum" : "Oscilloscope");
    ShowSettingsPage();
    refused_->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(refused_))
        box->selectAll();
    else if (auto* list = qobject_cast<QComboBox*>(refused_); list && list->lineEdit())
        list->lineEdit()->selectAll();
}

void DlgSettings::reject()
{
    // The close box and Esc cancel.
    if (!closing_)
        Command1_Click();
}

// ---- showing ---------------------------------------------------------------------

void installOptionsDialog()
{
    gui::dialogs().showSettings = [] {
        auto host = makeFrameOptionsHost();
        gui::FrmMain& frame = gui::frmMain();
        DlgSettings dialog(*host, &frame);
        if (common().SpectrumViewOpen)
            gui::placeAtPlot(&dialog, ViewSpectrum);
        else
            dialog.move(frame.mdiArea()->mapToGlobal(QPoint(7, 7)));
        dialog.exec();
        // The file is read again only once the dialog is gone.
        if (dialog.reimportRequested())
            host->reimport();
    };
    gui::dialogs().chooseColor = [](const std::string& caption) { common().ChosenColor = chooseViewColour(caption); };
    gui::dialogs().chooseReferenceColor = [] { common().RefChosenColor = chooseReferenceColour(); };
}

} // namespace vx::options
