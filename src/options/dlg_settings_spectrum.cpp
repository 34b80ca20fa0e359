// The Spectrum page: window, display mode, axes, dB reference, range and
// offset, bars or line, grid and the spectrum view's colours.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "options/dlg_settings.h"
#include "options/options_logic.h"
#include "platform/numbers.h"
#include "platform/seams.h"

namespace vx::options {

namespace {

// Adding to an emptied combo box makes its first item current, and an editable box shows that
// item's text, so callers set the index or edit text after this call.
void fillList(QComboBox* box, const std::vector<std::string>& items)
{
    box->clear();
    for (const auto& item : items)
        box->addItem(QString::fromStdString(item));
}

QString numberText(double v) { return QString::fromStdString(num::shortest(v)); }

} // namespace

// Creates and wires the controls but gives them no values; FillSpectrumPage does that. The
// connected picks write to the common record at once, before any Apply, so ApplySpectrumDisplay
// and RestoreSpectrumSettings find changes by comparing the record with snap_.
QFrame* DlgSettings::buildSpectrumPage()
{
    auto* page = new QFrame(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);

    auto* upper = new QGroupBox(page);
    auto* form = new QFormLayout(upper);
    cmbWindow = new QComboBox(upper);
    cmbViewMode = new QComboBox(upper);
    cmbOffset_Log = new QComboBox(upper);
    // Offset and Range take typed text, and no signal of theirs is connected here: the text counts
    // only when ApplySpectrumDisplay parses it.
    cmbOffset_Log->setEditable(true);
    cmbPlotRange = new QComboBox(upper);
    cmbPlotRange->setEditable(true);
    cmbAvBlock = new QComboBox(upper);
    cmbTHD = new QComboBox(upper);
    form->addRow("Window", cmbWindow);
    form->addRow("Display Mode", cmbViewMode);
    form->addRow("Offset", cmbOffset_Log);
    form->addRow("Range", cmbPlotRange);
    form->addRow("Aver. Block", cmbAvBlock);
    form->addRow("THD as:", cmbTHD);
    optdBFS = new QRadioButton("Show as dBFS", upper);
    optdBc = new QRadioButton("Show as dBc", upper);
    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(optdBFS);
    dbRow->addWidget(optdBc);
    form->addRow(dbRow);
    column->addWidget(upper);

    auto* lower = new QGroupBox(page);
    auto* lowerForm = new QFormLayout(lower);
    XSc = new QComboBox(lower);
    YSc = new QComboBox(lower);
    lowerForm->addRow("X-sc.", XSc);
    lowerForm->addRow("Y-sc.", YSc);
    // Radio buttons exclude each other among the children of one parent, so the two style buttons
    // get a parent of their own.
    auto* styleBox = new QWidget(lower);
    auto* styleRow = new QHBoxLayout(styleBox);
    styleRow->setContentsMargins(0, 0, 0, 0);
    opLG = new QRadioButton("Line graph", styleBox);
    Option2 = new QRadioButton("Bar graph", styleBox);
    styleRow->addWidget(opLG);
    styleRow->addWidget(Option2);
    lowerForm->addRow(styleBox);
    CH = new QCheckBox("Show Grid", lower);
    lowerForm->addRow(CH);
    // The position of a label is the index of its button: 0 line, 1 background, 2 grid.
    // FillSpectrumPage passes the same numbers to showColorButton, so the orders must change
    // together.
    const char* labels[] = {"Bar/Line Color", "Background ", "Grid Color"};
    for (int i = 0; i < 3; ++i) {
        Color[static_cast<size_t>(i)] = new QPushButton(lower);
        lowerForm->addRow(labels[i], Color[static_cast<size_t>(i)]);
    }
    column->addWidget(lower);
    column->addStretch();

    // List positions count from 0 and window codes from 1, so the third entry stores 3. The
    // activated signal comes only from a user's pick, so filling the lists from code does not
    // write back to the record.
    connect(cmbWindow, &QComboBox::activated, this, [](int index) { common().FftWindow = index + 1; });
    connect(cmbViewMode, &QComboBox::activated, this, [this] { cmbViewMode_Click(); });
    // The count is read from the entry's text, not its position: the sixth entry reads 12 and
    // stores 12. It has to be in the record before geometryFromPicks runs.
    connect(cmbAvBlock, &QComboBox::activated, this,
            [this] {
                common().AverageCount = cmbAvBlock->currentText().toInt();
                geometryFromPicks();
            });
    connect(cmbTHD, &QComboBox::activated, this, [](int index) { common().ThdInDb = index == 0 ? 1 : 0; });
    connect(XSc, &QComboBox::activated, this, [](int index) { common().XScale = index == 1 ? 2 : 1; });
    connect(YSc, &QComboBox::activated, this, [this] { YSc_Click(); });
    // Unlike activated, toggled also fires when code checks the button, and a change of choice
    // fires it on both buttons; the test for on lets only the newly checked one act.
    connect(optdBFS, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            dbReferenceClick(true);
    });
    connect(optdBc, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            dbReferenceClick(false);
    });
    connect(opLG, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            common().CurveStyle = 0;
    });
    connect(Option2, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            common().CurveStyle = 1;
    });
    for (int i = 0; i < 3; ++i)
        connect(Color[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Color_Click(i); });
    return page;
}

