#include "timeview/frm_time.h"

#include <QPaintEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "mainwindow/frm_main.h"
#include "mainwindow/snapshot.h"
#include "mainwindow/view_registry.h"
#include "plot/trace_scroll_bar.h"
#include "model/common_settings.h"
#include "model/scale_setting.h"
#include "model/trace_geometry.h"
#include "pipeline/spectrum_pass.h"
#include "platform/numbers.h"
#include "spectrum/setting_color.h"

namespace vx::gui {

namespace {

// Placement of the plot inside the window, in pixels.
constexpr int kPlotLeft = 56;
constexpr int kPlotTop = 40;
constexpr int kWidthMargin = 112;
constexpr int kHeightMargin = 130;
constexpr int kScrollHeight = 12;
// The rotated unit caption left of the plot.
constexpr int kCaptionLeft = 5;
constexpr int kCaptionWidth = 18;
constexpr int kCaptionHeight = 150;
// The hidden time label 0 stays at its design place.
constexpr int kTimeLabel0Left = 152;
// The smallest window: 3132 by 3240 twips at 15 twips per pixel.
constexpr int kMinWidth = 209;
constexpr int kMinHeight = 216;

QFont captionFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    return f;
}

// A cursor handle: a yellow triangle outlined in black, tip down, `height`
// pixels tall, with a pixel of margin round it;
// drawn once and copied. Drawn straight onto the window, a handle that the
// paint's clip cut (a view reaching past the window's edge) had its edges
// rasterised from the cut, a pixel off its full drawing.
QImage drawHandle(int height)
{
    QImage sprite(15, height + 3, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter p(&sprite);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 255, 0));
    const QPoint tri[3] = {{1, 1}, {13, 1}, {7, 1 + height}};
    p.drawPolygon(tri, 3);
    return sprite;
}

int samplesPerTrace() { return std::max(common().SamplesPerTrace, 0); }

} // namespace

// ---- load and unload -------------------------------------------------------------

FrmTime::FrmTime(QWidget* parent) : QWidget(parent)
{
    auto& c = common();
    const int n = samplesPerTrace();
    ZoomFirst = 0;
    ZoomLast = n;
    c.ActiveView = ViewTime;
    c.TimeRefsActive = false;
    c.TimeZoomOn = false;
    c.TimeViewOpen = true;
    c.AmpAnalysisOn = false;
    ShownSamples = SampleCount = n;
    openingVoltRange(c);
    c.ScrollEventsOn = false;

    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPixelSize(11);
    setFont(labelFont);
    setMinimumSize(kMinWidth, kMinHeight);
    setMouseTracking(true);
    // The paint covers every exposed pixel (frame outside the plot, picture inside).
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(600, 400);

    hs_ = new plot::TraceScrollBar(Qt::Horizontal, this);
    hs_->setMinimum(0);
    hs_->setSingleStep(1);
    hs_->setPageStep(1);
    connect(hs_, &QScrollBar::valueChanged, this, [this] { HS_Change(); });
    // The open view is the one every refresh draws; its first resize draws it again.
    refresh();
}

FrmTime::~FrmTime()
{
    unloadOnce();
    if (frmTime() == this)
        detail::forgetOpenView(ViewTime);
}

void refreshFlippedRows()
{
    if (WaterfallView* w = common().BscanTimeViewOpen ? frmBscan_Time() : nullptr)
        w->refresh();
}

void FrmTime::unload()
{
    auto& c = common();
    c.TimeViewOpen = false;
    c.AmpAnalysisOn = false;
    const bool wasFlipped = c.WaveformFlipped;
    c.WaveformFlipped = false;
    // The cursors and the zoom go with the view: a reopened view shows
    // neither, and no button or mark stays on over nothing.
    c.TimeCursorOn = false;
    c.TimeZoomOn = false;
    if (frmMainExists()) {
        FrmMain& frame = frmMain();
        frame.markTimeSwitches();
        for (const char* item : {"mnuLevel", "mnuThd", "mnuThdN", "mnuSdr", "mnuSnr", "mnuSnd", "mnuEnob"})
            frame.setItemEnabled(item, false);
        frame.setItemMarked("mnuOlOp", false);
    }
    if (wasFlipped)
        refreshFlippedRows();
}

