#include "mainwindow/status_panel.h"

#include <QPainter>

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
    const QMargins m = contentsMargins();
    return fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * kPadding;
}

void StatusPanel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    const int needed = textWidth(text_);
    if (needed > hintWidth_ || needed + kGiveBack < hintWidth_) {
        hintWidth_ = needed + kSlack;
        updateGeometry();
    }
    update(contentsRect());
}

QSize StatusPanel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {hintWidth_, fontMetrics().height() + m.top() + m.bottom() + 2};
}

void StatusPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               text_);
}

} // namespace vx::gui
