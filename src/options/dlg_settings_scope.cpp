// The page of the Oscilloscope, Phase and Waterfall sections, and the colour
// buttons of every page.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "bscan/palette_frame.h"
#include "model/common_settings.h"
#include "model/scale_setting.h"
#include "options/dlg_settings.h"
#include "options/options_logic.h"
#include "platform/numbers.h"
#include "platform/seams.h"
#include "spectrum/setting_color.h"
#include "timeview/time_geometry.h"

namespace vx::options {

namespace {

QString numberText(double v) { return QString::fromStdString(num::shortest(v)); }

struct ColourField {
    const char* caption;
    std::string CommonSettings::*field;
};

const ColourField kColourFields[9] = {
    {"Line Color", &CommonSettings::FftLineColor},   {"Background Color", &CommonSettings::FftBackColor},
    {"Grid Color", &CommonSettings::FftGridColor},   {"Line Color", &CommonSettings::TimeLineColor},
    {"Background Color", &CommonSettings::TimeBackColor}, {"Grid Color", &CommonSettings::TimeGridColor},
    {"Line Color", &CommonSettings::PhaseLineColor}, {"Background Color", &CommonSettings::PhaseBackColor},
    {"Grid Color", &CommonSettings::PhaseGridColor},
};

} // namespace

QFrame* DlgSettings::buildScopePage()
{
    auto* page = new QFrame(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* scope = new QGroupBox("Oscilloscope", page);
    auto* form = new QFormLayout(scope);
    form->setVerticalSpacing(3);
    cmbShowVertical = new QComboBox(scope);
    txtReference = new QLineEdit(scope);
    txtRefTime = new QLineEdit(scope);
    Combo1 = new QComboBox(scope);
    CH_t = new QCheckBox(" Show Grid", scope);
    form->addRow("Vertical scale", cmbShowVertical);
    form->addRow("Reference", txtReference);
    form->addRow("(Volt/Bits)/Div", txtRefTime);
    form->addRow(Combo1);
    form->addRow(CH_t);
    // The three sections share the page with the palette collection, so each
    // section's colour buttons sit side by side under their captions.
    const auto colourRow = [this](QGroupBox* box, int first) {
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(2);
        grid->setHorizontalSpacing(8);
        const char* labels[] = {"Line Color", "Background", "Grid Color"};
        for (int k = 0; k < 3; ++k) {
            auto& button = Color[static_cast<size_t>(first + k)];
            button = new QPushButton(box);
            button->setFixedHeight(16);
            grid->addWidget(new QLabel(labels[k], box), 0, k);
            grid->addWidget(button, 1, k);
        }
        return grid;
    };
    form->addRow(colourRow(scope, 3));
    column->addWidget(scope);

    auto* phase = new QGroupBox("Phase", page);
    auto* phaseColumn = new QVBoxLayout(phase);
    phaseColumn->addLayout(colourRow(phase, 6));
    chFasa = new QCheckBox("Show Grid", phase);
    phaseColumn->addWidget(chFasa);
    column->addWidget(phase);

    auto* waterfall = new QGroupBox("Waterfall", page);
    auto* waterfallRow = new QHBoxLayout(waterfall);
    auto* domains = new QVBoxLayout;
    optSpectr = new QRadioButton("Frequency domain", waterfall);
    optTime = new QRadioButton("Time domain", waterfall);
    domains->addWidget(optSpectr);
    domains->addWidget(optTime);
    domains->addStretch();
    waterfallRow->addLayout(domains);
    palette = new gui::PaletteFrame(waterfall);
    waterfallRow->addWidget(palette);
    column->addWidget(waterfall);
    column->addStretch();

    connect(Combo1, &QComboBox::activated, this, [](int index) { common().TimeWindowed = index == 0 ? 1 : 0; });
    connect(cmbShowVertical, &QComboBox::activated, this, [this] { cmbShowVertical_Click(); });
    connect(txtReference, &QLineEdit::textChanged, this, [this] { txtReference_Change(); });
    connect(optSpectr, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            common().BscanShow = 0;
    });
    connect(optTime, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            common().BscanShow = 1;
    });
    for (int i = 3; i < 9; ++i)
        connect(Color[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Color_Click(i); });
    return page;
}