// ---- layout ----------------------------------------------------------------------

void FrmTime::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    auto& c = common();
    if (isMinimized() || width() - kWidthMargin <= 0 || height() - kHeightMargin <= 0) {
        // A plot of no size keeps what it had; stepping works again.
        c.ScrollEventsOn = true;
        return;
    }
    refresh();
    c.ScrollEventsOn = true;
}

bool FrmTime::layoutControls()
{
    const int w = width() - kWidthMargin;
    const int h = height() - kHeightMargin;
    if (w <= 0 || h <= 0)
        return false;
    picRect_ = QRect(kPlotLeft, kPlotTop, w, h);
    GraphWidth = static_cast<float>(w);
    GraphHeight = static_cast<float>(h);
    hs_->setGeometry(kPlotLeft, kPlotTop + h + 2, w, kScrollHeight);
    ZeroLineY = GraphHeight / 2;
    const int b = static_cast<int>(num::roundHalfEven(h + 40.0));
    label1Rect_ = QRect(0, static_cast<int>(num::roundHalfEven((height() - b) / 2.0)) + b - 3, width(), labelHeight());
    picTextRect_ = QRect(kCaptionLeft, static_cast<int>(GraphHeight / 2 + kPlotTop - kCaptionHeight / 2.0f),
                         kCaptionWidth, kCaptionHeight);
    return true;
}

void FrmTime::unitRule()
{
    const auto& c = common();
    unit_ = timeview::unitRule(c.VerticalUnit, c.FileIsSht, c.VoltRange, c.VertHalfRange, unit_, samplesAreVolts(c));
    UnitFactor = unit_.unitFactor;
}

void FrmTime::pointGeometry()
{
    // The whole-trace polyline; a zoom window sets its own spacing when drawn.
    const int n = samplesPerTrace();
    Geometry = timeview::pointGeometry(GraphWidth, n, n);
}

int FrmTime::textWidth(const std::string& text) const
{
    return QFontMetrics(font()).horizontalAdvance(QString::fromStdString(text)) + 2;
}

int FrmTime::labelHeight() const { return QFontMetrics(font()).height(); }

// ---- axes and grid ---------------------------------------------------------------

void FrmTime::CountAmpl()
{
    auto& c = common();
    // The unit follows every change of scale (the vertical scale dialog sets
    // Volt for text columns and oscilloscope tables).
    unitRule();
    values_ = timeview::valueAxis(timeview::valueAxisInputOf(c, unit_.word), values_);
    if (values_.setsRefDel)
        c.RefDel = values_.valuePerDiv;
    placeValueLabels(values_.labels);
}

void FrmTime::placeValueLabels(const std::array<std::string, 9>& texts)
{
    for (size_t k = 0; k < lbly_.size(); ++k)
        lbly_[k].text = texts[k];
    positionValueLabels();
}

void FrmTime::positionValueLabels()
{
    // Label k is centred on grid row k, its right edge 2 pixels left of the plot.
    const int h0 = labelHeight();
    for (size_t k = 0; k < lbly_.size(); ++k) {
        TextItem& l = lbly_[k];
        const int w = textWidth(l.text);
        const int top = static_cast<int>(kPlotTop + static_cast<double>(k) * picRect_.height() / 8 - h0 / 2.0);
        l.rect = QRect(kPlotLeft - w - 2, top, w, h0);
    }
    frameChanged();
}

void FrmTime::GridLines()
{
    grid_ = timeview::gridLines(GraphWidth, GraphHeight);
    positionValueLabels();
    const double step = GraphWidth / 10.0f;
    const int y1 = kPlotTop + static_cast<int>(GraphHeight) + kScrollHeight;
    for (int k = 1; k <= 9; ++k) {
        const int x = static_cast<int>(kPlotLeft + k * step);
        lnLV_[static_cast<size_t>(k)] = QLine(x, y1, x, y1 + 10);
        TextItem& l = lblX_[static_cast<size_t>(k)];
        const int w = textWidth(l.text);
        l.rect = QRect(static_cast<int>(x - w / 2.0), y1 + 10 + 2, w, labelHeight());
    }
    clearPlot();
}

