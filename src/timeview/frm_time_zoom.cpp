// The time view's mouse on the plot: the pointer readout, the cross-hair,
// the zoom selection and the zoom history (Zoom In, Zoom Out, No Zoom).

#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "platform/numbers.h"
#include "timeview/frm_time.h"

namespace vx::gui {

namespace {
int samplesPerTrace() { return std::max(common().SamplesPerTrace, 0); }

int sampleAt(int sampleCount, float graphWidth, float x)
{
    if (graphWidth <= 0)
        return 0;
    return static_cast<int>(num::roundHalfEven(std::clamp(sampleCount / static_cast<double>(graphWidth) * x, 0.0,
                                                          2147483647.0)));
}
} // namespace

// ---- pointer readout and selection -------------------------------------------------

void FrmTime::pointerReadout(bool fromPress)
{
    const auto& c = common();
    const int rowStep = grid_.rowY[1] - grid_.rowY[0];
    ValuePerPixel = rowStep != 0 ? values_.valuePerDiv / static_cast<float>(rowStep) : 0.0f;
    MouseAmpl = (ZeroLineY - LastMouseY) * ValuePerPixel;
    // Both readouts stand over the plot's width: the time at its right end,
    // the value left of it, or above it where the two do not fit side by side.
    const int plotLeft = picRect_.left();
    const int plotRight = static_cast<int>(plotLeft + GraphWidth);
    const int width = std::max(plotRight - plotLeft, 1);
    lblMyTm_.text = timeview::pointerTimeText(MouseTime, axis_.unitText, fromPress);
    const QSize st = readoutSize(lblMyTm_, width);
    lblMyTm_.rect = QRect(QPoint(std::max(plotRight - st.width(), plotLeft), picRect_.top() - st.height()), st);
    lbldB_.text = timeview::pointerAmplText(MouseAmpl, c.VerticalUnit, unit_.word, values_.decimals);
    const QSize sa = readoutSize(lbldB_, width);
    const int besideLeft = lblMyTm_.rect.left() - sa.width() - 10;
    if (besideLeft >= plotLeft && sa.height() == st.height())
        lbldB_.rect = QRect(QPoint(besideLeft, lblMyTm_.rect.top()), sa);
    else
        lbldB_.rect = QRect(QPoint(std::max(plotRight - sa.width(), plotLeft), lblMyTm_.rect.top() - sa.height()), sa);
}

int FrmTime::clampedZoomEnd() const
{
    return std::min<int64_t>(static_cast<int64_t>(ZoomFirst) + ZoomSelLast, samplesPerTrace() - 1);
}

void FrmTime::mousePressEvent(QMouseEvent* event)
{
    auto& c = common();
    if (pressed_ == Qt::NoButton && cursorPress(event))
        return;
    const QPointF at = event->position() - QPointF(picRect_.topLeft());
    if (!QRectF(QPointF(0, 0), QSizeF(picRect_.size())).contains(at) || pressed_ != Qt::NoButton)
        return;
    pressed_ = event->button();
    const float x = static_cast<float>(at.x()), y = static_cast<float>(at.y());
    LastMouseY = y;
    GraphWidth = static_cast<float>(picRect_.width());
    if (pressed_ == Qt::RightButton && c.TimeZoomOn) {
        ZoomSelFirst = sampleAt(SampleCount, GraphWidth, x);
        // A click without a drag selects nothing.
        ZoomSelLast = ZoomSelFirst;
        zoomEndCandidate_ = clampedZoomEnd();
        shZoom_ = QRect(static_cast<int>(x), 0, 0, static_cast<int>(GraphHeight));
        shZoomVisible_ = true;
    }
    if (pressed_ == Qt::LeftButton) {
        c.TimeZoomDragging = true;
        crossHair_ = true;
        crossAt_ = QPoint(static_cast<int>(x), static_cast<int>(y));
    }
    if (!c.TimeZoomOn) {
        const float timePerPixel = GraphWidth > 0 ? axis_.shownTime / GraphWidth : 0.0f;
        MouseTime = timePerPixel * x + c.TimeStart;
    } else {
        const float timePerPixel = GraphWidth > 0 ? (axis_.rightValue - c.TimeStart) / GraphWidth : 0.0f;
        MouseTime = timePerPixel * x + c.TimeStart;
        ZoomSelStartTime = static_cast<float>(timeview::shownValue(MouseTime, "0.##"));
    }
    pointerReadout(true);
    lblMyTm_.visible = lbldB_.visible = true;
    update();
}

void FrmTime::mouseMoveEvent(QMouseEvent* event)
{
    auto& c = common();
    if (cursorMove(event))
        return;
    const QPointF at = event->position() - QPointF(picRect_.topLeft());
    const float x = static_cast<float>(at.x()), y = static_cast<float>(at.y());
    if (x < 0 || x > GraphWidth || y < 0 || y > GraphHeight)
        return;
    GraphWidth = static_cast<float>(picRect_.width());
    if (pressed_ == Qt::RightButton && event->buttons() == Qt::RightButton && c.TimeZoomOn) {
        if (x > shZoom_.left())
            shZoom_.setWidth(static_cast<int>(x) - shZoom_.left());
        ZoomSelLast = sampleAt(SampleCount, GraphWidth, x);
        zoomEndCandidate_ = clampedZoomEnd();
    }
    CursorX = x;
    LastMouseY = y;
    const float timePerPixel = GraphWidth > 0 ? (axis_.rightValue - c.TimeStart) / GraphWidth : 0.0f;
    MouseTime = timePerPixel * x + c.TimeStart;
    if (c.TimeZoomOn)
        ZoomSelEndTime = static_cast<float>(timeview::shownValue(MouseTime, "0.##"));
    if (c.TimeZoomDragging)
        crossAt_ = QPoint(static_cast<int>(x), static_cast<int>(y));
    pointerReadout(false);
    if (pressed_ != Qt::NoButton)
        update();
}

void FrmTime::mouseReleaseEvent(QMouseEvent* event)
{
    auto& c = common();
    if (cursorRelease(event))
        return;
    if (pressed_ == Qt::NoButton || event->button() != pressed_)
        return;
    pressed_ = Qt::NoButton;
    lbldB_.visible = lblMyTm_.visible = false;
    crossHair_ = false;
    shZoomVisible_ = false;
    if (event->button() == Qt::RightButton && c.TimeZoomOn && ZoomSelLast - ZoomSelFirst >= 1) {
        const int first = ZoomFirst + ZoomSelFirst;
        const int last = zoomEndCandidate_;
        // The window must hold at least one sample.
        if (last - first >= 1) {
            ZoomFirst = first;
            ZoomLast = last;
            shZoom_.setWidth(0);
            history_.push_back({ZoomFirst, ZoomLast, ZoomSelStartTime, ZoomSelEndTime});
            SampleCount = ZoomLast - ZoomFirst;
            relabelWindow(ZoomSelStartTime, ZoomSelEndTime);
            zoomReferences(ZoomSelStartTime, ZoomSelEndTime);
            windowFollowUp();
        }
    }
    c.TimeZoomDragging = false;
    update();
}

// ---- zoom window -------------------------------------------------------------------

void FrmTime::relabelWindow(float s, float e)
{
    auto& c = common();
    c.TimeStart = s;
    applyAxis(timeview::relabel(axis_, s, e));
    if (frmMainExists())
        frmMain().setPanelText(5, "Time Range: " + c.TimeRangeText);
}

void FrmTime::windowFollowUp()
{
    Draw();
    if (common().TimeCursorOn)
        CursorRefresh();
}

void FrmTime::leaveZoomGeometry()
{
    const int n = samplesPerTrace();
    ShownSamples = SampleCount = n;
    ZoomFirst = 0;
    ZoomLast = n - 1;
    GraphWidth = static_cast<float>(picRect_.width());
    pointGeometry();
}

void FrmTime::ZoomIn(bool everyTime)
{
    auto& c = common();
    // The entry shows what the view shows now, with its own labels: the whole
    // trace, or the window of a zoom already under way.
    if (everyTime || history_.empty()) {
        if (c.TimeZoomOn && !history_.empty())
            history_.push_back({ZoomFirst, ZoomLast, c.TimeStart, axis_.rightValue});
        else
            history_.push_back({0, samplesPerTrace() - 1, c.TimeStart, axis_.rightValue});
    }
    c.TimeZoomOn = true;
    showZoomIcon(ZoomIcon::Plus);
    c.TimeZoomDragging = true;
}

void FrmTime::ZoomBack()
{
    auto& c = common();
    const size_t n = history_.size();
    if (n <= 1) {
        NoZoom();
        c.TimeZoomOn = false;
        TimeAxis();
        return;
    }
    const ZoomLevel level = history_[n - 2];
    ZoomFirst = level.first;
    ZoomLast = level.last;
    SampleCount = ZoomLast - ZoomFirst;
    ZoomSelStartTime = level.start;
    ZoomSelEndTime = level.end;
    relabelWindow(level.start, level.end);
    history_.pop_back();
    HalfHeight = GraphHeight / 2;
    zoomReferences(level.start, level.end);
    Draw();
    if (history_.size() == 1) {
        // Back at the base level: zoom mode ends.
        c.TimeZoomOn = false;
        history_.clear();
        NoZoom();
    }
    if (c.TimeCursorOn)
        CursorRefresh();
}

void FrmTime::NoZoom()
{
    auto& c = common();
    const int n = samplesPerTrace();
    if (!history_.empty()) {
        const ZoomLevel base = history_.front();
        ZoomSelStartTime = base.start;
        ZoomSelEndTime = base.end;
        relabelWindow(base.start, base.end);
        history_.clear();
        leaveZoomGeometry();
        ZoomFirst = base.first;
        ZoomLast = base.last;
        c.TimeZoomOn = false;
        if (c.TimeRefsActive)
            CreateRef();
        Draw();
    }
    c.TimeZoomOn = false;
    // However zoom ends, the next trace is drawn whole across the plot.
    if (SampleCount != n || ZoomFirst != 0) {
        leaveZoomGeometry();
        if (c.TimeRefsActive)
            CreateRef();
        Draw();
    }
    showZoomIcon(ZoomIcon::None);
    if (hs_->maximum() > 1)
        hs_->setEnabled(true);
    setMenuMarks(false, false, true);
    if (c.TimeCursorOn)
        CursorRefresh();
}

void FrmTime::showZoomIcon(ZoomIcon icon)
{
    zoomIcon_ = icon;
    frameChanged();
}

void FrmTime::setMenuMarks(bool zoomIn, bool zoomOut, bool noZoom)
{
    if (!frmMainExists())
        return;
    FrmMain& frame = frmMain();
    frame.setItemMarked("mnuZoomIn", zoomIn);
    frame.setItemMarked("mnuZoomOut", zoomOut);
    frame.setItemMarked("mnuNoZoom", noZoom);
}

} // namespace vx::gui