void DlgSettings::showColorButton(int index, const std::string& colour)
{
    QPushButton* button = Color[static_cast<size_t>(index)];
    button->setStyleSheet(QString("background-color: %1").arg(gui::colorFromSetting(colour).name()));
    button->setProperty("colour", QString::fromStdString(colour));
}

void DlgSettings::Color_Click(int index)
{
    if (index < 0 || index > 8)
        return;
    const ColourField& f = kColourFields[index];
    const std::string chosen = host_.chooseColor(f.caption);
    if (chosen.empty())
        return;
    common().*f.field = chosen;
    showColorButton(index, chosen);
}

void DlgSettings::FillScopePage()
{
    CommonSettings& c = common();
    snap_.TimeLineColor = c.TimeLineColor;
    snap_.TimeBackColor = c.TimeBackColor;
    snap_.TimeGridColor = c.TimeGridColor;
    showColorButton(3, c.TimeLineColor);
    showColorButton(4, c.TimeBackColor);
    showColorButton(5, c.TimeGridColor);
    snap_.TimeShowGrid = c.TimeShowGrid;
    CH_t->setChecked(c.TimeShowGrid == 1);

    cmbShowVertical->clear();
    cmbShowVertical->addItems({"Volt", "Bits"});
    if (c.FileIsSht || c.FileIsCsv) {
        // The file's volts are shown in volts; the unit the settings hold
        // stays theirs.
        holdScaleSetting(c);
        c.VerticalUnit = 1;
        cmbShowVertical->setEnabled(false);
    }
    if (c.VerticalUnit == 2) {
        txtReference->setText(numberText(2.0 * c.FullScale + 1));
        txtReference->setEnabled(false);
        cmbShowVertical->setCurrentIndex(1);
        txtRefTime->setText(numberText(std::trunc(c.VertHalfRange / 4)));
    } else {
        txtReference->setText(numberText(c.ReferenceVolts));
        txtReference->setEnabled(true);
        cmbShowVertical->setCurrentIndex(0);
        txtRefTime->setText(numberText(c.RefDel));
    }
    snap_.VerticalUnit = c.VerticalUnit;
    snap_.ReferenceText = txtReference->text();
    snap_.PerDivisionText = txtRefTime->text();
    snap_.ReferenceVolts = c.ReferenceVolts;
    snap_.RefDel = c.RefDel;
    snap_.VertHalfRange = c.VertHalfRange;
    snap_.VoltRange = c.VoltRange;
    snap_.BitsRange = c.BitsRange;
    snap_.ScaleSetting = heldScaleSetting();

    Combo1->clear();
    Combo1->addItems({"Windowed", "Not Windowed"});
    Combo1->setCurrentIndex(c.TimeWindowed == 1 ? 0 : 1);
    snap_.TimeWindowedApply = snap_.TimeWindowedCancel = c.TimeWindowed;
}

void DlgSettings::cmbShowVertical_Click()
{
    CommonSettings& c = common();
    if (cmbShowVertical->currentIndex() == 0) {
        if (!c.FileIsSht && !c.FileIsCsv) {
            c.ReferenceVolts = 5;
            txtReference->setText("5");
            txtReference->setEnabled(true);
        } else {
            txtReference->setText(numberText(c.ReferenceVolts));
            cmbShowVertical->setEnabled(false);
            holdScaleSetting(c);
            c.VerticalUnit = 1;
        }
        txtRefTime->setText(QString::fromStdString(num::format(c.ReferenceVolts / 8.0, "#0.000")));
    } else {
        txtReference->setEnabled(false);
        txtRefTime->setText(numberText(std::trunc(c.FullScale / 4)));
    }
}

void DlgSettings::txtReference_Change()
{
    if (auto division = perDivisionTextFor(txtReference->text().toStdString()))
        txtRefTime->setText(QString::fromStdString(*division));
}