void FrmTime::TimeAxis()
{
    auto& c = common();
    const int n = c.TimeZoomOn ? SampleCount : samplesPerTrace();
    applyAxis(timeview::timeAxis(effectiveSampleRate(c), n, axis_.exponent));
    c.TimeRange = axis_.timeRange;
}

void FrmTime::applyAxis(const timeview::TimeAxis& axis)
{
    auto& c = common();
    axis_ = axis;
    c.TimeRangeText = axis_.rangeText;
    for (size_t k = 0; k < lblX_.size(); ++k)
        lblX_[k].text = axis_.labels[k];
    // The labels keep their ticks; their widths follow the new texts.
    for (size_t k = 1; k <= 9; ++k) {
        TextItem& l = lblX_[k];
        const int x = lnLV_[k].x1();
        const int w = textWidth(l.text);
        l.rect = QRect(static_cast<int>(x - w / 2.0), lnLV_[k].y2() + 2, w, labelHeight());
    }
    PlaceXLabels();
    frameChanged();
}

void FrmTime::PlaceXLabels()
{
    std::array<timeview::LabelBox, 10> boxes;
    boxes[0] = {static_cast<double>(kTimeLabel0Left), 0, static_cast<double>(textWidth(lblX_[0].text)), 0};
    for (size_t k = 1; k < boxes.size(); ++k)
        boxes[k] = {static_cast<double>(lblX_[k].rect.left()), 0, static_cast<double>(lblX_[k].rect.width()), 0};
    const auto shown = timeview::thinTimeLabels(boxes);
    for (size_t k = 0; k < shown.size(); ++k)
        lblX_[k].visible = shown[k];
    lblX_[10].visible = false;
}

void FrmTime::PlaceYLabels()
{
    std::array<timeview::LabelBox, 9> boxes;
    for (size_t k = 0; k < boxes.size(); ++k)
        boxes[k] = {0, static_cast<double>(lbly_[k].rect.top()), 0, static_cast<double>(lbly_[k].rect.height())};
    const auto shown = timeview::thinValueLabels(boxes);
    // Long labels (a 32-bit file's millions, volts with four decimals) reach
    // the caption's column near the middle rows: they give way to it, as
    // labels give way to each other, so the plot keeps its place.
    const QRect caption = captionTextBox();
    for (size_t k = 0; k < shown.size(); ++k)
        lbly_[k].visible = shown[k] && !lbly_[k].rect.intersects(caption);
}

QRect FrmTime::captionTextBox() const
{
    if (values_.caption.empty() || !picTextRect_.isValid())
        return {};
    // Drawn rotated about the middle of its box: its length runs up the
    // window, the font's height across it.
    const QFontMetrics fm(captionFont());
    const int along = fm.horizontalAdvance(QString::fromStdString(values_.caption));
    const int across = fm.height();
    const QPoint mid = picTextRect_.center();
    return QRect(mid.x() - across / 2, mid.y() - along / 2, across, along);
}

// ---- the plot picture -------------------------------------------------------------

void FrmTime::paintStaticLayer()
{
    const auto& c = common();
    const QRgb back = colorFromSetting(c.TimeBackColor).rgb();
    const QRgb gridColor = colorFromSetting(c.TimeGridColor).rgb();
    if (layer_.width() != picRect_.width() || layer_.height() != picRect_.height())
        layer_.resize(picRect_.size());
    plot::StaticKey key{back, gridColor, c.TimeShowGrid};
    key.insert(key.end(), grid_.rowY.begin(), grid_.rowY.end());
    key.insert(key.end(), grid_.colX.begin(), grid_.colX.end());
    if (!layer_.staticStale(key))
        return;
    const int gw = static_cast<int>(GraphWidth), gh = static_cast<int>(GraphHeight);
    layer_.paintStatic(key, back, [&](QImage& img) {
        if (c.TimeShowGrid != 1)
            return; // without the grid its lines are the background
        std::vector<plot::Segment> lines;
        for (int x : grid_.colX)
            lines.push_back({{x, 0}, {x, gh}});
        for (int y : grid_.rowY)
            lines.push_back({{0, y}, {gw, y}});
        plot::fillRuns(img, plot::segmentRuns(lines, img.width(), img.height()), gridColor);
    });
}

