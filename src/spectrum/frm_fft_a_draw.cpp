// The spectrum curve in the plot picture: whole spectrum on the linear or the
// logarithmic frequency axis, the span, and their stacked twins.
//
// Outside the stacked mode a line drawing erases only the curve it drew last
// (by drawing it again in the background colour) and repaints the grid lines
// over the gap, so whatever else the picture holds stays. Bar drawings and
// drawings with references start from a cleared picture. The stacked mode
// erases nothing, so successive curves pile up.

#include "model/common_settings.h"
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
    s.linScaleY = LinScaleY;
    s.pointSpacing = PointSpacing;
    s.decadeWidth = DecadeWidth;
    return s;
}

void FrmFftA::setPlotTopDb()
{
    auto& c = common();
    c.PlotTopDb = c.ShowAsDbfs ? static_cast<float>(c.OffsetLog) : static_cast<float>(c.PeakDb);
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
    r.logBins = &c.PlotLogBins;
    r.last = kind == CurveKind::Span ? c.SpanPlotLast : c.PlotLast;
    const spectrum::CurveShape shape = spectrum::curveShape(r, curveScale());
    const QColor color = colorFromSetting(c.FftLineColor);
    if (r.style == CurveStyle::Bars) {
        drawSegments(shape.bars, color);
        return;
    }
    if (stacked) {
        // Segment by segment, one pixel wide, from the start point on the left edge.
        std::vector<Segment> segments;
        for (size_t i = 1; i < shape.line.size(); ++i)
            segments.push_back({shape.line[i - 1], shape.line[i]});
        drawSegments(segments, color);
        return;
    }
    polyline(shape.line, color);
    if (storeLine)
        TracePoints = shape.line;
}

void FrmFftA::drawReferences()
{
    auto& c = common();
    if (!c.FftRefsActive)
        return;
    // The lists hold pixels for the current size and scales only: rebuilt at
    // every drawing.
    const spectrum::RefView rv{PlotWidth, PlotHeight, RefDecadeWidth, LinScaleY};
    spectrum::RefCurves curves{std::move(Ref1Points), std::move(Ref2Points)};
    if (c.SpanOn && (c.XScale == 1 || c.XScale == 2))
        spectrum::referencePointsSpan(c, rv, RefTopDb, curves);
    else
        spectrum::referencePointsWhole(c, rv, RefTopDb, curves);
    Ref1Points = std::move(curves.ref1);
    Ref2Points = std::move(curves.ref2);
    if (c.FftRef2Shown)
        polyline(Ref2Points, colorFromSetting(c.FftRef2Color));
    if (c.FftRef1Shown)
        polyline(Ref1Points, colorFromSetting(c.FftRef1Color));
}

void FrmFftA::eraseStoredCurve()
{
    if (!TracePoints.empty())
        polyline(TracePoints, colorFromSetting(common().FftBackColor));
}

void FrmFftA::repaintGrid(bool allColumns, bool evenWhenHidden)
{
    const auto& c = common();
    const bool shown = c.FftShowGrid == 1;
    if (!shown && !evenWhenHidden)
        return;
    const QColor color = colorFromSetting(shown ? c.FftGridColor : c.FftBackColor);
    drawSegments(spectrum::gridSegments(GridColX, GridRowY, PlotWidth, PlotHeight, allColumns), color);
}

void FrmFftA::Draw_s()
{
    const auto& c = common();
    const bool knownScale = c.XScale == 1 || c.XScale == 2;
    // With a span on, the curve is the span whatever the frequency scale, as
    // the axis is.
    const bool span = c.SpanOn && knownScale;
    if (c.FftMode == ModeStacked) {
        if (span)
            DrawSpan_Stak();
        else if (c.XScale == 1)
            DrawLin_Stak();
        else if (c.XScale == 2)
            DrawLog_Stak();
    } else {
        if (span) {
            setPlotBackColor();
            DrawSpan();
        } else if (c.XScale == 1) {
            DrawLin();
        } else if (c.XScale == 2) {
            DrawLog();
        }
    }
    if (c.MarkersOn)
        NyttPosY();
}

void FrmFftA::Draw_ref()
{
    auto& c = common();
    setPlotTopDb();
    clearPlot();
    // The reference just set, loaded or changed takes the live curve's top
    // level at the next drawing (linear axis only).
    if (c.XScale == 1) {
        if (c.FftRefSlot == 1 && c.FftRef1Loaded)
            c.FftRef1FullLatchLevel = true;
        if (c.FftRefSlot == 2 && c.FftRef2Loaded)
            c.FftRef2FullLatchLevel = true;
    }
    Draw_s();
}

void FrmFftA::DrawLin()
{
    const auto& c = common();
    setPlotTopDb();
    if (c.FftRefsActive) {
        setPlotBackColor();
        drawReferences();
    }
    eraseStoredCurve();
    if (c.CurveStyle == 1 && !c.FftRefsActive)
        setPlotBackColor();
    ShowMax();
    repaintGrid(false, true);
    TracePoints.clear();
    drawCurve(CurveKind::Linear, false, true);
}

void FrmFftA::DrawLog()
{
    const auto& c = common();
    eraseStoredCurve();
    setPlotTopDb();
    if (c.FftRefsActive) {
        setPlotBackColor();
        drawReferences();
    }
    if (c.CurveStyle == 1 && !c.FftRefsActive)
        setPlotBackColor();
    repaintGrid(true, true);
    TracePoints.clear();
    drawCurve(CurveKind::Log, false, true);
}

void FrmFftA::DrawSpan()
{
    if (common().CurveStyle == 1)
        setPlotBackColor();
    eraseStoredCurve();
    repaintGrid(false, true);
    setPlotTopDb();
    TracePoints.clear();
    drawCurve(CurveKind::Span, false, true);
    // In the span the references lie over the curve.
    drawReferences();
}

void FrmFftA::DrawLin_Stak()
{
    repaintGrid(false, false);
    setPlotTopDb();
    drawReferences();
    drawCurve(CurveKind::Linear, true, false);
}

void FrmFftA::DrawLog_Stak()
{
    repaintGrid(true, false);
    setPlotTopDb();
    drawReferences();
    drawCurve(CurveKind::Log, true, false);
}

void FrmFftA::DrawSpan_Stak()
{
    repaintGrid(false, false);
    setPlotTopDb();
    drawCurve(CurveKind::Span, true, false);
    drawReferences();
}

} // namespace vx::gui
