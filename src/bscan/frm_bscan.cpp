#include "bscan/frm_bscan.h"

#include <QPainter>
#include <algorithm>

#include "bscan/waterfall_rows.h"
#include "pipeline/fft_frame.h"
#include "pipeline/levels.h"
#include "pipeline/plot_columns.h"
#include "spectrum/span_setup.h"
#include "spectrum/spectrum_math.h"

namespace vx::gui {

namespace {

QFont axisFont()
{
    QFont f("Arial");
    f.setPointSizeF(9);
    return f;
}

QFont unitFont()
{
    QFont f("Arial");
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

int lastIndexOf(const std::vector<float>& v)
{
    return static_cast<int>(v.size()) - 1;
}

} // namespace

FrmBscan::FrmBscan(QWidget* parent) : WaterfallWindow(bscan::WaterfallKind::Spectral, parent)
{
    auto& c = common();
    c.BscanTimeBottomOn = false;
    c.BscanTimeBottomTrace = 0;
    legend_ = bscan::spectralLegend(c);
    rowLevels_ = levelsNow();
    image_.keepIndices(true);
    DrawBMP();
}

spectrum::DrawnSpan FrmBscan::bandOf(const AxisBand& band)
{
    const float binWidth = common().BinWidth;
    return {binWidth * static_cast<float>(band.firstBin), binWidth * static_cast<float>(band.lastBin)};
}

int FrmBscan::linearRowWidth() const
{
    const auto& c = common();
    if (c.SpanOn)
        return bscan::rowWidthOf(axisBand_.lastBin - axisBand_.firstBin, static_cast<int>(c.SpanPlotValues.size()),
                                 spanBinsPerPoint());
    return bscan::rowWidthOf(halfBins(c.FftLength), c.PlotLast + 1, std::max(c.BinsPerColumn, 1));
}

int FrmBscan::spanBinsPerPoint() const
{
    return spectrum::spanBinsPerPoint(axisBand_.firstBin, axisBand_.lastBin, common().PlotColumns);
}

void FrmBscan::DrawBMP()
{
    RowWidth = linearRowWidth();
    WaterfallWindow::DrawBMP();
}

void FrmBscan::spanRowOf(const std::vector<float>& levels, std::vector<float>& out) const
{
    // The bottom trace's levels grouped as the current span groups its own.
    // Only levels the spectrum has are read: the array's last element is
    // none, and a band reaching the top bin would take it into its last group.
    const auto& c = common();
    out.clear();
    const int top = std::min(lastIndexOf(levels), c.AnalysisBins - 1);
    if (c.PlotColumns <= 0 || top < 0)
        return;
    const int b = spanBinsPerPoint();
    for (int s = std::max(axisBand_.firstBin, 0); s <= axisBand_.lastBin + 1 && s <= top; s += b)
        out.push_back(groupMaximum(levels, s, std::min(s + b - 1, top)).value);
}

bool FrmBscan::buildRow(const bscan::AppendPlan& plan, std::vector<uint8_t>& indices, int& used)
{
    auto& c = common();
    // A span switched on or off since the axis was laid out: the axis follows.
    if (axisBand_.span != c.SpanOn)
        DrawGrid();
    // The top of the scale from the row's own spectrum, as the pass left it:
    // not the spectrum view's, which draws later or not at all.
    const bool bottom = plan.source == bscan::RowSource::Bottom;
    const float top = bottom ? vx::bottomPlotTopDb() : vx::plotTopDb();
    const auto scale = bscan::spectralScale(c.YScaleLinear, c.OffsetLin, c.FullScale, c.PlotRange, top);
    // The row keeps every point at its frequency on the axis: one pixel per
    // bin on the linear axes, one per image column on the logarithmic one.
    RowWidth = linearRowWidth();
    if (!scale || RowWidth <= 0)
        return false;
    used = RowWidth;
    if (c.SpanOn) {
        const bool sameBand = axisBand_.firstBin == c.SpanFirstBin && axisBand_.lastBin == c.SpanLastBin;
        if (bottom)
            spanRowOf(c.BottomSpectrumLevels, bottomSpan_);
        else if (!sameBand)
            spanRowOf(c.SpectrumLevels, topSpan_);
        const std::vector<float>& values = bottom ? bottomSpan_ : sameBand ? c.SpanPlotValues : topSpan_;
        if (values.empty())
            return false;
        bscan::linearRow(values, lastIndexOf(values), spanBinsPerPoint(), *scale, RowWidth, indices);
        return true;
    }
    const std::vector<float>& values = bottom ? c.BottomPlotValues : c.PlotValues;
    if (values.empty())
        return false;
    const int last = std::min(lastIndexOf(values), c.PlotLast);
    if (c.XScale == 2) {
        // The decades of the drawn axis: bin 1 on the left edge, N/2 on the right.
        const double decades = spectrum::viewLog10(c.SamplesPerTrace / 2.0);
        used = imageRect_.width();
        if (!(decades > 0) || used <= 0)
            return false;
        // The current spectrum's logs are filled on first asking, which the
        // spectrum view may not have done yet (or at all, when it is closed).
        const std::vector<float>& logBins = bottom ? c.BottomPlotLogBins : plotLogBins();
        bscan::logRow(values, logBins, last, decades, *scale, used, indices);
    } else {
        bscan::linearRow(values, last, std::max(c.BinsPerColumn, 1), *scale, RowWidth, indices);
    }
    return true;
}

FrmBscan::RowLevels FrmBscan::levelsNow()
{
    const auto& c = common();
    RowLevels l;
    l.linear = c.YScaleLinear;
    if (l.linear) {
        l.offsetLin = c.OffsetLin;
        l.fullScale = c.FullScale;
    } else {
        l.dbfs = c.ShowAsDbfs;
        l.top = c.ShowAsDbfs ? c.OffsetLog : 0;
        l.range = c.PlotRange;
    }
    return l;
}

void FrmBscan::followLevels()
{
    const RowLevels now = levelsNow();
    if (now == rowLevels_)
        return;
    rowLevels_ = now;
    const auto& c = common();
    if (c.ScanRowCount <= 0)
        return;
    // The counters belong to the waterfall the steps drive; while the time
    // waterfall is that one, this image only loses its rows.
    if (c.BscanShow == 0) {
        restartRows();
    } else {
        image_.clear();
        updateRows();
    }
}

void FrmBscan::ScrallBScan()
{
    // A path that changed the levels without a refresh of this window: the
    // rows and the legend follow before the step adds its row.
    if (levelsNow() != rowLevels_) {
        layoutAxes();
        invalidateFrame();
    }
    WaterfallWindow::ScrallBScan();
}

void FrmBscan::layoutAxes()
{
    auto& c = common();
    followLevels();
    const QFontMetrics fm(axisFont());
    // While autotune moves the span the rows stay in the band they started
    // in (see buildRow), and so does the axis laid out again over them.
    if (!(c.AutotuneOn && c.SpanOn && axisBand_.span))
        axisBand_ = {c.SpanOn, c.SpanFirstBin, c.SpanLastBin};
    RowWidth = linearRowWidth();
    const bscan::ImageRect r{imageRect_.left(), imageRect_.top(), imageRect_.width(), imageRect_.height()};
    axis_ = bscan::spectralFreqAxis(c, bandOf(axisBand_), r, [&](const std::string& s) {
        return fm.horizontalAdvance(QString::fromStdString(s));
    });
    if (axis_.setsUnitText)
        c.FreqUnitText = axis_.freqUnitText;
    legend_ = bscan::spectralLegend(c);
}

void FrmBscan::DrawGrid()
{
    layoutAxes();
    invalidateFrame();
}

void FrmBscan::paintAxes(QPainter& p)
{
    p.setPen(Qt::black);
    p.setFont(axisFont());
    const QFontMetrics fm(axisFont());
    for (size_t k = 0; k < axis_.ticks.size(); ++k) {
        const auto& t = axis_.ticks[k];
        if (t.visible)
            p.drawLine(QPointF(t.x1, t.y1), QPointF(t.x2, t.y2));
        const auto& l = axis_.labels[k];
        if (l.visible)
            p.drawText(QPointF(l.left, l.top + fm.ascent()), QString::fromStdString(l.text));
    }
    const QString caption = QString::fromStdString(axis_.caption);
    const bscan::ImageRect image{imageRect_.left(), imageRect_.top(), imageRect_.width(), imageRect_.height()};
    p.drawText(QRect(imageRect_.left(), bscan::freqCaptionTop(axis_, image, fm.height()), imageRect_.width(),
                     fm.height()),
               Qt::AlignHCenter, caption);

    // Legend ticks and values beside the strip, level 0 at the top row.
    const auto ys = bscan::legendLevelsY(stripRect_.top(), stripRect_.height());
    const QFontMetrics lm(font());
    p.setFont(font());
    const int tickLeft = stripRect_.right() + 1;
    for (int k = 0; k < 5; ++k) {
        p.drawLine(QPointF(tickLeft, ys[k]), QPointF(tickLeft + 5, ys[k]));
        p.drawText(QPointF(tickLeft + 9, ys[k] - lm.height() / 2.0 + lm.ascent()),
                   QString::fromStdString(legend_.values[k]));
    }
    p.setFont(unitFont());
    const QFontMetrics um(unitFont());
    p.drawText(QPointF(tickLeft + 9, ys[0] - lm.height() / 2.0 - 1 - um.descent()),
               QString::fromStdString(legend_.unit));
}

void FrmBscan::imageResized(const QImage& old, std::vector<std::vector<uint8_t>>& oldRows)
{
    auto& c = common();
    // Without the spectrum view the plot points take this image's width.
    if (!c.SpectrumViewOpen)
        c.PlotColumns = std::max(imageRect_.width() / 2, 1);
    // Mapped from the whole bin count (or the span), as every pass maps them:
    // whatever draws the held points next (Pause, a view opened later, the
    // next row) shows the spectrum a fresh drawing shows.
    vx::mapPlotPoints();
    const int64_t rows = image_.rows();
    // The scan counters belong to the waterfall the steps drive; while the
    // time waterfall is that one, this window keeps its rows but must not
    // write its own height into them.
    const bool drivesCounters = c.BscanShow == 0;
    if (drivesCounters && !c.BottomFillOn)
        c.BottomFillRows = rows;
    // The rows survive at their positions, each keeping its height and
    // taking the new width: counted from the top, where row y stands for
    // trace TopScan - y whatever the height, or after End from the bottom
    // edge the image is anchored at. Rows that no longer fit drop out; new
    // ones are blank until a step brings their trace in. Each row is
    // stretched again from its indices as a step stretches a new row, so
    // every column shows the bins a step would give it, and a size given
    // back gives back the same picture.
    const int keep = old.isNull() || static_cast<int>(oldRows.size()) != old.height()
                         ? 0
                         : static_cast<int>(std::min<int64_t>(old.height(), rows));
    const int from = c.BottomFillOn ? old.height() - keep : 0;
    const int to = c.BottomFillOn ? static_cast<int>(rows) - keep : 0;
    for (int k = 0; k < keep; ++k)
        image_.setRow(to + k, std::move(oldRows[static_cast<size_t>(from + k)]));
    if (drivesCounters) {
        c.ScanRowCount = image_.heldRows();
        bscan::settleCounters(c, rows, kind_);
    }
    drawnTop_ = c.TopScan;
    DrawBMP();
}

std::vector<std::string> FrmBscan::readoutsAt(double trace, QPointF pos)
{
    return {bscan::freqAtCursor(common(), static_cast<float>(pos.x()), static_cast<float>(imageRect_.width()),
                                bandOf(axisBand_)),
            bscan::traceText(trace)};
}

void FrmBscan::restartRows()
{
    // The image restarts in the band shown now.
    const auto& c = common();
    axisBand_ = {c.SpanOn, c.SpanFirstBin, c.SpanLastBin};
    BackFram();
}

} // namespace vx::gui