void FrmTime::clearPlot()
{
    drawing_.cancel();
    paintStaticLayer();
    layer_.clear();
    TracePts.clear();
    repaintPlot();
}

void FrmTime::repaintPlot()
{
    // One rectangle round the changed pixels: a region of a span per column
    // costs more to build than the repaint it saves.
    update(layer_.takeDirtyBounds().translated(picRect_.topLeft()));
}

timeview::TraceScale FrmTime::traceScale() const
{
    return {ZeroLineY, PixelsPerValue, common().WaveformFlipped, static_cast<int>(GraphHeight) - 1};
}

void FrmTime::drawPolyline(const std::vector<timeview::IPoint>& points, const std::string& color)
{
    if (points.empty())
        return;
    runs_.clear();
    for (size_t i = 1; i < points.size(); ++i)
        plot::appendSegmentRuns(runs_, {points[i - 1].x, points[i - 1].y}, {points[i].x, points[i].y},
                                layer_.width(), layer_.height());
    layer_.draw(runs_, colorFromSetting(color).rgb());
}

void FrmTime::Draw()
{
    drawTrace();
    // The samples under the cursors change with the trace (a step, a filter,
    // whitening): their readouts are read again where the lines stand.
    if (common().TimeCursorOn && cursorsShown_)
        placeCursors(false);
}

void FrmTime::drawTrace()
{
    auto& c = common();
    TracePts.clear();
    const int n = std::min<int>(samplesPerTrace(), static_cast<int>(c.TimeSamples.size()));
    HalfHeight = GraphHeight / 2;
    PixelsPerValue = c.VertHalfRange != 0 ? HalfHeight / c.VertHalfRange : 0.0f;
    if (n > 0 && PixelsPerValue != 0 && std::isfinite(PixelsPerValue)) {
        if (!c.TimeZoomOn) {
            Geometry.pointCount = static_cast<int>(n / std::max(Geometry.drawStep, 1) + 1);
            timeview::wholeTracePoints(c.TimeSamples.data(), n, GraphWidth, Geometry, traceScale(), TracePts);
        } else {
            const int count = ZoomLast - ZoomFirst;
            if (count > 0)
                Geometry.pixelsPerPoint = GraphWidth / static_cast<float>(count);
            timeview::zoomTracePoints(c.TimeSamples.data(), n, ZoomFirst, ZoomLast, GraphWidth, traceScale(),
                                      TracePts);
        }
    }
    if (c.AmpAnalysisOn)
        ProzessingAmp();
    // The points are the trace's; the pixels follow at the queue's next turn.
    drawing_.request();
}

QRect FrmTime::drawNow()
{
    const auto& c = common();
    paintStaticLayer();
    layer_.begin();
    drawPolyline(TracePts, c.TimeLineColor);
    // The references lie over the trace.
    if (c.TimeRefsActive) {
        if (c.TimeRef1Shown)
            drawPolyline(Ref1Pts, c.TimeRef1Color);
        if (c.TimeRef2Shown)
            drawPolyline(Ref2Pts, c.TimeRef2Color);
    }
    layer_.finish();
    // One rectangle round the changed pixels: a region of a span per column
    // costs more to build than the repaint it saves.
    return layer_.takeDirtyBounds().translated(picRect_.topLeft());
}

bool FrmTime::zoomWindowValid() const
{
    return !history_.empty() && ZoomFirst >= 0 && ZoomFirst < ZoomLast && ZoomLast <= samplesPerTrace();
}

FrmTime::UserChoices FrmTime::userChoices() const
{
    return {history_, windowSet_, windowStart_, windowEnd_, ZoomFirst, ZoomLast, zoomIcon_, cursorTime_};
}

