#include "bscan/waterfall_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "mainwindow/frm_main.h"
#include "platform/numbers.h"
#include "platform/seams.h"

namespace vx::gui {

namespace {

constexpr int kImageLeft = 56;
constexpr int kImageTop = 40;
constexpr int kRightMargin = 66; // legend strip, ticks and values
constexpr int kBottomMargin = 60; // axis ticks, values and caption
constexpr int kStripWidth = 9;
constexpr QRgb kCaptionColor = 0xff000040; // dark blue
// The smallest window the layout keeps its parts apart in.
constexpr int kMinWidth = 200;
constexpr int kMinHeight = 186;

RowsObserver& rowsObserver()
{
    static RowsObserver observer;
    return observer;
}

} // namespace

void WaterfallWindow::setRowsObserver(RowsObserver observer)
{
    rowsObserver() = std::move(observer);
}

void WaterfallWindow::tellRows(const RowsEvent& e) const
{
    if (const RowsObserver& o = rowsObserver())
        o(*this, e);
}

void WaterfallWindow::tellRestart() const
{
    const auto& c = common();
    tellRows({RowsEvent::Kind::Restart, c.BottomFillOn ? c.BottomFillTrace : c.TopScan, c.BottomFillOn, 0});
}

WaterfallWindow::WaterfallWindow(bscan::WaterfallKind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    auto& c = common();
    setMinimumSize(kMinWidth, kMinHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The load: counters at the current trace (or the state after End that
    // this window can show), the palette named in the settings.
    bscan::loadCounters(c, kind_);
    drawnTop_ = c.TopScan;
    tellRestart();
    c.SelectedPalettePath = bscan::palettePathOf(c.PaletteName);
    c.PalettePath = c.SelectedPalettePath;
    loadPalette(true);
    resize(480, 360);
}

WaterfallWindow::~WaterfallWindow()
{
    unloadOnce();
}

void WaterfallWindow::unload()
{
    if (frmMainExists())
        frmMain().setItemMarked("mnuOlOp", false);
}

void WaterfallWindow::loadPalette(bool always)
{
    const std::string& path = common().PalettePath;
    if (!always && path == paletteFrom_)
        return;
    bool fellBack = false;
    image_.setPalette(bscan::paletteOrGrey(path, fellBack));
    // Say so once per path, not on every step.
    if (fellBack && path != paletteFrom_)
        platform::showMessage({bscan::paletteFallbackMessage(path), platform::MsgIcon::Information});
    paletteFrom_ = path;
    invalidateFrame();
}

void WaterfallWindow::DrawBMP()
{
    loadPalette(true);
}

void WaterfallWindow::ScrallBScan()
{
    auto& c = common();
    const bscan::AppendPlan plan = bscan::planAppend(c, drawnTop_, image_.rows(), kind_);
    if (plan.restartFirst)
        BackFram();
    loadPalette(false);
    int used = 0;
    switch (plan.edit) {
    case bscan::RowEdit::None:
        return;
    case bscan::RowEdit::NewRowAtTop:
    case bscan::RowEdit::NewRowAtBottom:
        // A top row that cannot be mapped (no scale, no data) is left out; at
        // the bottom the image still moves, so the rows keep their traces.
        if (!buildRow(plan, row_, used)) {
            if (plan.edit == bscan::RowEdit::NewRowAtTop)
                return;
            row_.clear();
            used = 0;
        }
        if (plan.edit == bscan::RowEdit::NewRowAtTop)
            image_.pushTop(row_, used);
        else
            image_.pushBottom(row_, used);
        break;
    case bscan::RowEdit::WhiteAtBottom:
        image_.pushBottom({}, 0);
        break;
    }
    bool clear = false;
    bscan::finishAppend(c, plan, image_.rows(), kind_, clear, heldRows());
    if (clear)
        image_.clear();
    drawnTop_ = c.TopScan;
    tellRows({RowsEvent::Kind::Append, c.CurrentTrace, false, 0});
    updateRows();
}

std::optional<int64_t> WaterfallWindow::heldRows() const
{
    if (kind_ != bscan::WaterfallKind::Spectral)
        return std::nullopt;
    return image_.heldRows();
}

std::optional<bool> WaterfallWindow::rowHeld(int y) const
{
    if (kind_ != bscan::WaterfallKind::Spectral)
        return std::nullopt;
    return image_.rowHeld(y);
}

void WaterfallWindow::BackFram()
{
    image_.clear();
    bscan::backFram(common(), image_.rows(), kind_);
    drawnTop_ = common().TopScan;
    tellRestart();
    updateRows();
}

void WaterfallWindow::clearImage()
{
    image_.clear();
    bscan::imageCleared(common(), image_.rows(), kind_);
    drawnTop_ = common().TopScan;
    tellRestart();
    updateRows();
}

void WaterfallWindow::setTopLabel(const std::string& text)
{
    auto& c = common();
    if (text == "N/A") {
        // The frame's End: the image fills from its bottom from now on.
        bscan::startFillFromBottom(c, image_.rows(), kind_);
        tellRestart();
    } else if (const auto v = num::strictInt(text, INT64_MIN / 2, INT64_MAX / 2)) {
        bool clear = false;
        bscan::setTopCaption(c, *v, image_.rows(), kind_, clear);
        if (clear) {
            image_.clear();
            drawnTop_ = 0;
            tellRestart();
        }
    }
    updateRows();
}

void WaterfallWindow::setBottomLabel(const std::string& text)
{
    if (const auto v = num::strictInt(text, INT64_MIN / 2, INT64_MAX / 2))
        bscan::setBottomCaption(common(), *v, image_.rows(), kind_);
    updateRows();
}

void WaterfallWindow::invalidateFrame()
{
    frame_.invalidate();
    update();
}

QRect WaterfallWindow::counterRect(int rowY) const
{
    // A counter beside the top or bottom row: its number ends 10 pixels left
    // of the image.
    const int h = QFontMetrics(font()).height();
    return QRect(0, rowY - h / 2, imageRect_.left() - 10, h);
}

void WaterfallWindow::updateRows()
{
    // The rest of the strip left of the image (caption, ticks) is the cached
    // frame and stays as it is.
    update(imageRect_);
    updateCounters();
    if (crossHair_)
        update(QRect(0, 0, width(), imageRect_.top()));
    // The other waterfall shows the same scan counters from the shared
    // record, so its captions change with these.
    WaterfallView* other = kind_ == bscan::WaterfallKind::Spectral ? frmBscan_Time() : frmBscan();
    if (auto* w = dynamic_cast<WaterfallWindow*>(other); w && w != this)
        w->updateCounters();
}

void WaterfallWindow::updateCounters()
{
    update(counterRect(imageRect_.top()));
    update(counterRect(imageRect_.bottom()));
}

void WaterfallWindow::resizeEvent(QResizeEvent*)
{
    const QRect next(kImageLeft, kImageTop, std::max(width() - kImageLeft - kRightMargin, 1),
                     std::max(height() - kImageTop - kBottomMargin, 1));
    if (next == imageRect_)
        return;
    imageRect_ = next;
    stripRect_ = QRect(next.right() + 3, kImageTop, kStripWidth, next.height());
    const QImage old = image_.image();
    std::vector<std::vector<uint8_t>> oldRows = image_.takeRowIndices();
    image_.resize(next.size());
    layoutAxes();
    imageResized(old, oldRows);
    tellRows({RowsEvent::Kind::Resize, 0, false, image_.rows()});
    invalidateFrame();
}

void WaterfallWindow::paintLegendStrip(QPainter& p) const
{
    // Index 255 at the top row, 0 at the bottom one.
    const int h = stripRect_.height();
    for (int y = 0; y < h; ++y) {
        const int index = bscan::legendStripIndex(y, h);
        p.setPen(QColor::fromRgb(image_.palette()[static_cast<size_t>(index)]));
        p.drawLine(stripRect_.left(), stripRect_.top() + y, stripRect_.right(), stripRect_.top() + y);
    }
}

void WaterfallWindow::paintRotatedCaption(QPainter& p, const std::string& text) const
{
    // The caption box: 25 x 97 pixels at the left edge, centred on the image.
    const QRect box(5, imageRect_.top() + imageRect_.height() / 2 - 48, 25, 97);
    QFont f("Arial");
    f.setPixelSize(11);
    p.setFont(f);
    const QFontMetrics fm(f);
    const QString s = QString::fromStdString(text);
    const double cell = fm.height();
    const double leading = std::max(0.0, cell - f.pixelSize());
    const bscan::TextOrigin o = bscan::rotatedTextOrigin(box.center().x() + 0.5, box.center().y() + 0.5, 900,
                                                         fm.horizontalAdvance(s), cell, leading);
    p.save();
    p.setClipRect(box);
    p.setPen(QColor::fromRgb(kCaptionColor));
    p.translate(o.x, o.y);
    p.rotate(-90);
    p.drawText(QPointF(0, fm.ascent()), s);
    p.restore();
}

void WaterfallWindow::paintEvent(QPaintEvent* event)
{
    if (frame_.stale(size(), {0})) {
        frame_.paint(size(), {0}, 0xffffffff, [&](QImage& img) {
            QPainter fp(&img);
            paintLegendStrip(fp);
            paintRotatedCaption(fp, "Trace ");
            fp.setPen(Qt::black);
            // Counter ticks beside the top and bottom rows.
            const int yTop = imageRect_.top();
            const int yBottom = imageRect_.bottom();
            fp.drawLine(imageRect_.left() - 8, yTop, imageRect_.left() - 1, yTop);
            fp.drawLine(imageRect_.left() - 8, yBottom, imageRect_.left() - 1, yBottom);
            paintAxes(fp);
        });
    }
    QPainter p(this);
    plot::paintPlotView(p, event->region(), frame_.image(), imageRect_, QImage());
    image_.paint(p, imageRect_, event->rect());

    p.setPen(Qt::black);
    const bscan::ScanCaptions cap = captions();
    p.drawText(counterRect(imageRect_.top()), Qt::AlignRight, QString::fromStdString(cap.topText()));
    if (cap.bottomVisible)
        p.drawText(counterRect(imageRect_.bottom()), Qt::AlignRight, QString::fromStdString(cap.bottomText()));

    if (crossHair_) {
        p.setClipRect(imageRect_);
        p.setPen(Qt::black);
        const QPointF at = cursorPos_ + QPointF(imageRect_.topLeft());
        p.drawLine(QPointF(imageRect_.left(), at.y()), QPointF(imageRect_.right(), at.y()));
        p.drawLine(QPointF(at.x(), imageRect_.top()), QPointF(at.x(), imageRect_.bottom()));
        p.setClipping(false);
        // Readouts above the image, right-aligned to its right edge.
        QFont f("Arial");
        f.setPointSize(9);
        p.setFont(f);
        const QFontMetrics rm(f);
        int right = imageRect_.right() + 1;
        for (auto it = readouts_.rbegin(); it != readouts_.rend(); ++it) {
            const QString s = QString::fromStdString(*it);
            const int w = rm.horizontalAdvance(s);
            p.fillRect(QRect(right - w, imageRect_.top() - rm.height() - 2, w, rm.height()), Qt::white);
            p.drawText(QPoint(right - w, imageRect_.top() - 2 - rm.descent()), s);
            right -= w + 3;
        }
    }
}

void WaterfallWindow::cursorAt(QPointF pos, bool press)
{
    auto& c = common();
    cursorPos_ = pos;
    crossHair_ = true;
    // Over a row that holds no trace the readouts name nothing.
    const double y = std::floor(pos.y());
    const bscan::CursorRow row = bscan::cursorRow(c, image_.rows(), y, rowHeld(static_cast<int>(y)));
    const bool outside = pos.x() <= 0 || pos.x() >= imageRect_.width();
    if (!press && outside)
        readouts_.assign(readouts_.size(), "");
    else if (row.valid && !row.overEmptyRows)
        readouts_ = readoutsAt(row.trace, pos);
    else
        readouts_.assign(readouts_.size(), "");
    update();
}

void WaterfallWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !imageRect_.contains(event->position().toPoint()))
        return;
    readouts_.clear();
    cursorAt(event->position() - QPointF(imageRect_.topLeft()), true);
}

void WaterfallWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !crossHair_)
        return;
    QPointF pos = event->position() - QPointF(imageRect_.topLeft());
    pos.setY(std::clamp(pos.y(), 0.0, static_cast<double>(imageRect_.height() - 1)));
    cursorAt(pos, false);
}

void WaterfallWindow::mouseReleaseEvent(QMouseEvent*)
{
    crossHair_ = false;
    readouts_.clear();
    update();
}

void WaterfallWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (opened_)
        return;
    // The opening (laid out at the window's first size by now) refreshes as
    // any later refresh does, so the two show the same.
    opened_ = true;
    refresh();
}

void WaterfallWindow::refresh()
{
    loadPalette(false);
    layoutAxes();
    refreshRows();
    invalidateFrame();
    updateRows();
}

} // namespace vx::gui