bool DlgSettings::ApplyScopeSettings()
{
    CommonSettings& c = common();
    c.TimeShowGrid = CH_t->isChecked() ? 1 : 0;

    const bool volt = cmbShowVertical->currentIndex() == 0;
    const int unit = volt ? 1 : 2;
    // Entries left as the page showed them are not taken again: the shown
    // bits per division are cut to a whole number and would move a scale
    // nobody touched.
    if (!scopeScaleEdited())
        return true;

    // The reference is read only where it is an entry (volts); in bits it
    // shows the sample range and is not a setting.
    std::optional<float> reference;
    if (volt) {
        const std::string text = txtReference->text().toStdString();
        reference = parseReference(text);
        // Without a data set an empty or zero reference is let be; a number
        // beyond the range is refused all the same.
        if (!reference && (dataLoaded() || parsePositiveMagnitude(text))) {
            refuse(txtReference, "Wrong Reference Value! ");
            return false;
        }
    }
    const float volts = reference.value_or(c.ReferenceVolts);
    const auto d = parsePerDivision(txtRefTime->text().toStdString(), unit);
    // Samples that are volts already (text columns, oscilloscope tables) are
    // drawn against the volts themselves, as the time view's own scale dialog
    // sets them, so the value per division typed here is the one shown.
    const bool physical = samplesAreVolts(c);
    const float halfRange =
        d && volt ? timeview::voltHalfRange(physical, static_cast<float>(*d * 8), c.FullScale, volts) : 0.0f;
    if (!d || (volt && (volts != 0 || physical) && !(std::isfinite(halfRange) && halfRange > 0))) {
        refuse(txtRefTime, "Wrong Div value!");
        return false;
    }

    // While a data set shows its own scale, what is set here is kept for
    // the settings too, and only what was set: a value per division typed
    // for an oscilloscope table must not make its volts the Reference of
    // every later file.
    if (auto& held = heldScaleSetting()) {
        if (unit != snap_.VerticalUnit)
            held->VerticalUnit = unit;
        if (reference && txtReference->text() != snap_.ReferenceText)
            held->ReferenceVolts = *reference;
        if (volt && txtRefTime->text() != snap_.PerDivisionText)
            held->RefDel = *d;
    }
    if (reference) {
        txtReference->setText(numberText(*reference));
        c.ReferenceVolts = *reference;
    }
    c.VerticalUnit = unit;
    if (num::strict(txtRefTime->text().toStdString()).value_or(0) < 0)
        txtRefTime->setText(numberText(*d));
    // RefDel is the volts per division (the Volt/Div dialog offers it and its
    // Cancel reads it back from VX.ini); the bits per division live in the
    // bits range alone.
    if (unit == 2) {
        c.BitsRange = static_cast<int>(num::roundHalfEven(*d * 4.0));
        c.VertHalfRange = *d * 4;
    } else {
        c.VoltRange = *d * 8;
        if (c.ReferenceVolts != 0 || physical)
            c.VertHalfRange = halfRange;
        c.RefDel = *d;
    }
    return true;
}

bool DlgSettings::scopeScaleEdited() const
{
    const int unit = cmbShowVertical->currentIndex() == 0 ? 1 : 2;
    return unit != snap_.VerticalUnit || txtReference->text() != snap_.ReferenceText ||
           txtRefTime->text() != snap_.PerDivisionText;
}

void DlgSettings::RestoreScopeSettings()
{
    CommonSettings& c = common();
    c.TimeLineColor = snap_.TimeLineColor;
    c.TimeBackColor = snap_.TimeBackColor;
    c.TimeGridColor = snap_.TimeGridColor;
    c.TimeShowGrid = snap_.TimeShowGrid;
    c.VerticalUnit = snap_.VerticalUnit;
    c.ReferenceVolts = snap_.ReferenceVolts;
    if (c.TimeWindowed != snap_.TimeWindowedCancel) {
        c.TimeWindowed = snap_.TimeWindowedCancel;
        if (dataLoaded())
            host_.fyllSpData();
    }
    c.RefDel = snap_.RefDel;
    c.VoltRange = snap_.VoltRange;
    c.VertHalfRange = snap_.VertHalfRange;
    c.BitsRange = snap_.BitsRange;
    heldScaleSetting() = snap_.ScaleSetting;
    // The domain radio buttons take effect as they are picked; the waterfall
    // in use changes only at Apply, so a cancelled pick goes back with it.
    c.BscanShow = snap_.BscanShow;
}

} // namespace vx::options
