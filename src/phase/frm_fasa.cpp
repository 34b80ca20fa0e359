#include "phase/frm_fasa.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "mainwindow/frm_main.h"
#include "mainwindow/snapshot.h"
#include "mainwindow/view_registry.h"
#include "plot/trace_scroll_bar.h"
#include "model/common_settings.h"
#include "pipeline/spectrum_pass.h"
#include "spectrum/setting_color.h"

namespace vx::gui {

namespace {

constexpr int kScrollHeight = 12;
constexpr int kCaptionLeft = 5;
constexpr int kCaptionWidth = 18;
constexpr int kCaptionHeight = 150;
constexpr int kCaptionLineHeight = 16;
const char* const kAxisTitle = "Phase (degrees)";

QRgb rgbOf(const std::string& setting) { return colorFromSetting(setting).rgb(); }

std::vector<plot::Segment> toPlot(const std::vector<phase::Segment>& segments)
{
    std::vector<plot::Segment> out;
    out.reserve(segments.size());
    for (const phase::Segment& s : segments)
        out.push_back({{s.a.x, s.a.y}, {s.b.x, s.b.y}});
    return out;
}

int64_t colorKey(const std::string& setting) { return static_cast<int64_t>(rgbOf(setting)); }

} // namespace

// ---- load and unload -------------------------------------------------------------

FrmFasa::FrmFasa(QWidget* parent) : QWidget(parent)
{
    auto& c = common();
    c.PhaseViewOpen = true;
    c.ActiveView = ViewPhase;
    c.PhaseRefsActive = false;

    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPixelSize(12);
    setFont(labelFont);
    setMinimumSize(phase::kMinWindowWidth, phase::kMinWindowHeight);
    setAutoFillBackground(false);
    // The paint covers every exposed pixel (frame outside the plot, picture inside).
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The view shows the trace position but leaves stepping to the other views.
    hs_ = new plot::TraceScrollBar(Qt::Horizontal, this);
    hs_->setMinimum(0);
    hs_->setMaximum(static_cast<int>(std::clamp<int64_t>(c.TraceMax, 0, 2147483647)));
    hs_->setValue(static_cast<int>(std::clamp<int64_t>(c.CurrentTrace, 0, hs_->maximum())));
    hs_->setEnabled(false);
    resize(600, 400);
}

FrmFasa::~FrmFasa()
{
    unloadOnce();
    // Opened on its own (not by the frame), the view also leaves the registry.
    if (frmFasa() == this)
        detail::forgetOpenView(ViewPhase);
}

void FrmFasa::unload()
{
    common().PhaseViewOpen = false;
    if (frmMainExists())
        frmMain().setItemMarked("mnuOlOp", false);
}

// ---- layout ----------------------------------------------------------------------

QRect FrmFasa::plotRect() const
{
    return QRect(layout_.plotLeft, layout_.plotTop, layout_.plotWidth, layout_.plotHeight);
}

void FrmFasa::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const phase::WindowLayout next = phase::windowLayout(width(), height());
    if (!next.valid)
        return; // a plot of no size: the layout ends here
    layout_ = next;
    hs_->setGeometry(layout_.plotLeft, height() - kScrollHeight - 2, layout_.plotWidth, kScrollHeight);
    layer_.resize(QSize(layout_.plotWidth, layout_.plotHeight));
    // A new size shows what a newly opened view shows: the opening's first
    // layout comes through here too.
    refresh();
}

// ---- axes and static layer ------------------------------------------------------

void FrmFasa::DrawGrid()
{
    auto& c = common();
    grid_ = phase::grid(layout_.plotWidth, layout_.plotHeight);
    const QFontMetrics fm(font());
    axes_ = phase::axes(layout_, c.FreqMax, c.ViewRatio, fm.height(), [&fm](const std::string& text) {
        return fm.horizontalAdvance(QString::fromStdString(text)) + 2;
    });
    c.FreqUnitText = axes_.freqUnitText;
    ++axesGeneration_;
    paintFrame();
    // Clearing the plot: the curve, grid and references go until Draw_s.
    drawing_.cancel();
    paintStaticLayer();
    CurvePoints.clear();
    update();
}

plot::StaticKey FrmFasa::staticKey() const
{
    const auto& c = common();
    return {layout_.plotWidth, layout_.plotHeight, colorKey(c.PhaseBackColor), colorKey(c.PhaseGridColor),
            c.PhaseShowGrid};
}

