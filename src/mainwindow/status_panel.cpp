/*
 * Draws the one-line text panels and divides the width of their row among them. A panel publishes
 * its wishes through its size hints and changes them only when a text leaves a tolerance band. Qt
 * then posts a layout request to the row, which has no layout object of its own and so handles the
 * request itself. The row collects the wanted and least widths, lets a plain function compute the
 * final ones, and sets each panel's geometry from left to right.
 */
#include "mainwindow/status_panel.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace vx::gui {

namespace {

// Room left beside the text, so that a text a digit longer still fits.
constexpr int kSlack = 8;
// A text this much narrower than the panel gives the room back.
constexpr int kGiveBack = 48;
constexpr int kPadding = 3;

} // namespace

StatusPanel::StatusPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hintWidth_ = textWidth(QString()) + kSlack;
}

int StatusPanel::textWidth(const QString& text) const
{
    // The margins include the frame, and the padding counted here is the same that paintEvent
    // takes off, so a panel at least this wide shows its text uncut.
    const QMargins m = contentsMargins();
    return fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * kPadding;
}

void StatusPanel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    const int needed = textWidth(text_);
    // The band between the two tests stops a changing number from causing a layout each time. A
    // text needing 60 pixels sets the hint to 68; later texts needing 20 to 68 leave it alone, one
    // needing 69 raises it to 77, and one needing 19 lowers it to 27.
    if (needed > hintWidth_ || needed + kGiveBack < hintWidth_) {
        hintWidth_ = needed + kSlack;
        updateGeometry();
    }
    update(contentsRect());
}

void StatusPanel::setKeptWidth(int pixels)
{
    keptWidth_ = pixels;
    updateGeometry();
}

QSize StatusPanel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // The kept width is a floor, not a fixed size: a longer text still widens the hint. Zero, the
    // default, has no effect.
    return {std::max(hintWidth_, keptWidth_), fontMetrics().height() + m.top() + m.bottom() + 2};
}

QSize StatusPanel::minimumSizeHint() const
{
    // A panel that keeps a width asks for all it wants; the others can give
    // their room up to the frame and the padding.
    if (keptWidth_ > 0)
        return sizeHint();
    return {textWidth(QString()), sizeHint().height()};
}

std::vector<int> statusPanelWidths(const std::vector<int>& wanted, const std::vector<int>& least,
                                   const std::vector<int>& designed, int width, int gap)
{
    // The three lists must be equally long, since one index runs through all of them.
    std::vector<int> widths = wanted;
    const int n = static_cast<int>(wanted.size());
    if (n == 0)
        return widths;
    const int room = width - gap * (n - 1);
    int spare = room - std::accumulate(wanted.begin(), wanted.end(), 0);
    if (spare >= 0) {
        const long long total = std::accumulate(designed.begin(), designed.end(), 0LL);
        long long given = 0, share = 0;
        for (int i = 0; i < n; ++i) {
            // With 10 pixels spare and designed widths 1, 1, 1 the running totals are 3, 6 and 10,
            // so the panels gain 3, 3 and 4. If the designed widths sum to zero, the last panel
            // gets all the spare room.
            share += designed[size_t(i)];
            // Cumulative rounding: the shares add up to the spare room exactly.
            const long long upTo = total > 0 ? spare * share / total : (i + 1 == n ? spare : 0);
            widths[size_t(i)] += static_cast<int>(upTo - given);
            given = upTo;
        }
        return widths;
    }
    for (int i = n - 1; i >= 0 && spare < 0; --i) {
        // With 25 pixels missing, widths 50 and 30 and a least of 10 each, the right panel gives
        // 20 and the left one 5. Once every panel is at its least, any shortage remains and the
        // widths add up to more than the room.
        const int take = std::min(-spare, std::max(widths[size_t(i)] - least[size_t(i)], 0));
        widths[size_t(i)] -= take;
        spare += take;
    }
    return widths;
}

StatusPanelRow::StatusPanelRow(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatusPanelRow::addPanel(StatusPanel* panel, int designed)
{
    // The row becomes the Qt parent and so deletes the panel; panels_ keeps bare pointers, so a
    // panel must not be deleted while the row still uses it.
    panel->setParent(this);
    panels_.push_back(panel);
    designed_.push_back(designed);
    updateGeometry();
}

namespace {
constexpr int kPanelGap = 2;
} // namespace

QSize StatusPanelRow::sizeHint() const
{
    int w = 0, h = 0;
    for (const StatusPanel* p : panels_) {
        w += p->sizeHint().width() + kPanelGap;
        h = std::max(h, p->sizeHint().height());
    }
    // The loop counts a gap after every panel, one too many; the clamp covers a row without
    // panels.
    return {std::max(w - kPanelGap, 0), h};
}

QSize StatusPanelRow::minimumSizeHint() const
{
    int w = 0;
    for (const StatusPanel* p : panels_)
        w += p->minimumSizeHint().width() + kPanelGap;
    return {std::max(w - kPanelGap, 0), sizeHint().height()};
}

bool StatusPanelRow::event(QEvent* event)
{
    // A panel whose text needs another width asks its parent for a new layout.
    if (event->type() == QEvent::LayoutRequest) {
        // The row's own hint may have changed, so its parent is told. The panels are placed at
        // once as well, because no resize event follows if the row keeps its width.
        updateGeometry();
        placePanels();
    }
    return QWidget::event(event);
}

void StatusPanelRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanels();
}

void StatusPanelRow::placePanels()
{
    std::vector<int> wanted, least;
    for (const StatusPanel* p : panels_) {
        wanted.push_back(p->sizeHint().width());
        least.push_back(p->minimumSizeHint().width());
    }
    const std::vector<int> widths = statusPanelWidths(wanted, least, designed_, width(), kPanelGap);
    int x = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        const QRect place(x, 0, widths[i], height());
        if (panels_[i]->geometry() != place)
            panels_[i]->setGeometry(place);
        x += widths[i] + kPanelGap;
    }
}

void StatusPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect room = contentsRect().adjusted(kPadding, 0, -kPadding, 0);
    // Squeezed below its text: the cut shows as an ellipsis.
    p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(text_, Qt::ElideRight, room.width()));
}

} // namespace vx::gui
