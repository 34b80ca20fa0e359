/*
 * Keeps each label's place relative to the plot and adds the plot's current corner whenever a
 * label is moved, so places stay valid when the plot shifts inside the host. One event filter
 * serves the host and the labels: a host resize queues relayout(), while mouse events on a label
 * drive the drag. During a drag just the rubber band moves; the release turns its position back
 * into a place through setPosition.
 */
#include "plot/annotation_labels.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>
#include <algorithm>

#include "model/common_settings.h"

namespace vx::plot {

QPoint clampBoxInto(QPoint wanted, QSize size, const QRect& bounds)
{
    // QRect's right() is the last pixel inside, hence the + 1: with bounds 0..99 and a width of
    // 30, maxX is 70 and the box covers 70..99. A box wider than the bounds would give a maximum
    // below left; the outer max then pins it to left and keeps std::clamp's limits in order.
    const int maxX = std::max(bounds.left(), bounds.right() + 1 - size.width());
    const int maxY = std::max(bounds.top(), bounds.bottom() + 1 - size.height());
    return {std::clamp(wanted.x(), bounds.left(), maxX), std::clamp(wanted.y(), bounds.top(), maxY)};
}

AnnotationLabels::AnnotationLabels(QWidget* host, std::function<QRect()> plotRect, int count)
    : QObject(host), host_(host), plotRect_(std::move(plotRect))
{
    for (int i = 0; i < count; ++i) {
        // The labels, the band and this object are children of host, which deletes them.
        auto* label = new QLabel(host);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAutoFillBackground(false);
        label->hide();
        label->installEventFilter(this);
        // labels_ and places_ grow together, so one index serves both.
        labels_.push_back(label);
        places_.emplace_back(0, 0);
    }
    band_ = new QRubberBand(QRubberBand::Rectangle, host);
    band_->hide();
    host->installEventFilter(this);
}

QLabel* AnnotationLabels::label(int index) const
{
    return index >= 0 && index < count() ? labels_[static_cast<size_t>(index)] : nullptr;
}

QPoint AnnotationLabels::position(int index) const
{
    return index >= 0 && index < count() ? places_[static_cast<size_t>(index)] : QPoint();
}

void AnnotationLabels::setPosition(int index, QPoint plotPos)
{
    if (QLabel* l = label(index)) {
        places_[static_cast<size_t>(index)] = plotPos;
        l->move(plotRect_().topLeft() + plotPos);
    }
}

void AnnotationLabels::write(int index, const QString& text, const QColor& color)
{
    QLabel* l = label(index);
    if (!l)
        return;
    l->setText(text);
    l->adjustSize();
    if (text.isEmpty())
        return; // keeps its place and visibility, showing nothing
    // Writing text undoes an earlier drag: label 3 goes back to (20, 30).
    setPosition(index, QPoint(20, 10 * index));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->show();
    l->raise();
}

void AnnotationLabels::clear(int index)
{
    if (QLabel* l = label(index)) {
        l->setText(QString());
        l->adjustSize();
        // The emptied label is parked left of the plot's edge with its y kept; the next non-empty
        // write brings it back.
        setPosition(index, QPoint(-100, position(index).y()));
    }
}

void AnnotationLabels::setLabelFont(int index, const QFont& font, const QColor& color)
{
    if (QLabel* l = label(index)) {
        l->setFont(font);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, color);
        l->setPalette(pal);
        l->adjustSize();
    }
}

void AnnotationLabels::relayout()
{
    for (int i = 0; i < count(); ++i)
        labels_[static_cast<size_t>(i)]->move(plotRect_().topLeft() + places_[static_cast<size_t>(i)]);
}

int AnnotationLabels::indexOf(QObject* watched) const
{
    for (size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i] == watched)
            return static_cast<int>(i);
    return -1;
}

bool AnnotationLabels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_) {
        // The view lays its plot out in its own resize handling, which runs
        // after this filter: place the labels once that is done.
        if (event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, [this] { relayout(); }, Qt::QueuedConnection);
        return false;
    }
    const int index = indexOf(watched);
    if (index < 0)
        return false;
    QLabel* l = labels_[static_cast<size_t>(index)];
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Only the left button takes a label: another press chooses nothing.
        if (e->button() != Qt::LeftButton)
            return true;
        common().LabelIndex = index;
        // The label keeps the implicit grab for the whole drag.
        dragIndex_ = index;
        // The grip is where inside the label the press fell; subtracting it during the drag keeps
        // that point under the cursor.
        grip_ = e->position().toPoint();
        band_->setGeometry(l->geometry());
        band_->show();
        band_->raise();
        return true;
    }
    case QEvent::MouseMove: {
        if (dragIndex_ != index)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        // The label stays put while dragged, so mapping through it is steady: label at (50, 40),
        // grip (5, 3) and cursor at (25, 3) in the label give (75, 43) in the host and (70, 40)
        // wanted.
        const QPoint wanted = l->mapTo(host_, e->position().toPoint()) - grip_;
        band_->move(clampBoxInto(wanted, l->size(), plotRect_()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Releasing another button is swallowed and leaves the drag running.
        if (dragIndex_ != index || e->button() != Qt::LeftButton)
            return true;
        band_->hide();
        dragIndex_ = -1;
        // Taken from the band, not the cursor, so the place keeps the clamping; a click without
        // movement leaves the band where the press put it.
        setPosition(index, band_->pos() - plotRect_().topLeft());
        return true;
    }
    default:
        return false;
    }
}

} // namespace vx::plot
