#include "spectrum/frm_fft_a.h"

#include "spectrum/dlg_filter_sel.h"

#include "plot/trace_scroll_bar.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "mainwindow/frm_main.h"
#include "mainwindow/snapshot.h"
#include "mainwindow/view_registry.h"
#include "model/common_settings.h"
#include "model/trace_geometry.h"
#include "pipeline/fft_frame.h"
#include "pipeline/plot_columns.h"
#include "pipeline/spectrum_pass.h"
#include "pipeline/view_hooks.h"
#include "platform/numbers.h"
#include "spectrum/dlg_filter_sel.h"
#include "spectrum/filter_dialogs.h"
#include "spectrum/setting_color.h"
#include "spectrum/marker_commands.h"
#include "spectrum/spectrum_commands.h"
#include "spectrum/spectrum_dialog_commands.h"
#include "spectrum/spectrum_dialog_parts.h"
#include "spectrum/spectrum_menu_commands.h"
#include "spectrum/spectrum_math.h"
#include "spectrum/span_setup.h"

namespace vx::gui {

using spectrum::ratioOrZero;
using spectrum::viewLog10;

namespace {

// Placement of the plot inside the window, in pixels.
constexpr int kPlotLeft = 56;
constexpr int kPlotTop = 40;
constexpr int kWidthMargin = 112;
constexpr int kHeightMargin = 130;
constexpr int kScrollHeight = 12;
// The rotated caption box left of the plot.
constexpr int kCaptionLeft = 5;
constexpr int kCaptionWidth = 18;
constexpr int kCaptionHeight = 150;
constexpr int kCaptionLineHeight = 16;
// The smallest window: 3132 by 3240 twips at 15 twips per pixel.
constexpr int kMinWidth = 209;
constexpr int kMinHeight = 216;

int clng(double v)
{
    return static_cast<int>(num::roundHalfEven(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// Worked out at load and again when the data set changes; 0 while the data
// set has no FFT length yet.
double gprCutOffset()
{
    const auto& c = common();
    return ratioOrZero(effectiveSampleRate(c), c.FftLength / 2.0);
}

} // namespace

// ---- load and unload -------------------------------------------------------------

FrmFftA::FrmFftA(QWidget* parent) : QWidget(parent)
{
    auto& c = common();
    c.AutoTopPending = true;
    c.ScrollEventsOn = true;
    c.SpectrumViewOpen = true;
    c.ActiveView = ViewSpectrum;
    c.FftRefsActive = false;
    c.BoxFilterOn = false;
    c.AutotuneOn = false;
    c.WhiteningOn = false;
    c.FftRef1Shown = false;
    c.FftRef2Shown = false;
    c.ViewRatio = 1;
    c.MarkersFrozen = false;
    if (frmMainExists()) {
        FrmMain& f = frmMain();
        f.setItemEnabled("mnuExport", true);
        // The processing starts off; so do its buttons and check marks.
        for (auto [button, item] : {std::pair{32, "mnuAutotune"}, {47, "mnuWhite"}, {48, "mnuBCF"}}) {
            f.setButtonValue(button, 0);
            f.setItemMarked(item, false);
        }
        f.setItemMarked("mnuRef", false);
    }

    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPixelSize(11);
    setFont(labelFont);
    setMinimumSize(kMinWidth, kMinHeight);
    setAutoFillBackground(false);
    // The paint covers every pixel: the frame outside the plot, the picture inside.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(600, 400);
    setMouseTracking(true);

    hs_ = new plot::TraceScrollBar(Qt::Horizontal, this);
    hs_->setMinimum(0);
    hs_->setSingleStep(1);
    hs_->setPageStep(1);
    connect(hs_, &QScrollBar::valueChanged, this, [this] { HS_Change(); });
    layoutControls(false);

    hs_->setMaximum(static_cast<int>(std::clamp<int64_t>(c.TraceMax, 0, kMaxTracePosition)));
    c.CurrentTrace = std::clamp<int64_t>(c.CurrentTrace, hs_->minimum(), hs_->maximum());
    hs_->setValue(static_cast<int>(c.CurrentTrace));
    syncScrollBar();
    GprCutOffset = gprCutOffset();

    ViewHooks& hooks = viewHooks();
    ownHooks().install(hooks.spectrumResized, [this] { Resized(); });
    ownHooks().install(hooks.drawRef, [this] { Draw_ref(); });
    ownHooks().install(hooks.drawS, [this] { Draw_s(); });
}

FrmFftA::~FrmFftA()
{
    unloadOnce();
}

void FrmFftA::unload()
{
    // A step's drawing put off is dropped: a closed view draws and writes
    // nothing more (its peak text would stand in the status bar that the
    // close of the data set has just emptied).
    drawing_.cancel();
    auto& c = common();
    if (frmMainExists())
        frmMain().setItemMarked("mnuOlOp", false);
    c.SpectrumViewOpen = false;
    c.BandwidthOn = false;
    const bool spanEnds = c.SpanOn;
    c.SpanOn = false;
    c.FftRefsActive = false;
    c.FftRef1Shown = false;
    c.FftRef2Shown = false;
    // The processing that only this view switches on ends with it: the other
    // views show the trace as read again, and no switch is left on without
    // its button and check mark.
    const bool processed = c.BoxFilterOn || c.WhiteningOn || c.AutotuneOn;
    c.BoxFilterOn = false;
    c.WhiteningOn = false;
    c.AutotuneOn = false;
    if (frmMainExists()) {
        FrmMain& f = frmMain();
        for (auto [button, item] : {std::pair{32, "mnuAutotune"}, {47, "mnuWhite"}, {48, "mnuBCF"}}) {
            f.setButtonValue(button, 0);
            f.setItemMarked(item, false);
        }
    }
    // The pass runs without this view: its hooks go first.
    ownHooks().release();
    if (processed && !c.WorkFile.empty()) {
        vx::FyllSpData();
        if (TimeView* t = c.TimeViewOpen ? frmTime() : nullptr)
            t->Draw();
        // The time waterfall's rows are read again without the processing.
        if (WaterfallView* w = c.BscanTimeViewOpen ? frmBscan_Time() : nullptr)
            w->refresh();
        if (PhaseView* p = c.PhaseViewOpen ? frmFasa() : nullptr)
            p->Draw_s();
    }
    if (spanEnds)
        restartSpanWaterfall();
    // The spectrum's tool windows go with it: a band or span entered there
    // would act on no view, and the next data set's band is another.
    closeGprBandDialog();
    for (auto close : {dialogs().closeSpan, dialogs().closeBoxFilter, dialogs().closeWhitening})
        if (close)
            close();
    // Opened on its own (not by the frame), the view also leaves the registry.
    if (frmFFT_A() == this)
        detail::forgetOpenView(ViewSpectrum);
}

// ---- layout ----------------------------------------------------------------------

void FrmFftA::layoutControls(bool fromResize)
{
    const int w = width() - kWidthMargin;
    const int h = height() - kHeightMargin;
    if (w <= 0 || h <= 0)
        return; // a plot of no size: the layout ends here
    picRect_ = QRect(kPlotLeft, kPlotTop, w, h);
    common().PlotColumns = clng(w / 2.0);
    hs_->setGeometry(kPlotLeft, kPlotTop + h + 2, w, kScrollHeight);
    resizePlotImage();
    if (!fromResize)
        return;
    PlotHeight = h;
    PlotWidth = w;
    picTextRect_ = QRect(kCaptionLeft, kPlotTop + h / 2 - kCaptionHeight / 2, kCaptionWidth, kCaptionHeight);
    lblSXRect_ = QRect(kPlotLeft, kPlotTop + h + 40, w, kCaptionLineHeight);
}

void FrmFftA::resizePlotImage()
{
    // Every resize is followed by a full redraw of grid and curve.
    layer_.resize(picRect_.size());
    frame_.invalidate();
}

void FrmFftA::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    auto& c = common();
    c.SpectrumResizing = false;
    const int w = width() - kWidthMargin;
    const int h = height() - kHeightMargin;
    if (w <= 0 || h <= 0)
        return;
    refresh();
}

void FrmFftA::scaleFactors()
{
    auto& c = common();
    c.LogAxisBins = clng(c.FftLength / 2.0);
    c.LogXDecades = viewLog10(c.LogAxisBins);
    PointSpacing = pointSpacing();
    FullScaleY = static_cast<float>(ratioOrZero(PlotHeight, c.FullScale));
    DecadeWidth = static_cast<float>(ratioOrZero(PlotWidth, c.LogXDecades));
    LinScaleY = static_cast<float>(ratioOrZero(FullScaleY * 100.0f, c.OffsetLin));
    setPlotTopDb();
}

// ---- redraw chains ---------------------------------------------------------------

void FrmFftA::Resized()
{
    auto& c = common();
    if (c.PlotLast == 0 && !passFromResized_) {
        c.PlotColumns = clng(picRect_.width() / 2.0);
        passFromResized_ = true;
        vx::FyllSpData();
        passFromResized_ = false;
    }
    const int topBefore = c.OffsetLog;
    if (c.AutoTopPending && c.OffsetLog < c.PeakDb)
        c.OffsetLog = clng(c.PeakDb + 2);
    c.AutoTopPending = false;
    scaleFactors();
    picTextVisible_ = kCaptionHeight < PlotHeight;
    TracePoints.clear();
    DrawGrid();
    Draw_s();
    if (c.LevelOn)
        VisaDb();
    c.PeakFreqUnit = spectrum::peakFreqUnit(c.PeakFreq);
    if (c.DownsampleOn == 0)
        ShowMax();
    c.SpectrumResizing = true;
    if (c.AllOpenTiled)
        if (PhaseView* phase = frmFasa(); phase && phase->widget() && phase->widget()->size() == size())
            c.AllOpenTiled = false;
    update();
    // The raised top is a setting like a command's: the spectral waterfall,
    // whose legend and rows show it, follows through its refresh.
    if (c.OffsetLog != topBefore)
        if (WaterfallView* w = frmBscan())
            w->refresh();
}

void FrmFftA::FromSettings()
{
    auto& c = common();
    vx::FyllSpData();
    if (c.FftRefsActive)
        if (const auto& activate = dialogs().referenseAktivate)
            activate();
    refresh();
    // The pass feeds the time and phase views as well: a setting that changed
    // what it computes (the window a loaded reference brings) reaches them too.
    if (TimeView* t = c.TimeViewOpen ? frmTime() : nullptr)
        t->refresh();
    if (PhaseView* p = c.PhaseViewOpen ? frmFasa() : nullptr)
        p->refresh();
    // The time waterfall reads its rows through the same processing.
    if (WaterfallView* w = c.BscanTimeViewOpen ? frmBscan_Time() : nullptr)
        w->refresh();
}

void FrmFftA::refresh()
{
    auto& c = common();
    if (width() - kWidthMargin <= 0 || height() - kHeightMargin <= 0) {
        syncScrollBar();
        return; // no plot to draw into
    }
    layoutControls(true);
    // The plot points for this width; the chain below is the resize's own.
    const bool resizing = c.SpectrumResizing;
    c.SpectrumResizing = true;
    vx::SamToWidth();
    c.SpectrumResizing = resizing;
    // The references are drawn with the curve: mapped for this state first,
    // or the drawing shows them as the last state left them.
    if (c.FftRefsActive)
        vx::mapReferences();
    Resized();
    if (c.FftRefsActive)
        vx::SamToWidth_Ref();
    syncScrollBar();
    // The readouts (drawn with the curve) are laid out even when off.
    UpdateAn();
    GprCutOffset = gprCutOffset();
}

void FrmFftA::syncScrollBar()
{
    const auto& c = common();
    if (!c.MarkerModeOn)
        placingHoldsScroll_ = false;
    const QSignalBlocker quiet(hs_);
    hs_->setMaximum(static_cast<int>(std::clamp<int64_t>(c.TraceMax, 0, kMaxTracePosition)));
    hs_->setValue(static_cast<int>(std::clamp<int64_t>(c.CurrentTrace, hs_->minimum(), hs_->maximum())));
    hs_->setEnabled(hs_->maximum() > 0 && !placingHoldsScroll_);
}

FrmFftA::AxisKey FrmFftA::freqAxisKey() const
{
    const auto& c = common();
    const bool span = c.SpanOn && (c.XScale == 1 || c.XScale == 2);
    return {double(span), double(span ? c.SpanFirstBin : 0), double(span ? c.SpanLastBin : 0), double(c.BinWidth),
            c.FreqMax, double(c.XScale), double(c.ViewRatio), double(c.SamplesPerTrace), double(PlotWidth),
            double(PlotHeight)};
}

float FrmFftA::pointSpacing() const
{
    const auto& c = common();
    const int w = picRect_.width();
    if (c.SpanOn && (c.XScale == 1 || c.XScale == 2))
        return spectrum::spanPointSpacing(
            w, c.SpanFirstBin, c.SpanLastBin, spectrum::spanBinsPerPoint(c.SpanFirstBin, c.SpanLastBin, c.PlotColumns));
    // Point j stands for the bins from j * b on; the axis runs to bin N / 2.
    const int b = std::max(pipelineState().PlotPoints.binsPerPoint, 1);
    return static_cast<float>(ratioOrZero(static_cast<double>(w) * b, halfBins(c.FftLength)));
}

// ---- axes and grid ---------------------------------------------------------------

int FrmFftA::labelHeight() const
{
    return QFontMetrics(font()).height();
}

spectrum::TextWidth FrmFftA::measure() const
{
    const QFontMetrics fm(font());
    return [fm](const std::string& text) { return fm.horizontalAdvance(QString::fromStdString(text)) + 2; };
}

void FrmFftA::DrawGrid()
{
    auto& c = common();
    const spectrum::PlotPlacement place{picRect_.left(), picRect_.top(), PlotWidth, PlotHeight, kScrollHeight};
    spectrum::FreqAxisInput in;
    in.plot = place;
    in.xScale = c.XScale;
    in.spanOn = c.SpanOn;
    const spectrum::DrawnSpan band = spectrum::drawnSpan(c);
    in.spanStart = band.start;
    in.spanWidth = band.width();
    in.freqMax = c.FreqMax;
    in.viewRatio = c.ViewRatio;
    in.samplesPerTrace = c.SamplesPerTrace;
    in.binWidth = c.BinWidth;
    freqAxis_ = spectrum::freqAxis(in, measure());
    axisKey_ = freqAxisKey();
    if (freqAxis_.setsUnitCaption)
        c.FreqUnitCaption = freqAxis_.freqUnitCaption;
    if (freqAxis_.setsUnitText)
        c.FreqUnitText = freqAxis_.freqUnitText;
    GridColX = freqAxis_.gridColX;

    const double top = c.ShowAsDbfs ? c.OffsetLog : 0.0;
    levelAxis_ = c.YScaleLinear ? spectrum::linLevelAxis(place, c.OffsetLin, labelHeight(), measure())
                                : spectrum::dbLevelAxis(place, c.PlotRange, top, labelHeight(), measure());
    GridRowY = levelAxis_.gridRowY;
    YDivValue = levelAxis_.step;
    // The caption names the step of the grid just drawn, whoever changed the range.
    txtText_ = spectrum::levelCaption(c.YScaleLinear, c.ShowAsDbfs, YDivValue);
    // A cross-hair readout was read on the old axes.
    hideCursorReadout();
    setPlotBackColor();
    frame_.invalidate();
    update();
}

// ---- plot picture ----------------------------------------------------------------

void FrmFftA::setPlotBackColor()
{
    // The picture is cleared: a step's drawing put off is dropped with it.
    drawing_.cancel();
    ensureStaticLayer();
    layer_.clear();
    showChanges();
}

void FrmFftA::clearPlot()
{
    setPlotBackColor();
}

void FrmFftA::showChanges()
{
    QRegion changed = layer_.takeDirty(picRect_.topLeft());
    if (painting_)
        changed -= *painting_;
    if (!changed.isEmpty())
        update(changed);
}

// ---- painting --------------------------------------------------------------------

void FrmFftA::paintEvent(QPaintEvent* event)
{
    if (drawing_.pending()) {
        // Painted before the queue reached the drawing (a grab, an expose):
        // drawn here, and what lies outside this paint is repainted after it.
        painting_ = &event->region();
        drawing_.flush();
        painting_ = nullptr;
    }
    if (frame_.stale(size(), {}))
        frame_.paint(size(), {}, qRgb(255, 255, 255), [this](QImage& img) {
            QPainter q(&img);
            q.setFont(font());
            paintFrame(q);
        });
    QPainter p(this);
    plot::paintPlotView(p, event->region(), frame_.image(), picRect_, layer_.image());
    paintOverlay(p, event->region());
    paintLevelLine(p);
}

// Axes, their labels and the captions: painted into the cached frame when
// they change, not on every paint.
void FrmFftA::paintFrame(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    const int lh = labelHeight();
    auto paintAxis = [&](const auto& labels, const auto& ticks, Qt::Alignment align) {
        for (const auto& t : ticks)
            if (t.visible)
                p.drawLine(QLineF(t.x1, t.y1, t.x2, t.y2));
        for (const auto& l : labels)
            if (l.visible)
                p.drawText(QRectF(l.left, l.top, l.width, lh), align, QString::fromStdString(l.text));
    };
    paintAxis(freqAxis_.labels, freqAxis_.ticks, Qt::AlignHCenter | Qt::AlignTop);
    paintAxis(levelAxis_.labels, levelAxis_.ticks, Qt::AlignRight | Qt::AlignVCenter);
    p.drawText(lblSXRect_, Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(freqAxis_.caption));

    if (picTextVisible_ && picTextRect_.isValid()) {
        // The level caption reads from bottom to top, centred in its box.
        p.fillRect(picTextRect_, Qt::white);
        QFont captionFont(QStringLiteral("Arial"));
        captionFont.setPixelSize(13);
        p.save();
        p.setFont(captionFont);
        p.translate(picTextRect_.center());
        p.rotate(-90);
        const QRect box(-picTextRect_.height() / 2, -picTextRect_.width() / 2, picTextRect_.height(),
                        picTextRect_.width());
        p.drawText(box, Qt::AlignCenter, QString::fromStdString(txtText_));
        p.restore();
    }
}

// ---- the scroll bar --------------------------------------------------------------

int64_t FrmFftA::scrollMax() const { return hs_->maximum(); }
int64_t FrmFftA::scrollValue() const { return hs_->value(); }
bool FrmFftA::scrollEnabled() const { return hs_->isEnabled(); }

void FrmFftA::setScrollValue(int64_t value)
{
    hs_->setValue(static_cast<int>(std::clamp<int64_t>(value, hs_->minimum(), hs_->maximum())));
}

void FrmFftA::setScrollEnabled(bool on)
{
    // Marker placement holds the scroll bar (off) and lets it go (on); it
    // steps only where there is more than one position.
    placingHoldsScroll_ = !on;
    syncScrollBar();
}

// ---- snapshot --------------------------------------------------------------------

bool FrmFftA::PrintNu()
{
    drawing_.flush();
    return saveViewSnapshot(*this);
}

// ---- installation ----------------------------------------------------------------

void installSpectrumView(FrmMain& frame)
{
    setViewFactory(ViewSpectrum, [] { return static_cast<View*>(new FrmFftA); });
    installSpectrumCommands(frame);
    installReadoutCommands(frame);
    installSpectrumMenuCommands(frame);
    installSpectrumDialogCommands(frame);
    installMarkerCommands(frame);
    installFilterDialogs(frame);
}

} // namespace vx::gui
