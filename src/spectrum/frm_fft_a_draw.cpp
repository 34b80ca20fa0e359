// The spectrum curve in the plot picture: whole spectrum on the linear or the
// logarithmic frequency axis, the span, and their stacked twins.
//
// The background and the grid are the drawing layer's static layer; with
// references shown over the whole spectrum they lie in it as well, under the
// grid. Outside the stacked mode each drawing replaces the one before, so the
// picture always holds the static layer and the newest curve (in the span
// with the references over it). The stacked mode piles the new curve on the
// old ones, with the grid lines repainted over them when the grid is shown.

#include "model/common_settings.h"
#include "pipeline/levels.h"
#include "pipeline/plot_columns.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/reference_curves.h"
#include "spectrum/setting_color.h"

namespace vx::gui {

using spectrum::CurveRequest;
using spectrum::CurveStyle;

CurveScale FrmFftA::curveScale() const
{
    const auto& c = common();
    CurveScale s;
    s.plotWidth = PlotWidth;
    s.plotHeight = PlotHeight;
    s.yLinear = c.YScaleLinear;
    s.plotTopDb = c.PlotTopDb;
    s.plotRange = c.PlotRange;
    s.silent = !c.YScaleLinear && vx::silentSpectrum();
    s.linScaleY = LinScaleY;
    s.pointSpacing = pointSpacing();
    s.decadeWidth = DecadeWidth;
    return s;
}

void FrmFftA::setPlotTopDb()
{
    auto& c = common();
    c.PlotTopDb = vx::plotTopDb();
}

void FrmFftA::ensureStaticLayer()
{
    const auto& c = common();
    const bool span = c.SpanOn && (c.XScale == 1 || c.XScale == 2);
    // The last vertical line sits on the right edge; only the log axis draws it.
    const bool allColumns = !span && c.XScale == 2;
    const bool refsUnder = c.FftRefsActive && !span && c.FftMode != ModeStacked;
    const bool grid = c.FftShowGrid == 1;
    const QRgb back = colorFromSetting(c.FftBackColor).rgb();
    const QRgb gridColor = colorFromSetting(c.FftGridColor).rgb();
    const QRgb ref1 = colorFromSetting(c.FftRef1Color).rgb();
    const QRgb ref2 = colorFromSetting(c.FftRef2Color).rgb();

    // Refilled on every step, in the storage of the last one.
    plot::StaticKey& key = staticKey_;
    key.assign({back, grid, gridColor, allColumns, PlotWidth, PlotHeight});
    auto add = [&key](const std::vector<int>& v) {
        key.push_back(static_cast<int64_t>(v.size()));
        key.insert(key.end(), v.begin(), v.end());
    };
    auto addPoints = [&key](const std::vector<IPoint>& points) {
        key.push_back(static_cast<int64_t>(points.size()));
        for (const IPoint& p : points)
            key.push_back((static_cast<int64_t>(p.x) << 32) ^ static_cast<uint32_t>(p.y));
    };
    if (grid) {
        add(GridColX);
        add(GridRowY);
    }
    key.push_back(refsUnder);
    if (refsUnder) {
        key.insert(key.end(), {c.FftRef1Shown, c.FftRef2Shown, ref1, ref2});
        static const std::vector<IPoint> none;
        addPoints(c.FftRef2Shown ? Ref2Points : none);
        addPoints(c.FftRef1Shown ? Ref1Points : none);
    }
    if (!layer_.staticStale(key))
        return;
    const int w = layer_.width();
    const int h = layer_.height();
    layer_.paintStatic(key, back, [&](QImage& img) {
        if (refsUnder) {
            if (c.FftRef2Shown)
                plot::fillRuns(img, plot::polylineRuns(Ref2Points, w, h), ref2);
            if (c.FftRef1Shown)
                plot::fillRuns(img, plot::polylineRuns(Ref1Points, w, h), ref1);
        }
        if (grid)
            plot::fillRuns(img,
                           plot::segmentRuns(spectrum::gridSegments(GridColX, GridRowY, PlotWidth, PlotHeight,
                                                                    allColumns),
                                             w, h),
                           gridColor);
    });
}

void FrmFftA::drawCurve(CurveKind kind, bool stacked, bool storeLine)
{
    const auto& c = common();
    if (c.CurveStyle != 0 && c.CurveStyle != 1)
        return;
    CurveRequest r;
    r.kind = kind;
    r.style = c.CurveStyle == 1 ? CurveStyle::Bars : CurveStyle::Line;
    r.stacked = stacked;
    r.values = kind == CurveKind::Span ? &c.SpanPlotValues : &c.PlotValues;
    // Only the logarithmic axis places points by their bins.
    r.logBins = kind == CurveKind::Log ? &plotLogBins() : nullptr;
    r.last = kind == CurveKind::Span ? c.SpanPlotLast : c.PlotLast;
    r.endsAtTop = kind == CurveKind::Span && c.SpanLastBin + 1 > vx::lastLevelBin();
    spectrum::curveShape(r, curveScale(), shape_);
    const QRgb color = colorFromSetting(c.FftLineColor).rgb();
    if (r.style == CurveStyle::Bars) {
        layer_.drawSegments(shape_.bars, color);
        return;
    }
    // A stacked line starts at its start point; joined segment by segment it
    // gives the pixels of one polyline.
    layer_.drawPolyline(shape_.line, color);
    if (storeLine && !stacked)
        TracePoints = shape_.line;
}

void FrmFftA::placeReferences()
{
    auto& c = common();
    if (!c.FftRefsActive)
        return;
    // The lists hold pixels for the current size and scales only: rebuilt at
    // every drawing.
    const spectrum::RefView rv{PlotWidth, PlotHeight, DecadeWidth};
    spectrum::RefCurves curves{std::move(Ref1Points), std::move(Ref2Points)};
    if (c.SpanOn && (c.XScale == 1 || c.XScale == 2))
        spectrum::referencePointsSpan(c, rv, c.FftRefTopDb, curves);
    else
        spectrum::referencePointsWhole(c, rv, c.FftRefTopDb, curves);
    Ref1Points = std::move(curves.ref1);
    Ref2Points = std::move(curves.ref2);
}

void FrmFftA::drawReferences()
{
    const auto& c = common();
    if (!c.FftRefsActive)
        return;
    if (c.FftRef2Shown)
        layer_.drawPolyline(Ref2Points, colorFromSetting(c.FftRef2Color).rgb());
    if (c.FftRef1Shown)
        layer_.drawPolyline(Ref1Points, colorFromSetting(c.FftRef1Color).rgb());
}

void FrmFftA::drawStep(CurveKind kind, bool stacked)
{
    // The references are placed first: under the whole spectrum they belong
    // to the static layer.
    placeReferences();
    ensureStaticLayer();
    layer_.begin(stacked ? plot::PlotLayer::Over::Pile : plot::PlotLayer::Over::Replace);
    const bool span = kind == CurveKind::Span;
    // Over the whole spectrum a stacked drawing puts the references under its
    // curve (otherwise they are in the static layer); in the span they lie over it.
    if (stacked && !span)
        drawReferences();
    drawCurve(kind, stacked, !stacked);
    if (span)
        drawReferences();
    layer_.finish();
    showChanges();
}

void FrmFftA::Draw_s()
{
    // Drawn now: a step still put off would only draw the same again (or,
    // since switched to the stacked mode, pile a curve more).
    drawing_.cancel();
    drawNow();
}

void FrmFftA::drawNow()
{
    const auto& c = common();
    const bool knownScale = c.XScale == 1 || c.XScale == 2;
    // With a span on, the curve is the span whatever the frequency scale, as
    // the axis is.
    const bool span = c.SpanOn && knownScale;
    // The axis shows the band the curve is drawn over, and so do the
    // references in the span (autotune moves the band with every spectrum).
    if (freqAxisKey() != axisKey_) {
        DrawGrid();
        if (span && c.FftRefsActive)
            vx::mapSpanReferences();
    }
    PointSpacing = pointSpacing();
    if (c.FftMode == ModeStacked) {
        if (span)
            DrawSpan_Stak();
        else if (c.XScale == 1)
            DrawLin_Stak();
        else if (c.XScale == 2)
            DrawLog_Stak();
    } else {
        if (span)
            DrawSpan();
        else if (c.XScale == 1)
            DrawLin();
        else if (c.XScale == 2)
            DrawLog();
    }
    // The readouts and the peak text follow every spectrum drawn, whichever
    // path brought it (a step of any view, playback, a reload, a command).
    if (c.SpectrumAnalysisOn)
        measureOnce();
    ShowMax();
    if (c.MarkersOn)
        NyttPosY();
}

void FrmFftA::Draw_ref()
{
    auto& c = common();
    setPlotTopDb();
    clearPlot();
    // The reference just set, loaded or changed takes the live curve's top
    // level at the next drawing (linear axis only), once: later drawings (a
    // refresh, a resize, a new scale) keep the level it took, as the steps
    // through the traces do.
    if (c.XScale == 1) {
        if (c.FftRefSlot == 1 && c.FftRef1Loaded) {
            c.FftRef1FullLatchLevel = true;
            c.FftRef1Loaded = false;
        }
        if (c.FftRefSlot == 2 && c.FftRef2Loaded) {
            c.FftRef2FullLatchLevel = true;
            c.FftRef2Loaded = false;
        }
    }
    Draw_s();
}

void FrmFftA::DrawLin()
{
    setPlotTopDb();
    TracePoints.clear();
    drawStep(CurveKind::Linear, false);
}

void FrmFftA::DrawLog()
{
    setPlotTopDb();
    TracePoints.clear();
    drawStep(CurveKind::Log, false);
}

void FrmFftA::DrawSpan()
{
    setPlotTopDb();
    TracePoints.clear();
    drawStep(CurveKind::Span, false);
}

void FrmFftA::DrawLin_Stak()
{
    setPlotTopDb();
    drawStep(CurveKind::Linear, true);
}

void FrmFftA::DrawLog_Stak()
{
    setPlotTopDb();
    drawStep(CurveKind::Log, true);
}

void FrmFftA::DrawSpan_Stak()
{
    setPlotTopDb();
    drawStep(CurveKind::Span, true);
}

} // namespace vx::gui
