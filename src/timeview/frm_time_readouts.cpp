// The time view's two measuring cursors and its amplitude readouts.
//
// A cursor reads the samples, not the picture: the value of the sample at
// its column's time, in the view's unit and flipped as the trace is drawn
// (the gain is in the samples already). Each cursor is kept as the time its
// line stands at (the zoom window's start included), as the user set it; a new
// size puts the line at that time's column, and the readout shows that
// column's time and sample. Nothing derived from a column is written back, so
// widths come and go without moving the cursors.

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
    const int first = ZoomFirst;
    const int count = std::min(ZoomLast, n) - ZoomFirst;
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

void FrmTime::layoutCursorLabels()
{
    // Every line stays inside the plot: right-aligned 10 pixels in where it
    // fits, never left of the plot, broken into lines where it is wider.
    const int gw = static_cast<int>(GraphWidth);
    std::array<QSize, 3> size;
    for (size_t k = 0; k < 3; ++k)
        size[k] = readoutSize(lblMarker1_[k], gw - 10);
    auto left = [&](size_t k) { return std::max(gw - size[k].width() - 10, 0); };
    const int top0 = 5, top1 = top0 + size[0].height() + 5, top2 = top1 + size[1].height() + 5;
    lblMarker1_[0].rect = QRect(QPoint(left(0), top0), size[0]);
    lblMarker1_[1].rect = QRect(QPoint(left(1), top1), size[1]);
    lblMarker1_[2].rect = QRect(QPoint(left(2), top2), size[2]);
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
        // Switched on (or back after a change of picture): a quarter and half
        // of the plot's width.
        cursorLeft_ = {picRect_.width() / 4, picRect_.width() / 2};
        placeCursors(true);
    } else {
        placeCursors(false);
        if (frmMainExists())
            frmMain().setButtonValue(kCursorButton, 0);
    }
    update();
}

double FrmTime::columnTime(int column) const
{
    const float timePerPixel = GraphWidth > 0 ? axis_.shownTime / GraphWidth : 0.0f;
    return static_cast<double>(timePerPixel) * column + static_cast<double>(common().TimeStart);
}

void FrmTime::setCursorTime(int i, int column)
{
    cursorTime_[static_cast<size_t>(i)] = columnTime(column);
}

int FrmTime::cursorColumnOf(int i) const
{
    // The column that holds the cursor's time; a hair of rounding slack keeps
    // a time taken from a column on that column at the width it was taken.
    const int gw = static_cast<int>(GraphWidth);
    const double timePerPixel = GraphWidth > 0 ? static_cast<double>(axis_.shownTime / GraphWidth) : 0.0;
    const double at =
        timePerPixel != 0 ? (cursorTime_[static_cast<size_t>(i)] - common().TimeStart) / timePerPixel : -1.0;
    const int x = at > -1e-3 && at < gw ? static_cast<int>(std::floor(at + 1e-3)) : -1;
    if (x >= 0 && x < gw)
        return x;
    return static_cast<int>(std::trunc(i == 0 ? GraphWidth / 3 : GraphWidth / 2));
}

void FrmTime::placeCursors(bool retime)
{
    const auto& c = common();
    if (!c.TimeCursorOn) {
        cursorsShown_ = false;
        tickShown_ = {false, false};
        for (TextItem& l : lblMarker1_)
            l.visible = false;
        repaintCursors();
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<size_t>(i);
        // Columns the user set (switched on, a new zoom window) give the
        // cursors their times; otherwise the time stays as set and the line,
        // its time and its sample follow from it, whatever the width.
        if (retime)
            setCursorTime(i, cursorLeft_[k]);
        const int x = cursorColumnOf(i);
        CursorX = static_cast<float>(x);
        MouseTime = static_cast<float>(columnTime(x));
        MouseAmpl = readCursor(i, x);
        const std::string valueText = cursorValueText(MouseAmpl);
        kAmp_[k] = static_cast<float>(num::lenient(valueText));
        kurTime_[k] = twoDecimals(MouseTime);
        lblMarker1_[k].text =
            timeview::cursorLine(i, valueText, unit_.word, num::format(MouseTime, "0.00"), axis_.unitText);
        lblMarker1_[k].visible = true;
    }
    lblMarker1_[2].text = timeview::differenceLine({kurTime_[0], kAmp_[0]}, {kurTime_[1], kAmp_[1]}, axis_.exponent,
                                                   unit_.word, axis_.unitText, RateRounding::OneDecimal);
    lblMarker1_[2].visible = true;
    cursorsShown_ = true;
    layoutCursorLabels();
    repaintCursors();
}

void FrmTime::ReloadKursor() { placeCursors(false); }

void FrmTime::CursorRefresh() { placeCursors(false); }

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
    for (size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].shown)
            continue;
        An_[k].text = lines[k].text;
        An_[k].visible = true;
    }
    // Placed once all texts are new: each placement measures all three. With
    // every switch off the lines go and the readouts with them.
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
    // One row above the plot, clear of the cursor handles on its upper edge,
    // as far as the window's right edge; what does not fit there goes inside
    // the plot, stacked up from its lower left corner.
    const auto places = timeview::amplitudePlaces(lines, widths, picRect_.left(), width() - 2);
    const int h = labelHeight();
    for (size_t k = 0; k < An_.size(); ++k) {
        if (!An_[k].visible)
            continue;
        const auto& at = places[k];
        if (at.row == 0)
            An_[k].rect = QRect(at.left, picRect_.top() - kHandleHeight - 1 - h, widths[k], h);
        else
            An_[k].rect = QRect(std::max(std::min(at.left + 2, width() - widths[k]), 0),
                                picRect_.bottom() - 1 - at.row * (h + 1) + 1, widths[k], h);
    }
    if (!any)
        c.AmpAnalysisOn = false;
    update();
}

} // namespace vx::gui
