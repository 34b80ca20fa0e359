// The time view's two measuring cursors and its amplitude readouts.
//
// A cursor reads the samples, not the picture: the value of the sample at
// its column's time, in the view's unit and flipped as the trace is drawn
// (the gain is in the samples already). Their times are kept relative to the
// whole trace (the zoom window's start included), so a cursor keeps its time
// across trace steps and zoom changes.

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "platform/numbers.h"
#include "spectrum/setting_color.h"
#include "timeview/frm_time.h"

namespace vx::gui {

using timeview::RateRounding;

namespace {
constexpr int kCursorButton = 83;

float twoDecimals(float value) { return static_cast<float>(timeview::shownValue(value, "0.00")); }
} // namespace

// ---- reading the trace ---------------------------------------------------------------

bool FrmTime::cursorPoint(int x, float& value, int& row) const
{
    const auto& c = common();
    const int n = std::min<int>(std::max(c.SamplesPerTrace, 0), static_cast<int>(c.TimeSamples.size()));
    const int first = c.TimeZoomOn ? ZoomFirst : 0;
    const int count = c.TimeZoomOn ? ZoomLast - ZoomFirst : n;
    if (n < 1 || count < 1 || first < 0 || first >= n)
        return false;
    const int i = std::min(timeview::columnSample(x, GraphWidth, first, count), n - 1);
    const float sample = c.TimeSamples[static_cast<size_t>(i)];
    // The value axis's labels per data unit: the drawing puts VertHalfRange on
    // the fourth grid row above the zero line.
    const float perUnit = c.VertHalfRange != 0 ? 4 * values_.valuePerDiv / c.VertHalfRange : 0.0f;
    value = sample * perUnit * (c.WaveformFlipped ? -1.0f : 1.0f);
    if (!std::isfinite(value))
        value = 0;
    row = timeview::sampleY(sample, traceScale());
    return true;
}

float FrmTime::readCursor(int i, int x)
{
    float value = 0;
    int row = tickRow_[static_cast<size_t>(i)];
    if (!cursorPoint(x, value, row))
        value = 0;
    crossTick(i, x, row);
    return value;
}

void FrmTime::crossTick(int i, int x, int row)
{
    cursorLeft_[static_cast<size_t>(i)] = x;
    tickRow_[static_cast<size_t>(i)] = row;
    tickShown_[static_cast<size_t>(i)] = true;
}

std::string FrmTime::cursorValueText(float value) const
{
    return timeview::amplitudeText(value, common().VerticalUnit, values_.decimals);
}

namespace {
QString wrappedText(const std::string& text)
{
    return QString::fromStdString(text).replace(QStringLiteral(" ; "), QStringLiteral("\n"));
}
constexpr int kWrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
} // namespace

QSize FrmTime::readoutSize(TextItem& item, int width) const
{
    const int w = textWidth(item.text);
    item.wrap = w > width;
    if (!item.wrap)
        return {w, labelHeight()};
    const QRect box = QFontMetrics(font()).boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), kWrapFlags,
                                                        wrappedText(item.text));
    return {std::min(box.width() + 2, std::max(width, 1)), box.height()};
}

void FrmTime::drawReadout(QPainter& p, const TextItem& item) const
{
    if (item.wrap)
        p.drawText(item.rect, kWrapFlags, wrappedText(item.text));
    else
        p.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(item.text));
}

void FrmTime::layoutCursorLabels(bool refreshLayout)
{
    // Every line stays inside the plot: right-aligned 10 pixels in where it
    // fits, never left of the plot, broken into lines where it is wider.
    const int gw = static_cast<int>(GraphWidth);
    std::array<QSize, 3> size;
    for (size_t k = 0; k < 3; ++k)
        size[k] = readoutSize(lblMarker1_[k], gw - 10);
    auto left = [&](size_t k, int margin) { return std::max(gw - size[k].width() - margin, 0); };
    const int top0 = 5, top1 = top0 + size[0].height() + 5, top2 = top1 + size[1].height() + 5;
    if (refreshLayout) {
        // The second line right-aligned without a margin, the first left-aligned
        // with it as far as the plot's right edge lets it.
        const int left1 = left(1, 0);
        lblMarker1_[1].rect = QRect(QPoint(left1, top1), size[1]);
        lblMarker1_[0].rect = QRect(QPoint(std::min(left1, left(0, 0)), top0), size[0]);
    } else {
        lblMarker1_[0].rect = QRect(QPoint(left(0, 10), top0), size[0]);
        lblMarker1_[1].rect = QRect(QPoint(left(1, 10), top1), size[1]);
    }
    lblMarker1_[2].rect = QRect(QPoint(left(2, 10), top2), size[2]);
}

void FrmTime::repaintCursors()
{
    // The plot and the handles on its upper edge.
    update(picRect_.adjusted(-7, -11, 7, 0));
}

// ---- cursors -----------------------------------------------------------------------

void FrmTime::Kursor()
{
    auto& c = common();
    if (c.TimeCursorOn) {
        cursorLeft_ = {picRect_.width() / 4, picRect_.width() / 2};
        cursorsShown_ = true;
        lblMarker1_[0].visible = lblMarker1_[1].visible = true;
        for (int i = 0; i < 2; ++i) {
            const int x = cursorLeft_[static_cast<size_t>(i)];
            CursorX = static_cast<float>(x);
            CursorReadout(i, x, readCursor(i, x));
        }
        lblMarker1_[2].visible = true;
    } else {
        cursorsShown_ = false;
        tickShown_ = {false, false};
        for (TextItem& l : lblMarker1_)
            l.visible = false;
        if (frmMainExists())
            frmMain().setButtonValue(kCursorButton, 0);
    }
    update();
}