void FrmTime::setUserChoices(const UserChoices& choices)
{
    history_ = choices.zoomHistory;
    windowSet_ = choices.windowSet;
    windowStart_ = choices.windowStart;
    windowEnd_ = choices.windowEnd;
    ZoomFirst = choices.zoomFirst;
    ZoomLast = choices.zoomLast;
    zoomIcon_ = choices.zoomIcon;
    cursorTime_ = choices.cursorTimes;
    refresh();
}

void FrmTime::refresh()
{
    auto& c = common();
    const int n = samplesPerTrace();
    if (!layoutControls())
        return;

    hs_->blockSignals(true);
    hs_->setMaximum(static_cast<int>(std::clamp<int64_t>(c.TraceMax, 0, kMaxTracePosition)));
    c.CurrentTrace = std::clamp<int64_t>(c.CurrentTrace, hs_->minimum(), hs_->maximum());
    hs_->setValue(static_cast<int>(c.CurrentTrace));
    hs_->blockSignals(false);
    hs_->setEnabled(c.TraceCount != 1);

    // The zoom window stays while it still lies within the trace.
    if (c.TimeZoomOn && !zoomWindowValid())
        c.TimeZoomOn = false;
    if (!c.TimeZoomOn) {
        history_.clear();
        windowSet_ = false;
        ZoomFirst = 0;
        ZoomLast = n;
        zoomIcon_ = ZoomIcon::None;
    }
    // Zoom Out and the zoom marks follow whether the view is zoomed.
    if (frmMainExists())
        frmMain().markTimeZoom();
    SampleCount = ShownSamples = ZoomLast - ZoomFirst;

    // Value axis, grid and their labels.
    unitRule();
    CountAmpl();
    GridLines();
    PlaceYLabels();
    const int rowStep = grid_.rowY[1] - grid_.rowY[0];
    ValuePerPixel = rowStep != 0 ? values_.valuePerDiv / static_cast<float>(rowStep) : 0.0f;

    // Time axis: the whole trace's, relabelled for a zoom window.
    const timeview::TimeAxis whole = timeview::timeAxis(effectiveSampleRate(c), n, axis_.exponent);
    c.TimeRange = whole.timeRange;
    const bool relabelled = c.TimeZoomOn && windowSet_;
    applyAxis(relabelled ? timeview::relabel(whole, windowStart_, windowEnd_) : whole);
    c.TimeStart = axis_.start;

    pointGeometry();
    HalfHeight = GraphHeight / 2;
    PixelsPerValue = c.VertHalfRange != 0 ? HalfHeight / c.VertHalfRange : 0.0f;
    Invert();

    // The references at the scale and window of now, the trace, its readouts.
    if (c.TimeRefsActive) {
        buildReferences();
        if (relabelled)
            zoomReferences(windowStart_, windowEnd_);
    }
    for (TextItem& a : An_)
        a.visible = false;
    drawTrace();
    placeCursors(keepCursorColumns_);
    keepCursorColumns_ = false;
    frameChanged();
}

void FrmTime::Invert()
{
    auto& c = common();
    const QColor back = colorFromSetting(c.TimeBackColor);
    const int complement = (255 - back.red()) + 256 * (255 - back.green()) + 65536 * (255 - back.blue());
    c.TimeInvertColor = std::to_string(complement);
    update();
}

void FrmTime::InvertText()
{
    auto& c = common();
    const QColor back = colorFromSetting(c.TimeBackColor);
    c.InvertColor = std::to_string((255 - back.red()) + 256 * (255 - back.green()) + 65536 * (255 - back.blue()));
}

bool FrmTime::PrintNu() { return saveViewSnapshot(*this); }

// ---- stepping --------------------------------------------------------------------

int64_t FrmTime::scrollMax() const { return hs_->maximum(); }
int64_t FrmTime::scrollValue() const { return hs_->value(); }
bool FrmTime::scrollEnabled() const { return hs_->isEnabled(); }

void FrmTime::setScrollValue(int64_t value)
{
    hs_->setValue(static_cast<int>(std::clamp<int64_t>(value, hs_->minimum(), hs_->maximum())));
}

