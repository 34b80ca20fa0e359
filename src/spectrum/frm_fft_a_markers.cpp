// The mouse over the spectrum plot: the cross-hair with its frequency and
// level readout, and the placing of up to 20 markers on the curve. Markers are
// found on the plot picture by the curve's colour, and drawn above it.

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "pipeline/levels.h"
#include "platform/numbers.h"
#include "plot/column_runs.h"
#include "spectrum/dlg_markers.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/setting_color.h"
#include "spectrum/span_setup.h"

namespace vx::gui {

using namespace vx::spectrum;

namespace {
constexpr int kFreqReadoutTop = 20;

std::string invertedColor(const std::string& back)
{
    const QColor b = colorFromSetting(back);
    const int value = (255 - b.red()) + 256 * (255 - b.green()) + 65536 * (255 - b.blue());
    return std::to_string(value);
}

int rounded(double v) { return static_cast<int>(num::roundHalfEven(v)); }
} // namespace

// ---- the axes as the cursor reads them ------------------------------------------

CursorAxis FrmFftA::cursorAxis() const
{
    const auto& c = common();
    CursorAxis a;
    a.xScale = c.XScale;
    a.spanOn = c.SpanOn;
    // The band the axis shows.
    const DrawnSpan band = drawnSpan(c);
    a.spanStart = band.start;
    a.spanEnd = band.end;
    a.freqMax = c.FreqMax;
    a.binWidth = c.BinWidth;
    a.samplesPerTrace = c.SamplesPerTrace;
    a.plotWidth = PlotWidth;
    a.scaleWidth = picRect_.width();
    return a;
}

CursorLevels FrmFftA::cursorLevels() const
{
    const auto& c = common();
    CursorLevels l;
    l.yScaleLinear = c.YScaleLinear;
    l.showAsDbfs = c.ShowAsDbfs;
    l.offsetLin = c.OffsetLin;
    l.offsetLog = c.OffsetLog;
    l.plotRange = c.PlotRange;
    l.plotHeight = PlotHeight;
    l.scaleHeight = picRect_.height();
    return l;
}

MarkerAxis FrmFftA::markerAxis() const
{
    const CursorAxis a = cursorAxis();
    return {a.xScale, a.spanOn, a.spanStart, a.spanEnd, a.freqMax, a.binWidth, a.plotWidth, a.scaleWidth};
}

std::optional<int> FrmFftA::curveRowAt(int x)
{
    const QImage& img = plotImage();
    if (x < 0 || x >= img.width())
        return std::nullopt;
    const QRgb curve = colorFromSetting(common().FftLineColor).rgb() | 0xFF000000u;
    if (common().FftMode != ModeStacked)
        return curveRow([&](int y) { return y < img.height() && (img.pixel(x, y) | 0xFF000000u) == curve; },
                        PlotHeight);
    // The pile holds the curves of earlier traces too, any of them above the
    // current one; a marker follows the current trace, as it stands alone after
    // the pile is cleared. So only the pixels of the newest curve count.
    std::vector<plot::ColumnRun> runs;
    if (!shape_.bars.empty())
        plot::appendSegmentListRuns(runs, shape_.bars, img.width(), img.height());
    else
        plot::appendPolylineRuns(runs, shape_.line, img.width(), img.height());
    std::erase_if(runs, [x](const plot::ColumnRun& r) { return r.x != x; });
    auto newest = [&runs](int y) {
        return std::any_of(runs.begin(), runs.end(),
                           [y](const plot::ColumnRun& r) { return r.top <= y && y <= r.bottom; });
    };
    return curveRow(
        [&](int y) { return y < img.height() && newest(y) && (img.pixel(x, y) | 0xFF000000u) == curve; },
        PlotHeight);
}

// ---- cross-hair and readout -----------------------------------------------------

void FrmFftA::hideCursorReadout()
{
    overlay_.vertShown = overlay_.horzShown = false;
    overlay_.level.visible = overlay_.freq.visible = false;
    update();
}

void FrmFftA::ShowCursorLines()
{
    const auto& c = common();
    if (CursorX < 0 || CursorX > PlotWidth || CursorY < 0 || CursorY > PlotHeight)
        return;
    overlay_.vertX = rounded(CursorX);
    overlay_.horzY = rounded(c.MarkerModeOn ? MarkerY : CursorY);
    overlay_.vertShown = overlay_.horzShown = !c.MarkerModeOn;
    if (auto f = cursorFrequency(cursorAxis(), CursorX)) {
        CursorFreq = *f;
        CursorUnit = shownFreq(*f).unit;
    }
    update();
}

void FrmFftA::ShowCursorValue()
{
    const auto& c = common();
    if (CursorX < 0 || CursorX > PlotWidth || CursorY < 0 || CursorY > PlotHeight)
        return;
    ShowCursorLines();
    const CursorLevels levels = cursorLevels();
    const float y = c.MarkerModeOn ? static_cast<float>(MarkerRow) : CursorY;
    if (auto level = cursorLevel(levels, y))
        overlay_.level.text = levelReadout(levels, *level, c.MarkerModeOn);
    if (auto f = cursorFrequency(cursorAxis(), CursorX)) {
        ReadoutFreq = static_cast<float>(*f);
        overlay_.freq.text = frequencyReadout(ReadoutFreq);
    }
    const int freqWidth = textWidth(overlay_.freq.text);
    overlay_.freq.left = picRect_.right() + 1 - freqWidth;
    overlay_.freq.top = kFreqReadoutTop;
    overlay_.freq.visible = true;
    overlay_.level.left = overlay_.freq.left - textWidth(overlay_.level.text);
    overlay_.level.top = overlay_.freq.top;
    overlay_.level.visible = true;
    update();
}

// ---- the pending marker ---------------------------------------------------------

void FrmFftA::ShowMarkerPos()
{
    const auto& c = common();
    const auto row = curveRowAt(rounded(CursorX));
    if (!row || *row == 0)
        return; // no curve under the pointer: the pending marker stays
    MarkerFound = true;
    MarkerX = CursorX;
    MarkerY = static_cast<float>(*row);
    const int s = std::clamp(c.MarkerCount, 0, kMarkerSlots - 1);
    MarkerSlot& m = overlay_.markers[size_t(s)];
    const std::string number = std::to_string(s + 1);
    const int h = QFontMetrics(font()).height();
    const MarkerShape shape = markerShape(rounded(MarkerX), rounded(MarkerY), textWidth(number), h, true);
    m.cross = true;
    m.x = rounded(MarkerX);
    m.y = rounded(MarkerY);
    m.frameLeft = shape.frameLeft;
    m.frameTop = shape.frameTop;
    m.label = {number, shape.labelLeft, shape.labelTop, true};
    MarkerRow = rounded(MarkerY);
    if (c.SelectedMarker >= 1 && c.SelectedMarker <= kMarkerSlots)
        overlay_.markers[size_t(c.SelectedMarker - 1)].frame = true;
    keepMarkerMarks();
    update();
}

void FrmFftA::endPlacementAtLimit()
{
    auto& c = common();
    c.MarkerModeOn = false;
    c.FixedMarkerCount = c.MarkerCount;
    hideMarker(c.MarkerCount);
    syncScrollBar();
}

void FrmFftA::placeMarker(float x)
{
    auto& c = common();
    placingHoldsScroll_ = true;
    syncScrollBar();
    ShowCursorLines();
    const double b = CursorFreq / c.BinWidth;
    ShowMarkerPos();
    for (int i = 0; i <= std::min(c.MarkerCount, kMarkerSlots - 1); ++i)
        overlay_.markers[size_t(i)].frame = false;
    if (!MarkerFound) {
        ShowCursorValue();
        return;
    }
    if (c.MarkerCount >= kMaxMarkers) {
        endPlacementAtLimit();
        return;
    }
    // The readout the marker takes its frequency and level from is the one at
    // the press, as a move there would have shown it: a press that no move
    // led to (a tap, a click right after a step) must not place the marker
    // at the frequency last read somewhere else.
    ShowCursorValue();
    const int k = c.MarkerCount + 1;
    const int h = QFontMetrics(font()).height();
    MarkerSlot& slot = overlay_.markers[size_t(c.MarkerCount)];
    slot.label.left = rounded(MarkerX) + 4;
    slot.label.top = rounded(MarkerY) - 4 - h;
    DlgMarkers* list = dlgMarkers();
    if (list) {
        list->raise();
        list->activateWindow();
    }

    // The level as the list shows it at placement: the bin's own level in dB,
    // or the curve's row on the per-cent axis.
    std::string level;
    if (c.YScaleLinear) {
        const float pct = static_cast<float>(c.OffsetLin) / static_cast<float>(picRect_.height()) *
                          static_cast<float>(PlotHeight - MarkerRow);
        level = num::shortest(std::trunc(static_cast<double>(pct)) + 0.0) + "%  ";
    } else if (std::isfinite(b)) {
        const int64_t bin = num::roundHalfEven(b);
        const std::vector<float>& levels = spectrumLevels();
        if (bin >= 0 && bin < static_cast<int64_t>(levels.size())) {
            const double v = levels[size_t(bin)] - (c.ShowAsDbfs ? 0.0 : c.PeakDb);
            level = num::shortest(std::trunc(v) + 0.0);
        }
    }
    c.FreqUnitCaption = "( " + CursorUnit + " )";
    const MarkerTableRow row = markerRows().add(ReadoutFreq, CursorUnit, overlay_.level.text, level, rounded(x));
    if (list) {
        list->setHeaders(); // the list's unit is this placement's
        list->AddListItem(row);
    }

    c.MarkerFreqs.resize(size_t(c.MarkerCount) + 1, 0.0);
    c.MarkerFreqs[size_t(c.MarkerCount)] = markerKey(markerAxis(), ReadoutFreq, x);
    c.MarkerCount = k;
    if (k < kMarkerSlots)
        overlay_.markers[size_t(k)].label.visible = false;
    keepMarkerMarks();
    // The new cross stands where every later drawing puts it, on the curve at
    // the frequency it keeps, not on the row the press found in the picture
    // (near a steep flank the two lie pixels apart).
    // The list keeps the row as placed until the next redraw rebuilds it.
    if (c.MarkersOn && !c.MarkersFrozen)
        placeMarkersOnCurve();
    overlay_.vertShown = overlay_.horzShown = false;
    ShowCursorValue();
}

// ---- mouse ----------------------------------------------------------------------

void FrmFftA::mousePressEvent(QMouseEvent* event)
{
    auto& c = common();
    const QPointF at = event->position() - QPointF(picRect_.topLeft());
    if (!picRect_.contains(event->position().toPoint()))
        return;
    PlotWidth = picRect_.width();
    CursorX = static_cast<float>(at.x());
    CursorY = static_cast<float>(at.y());
    if (c.MarkersOn) {
        for (int i = 0; i <= kMaxMarkers; ++i)
            overlay_.markers[size_t(i)].frame = false;
        if (event->button() == Qt::RightButton && frmMainExists()) {
            FrmMain& frame = frmMain();
            frame.setItemEnabled("mnMM", c.MarkerCount < kMaxMarkers);
            if (QMenu* menu = frame.menu("mnuPup")) {
                // The release goes to the menu: the cross-hair this press shows
                // leaves with the menu, whatever was picked.
                connect(menu, &QMenu::aboutToHide, this, [this] { hideCursorReadout(); },
                        Qt::SingleShotConnection);
                const QPoint global = mapToGlobal(event->position().toPoint());
                menu->popup(global - QPoint(menu->sizeHint().width() / 2, 0));
            }
        }
    }
    if (event->button() == Qt::LeftButton && c.MarkerModeOn)
        placeMarker(CursorX);
    else
        ShowCursorValue();
}

void FrmFftA::mouseMoveEvent(QMouseEvent* event)
{
    auto& c = common();
    const bool held = event->buttons() & Qt::LeftButton;
    if (!held && !picRect_.contains(event->position().toPoint()))
        return;
    const QPointF at = event->position() - QPointF(picRect_.topLeft());
    CursorX = static_cast<float>(at.x());
    CursorY = static_cast<float>(at.y());
    hideCursorReadout();
    if (held)
        ShowCursorValue();
    if (c.MarkerModeOn) {
        if (c.MarkerCount >= kMaxMarkers) {
            c.MarkerModeOn = false;
            syncScrollBar();
        } else {
            ShowCursorValue();
            ShowMarkerPos();
        }
    }
}

void FrmFftA::mouseReleaseEvent(QMouseEvent*)
{
    hideCursorReadout();
}

// ---- placed markers -------------------------------------------------------------

void FrmFftA::NyttPosY()
{
    // The markers sit on the curve of the last step, not on the one before.
    drawing_.flush();
    if (common().MarkersFrozen) {
        // Held still: drawn where they were, as the record keeps them.
        showKeptMarkers();
        return;
    }
    placeMarkersOnCurve();
    if (DlgMarkers* list = dlgMarkers())
        list->UpdateList();
}

void FrmFftA::placeMarkersOnCurve()
{
    const auto& c = common();
    for (int i = 0; i <= kMaxMarkers; ++i)
        hideMarker(i);
    MarkerLevelInput in;
    in.yScaleLinear = c.YScaleLinear;
    in.showAsDbfs = c.ShowAsDbfs;
    in.xScale = c.XScale;
    in.offsetLin = c.OffsetLin;
    in.offsetLog = c.OffsetLog;
    in.plotRange = c.PlotRange;
    in.plotHeight = PlotHeight;
    in.scaleHeight = picRect_.height();
    in.peakDb = c.PeakDb;
    in.binWidth = c.BinWidth;
    const MarkerAxis axis = markerAxis();
    const int h = QFontMetrics(font()).height();
    int y = 0;
    const int count = std::min<int>(c.MarkerCount, static_cast<int>(c.MarkerFreqs.size()));
    // The levels, where the pass left them to the plot columns, only for a
    // marker to stand on.
    in.levels = count > 0 ? &spectrumLevels() : nullptr;
    for (int i = 0; i < std::min(count, kMaxMarkers); ++i) {
        const double key = c.MarkerFreqs[size_t(i)];
        const int x = markerColumn(axis, key);
        markerRows().setX(i + 1, x);
        const bool scan = c.YScaleLinear || c.XScale != 1;
        const MarkerSpot spot = markerSpot(in, markerFrequency(axis, key), scan ? curveRowAt(x) : std::nullopt, y);
        y = spot.y;
        markerRows().setLevel(i + 1, num::shortest(std::trunc(spot.level) + 0.0));
        const std::string number = std::to_string(i + 1);
        const MarkerShape shape = markerShape(x, y, textWidth(number), h, false);
        MarkerSlot& m = overlay_.markers[size_t(i)];
        m.cross = true;
        m.x = x;
        m.y = y;
        m.frameLeft = shape.frameLeft;
        m.frameTop = shape.frameTop;
        m.label = {number, shape.labelLeft, shape.labelTop, true};
    }
    keepMarkerMarks();
    update();
}

void FrmFftA::keepMarkerMarks()
{
    auto& marks = common().MarkerMarks;
    marks.resize(size_t(kMarkerSlots));
    for (size_t i = 0; i < marks.size(); ++i) {
        const MarkerSlot& m = overlay_.markers[i];
        marks[i] = {m.cross, m.x, m.y, m.label.visible, m.label.left, m.label.top};
    }
}

void FrmFftA::showKeptMarkers()
{
    const auto& marks = common().MarkerMarks;
    for (size_t i = 0; i < size_t(kMarkerSlots); ++i) {
        const MarkerMark mark = i < marks.size() ? marks[i] : MarkerMark{};
        MarkerSlot& m = overlay_.markers[i];
        m.cross = mark.cross;
        m.x = mark.x;
        m.y = mark.y;
        m.label = {std::to_string(i + 1), mark.labelLeft, mark.labelTop, mark.labelShown};
    }
    update();
}

void FrmFftA::hideMarker(int index)
{
    if (index < 0 || index >= kMarkerSlots)
        return;
    MarkerSlot& m = overlay_.markers[size_t(index)];
    m.cross = false;
    m.label.visible = false;
    keepMarkerMarks();
    update();
}

void FrmFftA::hideMarkerSelection(int index)
{
    if (index < 0 || index >= kMarkerSlots)
        return;
    overlay_.markers[size_t(index)].frame = false;
    overlay_.markers[size_t(index)].frameLeft = -20;
    update();
}

void FrmFftA::showMarkerSelection(int index)
{
    for (int i = 0; i <= kMaxMarkers; ++i)
        overlay_.markers[size_t(i)].frame = i == index;
    update();
}

void FrmFftA::clearMarkerList()
{
    markerRows().clear();
    // The markers are ended: placement no longer holds the scroll bar.
    syncScrollBar();
}

void FrmFftA::InvertText()
{
    common().InvertColor = invertedColor(common().FftBackColor);
}

void FrmFftA::Invert()
{
    InvertText();
    update();
}

void FrmFftA::paintOverlay(QPainter& p, const QRegion& exposed)
{
    const auto& c = common();
    const QColor marker = c.InvertColor.empty() ? QColor(Qt::black) : colorFromSetting(c.InvertColor);
    const QColor cursor = colorFromSetting(invertedColor(c.FftBackColor));
    paintSpectrumOverlay(p, overlay_, picRect_, exposed, marker, cursor);
}

} // namespace vx::gui
