// The General page: import type, FFT size, padding, down-sampling, read-outs
// and the views opened after an import.

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "import/import_kinds.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "options/dlg_settings.h"
#include "options/options_logic.h"
#include "pipeline/fft_frame.h"

namespace vx::options {

namespace {

QComboBox* pickList(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(false);
    return box;
}


} // namespace

void showListNumber(QComboBox* box, int value)
{
    const QString text = QString::number(value);
    const int index = box->findText(text);
    box->setPlaceholderText(index < 0 ? text : QString());
    // The value in force is shown as an item is, not in the greyed tone of
    // a hint: the list is as usable as with a value among its items.
    QPalette palette = box->palette();
    palette.setColor(QPalette::PlaceholderText, palette.color(QPalette::ButtonText));
    box->setPalette(palette);
    box->setCurrentIndex(index);
}

QFrame* DlgSettings::buildGeneralPage()
{
    auto* page = new QFrame(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);

    auto* files = new QGroupBox(page);
    auto* filesForm = new QFormLayout(files);
    cmbFile = pickList(files);
    cmbFFT = pickList(files);
    cmbBins = pickList(files);
    cmbCh = pickList(files);
    cmbPadding = pickList(files);
    filesForm->addRow("Default file type", cmbFile);
    filesForm->addRow("Samples", cmbFFT);
    filesForm->addRow("Bins", cmbBins);
    filesForm->addRow("Channel", cmbCh);
    filesForm->addRow("Power of two", cmbPadding);
    column->addWidget(files);

    auto* ds = new QGroupBox(page);
    auto* dsForm = new QFormLayout(ds);
    cmbDS_Mode = pickList(ds);
    cmbDS_Step = pickList(ds);
    dsForm->addRow("Downsampling  Mode", cmbDS_Mode);
    dsForm->addRow("Downsampling Step", cmbDS_Step);
    column->addWidget(ds);

    auto* info = new QGroupBox(page);
    auto* infoForm = new QFormLayout(info);
    lblFFT_Res = new QLabel(info);
    lblMaxFr = new QLabel(info);
    lblSamplRate = new QLabel(info);
    infoForm->addRow("FFT resolution", lblFFT_Res);
    infoForm->addRow("Upper Frequency limit", lblMaxFr);
    infoForm->addRow("Sampling Rate", lblSamplRate);
    column->addWidget(info);

    auto* startup = new QGroupBox("Startup", page);
    auto* grid = new QGridLayout(startup);
    const char* names[] = {"Spectrum", "Oscilloscope", "Phase", "Waterfall"};
    for (int i = 0; i < 4; ++i)
        chStartUp[static_cast<size_t>(i)] = new QCheckBox(names[i], startup);
    grid->addWidget(chStartUp[0], 0, 0);
    grid->addWidget(chStartUp[3], 0, 1);
    grid->addWidget(chStartUp[1], 1, 0);
    grid->addWidget(chStartUp[2], 1, 1);
    column->addWidget(startup);
    column->addStretch();

    connect(cmbFile, &QComboBox::activated, this, [this](int index) {
        const auto& order = fileTypeListOrder();
        if (index >= 0 && index < static_cast<int>(order.size()))
            common().DefaultFileType = order[static_cast<size_t>(index)];
    });
    connect(cmbFFT, &QComboBox::activated, this, [this] { cmbFFT_Click(); });
    connect(cmbBins, &QComboBox::activated, this, [this] { cmbBins_Click(); });
    connect(cmbPadding, &QComboBox::activated, this, [this](int index) {
        common().PaddingMode = index == 1 ? 1 : 0;
        common().PadToPow2 = index == 1;
    });
    connect(cmbDS_Mode, &QComboBox::activated, this,
            [this](int index) { common().DownsampleMode = index == 1 ? 1 : 0; });
    connect(cmbDS_Step, &QComboBox::activated, this, [this](int index) {
        // The step takes effect when the file is read again; until then the
        // data, the views and their frequencies keep the step they were read
        // with, and only the read-outs tell what the pick will give.
        common().DownsampleStep = index + 1;
        ShowFFTResolution();
        ShowMaxFrequency();
    });
    return page;
}

void DlgSettings::FillGeneralPage()
{
    CommonSettings& c = common();
    cmbFile->clear();
    for (int type : fileTypeListOrder())
        cmbFile->addItem(QString::fromStdString(import::importFilter(type).text()));
    if (c.DefaultFileType >= 1 && c.DefaultFileType <= 12)
        cmbFile->setCurrentText(QString::fromStdString(import::importFilter(c.DefaultFileType).text()));

    snap_.N = c.SamplesPerTrace;
    cmbFFT->clear();
    for (int k = 7; k <= 16; ++k)
        cmbFFT->addItem(QString::number(1 << k));
    cmbBins->clear();
    for (int k = 8; k <= 15; ++k)
        cmbBins->addItem(QString::number(1 << k));
    snap_.FftSizeSetting = c.FftSizeSetting;
    // A file's own trace length (64 samples, 32 bins) need not be an item;
    // the lists show it all the same.
    showListNumber(cmbFFT, c.SamplesPerTrace);
    showListNumber(cmbBins, c.SamplesPerTrace / 2);

    cmbCh->clear();
    cmbCh->addItems({"Left Chanel", "Right Chanel"});
    cmbCh->setCurrentIndex(c.WavChannel == 2 ? 1 : 0);
    cmbCh->setEnabled(c.FileIsWav && c.ChannelCount >= 2);

    cmbPadding->clear();
    cmbPadding->addItems({"Truncate", "Pad with zero"});
    snap_.PaddingMode = c.PaddingMode;
    c.PadToPow2 = c.PaddingMode == 1;
    cmbPadding->setCurrentIndex(c.PaddingMode == 1 ? 1 : 0);

    snap_.DownsampleOn = c.DownsampleOn;
    cmbDS_Mode->clear();
    cmbDS_Mode->addItems({"Average", "Decimate"});
    snap_.DownsampleMode = c.DownsampleMode;
    cmbDS_Mode->setCurrentIndex(c.DownsampleMode == 1 ? 1 : 0);
    snap_.DownsampleStep = c.DownsampleStep;
    cmbDS_Step->clear();
    for (int i = 1; i <= 20; ++i)
        cmbDS_Step->addItem(QString::number(i));
    cmbDS_Step->setCurrentText(QString::number(c.DownsampleStep));

    ShowFFTResolution();
    ShowMaxFrequency();
    ShowSamplingInfo();

    chStartUp[0]->setChecked(c.StartSpectrum == 1);
    chStartUp[1]->setChecked(c.StartOscope == 1);
    chStartUp[2]->setChecked(c.StartPhase == 1);
    chStartUp[3]->setChecked(c.StartWaterfall == 1);
}

void DlgSettings::cmbFFT_Click()
{
    const int n = cmbFFT->currentText().toInt();
    showListNumber(cmbBins, n / 2);
    newFftSize(n);
}

void DlgSettings::cmbBins_Click()
{
    const int n = cmbBins->currentText().toInt() * 2;
    showListNumber(cmbFFT, n);
    newFftSize(n);
}

void DlgSettings::newFftSize(int n)
{
    CommonSettings& c = common();
    // The size in force picked again changes nothing: the pass's frames keep
    // the trace the views show. Cleared frames make the next Apply or Cancel
    // run the pass again, also where the size ends as it was (picked away and
    // back): the views would show a flat line until some later pass.
    const bool same = c.SamplesPerTrace == n && c.FftLength == n;
    c.SamplesPerTrace = n;
    c.FftLength = n;
    c.FftSizeSetting = n;
    if (!dataLoaded() || same)
        return;
    c.FftSamples.assign(static_cast<size_t>(n) + 1, 0.0f);
    c.TimeSamples.assign(static_cast<size_t>(n) + 1, 0.0f);
    c.BottomTimeSamples.assign(static_cast<size_t>(n) + 1, 0.0f);
    ReloadPending = true;
    geometryFromPicks();
    SetupFFTFrame();
    ShowFFTResolution();
    ShowMaxFrequency();
}

void DlgSettings::ShowSamplingInfo() { lblSamplRate->setText(QString::fromStdString(frequencyReadout(common().SampleRate))); }

namespace {
// The rate of the samples once the file is read with the step picked.
double pickedSampleRate(const CommonSettings& c) { return c.SampleRate / sampleThinningFor(c, c.DownsampleStep); }
} // namespace

void DlgSettings::ShowMaxFrequency()
{
    // The upper limit of the spectrum at the size and step picked.
    const CommonSettings& c = common();
    const bool newStep = sampleThinningFor(c, c.DownsampleStep) != sampleThinning(c);
    const double limit = dataLoaded() && newStep && c.SamplesPerTrace > 0
                             ? pickedSampleRate(c) / c.SamplesPerTrace * halfBins(c.SamplesPerTrace)
                             : c.FreqMax;
    lblMaxFr->setText(QString::fromStdString(frequencyReadout(limit)));
}

void DlgSettings::ShowFFTResolution()
{
    // The width of one bin of the spectrum the next read and pass compute.
    const CommonSettings& c = common();
    const double width = c.SamplesPerTrace > 0 ? pickedSampleRate(c) / c.SamplesPerTrace : 0.0;
    lblFFT_Res->setText(QString::fromStdString(frequencyReadout(width)));
}

bool DlgSettings::ApplyFFTSize()
{
    CommonSettings& c = common();
    if (c.PaddingMode != snap_.PaddingMode)
        ReloadPending = true;
    if (c.SamplesPerTrace != snap_.N) {
        c.FftLength = c.SamplesPerTrace;
        // The span's bins followed the size at its pick (SetupFFTFrame).
        geometryFromPicks();
        ReloadPending = true;
    }
    if (c.DownsampleOn != snap_.DownsampleOn || c.DownsampleMode != snap_.DownsampleMode)
        ReloadPending = true;
    // A step or mode picked here, or one kept from an earlier Cancel, that the
    // data were not read with: the file is read again with it, so that the
    // settings written and the data in memory agree.
    if (dataLoaded() && (std::clamp(c.DownsampleStep, 1, 20) != c.DataDownsampleStep ||
                         c.DownsampleMode != c.DataDownsampleMode)) {
        saveSettings();
        reimport_ = true;
        closing_ = true;
        accept();
        return true;
    }
    return false;
}

void DlgSettings::RestoreFFTSize()
{
    CommonSettings& c = common();
    if (c.SamplesPerTrace != snap_.N) {
        showListNumber(cmbFFT, snap_.N);
        showListNumber(cmbBins, snap_.N / 2);
        newFftSize(snap_.N);
        ReloadPending = true;
    }
    c.FftSizeSetting = snap_.FftSizeSetting;
    if (c.PaddingMode != snap_.PaddingMode) {
        c.PaddingMode = snap_.PaddingMode;
        c.PadToPow2 = c.PaddingMode == 1;
        cmbPadding->setCurrentIndex(c.PaddingMode == 1 ? 1 : 0);
        ReloadPending = true;
    }
}

void DlgSettings::takeStartupBoxes()
{
    CommonSettings& c = common();
    c.StartSpectrum = chStartUp[0]->isChecked() ? 1 : 0;
    c.StartOscope = chStartUp[1]->isChecked() ? 1 : 0;
    c.StartPhase = chStartUp[2]->isChecked() ? 1 : 0;
    c.StartWaterfall = chStartUp[3]->isChecked() ? 1 : 0;
}

} // namespace vx::options
