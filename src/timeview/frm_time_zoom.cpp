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

    // Where that would cover an amplitude readout (a narrow view) or leave the
    // window, both go inside the plot at its lower right, above any
    // amplitude readout placed there.
    bool covers = lbldB_.rect.top() < 0;
    int bottom = picRect_.bottom() - 1;
    for (const TextItem& a : An_) {
        if (!a.visible)
            continue;
        covers = covers || a.rect.intersects(lblMyTm_.rect) || a.rect.intersects(lbldB_.rect);
        if (picRect_.intersects(a.rect))
            bottom = std::min(bottom, a.rect.top() - 2);
    }
    if (!covers)
        return;
    lblMyTm_.rect.moveTo(std::max(plotRight - st.width(), plotLeft), bottom - st.height() + 1);
    lbldB_.rect.moveTo(std::max(plotRight - sa.width(), plotLeft), lblMyTm_.rect.top() - sa.height());
}

int FrmTime::clampedZoomEnd() const
{
    // The end is exclusive: a selection to the right edge keeps the last sample.
    return std::min<int64_t>(static_cast<int64_t>(ZoomFirst) + ZoomSelLast, samplesPerTrace());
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
            setWindow(ZoomSelStartTime, ZoomSelEndTime);
        }
    }
    c.TimeZoomDragging = false;
    update();
}

// ---- zoom window -------------------------------------------------------------------

void FrmTime::setWindow(float s, float e)
{
    // The cursors keep their columns and read the new window there.
    windowSet_ = true;
    windowStart_ = s;
    windowEnd_ = e;
    keepCursorColumns_ = true;
    refresh();
    if (frmMainExists())
        frmMain().setPanelText(5, "Time Range: " + common().TimeRangeText);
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
            history_.push_back({0, samplesPerTrace(), c.TimeStart, axis_.rightValue});
    }
    c.TimeZoomOn = true;
    showZoomIcon(ZoomIcon::Plus);
    c.TimeZoomDragging = true;
}

void FrmTime::ZoomBack()
{
    auto& c = common();
    if (history_.size() <= 2) {
        // Back at (or from) the base level: zoom mode ends.
        NoZoom();
        return;
    }
    history_.pop_back();
    const ZoomLevel level = history_.back();
    ZoomFirst = level.first;
    ZoomLast = level.last;
    ZoomSelStartTime = level.start;
    ZoomSelEndTime = level.end;
    c.TimeZoomOn = true;
    setWindow(level.start, level.end);
}

void FrmTime::NoZoom()
{
    auto& c = common();
    c.TimeZoomOn = false;
    history_.clear();
    keepCursorColumns_ = true;
    refresh();
    if (hs_->maximum() > 1)
        hs_->setEnabled(true);
    if (frmMainExists())
        frmMain().setPanelText(5, "Time Range: " + c.TimeRangeText);
}

void FrmTime::showZoomIcon(ZoomIcon icon)
{
    zoomIcon_ = icon;
    frameChanged();
}

} // namespace vx::gui