// Loads the controls from the record and takes the snapshot that later shows what changed. Each
// list is filled before its selection is set, because filling moves the selection to the first
// entry.
void DlgSettings::FillSpectrumPage()
{
    CommonSettings& c = common();
    fillList(cmbWindow, windowListNames());
    ShowWindowName();

    fillList(cmbViewMode, displayModeNames());
    if (c.FftMode >= 1 && c.FftMode <= 4)
        cmbViewMode->setCurrentIndex(c.FftMode - 1);
    cmbAvBlock->setEnabled(c.FftMode == ModeAverage);
    snap_.FftMode = c.FftMode;
    snap_.AverageCount = c.AverageCount;

    fillList(XSc, {"Linear", "Logarithmic"});
    fillList(YSc, {"Linear", "Logarithmic"});
    XSc->setCurrentIndex(c.XScale == 2 ? 1 : 0);
    snap_.XScale = c.XScale;

    // The snapshot holds the Y scale as 1 for linear and 2 for logarithmic, while the record holds
    // a flag and the list an index from 0. Saved is the scale last drawn, Current the one picked.
    snap_.YScaleSaved = snap_.YScaleCurrent = c.YScaleLinear ? 1 : 2;
    YSc->setCurrentIndex(c.YScaleLinear ? 0 : 1);
    cmbPlotRange->clear();
    if (!c.YScaleLinear)
        fillList(cmbPlotRange, rangeItems());
    cmbPlotRange->setEditText(numberText(c.PlotRange));
    UpdateLevelControls();

    snap_.PlotRange = c.PlotRange;
    snap_.OffsetLog = c.OffsetLog;
    // Only the whole number is kept, so Apply and Restore round the record's value before
    // comparing: 100.4 against a snapshot of 100 counts as unchanged.
    snap_.OffsetLin = static_cast<int>(num::roundHalfEven(c.OffsetLin));

    // Checking the button can run dbReferenceClick, which writes DbCurrent; if the button was
    // checked already, no signal comes. Setting DbCurrent from DbSaved afterwards makes the two
    // equal in both cases.
    snap_.DbSaved = c.ShowAsDbfs ? 1 : 0;
    (c.ShowAsDbfs ? optdBFS : optdBc)->setChecked(true);
    snap_.DbCurrent = snap_.DbSaved;

    cmbAvBlock->clear();
    for (int v = 2; v <= 20; v += 2)
        cmbAvBlock->addItem(QString::number(v));
    showListNumber(cmbAvBlock, c.AverageCount);

    snap_.FftLineColor = c.FftLineColor;
    snap_.FftBackColor = c.FftBackColor;
    snap_.FftGridColor = c.FftGridColor;
    showColorButton(0, c.FftLineColor);
    showColorButton(1, c.FftBackColor);
    showColorButton(2, c.FftGridColor);

    snap_.FftShowGrid = c.FftShowGrid;
    CH->setChecked(c.FftShowGrid == 1);
    (c.CurveStyle == 1 ? Option2 : opLG)->setChecked(true);
    snap_.CurveStyle = c.CurveStyle;

    fillList(cmbTHD, {"dB", "%"});
    cmbTHD->setCurrentIndex(c.ThdInDb == 1 ? 0 : 1);
}

// A code outside 1 to 10 leaves the selection where it is, which after a fresh fill is the first
// entry.
void DlgSettings::ShowWindowName()
{
    const int code = common().FftWindow;
    if (code >= 1 && code <= 10)
        cmbWindow->setCurrentIndex(code - 1);
}

// Gain and status panel text come from the same entry, so they stay in step; for a code
// windowEntry does not know, both keep their former values.
void DlgSettings::SetWindowGain()
{
    CommonSettings& c = common();
    if (auto entry = windowEntry(c.FftWindow)) {
        c.WindowGain = entry->gain;
        host_.setPanelText(7, entry->panelText);
    }
}

void DlgSettings::cmbViewMode_Click()
{
    CommonSettings& c = common();
    c.FftMode = cmbViewMode->currentIndex() + 1;
    cmbAvBlock->setEnabled(c.FftMode == ModeAverage);
    geometryFromPicks();
}