void FrmTime::setScrollValueAfterPass(int64_t value)
{
    passDone_ = true;
    const int64_t target = std::clamp<int64_t>(value, hs_->minimum(), hs_->maximum());
    // A bar already there does not move, yet the pass may have read another
    // frame than the views show (a display mode picked since, with a single
    // position); the handling runs all the same.
    if (target == hs_->value() && common().ScrollEventsOn)
        HS_Change();
    else
        setScrollValue(target);
    passDone_ = false;
}

void FrmTime::HS_Change()
{
    if (!common().ScrollEventsOn)
        return;
    ScrollNu();
    if (common().TimeCursorOn)
        CursorRefresh();
}

void FrmTime::ScrollNu()
{
    auto& c = common();
    const int64_t next = hs_->value();
    const int64_t previous = c.CurrentTrace;
    if (c.PeakHoldPaused && previous < next && c.FftMode != ModePeakHold) {
        c.FftMode = ModePeakHold;
        if (frmMainExists())
            frmMain().ModePanelSet();
    }

    WaterfallView* fall = c.BscanShow == 0 && c.BscanViewOpen       ? frmBscan()
                          : c.BscanShow == 1 && c.BscanTimeViewOpen ? frmBscan_Time()
                                                                    : nullptr;
    // The pass prepares the trace entering below the image as drawn on a
    // backward step; the counters name the new trace after it.
    if (fall && next != previous)
        c.ScrollBackward = next < previous;
    // A move to the position the pass has just read (the frame's End) needs
    // neither the pass nor the spectrum again.
    const bool passed = passDone_ && next == previous && c.TracePos == tracePosOf(next);
    c.CurrentTrace = next;
    c.TracePos = tracePosOf(next);
    if (!passed)
        vx::FyllSpData();
    if (fall) {
        c.TopScan = next;
        fall->setTopLabel(std::to_string(c.TopScan));
        c.BottomScan = waterfallBottomScan(c.TopScan, fall->imageRows());
        fall->setBottomLabel(std::to_string(c.BottomScan));
    }
    // The new row shows the trace just read.
    if (fall && next != previous) {
        fall->ScrallBScan();
        if (next < previous)
            c.PlayPaused = true;
    }
    if (c.SpectrumViewOpen && !passed)
        if (SpectrumView* spectrum = frmFFT_A()) {
            c.ScrollEventsOn = false;
            spectrum->setScrollValue(next);
            c.ScrollEventsOn = true;
            spectrum->Draw_s();
        }
    if (c.PhaseViewOpen)
        if (PhaseView* phase = frmFasa()) {
            c.ScrollEventsOn = false;
            phase->Draw_s();
            c.ScrollEventsOn = true;
        }
    Draw();
}

void FrmTime::TimerDraw()
{
    auto& c = common();
    const int64_t value = c.CurrentTrace <= 0 ? 0 : std::min<int64_t>(c.CurrentTrace, hs_->maximum());
    hs_->setValue(static_cast<int>(value));
    Draw();
}

// ---- painting --------------------------------------------------------------------

void FrmTime::frameChanged()
{
    ++frameVersion_;
    update();
}

void FrmTime::paintFrame()
{
    const plot::StaticKey key{width(), height(), frameVersion_};
    if (!frame_.stale(size(), key))
        return;
    frame_.paint(size(), key, QColor(Qt::white).rgb(), [this](QImage& img) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(font());
        p.setPen(Qt::black);
        for (const TextItem& l : lbly_)
            if (l.visible)
                p.drawText(l.rect, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(l.text));
        for (size_t k = 1; k <= 9; ++k) {
            p.drawLine(lnLV_[k]);
            if (lblX_[k].visible)
                p.drawText(lblX_[k].rect, Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(lblX_[k].text));
        }
        QFont label1Font(QStringLiteral("Arial"));
        label1Font.setPixelSize(12);
        p.save();
        p.setFont(label1Font);
        p.drawText(label1Rect_, Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(axis_.perDivText));
        p.restore();

        // The unit caption reads from bottom to top.
        if (picTextRect_.isValid()) {
            p.save();
            p.setFont(captionFont());
            p.translate(picTextRect_.center());
            p.rotate(-90);
            const QRect box(-picTextRect_.height() / 2, -picTextRect_.width() / 2, picTextRect_.height(),
                            picTextRect_.width());
            p.drawText(box, Qt::AlignCenter, QString::fromStdString(values_.caption));
            p.restore();
        }

        // The zoom indicator above the plot's left end: a magnifier with + or -.
        if (zoomIcon_ != ZoomIcon::None) {
            const QRect lens(picRect_.left(), 6, 10, 10);
            p.drawEllipse(lens);
            p.drawLine(lens.right(), lens.bottom(), lens.right() + 4, lens.bottom() + 4);
            const QPoint mid = lens.center();
            p.drawLine(mid.x() - 2, mid.y(), mid.x() + 2, mid.y());
            if (zoomIcon_ == ZoomIcon::Plus)
                p.drawLine(mid.x(), mid.y() - 2, mid.x(), mid.y() + 2);
        }
    });
}

