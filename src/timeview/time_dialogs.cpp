/*
 * Lets the user set the time view's vertical scale and gain through two small modal dialogs of the
 * same layout. An entry is checked, written to the common settings, and only then are the views
 * computed again from those settings. A refused entry leaves the dialog open and the earlier
 * settings in force. Cancel does more than close: it puts the scale back to its default, where a
 * usable one exists, or switches the gain off, and redraws.
 */
#include "timeview/time_dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/spectrum_pass.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "timeview/frm_time.h"
#include "timeview/time_geometry.h"

namespace vx::gui {

namespace {

void refuse(const std::string& text)
{
    platform::showMessage({text, platform::MsgIcon::Critical});
}

// The scale or gain changed: the views are computed anew from the state (the
// time view's zoom window kept; the gain reaches every view of the trace and
// the time waterfall's rows), and shown cursors go back to their first places.
void redrawTimeView()
{
    // The unit may have changed with the scale: the status bar says which.
    if (frmMainExists()) {
        frmMain().StatusBarSet();
        frmMain().refreshViews();
    }
    TimeView* v = frmTime();
    if (!v)
        return;
    // Without a main window there is no refreshViews call, so the time view is refreshed directly.
    if (!frmMainExists())
        v->refresh();
    if (common().TimeCursorOn)
        v->Kursor();
}

// Both dialogs open at the top right corner of the plot of the active time
// view or time waterfall.
void placeAtPlot(QDialog& dialog)
{
    // The size must be settled first, because the dialog's width is used below to align its right
    // edge with the plot.
    dialog.adjustSize();
    QPoint corner;
    bool found = false;
    if (common().ActiveView == ViewTime)
        if (auto* time = dynamic_cast<FrmTime*>(frmTime())) {
            corner = time->mapToGlobal(time->plotRect().topRight());
            found = true;
        }
    if (common().ActiveView == ViewBscanTime)
        if (WaterfallView* fall = frmBscan_Time(); fall && fall->widget()) {
            corner = fall->widget()->mapToGlobal(fall->widget()->rect().topRight());
            found = true;
        }
    // With neither view active the dialog goes to the left screen edge and keeps its height on the
    // screen.
    if (!found) {
        dialog.move(0, dialog.y());
        return;
    }
    // A corner at x = 900 and a width of 200 put the left edge at 707. A corner at 100 would give
    // -93, off the screen, so 20 is used.
    const int left = corner.x() - dialog.width() + 7;
    dialog.move(left < 0 ? 20 : left, corner.y() + 7);
}

// Cancel, Apply and OK beside the entry, as both dialogs lay them out.
QPushButton* addButton(QBoxLayout* column, const char* text)
{
    // Created without a parent; the column already belongs to the dialog's layout, so adding the
    // button makes the dialog its owner.
    auto* b = new QPushButton(QString::fromUtf8(text));
    // Qt makes push buttons in a dialog auto-default. Turned off here, so that Enter goes to the
    // button the dialog names as default, OK.
    b->setAutoDefault(false);
    column->addWidget(b);
    return b;
}

// Builds the shared layout and returns the entry, handing the entry's row and the button column
// back through the reference arguments. Everything hangs on the dialog's outer layout and is
// deleted with the dialog. A null unit leaves out the label.
QLineEdit* entryBox(QDialog& dialog, QHBoxLayout*& row, QVBoxLayout*& buttons, const char* unit)
{
    auto* outer = new QHBoxLayout(&dialog);
    auto* frame = new QGroupBox;
    row = new QHBoxLayout(frame);
    auto* entry = new QLineEdit;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    entry->setFont(f);
    row->addWidget(entry);
    if (unit)
        row->addWidget(new QLabel(QString::fromUtf8(unit)));
    outer->addWidget(frame);
    buttons = new QVBoxLayout;
    outer->addLayout(buttons);
    return entry;
}

} // namespace

// ---- vertical scale --------------------------------------------------------------

DlgYscale::DlgYscale(QWidget* parent) : QDialog(parent)
{
    auto& c = common();
    QHBoxLayout* row = nullptr;
    QVBoxLayout* buttons = nullptr;
    txtRefTime_ = entryBox(*this, row, buttons, nullptr);
    QPushButton* cancel = addButton(buttons, "Cancel");
    QPushButton* apply = addButton(buttons, "Apply");
    QPushButton* ok = addButton(buttons, "OK");
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(apply, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    setTabOrder(txtRefTime_, apply);
    setTabOrder(apply, cancel);
    setTabOrder(cancel, ok);

    // Called once all widgets are in the layout, since it measures the dialog to place it.
    placeAtPlot(*this);
    Applied = false;
    // Oscilloscope tables and CSV files are always scaled in volts.
    if (c.FileIsSht || c.FileIsCsv)
        c.VerticalUnit = 1;
    if (c.VerticalUnit == 1) {
        txtRefTime_->setText(QString::fromStdString(num::shortest(c.RefDel)));
        setWindowTitle(QStringLiteral("Volt/Div Scale"));
    }
    if (c.VerticalUnit == 2) {
        // The division as the axis caption states it; applied unchanged it
        // keeps the range it came from.
        shownText_ = timeview::divisionText(c.VertHalfRange / 4, true);
        // The exact half range is kept beside its rounded text, for Command1_Click to compare and
        // restore.
        shownHalfRange_ = c.VertHalfRange;
        txtRefTime_->setText(QString::fromStdString(shownText_));
        setWindowTitle(QStringLiteral("Bits/Div Scale"));
    }
}

// Applies the entry and tells whether it was taken. Each check comes before the first write for
// its unit, so a refusal changes no setting.
bool DlgYscale::Command1_Click()
{
    auto& c = common();
    const std::string text = txtRefTime_->text().trimmed().toStdString();
    // The leading number of the entry; a scale must be a positive finite value.
    const double value = num::lenient(text);
    if (text.empty() || !std::isfinite(value) || value <= 0) {
        refuse("Enter value");
        return false;
    }
    if (c.VerticalUnit == 2) {
        // Half the range is four divisions: 100 per division gives 400.
        const double range = value * 4;
        // Beyond this the cast to the int BitsRange would overflow.
        if (range > std::numeric_limits<int>::max()) {
            refuse("Enter value");
            return false;
        }
        // Say a half range of 1001 is shown as 250 per division: computing from the text would
        // give 1000, so an unchanged entry takes the kept 1001 instead.
        if (!shownText_.empty() && value == num::lenient(shownText_)) {
            // The division shown is rounded; the range it stands for stays.
            c.BitsRange = static_cast<int>(std::min<double>(
                num::roundHalfEven(static_cast<double>(shownHalfRange_)), std::numeric_limits<int>::max()));
            c.VertHalfRange = shownHalfRange_;
        } else {
            c.BitsRange = static_cast<int>(num::roundHalfEven(range));
            c.VertHalfRange = static_cast<float>(range);
        }
    }
    if (c.VerticalUnit == 1) {
        // The full range is eight divisions: 0.5 V per division gives 4 V.
        const float voltRange = static_cast<float>(value * 8);
        // The conversion needs a reference voltage unless the samples are volts already. With
        // neither, the half range is 0 and the entry is refused below.
        const float halfRange = c.ReferenceVolts > 0 || samplesAreVolts(c)
                                    ? timeview::voltHalfRange(samplesAreVolts(c), voltRange, c.FullScale,
                                                              c.ReferenceVolts)
                                    : 0.0f;
        if (!std::isfinite(voltRange) || !std::isfinite(halfRange) || halfRange <= 0) {
            refuse("Enter value");
            return false;
        }
        c.VoltRange = voltRange;
        c.VertHalfRange = halfRange;
    }
    redrawTimeView();
    Applied = true;
    return true;
}

void DlgYscale::OKButton_Click()
{
    // Once something was applied, OK just closes. Otherwise the entry is applied first, and a
    // refusal keeps the dialog open.
    if (Applied || Command1_Click())
        accept();
}

// Returns to a default scale rather than to the one in force when the dialog opened: the stored
// value per division for volts, full scale for bits.
void DlgYscale::CancelButton_Click()
{
    auto& c = common();
    if (c.VerticalUnit == 1) {
        // The settings file's value per division; without a usable one the
        // current scale stays.
        const std::string stored = platform::GetIni("TimeWindow", "RefDel", "", platform::iniPath());
        const double refDel = num::lenient(stored);
        const float voltRange = static_cast<float>(refDel * 8);
        const float halfRange = c.ReferenceVolts > 0 || samplesAreVolts(c)
                                    ? timeview::voltHalfRange(samplesAreVolts(c), voltRange, c.FullScale,
                                                              c.ReferenceVolts)
                                    : 0.0f;
        // A missing entry reads as the empty default. All the volt settings are written together
        // or not at all, so they stay consistent with each other.
        if (!stored.empty() && std::isfinite(refDel) && refDel > 0 && std::isfinite(halfRange) && halfRange > 0) {
            c.RefDel = static_cast<float>(refDel);
            txtRefTime_->setText(QString::fromStdString(num::shortest(c.RefDel)));
            c.VoltRange = voltRange;
            c.VertHalfRange = halfRange;
        }
    }
    if (c.VerticalUnit == 2) {
        // Full scale itself, not four times its rounded quarter: the default
        // axis comes back as it was.
        const float full = c.FullScale;
        // A zero, negative or non-finite full scale cannot serve as an axis, so the current one
        // stays.
        if (std::isfinite(full) && full > 0) {
            txtRefTime_->setText(QString::fromStdString(timeview::divisionText(full / 4, true)));
            // The cap keeps a full scale above the int range from overflowing the cast;
            // VertHalfRange still gets the uncapped value.
            c.BitsRange = static_cast<int>(
                std::min<double>(num::roundHalfEven(static_cast<double>(full)), std::numeric_limits<int>::max()));
            c.VertHalfRange = full;
        }
    }
    redrawTimeView();
    // The qualified call runs the base class version directly, not an override.
    QDialog::reject();
}

// ---- gain --------------------------------------------------------------------------

DlgDoGain::DlgDoGain(QWidget* parent) : QDialog(parent)
{
    QHBoxLayout* row = nullptr;
    QVBoxLayout* buttons = nullptr;
    txtdb_ = entryBox(*this, row, buttons, "dB");
    QPushButton* cancel = addButton(buttons, "Cancel");
    QPushButton* apply = addButton(buttons, "Apply");
    QPushButton* ok = addButton(buttons, "OK");
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(apply, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    setTabOrder(txtdb_, apply);
    setTabOrder(apply, ok);
    setTabOrder(ok, cancel);
    setWindowTitle(QStringLiteral("Gain"));

    placeAtPlot(*this);
    Applied = false;
    // Shows the gain last applied, or 0 after a Cancel, as GainDb is written only in those two
    // places here.
    txtdb_->setText(QString::fromStdString(num::shortest(common().GainDb)));
    txtdb_->setCursorPosition(static_cast<int>(txtdb_->text().size()));
}

// Tries the gain on the real samples and takes it back if one overflows. Returns true only when
// the gain stays in force.
bool DlgDoGain::Command1_Click()
{
    auto& c = common();
    const std::optional<double> entry = num::strict(txtdb_->text().toStdString());
    if (!entry) {
        refuse("Enter value for Gain");
        return false;
    }
    const float g = static_cast<float>(*entry);
    // Decibels to an amplitude factor: 20 dB gives 10, 0 dB gives 1 and -20 dB gives 0.1, so
    // negative entries are valid and attenuate.
    const float factor = static_cast<float>(std::pow(10.0, static_cast<double>(g) / 20));
    // A finite entry can still give an unusable factor: 800 dB is 1e40, more than a float can
    // hold.
    if (!std::isfinite(g) || !std::isfinite(factor)) {
        refuse("Wrong value was entred!");
        return false;
    }
    // Saved before the trial so that a failed one can be undone.
    const float previousFactor = c.GainFactor;
    const bool previousOn = c.GainOn;
    c.GainFactor = factor;
    c.GainOn = true;
    // Must run after the factor is set and before the check, which looks at the resulting samples.
    vx::FyllSpData();
    // A gain that overflows a sample is refused and the gain before it returns.
    const size_t n = std::min(static_cast<size_t>(std::max(c.SamplesPerTrace, 0)), c.TimeSamples.size());
    if (!std::all_of(c.TimeSamples.begin(), c.TimeSamples.begin() + static_cast<std::ptrdiff_t>(n),
                     [](float s) { return std::isfinite(s); })) {
        c.GainFactor = previousFactor;
        c.GainOn = previousOn;
        // Restoring the factor alone is not enough: the samples still hold the overflowed values
        // until they are filled again.
        vx::FyllSpData();
        redrawTimeView();
        refuse("Wrong value was entred!");
        return false;
    }
    redrawTimeView();
    Applied = true;
    // Stored only on success, so after a refusal the figure still matches the restored factor.
    c.GainDb = g;
    return true;
}

void DlgDoGain::OKButton_Click()
{
    if (Applied || Command1_Click())
        accept();
}

// Removes the gain altogether, including one set in an earlier use of the dialog. GainFactor keeps
// its value; GainOn is what switches it off.
void DlgDoGain::CancelButton_Click()
{
    auto& c = common();
    c.GainOn = false;
    // The samples are filled again without gain before the redraw that shows them.
    vx::FyllSpData();
    c.GainDb = 0;
    redrawTimeView();
    QDialog::reject();
}

// ---- installation ----------------------------------------------------------------

void showVerticalScaleDialog(QWidget* owner)
{
    // exec blocks until the dialog closes, so it can live on the stack and is destroyed on return;
    // by then its settings are already in place.
    DlgYscale dialog(owner);
    dialog.exec();
}

void showGainDialog(QWidget* owner)
{
    DlgDoGain dialog(owner);
    dialog.exec();
}

} // namespace vx::gui