// Sets the controls that depend on Y scale and dB reference. The offset list is refilled first
// because that overwrites the edit text. For dBc the box shows a fixed 0 and is locked, but
// OffsetLog keeps its value and reappears when dBFS is chosen. A linear offset of 72.5 is shown as
// 72.
void DlgSettings::UpdateLevelControls()
{
    const CommonSettings& c = common();
    optdBFS->setEnabled(!c.YScaleLinear);
    optdBc->setEnabled(!c.YScaleLinear);
    cmbPlotRange->setEnabled(!c.YScaleLinear);
    fillList(cmbOffset_Log, offsetItems(c.YScaleLinear));
    if (c.YScaleLinear) {
        cmbOffset_Log->setEditText(numberText(num::roundHalfEven(c.OffsetLin)));
        cmbOffset_Log->setEnabled(true);
    } else if (c.ShowAsDbfs) {
        cmbOffset_Log->setEditText(numberText(c.OffsetLog));
        cmbOffset_Log->setEnabled(true);
    } else {
        cmbOffset_Log->setEditText("0");
        cmbOffset_Log->setEnabled(false);
    }
}

// Moves only YScaleCurrent; YScaleSaved stays behind until RedrawSpectrumViews runs, and that
// difference is what marks the pick as not yet drawn.
void DlgSettings::YSc_Click()
{
    CommonSettings& c = common();
    const bool linear = YSc->currentIndex() == 0;
    snap_.YScaleCurrent = linear ? 1 : 2;
    c.YScaleLinear = linear;
    UpdateLevelControls();
}

// On the linear scale the offset box holds the linear offset, so its text and state are left alone
// and only the choice is recorded.
void DlgSettings::dbReferenceClick(bool dbfs)
{
    CommonSettings& c = common();
    c.ShowAsDbfs = dbfs;
    snap_.DbCurrent = dbfs ? 1 : 0;
    if (!c.YScaleLinear) {
        cmbOffset_Log->setEditText(dbfs ? numberText(c.OffsetLog) : QString("0"));
        cmbOffset_Log->setEnabled(dbfs);
    }
}

void DlgSettings::RedrawSpectrumViews()
{
    // The references are levels on the dB scale and magnitudes on the linear
    // one: a new Y scale rebuilds them, reloaded or not.
    if (snap_.YScaleCurrent != snap_.YScaleSaved)
        host_.rebuildReferences();
    if (dataLoaded())
        host_.fyllSpData();
    // From here the picked scale counts as drawn, so a further call in the same Apply does not
    // rebuild the references again.
    snap_.YScaleSaved = snap_.YScaleCurrent;
}

// With the waterfall of the chosen kind open, the change is left to a pending reload; otherwise
// the spectrum is redrawn at once.
void DlgSettings::waterfallRule()
{
    const CommonSettings& c = common();
    const bool open = c.BscanShow == 0 ? c.BscanViewOpen : c.BscanTimeViewOpen;
    if (open)
        ReloadPending = true;
    else
        RedrawSpectrumViews();
}

// Compares the record with the snapshot and either requests a reload or redraws. Range and offset
// are parsed before their own comparisons, so a refused entry leaves the record, and thus the
// outcome, as it was.
void DlgSettings::ApplySpectrumDisplay()
{
    CommonSettings& c = common();
    const int half = c.SamplesPerTrace / 2;
    if (c.FftWindow != snap_.FftWindow)
        ReloadPending = true;
    // Has to come before the mode comparison below, so that this compares the mode in force and
    // not the one picked.
    if (c.PeakHoldPaused)
        c.FftMode = ModePeakHold;
    if (c.XScale != snap_.XScale)
        waterfallRule();
    // If the X scale changed too and no waterfall is open, the redraw above has already taken over
    // the Y scale, so this test fails and no second redraw follows.
    if (snap_.YScaleCurrent != snap_.YScaleSaved)
        waterfallRule();
    // The count matters only in Average mode. Its snapshot moves on here, so another Apply with
    // the same count asks for nothing.
    if (c.AverageCount != snap_.AverageCount && c.FftMode == ModeAverage) {
        geometryFromPicks();
        ReloadPending = true;
        snap_.AverageCount = c.AverageCount;
    }
    if (c.FftMode != snap_.FftMode) {
        ReloadPending = true;
        // Starts the peaks from zero with half the samples plus one entries, 513 for 1024 samples,
        // and at least one. The list text decides, not FftMode, so a mode forced by PeakHoldPaused
        // does not clear them by itself.
        if (cmbViewMode->currentText() == "Peak-hold")
            c.PeakHoldMag.assign(static_cast<size_t>(std::max(half, 0)) + 1, 0.0f);
    }

    // Range and offset are taken only here; a refused entry keeps the value
    // in force and says so once. An entry that still shows the value in force
    // (an autoscaled range, say) is not checked again.
    if (!c.YScaleLinear) {
        const QString rangeText = cmbPlotRange->currentText();
        if (rangeText.trimmed() != QString::number(c.PlotRange)) {
            if (auto range = parseRange(rangeText.toStdString())) {
                c.PlotRange = *range;
                // Shows the value as taken: an entry of -80.6 becomes 81.
                cmbPlotRange->setEditText(QString::number(*range));
            } else {
                refuse(cmbPlotRange, "Wrong Range value!");
            }
        }
        const QString offsetText = cmbOffset_Log->currentText();
        // In dBc the box shows its fixed 0, which must not overwrite the stored dBFS offset.
        if (c.ShowAsDbfs && offsetText.trimmed() != QString::number(c.OffsetLog)) {
            if (auto offset = parseOffset(offsetText.toStdString(), true))
                c.OffsetLog = static_cast<int>(*offset);
            else
                refuse(cmbOffset_Log, "Wrong Offset value!");
        }
    } else if (auto offset = parseOffset(cmbOffset_Log->currentText().toStdString(), false)) {
        c.OffsetLin = *offset;
    } else {
        refuse(cmbOffset_Log, "Wrong Offset value!");
    }
    if (c.PlotRange != snap_.PlotRange)
        waterfallRule();
    if (c.OffsetLog != snap_.OffsetLog)
        waterfallRule();
    if (num::roundHalfEven(c.OffsetLin) != snap_.OffsetLin)
        waterfallRule();
    if (snap_.DbCurrent != snap_.DbSaved)
        ReloadPending = true;
    c.FftShowGrid = CH->isChecked() ? 1 : 0;

    markSpectrumMenus();
    RedrawSpectrumViews();
}