void FrmTime::paintEvent(QPaintEvent* event)
{
    const auto& c = common();
    if (drawing_.pending()) {
        // Painted before the queue reached the drawing (a grab, an expose):
        // drawn here, and what lies outside this paint is repainted after it.
        drawing_.cancel();
        const QRect changed = drawNow();
        if (!event->region().contains(changed))
            update(changed);
    }
    paintFrame();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    plot::paintPlotView(p, event->region(), frame_.image(), picRect_, layer_.image());

    // Amplitude readouts above the plot (inside it where the row is full);
    // they follow every step.
    const QColor inverse = colorFromSetting(c.TimeInvertColor);
    for (const TextItem& a : An_)
        if (a.visible) {
            p.setPen(picRect_.intersects(a.rect) ? inverse : QColor(Qt::black));
            p.drawText(a.rect, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(a.text));
        }

    // Overlays on the plot: selection, cross-hair, cursors and their texts.
    p.save();
    p.translate(picRect_.topLeft());
    p.setClipRect(QRect(QPoint(0, 0), picRect_.size()));
    if (shZoomVisible_) {
        p.setPen(QPen(inverse, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(shZoom_);
    }
    if (crossHair_) {
        p.setPen(QPen(inverse, 0, Qt::DotLine));
        p.drawLine(crossAt_.x(), 0, crossAt_.x(), picRect_.height());
        p.drawLine(0, crossAt_.y(), picRect_.width(), crossAt_.y());
    }
    if (dragCursor_ >= 0) {
        // The band of a cursor being dragged.
        p.setPen(QPen(inverse, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(dragX_ - 1, 0, 2, picRect_.height() - 1);
    }
    if (cursorsShown_) {
        p.setPen(QPen(inverse, 0));
        for (size_t i = 0; i < 2; ++i) {
            p.drawLine(cursorLeft_[i], 0, cursorLeft_[i], picRect_.height());
            if (tickShown_[i])
                p.drawLine(cursorLeft_[i] - 8, tickRow_[i], cursorLeft_[i] + 8, tickRow_[i]);
        }
    }
    p.setPen(inverse);
    for (const TextItem& l : lblMarker1_)
        if (l.visible)
            drawReadout(p, l);
    p.restore();

    // Cursor handles on the plot's upper edge.
    if (cursorsShown_) {
        static const QImage handle = drawHandle(kHandleHeight);
        for (size_t i = 0; i < 2; ++i) {
            const int x = picRect_.left() + cursorLeft_[i];
            p.drawImage(x - 7, picRect_.top() - kHandleHeight - 1, handle);
        }
    }

    // Pointer readouts above the plot's right end (or inside it).
    for (const TextItem* l : {&lblMyTm_, &lbldB_})
        if (l->visible) {
            p.setPen(picRect_.intersects(l->rect) ? inverse : QColor(Qt::black));
            drawReadout(p, *l);
        }
}

// ---- installation ----------------------------------------------------------------

void installTimeCommands(FrmMain& frame);

void installTimeView(FrmMain& frame)
{
    setViewFactory(ViewTime, [] { return static_cast<View*>(new FrmTime); });
    installTimeCommands(frame);
}

} // namespace vx::gui