void FrmTime::CursorReadout(int i, int column, float value)
{
    const auto& c = common();
    const auto k = static_cast<size_t>(i);
    const float timePerPixel = GraphWidth > 0 ? axis_.shownTime / GraphWidth : 0.0f;
    MouseTime = timePerPixel * static_cast<float>(column) + c.TimeStart;
    MouseAmpl = value;
    const std::string valueText = cursorValueText(MouseAmpl);
    kAmp_[k] = static_cast<float>(num::lenient(cursorValueText(MouseAmpl)));
    cursorTime_[k] = MouseTime;
    kurTime_[k] = twoDecimals(MouseTime);
    lblMarker1_[k].visible = true;
    lblMarker1_[k].text =
        timeview::cursorLine(i, valueText, unit_.word, num::format(MouseTime, "0.00"), axis_.unitText);
    lblMarker1_[2].text = timeview::differenceLine({kurTime_[0], kAmp_[0]}, {kurTime_[1], kAmp_[1]}, axis_.exponent,
                                                   unit_.word, axis_.unitText, RateRounding::OneDecimal);
    layoutCursorLabels(false);
    repaintCursors();
}

void FrmTime::ReloadKursor()
{
    const auto& c = common();
    for (TextItem& l : lblMarker1_)
        l.text.clear();
    GraphWidth = static_cast<float>(picRect_.width());
    std::array<float, 2> shownValue{};
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<size_t>(i);
        MouseTime = cursorTime_[k];
        const float timePerPixel = GraphWidth > 0 ? axis_.shownTime / GraphWidth : 0.0f;
        CursorX = timePerPixel != 0 ? (MouseTime - c.TimeStart) / timePerPixel : -1.0f;
        const float column = std::trunc(CursorX);
        if (!(column >= 0 && column <= GraphWidth))
            CursorX = i == 0 ? GraphWidth / 3 : GraphWidth / 2;
        const int x = static_cast<int>(std::trunc(CursorX));
        MouseAmpl = readCursor(i, x);
        shownValue[k] = kAmp_[k] = static_cast<float>(num::lenient(cursorValueText(MouseAmpl)));
        lblMarker1_[k].text = timeview::cursorLine(i, cursorValueText(MouseAmpl), unit_.word,
                                                   num::format(MouseTime, "0.00"), axis_.unitText);
    }
    lblMarker1_[2].text = timeview::differenceLine({kurTime_[0], shownValue[0]}, {kurTime_[1], shownValue[1]},
                                                   axis_.exponent, unit_.word, axis_.unitText,
                                                   RateRounding::TwoDecimals);
    layoutCursorLabels(false);
    repaintCursors();
}

void FrmTime::CursorRefresh()
{
    const auto& c = common();
    for (TextItem& l : lblMarker1_)
        l.text.clear();
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<size_t>(i);
        const int x = cursorLeft_[k];
        MouseAmpl = readCursor(i, x);
        const float width = static_cast<float>(picRect_.width());
        MouseTime = (width > 0 ? axis_.shownTime / width : 0.0f) * static_cast<float>(x) + c.TimeStart;
        // The value as every other cursor readout writes it.
        lblMarker1_[k].text = timeview::cursorLine(i, cursorValueText(MouseAmpl), unit_.word,
                                                   num::format(MouseTime, "0.00"), axis_.unitText);
        kurTime_[k] = twoDecimals(MouseTime);
        kAmp_[k] = static_cast<float>(num::lenient(cursorValueText(MouseAmpl)));
    }
    lblMarker1_[2].text = timeview::differenceLine({kurTime_[0], kAmp_[0]}, {kurTime_[1], kAmp_[1]}, axis_.exponent,
                                                   unit_.word, axis_.unitText, RateRounding::OneDecimal);
    layoutCursorLabels(true);
    repaintCursors();
}

// ---- amplitudes --------------------------------------------------------------------

void FrmTime::MaxMin()
{
    const auto& c = common();
    const int n = std::min<int>(std::max(c.SamplesPerTrace, 0), static_cast<int>(c.TimeSamples.size()));
    extremes_ = timeview::maxMin(c.TimeSamples.data(), n);
}

void FrmTime::ProzessingAmp()
{
    const auto& c = common();
    MaxMin();
    const auto lines =
        timeview::amplitudeLines(extremes_, UnitFactor, unit_.word, c.MaxAmpOn, c.MinAmpOn, c.PeakPeakOn,
                                 values_.decimals);
    bool any = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].shown)
            continue;
        An_[k].text = lines[k].text;
        An_[k].visible = true;
        any = true;
    }
    // Placed once all texts are new: each placement measures all three.
    if (any)
        UpdateAnalys();
}

void FrmTime::UpdateAnalys()
{
    auto& c = common();
    const std::array<bool, 3> on{c.MaxAmpOn, c.MinAmpOn, c.PeakPeakOn};
    std::array<timeview::AmplitudeLine, 3> lines;
    std::array<int, 3> widths{};
    bool any = false;
    for (size_t k = 0; k < An_.size(); ++k) {
        An_[k].visible = on[k];
        lines[k] = {on[k], An_[k].text};
        widths[k] = textWidth(An_[k].text);
        any = any || on[k];
    }
    const auto lefts = timeview::amplitudeLefts(lines, widths, picRect_.left());
    const int h = labelHeight();
    for (size_t k = 0; k < An_.size(); ++k)
        if (An_[k].visible)
            An_[k].rect = QRect(lefts[k], picRect_.top() - h - 5, widths[k], h);
    if (!any)
        c.AmpAnalysisOn = false;
    update(0, 0, width(), picRect_.top());
}

} // namespace vx::gui