void DlgSettings::markSpectrumMenus()
{
    // The View menu's marks of the page's settings: the style, and the X and
    // Y scales, which only an activation of the spectrum view writes else.
    const CommonSettings& c = common();
    host_.setMenuMarked("mnuCurvLine", c.CurveStyle == 0);
    host_.setMenuMarked("mnuCurvBar", c.CurveStyle == 1);
    // Any other X scale value leaves both marks as they are.
    if (c.XScale == 1 || c.XScale == 2) {
        host_.setMenuMarked("mnuxl", c.XScale == 1);
        host_.setMenuMarked("mnuxlog", c.XScale == 2);
    }
    host_.setMenuMarked("mnuylin", c.YScaleLinear);
    host_.setMenuMarked("mnuYlog", !c.YScaleLinear);
}

// Puts snapshot values back into the record and requests a reload where the displayed data
// depended on them. The menu marks come last because they are read from the restored record.
void DlgSettings::RestoreSpectrumSettings()
{
    CommonSettings& c = common();
    // The Y scale first: the X scale's redraw takes the Y scale picked as
    // the one in force, after which a Y pick would no longer be put back.
    if (snap_.YScaleCurrent != snap_.YScaleSaved) {
        c.YScaleLinear = snap_.YScaleSaved == 1;
        snap_.YScaleCurrent = snap_.YScaleSaved;
        UpdateLevelControls();
        ReloadPending = true;
    }
    // The display mode and the window before that redraw too: its pass would
    // otherwise compute the views in the mode picked (a group's mean after
    // an Average pick) while the mode put back is another, and nothing would
    // compute them again.
    c.FftMode = snap_.FftMode;
    if (c.FftWindow != snap_.FftWindow) {
        c.FftWindow = snap_.FftWindow;
        ReloadPending = true;
    }
    if (c.XScale != snap_.XScale) {
        c.XScale = snap_.XScale;
        // FftMode is already the restored one here: Stacked waits for the reload, the other modes
        // are redrawn directly.
        if (c.FftMode == ModeStacked)
            ReloadPending = true;
        else
            RedrawSpectrumViews();
    }
    // Only values an Apply took can differ; texts typed and never applied
    // changed nothing and need no reload.
    if (c.PlotRange != snap_.PlotRange) {
        c.PlotRange = snap_.PlotRange;
        ReloadPending = true;
    }
    if (c.OffsetLog != snap_.OffsetLog) {
        c.OffsetLog = snap_.OffsetLog;
        ReloadPending = true;
    }
    if (num::roundHalfEven(c.OffsetLin) != snap_.OffsetLin) {
        c.OffsetLin = static_cast<float>(snap_.OffsetLin);
        ReloadPending = true;
    }
    c.FftLineColor = snap_.FftLineColor;
    c.FftBackColor = snap_.FftBackColor;
    c.FftGridColor = snap_.FftGridColor;
    c.FftShowGrid = snap_.FftShowGrid;
    c.CurveStyle = snap_.CurveStyle;
    markSpectrumMenus();
}

} // namespace vx::options