void FrmFasa::paintStaticLayer()
{
    const auto& c = common();
    const bool gridShown = c.PhaseShowGrid == 1;
    const auto lines = toPlot(phase::gridSegments(grid_, layout_.plotWidth, layout_.plotHeight));
    const QRgb gridColor = rgbOf(c.PhaseGridColor);
    layer_.paintStatic(staticKey(), rgbOf(c.PhaseBackColor), [&](QImage& img) {
        if (gridShown)
            plot::fillRuns(img, plot::segmentRuns(lines, img.width(), img.height()), gridColor);
    });
}

void FrmFasa::clearPlot()
{
    drawing_.cancel();
    layer_.invalidateStatic();
    paintStaticLayer();
    CurvePoints.clear();
    update(plotRect());
}

void FrmFasa::paintFrame()
{
    frame_.paint(size(), {axesGeneration_, width(), height()}, qRgb(255, 255, 255), [this](QImage& img) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(font());
        p.setPen(Qt::black);
        const int lh = QFontMetrics(font()).height();
        for (const auto& l : axes_.degreeLabels)
            p.drawText(QRectF(l.left, l.top, l.width, lh), Qt::AlignRight | Qt::AlignVCenter,
                       QString::fromStdString(l.text));
        for (const auto& t : axes_.freqTicks)
            if (t.visible)
                p.drawLine(QLineF(t.x1, t.y1, t.x2, t.y2));
        for (const auto& l : axes_.freqLabels)
            if (l.visible)
                p.drawText(QRectF(l.left, l.top, l.width, lh), Qt::AlignHCenter | Qt::AlignTop,
                           QString::fromStdString(l.text));
        p.drawText(QRect(layout_.plotLeft, layout_.captionTop, layout_.plotWidth, kCaptionLineHeight),
                   Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(axes_.caption));

        // The axis title reads from bottom to top, centred beside the plot.
        const QRect box(kCaptionLeft, layout_.plotTop + layout_.plotHeight / 2 - kCaptionHeight / 2, kCaptionWidth,
                        kCaptionHeight);
        QFont titleFont(QStringLiteral("Arial"));
        titleFont.setPixelSize(13);
        p.setFont(titleFont);
        p.translate(box.center());
        p.rotate(-90);
        p.drawText(QRect(-box.height() / 2, -box.width() / 2, box.height(), box.width()), Qt::AlignCenter,
                   QString::fromUtf8(kAxisTitle));
    });
}

// ---- curves ----------------------------------------------------------------------

void FrmFasa::Draw_s()
{
    // Every step draws through here, whichever view's bar or command moved
    // the trace: the bar shows the trace drawn. It has no handler, so setting
    // it starts nothing.
    setScrollValue(common().CurrentTrace);
    if (common().PhaseRefsActive)
        CreateRef();
    else
        DrawPhaseCurve();
}

void FrmFasa::CreateRef()
{
    const auto& c = common();
    const int w = layout_.plotWidth, h = layout_.plotHeight;
    if (c.PhaseRef1Shown)
        RefPoints1 = phase::referenceCurve(c.PhaseRef1Deg, c.PhaseRef1Count, c.PhaseRef1FreqMax, c.FreqMax, w, h);
    if (c.PhaseRef2Shown)
        RefPoints2 = phase::referenceCurve(c.PhaseRef2Deg, c.PhaseRef2Count, c.PhaseRef2FreqMax, c.FreqMax, w, h);
    DrawPhaseCurve();
}

void FrmFasa::DrawPhaseCurve()
{
    drawing_.request();
}

QRect FrmFasa::drawCurveNow()
{
    const auto& c = common();
    if (layer_.width() <= 0 || layer_.height() <= 0)
        return {};
    if (layer_.staticStale(staticKey()))
        paintStaticLayer();
    vx::ensurePhase();
    // The bins a pixel takes follow the spectrum drawn now: a pass for a new
    // FFT length (an Average-mode pass sets the count itself) changes them
    // after the last refresh.
    scale_ = phase::plotScale(layout_.plotWidth, layout_.plotHeight, c.PhaseCount);
    phase::phaseCurve(c.PhaseDeg, c.PhaseCount, scale_, CurvePoints);
    layer_.begin();
    drawPoints(CurvePoints, rgbOf(c.PhaseLineColor));
    if (c.PhaseRefsActive) {
        if (c.PhaseRef1Shown)
            drawPoints(RefPoints1, rgbOf(c.PhaseRef1Color));
        if (c.PhaseRef2Shown)
            drawPoints(RefPoints2, rgbOf(c.PhaseRef2Color));
    }
    layer_.finish();
    // One rectangle round the change: the paint engine copies it as a plain
    // blit, where a region of a strip per few columns costs more to build and
    // to clip than the pixels it saves.
    return layer_.takeDirtyBounds().translated(plotRect().topLeft());
}

