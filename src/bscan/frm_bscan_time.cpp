#include "bscan/frm_bscan_time.h"

#include <QPainter>
#include <algorithm>

#include "bscan/time_rebuild.h"
#include "bscan/waterfall_rows.h"
#include "model/scale_setting.h"
#include "model/trace_geometry.h"
#include "pipeline/fft_frame.h"
#include "pipeline/trace_frames.h"

namespace vx::gui {

namespace {

QFont unitFont()
{
    QFont f("Arial");
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

} // namespace

FrmBscanTime::FrmBscanTime(QWidget* parent) : WaterfallWindow(bscan::WaterfallKind::Time, parent)
{
    auto& c = common();
    // The range starts where the time view's opening starts it; an open time
    // view keeps its vertical zoom (its labels and curve read this range).
    if (!c.TimeViewOpen)
        openingVoltRange(c);
    RowSamples = c.SamplesPerTrace;
    rebuild_.setSingleShot(true);
    rebuild_.setInterval(0);
    connect(&rebuild_, &QTimer::timeout, this, [this] { StretchRebuilt(); });
    UppdateTime_w();
}

FrmBscanTime::~FrmBscanTime()
{
    unloadOnce();
}

void FrmBscanTime::unload()
{
    rebuild_.stop();
    bottomRows_.reset();
    WaterfallWindow::unload();
}

void FrmBscanTime::UppdateTime_w()
{
    auto& c = common();
    legend_ = bscan::amplitudeLegend(c);
    bscan::thinAmplitudeLegend(legend_, stripRect_.height(), QFontMetrics(font()).height());
}

bool FrmBscanTime::buildRow(const bscan::AppendPlan& plan, std::vector<uint8_t>& indices, int& used)
{
    const auto& c = common();
    const int n = c.SamplesPerTrace;
    used = n;
    if (plan.source == bscan::RowSource::Bottom) {
        if (!bottomRows_ || !bottomRows_->follows(c))
            bottomRows_ = std::make_unique<bscan::TimeRowReader>(c);
        return bottomRows_->row(plan.bottomTrace, indices);
    }
    // A forward step ends a run of backward ones: the reader lets go of the file.
    bottomRows_.reset();
    if (n <= 0 || c.TimeSamples.size() < static_cast<size_t>(n))
        return false;
    bscan::timeRow(c.TimeSamples.data(), n, c.FullScale, c.WaveformFlipped, 1.0f, indices);
    return !indices.empty();
}

void FrmBscanTime::layoutAxes()
{
    auto& c = common();
    RowSamples = c.SamplesPerTrace;
    const QFontMetrics fm(font());
    const bscan::ImageRect r{imageRect_.left(), imageRect_.top(), imageRect_.width(), imageRect_.height()};
    axis_ = bscan::timeAxis(c.SamplesPerTrace, effectiveSampleRate(c), r, fm.height(), [&](const std::string& s) {
        return fm.horizontalAdvance(QString::fromStdString(s));
    });
    c.TimeRange = axis_.timeRange;
    c.TimeRangeText = axis_.timeRangeText;
    UppdateTime_w();
}

void FrmBscanTime::paintAxes(QPainter& p)
{
    const QFontMetrics fm(font());
    p.setPen(Qt::black);
    p.setFont(font());
    for (int k = 0; k < bscan::kTimeLabelCount; ++k) {
        const auto& t = axis_.ticks[k];
        if (t.visible)
            p.drawLine(QPointF(t.x1, t.y1), QPointF(t.x2, t.y2));
        const auto& l = axis_.labels[k];
        if (l.visible)
            p.drawText(QPointF(l.left, l.top + fm.ascent()), QString::fromStdString(l.text));
    }
    p.drawText(QRect(imageRect_.left(), static_cast<int>(axis_.captionTop), imageRect_.width(), fm.height()),
               Qt::AlignHCenter, QString::fromStdString(axis_.caption));

    // Amplitude values from the top of the strip (largest) to its bottom.
    const double step = stripRect_.height() / 8.0;
    const int left = stripRect_.right() + 4;
    for (int k = 0; k <= 8; ++k) {
        if (!legend_.visible[k])
            continue;
        const double top = stripRect_.top() + k * step - fm.height() / 2.0;
        p.drawText(QPointF(left, top + fm.ascent()), QString::fromStdString(legend_.values[k]));
    }
    p.setFont(unitFont());
    const QFontMetrics um(unitFont());
    p.drawText(QPointF(left, stripRect_.top() - fm.height() / 2.0 - um.descent()),
               QString::fromStdString(legend_.unit));
}

void FrmBscanTime::imageResized(const QImage& old, std::vector<std::vector<uint8_t>>&)
{
    auto& c = common();
    const int64_t rows = image_.rows();
    if (parentWidget() && parentWidget()->isMaximized())
        c.AllOpenTiled = false;
    // The counters name the rows of the new height at once; the rows follow
    // from the work file.
    if (c.BottomFillOn) {
        c.ScanRowCount = std::min(c.ScanRowCount, rows);
    } else {
        c.BottomFillRows = rows;
        c.ScanRowCount = std::clamp<int64_t>(c.TopScan, 0, rows);
    }
    bscan::settleCounters(c, rows, kind_);
    if (old.isNull())
        return; // the first layout: the opening's refresh reads the rows
    if (c.ScanRowCount == 0) {
        // No picture to stretch, but the counters name the rows of the new
        // height, as a refresh at this size would.
        rebuildRows();
        return;
    }
    // The old picture stands in, stretched, until the rows are read again
    // after the last of a run of resizes.
    {
        QPainter p(&image_.pixels());
        p.drawImage(QRect(QPoint(0, 0), image_.size()), old);
    }
    rebuild_.start();
}

void FrmBscanTime::DrawBMP()
{
    const bscan::Palette before = image_.palette();
    WaterfallWindow::DrawBMP();
    if (image_.palette() != before)
        refresh();
}

void FrmBscanTime::ScrallBScan()
{
    const auto& c = common();
    // The rows must stay those of consecutive traces, which the work file
    // gives again at every refresh and opening.
    const bool byOneRow = c.BottomFillOn ? c.ScrollBackward && c.CurrentTrace == c.BottomFillTrace - 1
                                         : c.CurrentTrace == drawnTop_ + (c.ScrollBackward ? -1 : 1);
    if (byOneRow || image_.rows() <= 1)
        WaterfallWindow::ScrallBScan();
    else
        BackFram();
}

void FrmBscanTime::BackFram()
{
    WaterfallWindow::BackFram();
    if (image_.rows() > 1)
        rebuildRows();
}

void FrmBscanTime::StretchRebuilt()
{
    rebuildRows();
    common().AllOpenTiled = false;
}

void FrmBscanTime::rebuildRows()
{
    auto& c = common();
    rebuild_.stop();
    const int64_t rows = image_.rows();
    // Anchored at the top: TopScan and the traces below it, down to trace 1.
    // After End: BottomFillTrace in the bottom row and the held rows above.
    int64_t top = c.TopScan;
    int64_t firstRow = 0;
    if (c.BottomFillOn) {
        c.ScanRowCount = std::min(c.ScanRowCount, rows);
        top = c.BottomFillTrace + c.ScanRowCount - 1;
        firstRow = rows - c.ScanRowCount;
    } else {
        c.BottomFillRows = rows;
        c.ScanRowCount = std::clamp<int64_t>(c.TopScan, 0, rows);
    }
    bscan::settleCounters(c, rows, kind_);
    drawnTop_ = c.TopScan;
    image_.clear();
    bscan::TimeRowReader reader(c);
    QImage& img = image_.pixels();
    const int width = img.width();
    reader.rows(top, c.ScanRowCount, [&](int64_t r, const std::vector<uint8_t>& indices) {
        bscan::WaterfallImage::stretchRow(indices, static_cast<int>(indices.size()), image_.palette(), width,
                                          reinterpret_cast<QRgb*>(img.scanLine(int(firstRow + r))));
    });
    updateRows();
}

void FrmBscanTime::refreshRows()
{
    // The rows follow from the work file: from the current trace down, or
    // after End from the current trace in the bottom row up. An image
    // anchored at a trace that is no longer the current one (the position
    // moved behind its back) restarts at the current trace.
    auto& c = common();
    if (image_.rows() <= 1)
        return;
    if (c.BottomFillOn && c.BottomFillTrace != c.CurrentTrace)
        c.BottomFillOn = false;
    if (!c.BottomFillOn)
        c.TopScan = c.CurrentTrace;
    rebuildRows();
}

void FrmBscanTime::UpdateSamp()
{
    auto& c = common();
    RowSamples = c.SamplesPerTrace;
    layoutAxes();
    invalidateFrame();
    if (c.ScanRowCount != 0)
        StretchRebuilt();
}

std::vector<std::string> FrmBscanTime::readoutsAt(double trace, QPointF pos)
{
    auto& c = common();
    const int n = c.SamplesPerTrace;
    const float x = static_cast<float>(pos.x());
    const float width = static_cast<float>(imageRect_.width());
    std::string amplitude;
    const int k = bscan::sampleAtCursor(x, n, width);
    c.BscanTimeCursorSamples.assign(static_cast<size_t>(std::max(n, 0)) + 1, 0.0f);
    const TraceFileReader file(c.TraceFile, c.WorkFileSize);
    const auto position = static_cast<int64_t>(trace);
    if (k < n && file.ok() && file.read(tracePosOf(position), c.BscanTimeCursorSamples.data(), n)) {
        vx::WindowTimeTrace();
        amplitude = bscan::amplitudeText(c.BscanTimeCursorSamples[static_cast<size_t>(k - 1)], legend_);
    }
    return {amplitude, bscan::timeAtCursor(axis_.perDiv, x, imageRect_.width()), bscan::traceText(trace)};
}

} // namespace vx::gui
