// The spectrum view's readouts: the measurement figures along the top edge
// and the peak of the spectrum in the status bar and above the plot.

#include <QFontMetrics>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "pipeline/levels.h"
#include "pipeline/measurements.h"
#include "spectrum/frm_fft_a.h"

namespace vx::gui {

using namespace vx::spectrum;

namespace {
// Rows of the labels above the plot.
constexpr int kReadoutTop = 0;
constexpr int kPeakTop = 20;

bool readoutSwitch(const CommonSettings& c, int index)
{
    switch (index) {
    case ReadSnr:
        return c.SnrOn;
    case ReadThd:
        return c.ThdOn;
    case ReadSinad:
        return c.SinadOn;
    case ReadSfdr:
        return c.SfdrOn;
    case ReadEnob:
        return c.EnobOn;
    case ReadThdn:
        return c.ThdnOn;
    default:
        return c.BandwidthOn;
    }
}
} // namespace

int FrmFftA::textWidth(const std::string& text) const
{
    return QFontMetrics(font()).horizontalAdvance(QString::fromStdString(text)) + 2;
}

void FrmFftA::NewValue()
{
    const auto& c = common();
    vx::MeasurementInput in;
    in.mag = c.SpectrumMag;
    in.peakBin = c.PeakBin;
    in.bins = c.AnalysisBins;
    in.halfWidth = vx::measurementHalfWidth(c.DataBits, c.FileIsSht);
    in.thdInDb = c.ThdInDb == 1;
    const vx::Measurements m = vx::measureSpectrum(in);
    // Only the readouts that are on take the new figures; the others keep
    // their captions while hidden.
    for (int i = ReadSnr; i <= ReadThdn; ++i)
        if (readoutSwitch(c, i))
            overlay_.readouts[size_t(i)].text = readoutCaption(i, m, in.thdInDb);
    measured_ = measureKey();
    UpdateAn();
}

FrmFftA::MeasureKey FrmFftA::measureKey() const
{
    const auto& c = common();
    MeasureKey k;
    k.mag = c.SpectrumMag;
    k.peakBin = c.PeakBin;
    k.bins = c.AnalysisBins;
    k.halfWidth = vx::measurementHalfWidth(c.DataBits, c.FileIsSht);
    k.thdInDb = c.ThdInDb == 1;
    for (int i = ReadSnr; i <= ReadThdn; ++i)
        k.switches = (k.switches << 1) | (readoutSwitch(c, i) ? 1 : 0);
    return k;
}

void FrmFftA::measureOnce()
{
    // The readouts of a spectrum already measured (the step measures before
    // the other views follow) are not measured again by its drawing.
    if (measured_ && *measured_ == measureKey())
        return;
    NewValue();
    measured_ = measureKey();
}

void FrmFftA::UpdateAn()
{
    const auto& c = common();
    std::array<int, kReadoutCount> widths{};
    std::array<bool, kReadoutCount> visible{};
    for (int i = 0; i < kReadoutCount; ++i) {
        visible[size_t(i)] = readoutSwitch(c, i);
        widths[size_t(i)] = textWidth(overlay_.readouts[size_t(i)].text);
    }
    const auto lefts = readoutLefts(picRect_.left(), widths, visible);
    // Only the labels that changed are repainted: a step of the playback
    // repaints the plot and these, not the whole view.
    const int h = QFontMetrics(font()).height() + 1;
    QRegion changed;
    for (int i = 0; i < kReadoutCount; ++i) {
        OverlayLabel& l = overlay_.readouts[size_t(i)];
        const OverlayLabel before = l;
        l.visible = visible[size_t(i)];
        if (l.visible) {
            l.left = lefts[size_t(i)];
            l.top = kReadoutTop;
        }
        const bool same = before.visible == l.visible && (!l.visible || (before.left == l.left &&
                                                                         before.top == l.top &&
                                                                         before.text == l.text &&
                                                                         shownWidths_[size_t(i)] == widths[size_t(i)]));
        if (same)
            continue;
        if (before.visible)
            changed += QRect(before.left - 3, before.top, shownWidths_[size_t(i)] + 6, h);
        if (l.visible)
            changed += QRect(l.left - 3, l.top, widths[size_t(i)] + 6, h);
        shownWidths_[size_t(i)] = widths[size_t(i)];
    }
    if (!changed.isEmpty())
        update(changed);
}

void FrmFftA::setReadout(int index, const std::string& text, bool visible)
{
    if (index < 0 || index >= kReadoutCount)
        return;
    OverlayLabel& l = overlay_.readouts[size_t(index)];
    measured_.reset(); // set from outside: the next drawing measures again
    if (!text.empty())
        l.text = text;
    l.visible = visible;
    update();
}

void FrmFftA::ShowMax()
{
    const auto& c = common();
    const PeakReadout r = peakReadout(c.PeakFreq, c.PeakDb, c.ShowAsDbfs, vx::spectrumWithoutPeak());
    if (frmMainExists())
        frmMain().setPanelText(6, r.panel);
    OverlayLabel& peak = overlay_.peak;
    if (peak.visible && peak.text == r.label && peak.left == picRect_.left() && peak.top == kPeakTop)
        return;
    peak.text = r.label;
    peak.left = picRect_.left();
    peak.top = kPeakTop;
    peak.visible = true;
    // A step that shows a new peak repaints the old text and the new only,
    // with the pixels a glyph may overhang its advance. The text's width is
    // bounded by its characters at the font's widest, not measured: shaping
    // the text costs more than the pixels it would save.
    constexpr int kOverhang = 3;
    const QFontMetrics fm(font());
    const QRect text(peak.left - kOverhang, kPeakTop,
                     static_cast<int>(peak.text.size() + 1) * fm.maxWidth() + 2 * kOverhang, fm.height() + 1);
    const QRect before = peakRect_;
    peakRect_ = text;
    update(before.united(text));
}

} // namespace vx::gui