void FrmFasa::drawPoints(const std::vector<phase::IPoint>& points, QRgb color)
{
    runs_.clear();
    for (size_t i = 1; i < points.size(); ++i)
        plot::appendSegmentRuns(runs_, {points[i - 1].x, points[i - 1].y}, {points[i].x, points[i].y},
                                layer_.width(), layer_.height());
    layer_.draw(runs_, color);
}

// ---- painting --------------------------------------------------------------------

void FrmFasa::paintEvent(QPaintEvent* event)
{
    if (drawing_.pending()) {
        // Painted before the queue reached the drawing (a grab, an expose):
        // drawn here, and what lies outside this paint is repainted after it.
        drawing_.cancel();
        const QRect changed = drawCurveNow();
        if (!event->region().contains(changed))
            update(changed);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (frame_.stale(size(), {axesGeneration_, width(), height()}))
        paintFrame();
    plot::paintPlotView(p, event->region(), frame_.image(), plotRect(), layer_.image());
    if (!cursorShown_)
        return;
    // The cross-hair and its readouts lie over the plot, never in it.
    const QRect r = plotRect();
    const int x = r.left() + static_cast<int>(CursorX), y = r.top() + static_cast<int>(CursorY);
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(r.left(), y, r.right(), y);
    p.drawLine(x, r.top(), x, r.bottom());
    const QFontMetrics fm(font());
    const QString hz = QString::fromStdString(CursorFreqText);
    const QString deg = QString::fromStdString(cursorPhase_);
    const int hzWidth = fm.horizontalAdvance(hz) + 2, degWidth = fm.horizontalAdvance(deg) + 2;
    const int top = r.top() - fm.height();
    const int hzLeft = r.left() + r.width() - hzWidth;
    p.fillRect(QRect(hzLeft - degWidth - 5, top, hzWidth + degWidth + 5, fm.height()), Qt::white);
    p.setPen(Qt::black);
    p.drawText(QRect(hzLeft, top, hzWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, hz);
    p.drawText(QRect(hzLeft - degWidth - 5, top, degWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, deg);
}

// ---- cursor readout --------------------------------------------------------------

void FrmFasa::updateCursor(QPointF pos, Qt::MouseButtons buttons)
{
    const QRect r = plotRect();
    CursorX = static_cast<float>(std::clamp(pos.x() - r.left(), 0.0, static_cast<double>(r.width())));
    CursorY = static_cast<float>(std::clamp(pos.y() - r.top(), 0.0, static_cast<double>(r.height())));
    if (buttons != Qt::LeftButton)
        return;
    const auto& c = common();
    // The readout follows this view's axis, which stays linear while the
    // spectrum's is logarithmic.
    CursorFreqText = phase::cursorFreqText(CursorX, r.width(), c.FreqMax);
    cursorPhase_ = phase::cursorPhaseText(CursorY, r.height());
    cursorShown_ = true;
    update();
}

void FrmFasa::mousePressEvent(QMouseEvent* event)
{
    if (plotRect().contains(event->position().toPoint()))
        updateCursor(event->position(), event->buttons());
}

void FrmFasa::mouseMoveEvent(QMouseEvent* event)
{
    if (cursorShown_ || plotRect().contains(event->position().toPoint()))
        updateCursor(event->position(), event->buttons());
}

void FrmFasa::mouseReleaseEvent(QMouseEvent*)
{
    if (!cursorShown_)
        return;
    cursorShown_ = false;
    update();
}

// ---- the scroll bar --------------------------------------------------------------

int64_t FrmFasa::scrollValue() const { return hs_->value(); }

void FrmFasa::setScrollValue(int64_t value)
{
    hs_->setMaximum(static_cast<int>(std::clamp<int64_t>(common().TraceMax, 0, 2147483647)));
    hs_->setValue(static_cast<int>(std::clamp<int64_t>(value, hs_->minimum(), hs_->maximum())));
}

// ---- installation ----------------------------------------------------------------

void installPhaseView(FrmMain&)
{
    setViewFactory(ViewPhase, [] { return static_cast<View*>(new FrmFasa); });
}

bool FrmFasa::PrintNu() { return saveViewSnapshot(*this); }

void FrmFasa::refresh()
{
    if (!layout_.valid)
        return; // not laid out yet: the first layout refreshes
    DrawGrid();
    setScrollValue(common().CurrentTrace);
    scale_ = phase::plotScale(layout_.plotWidth, layout_.plotHeight, common().PhaseCount);
    Draw_s();
}

} // namespace vx::gui
