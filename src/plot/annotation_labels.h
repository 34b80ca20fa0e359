#pragma once
// The text annotations of a plot view: a few labels lying on the plot, in the
// plot's pixels, that the text dialog writes and the user drags with the
// left button. A drag shows a rubber band of the label's size that follows the
// cursor, held inside the plot; the label moves to it on release. A press on
// a label makes it the one the text dialog acts on (LabelIndex).

#include <QFont>
#include <QObject>
#include <QRect>
#include <functional>
#include <vector>

class QLabel;
class QRubberBand;
class QWidget;

namespace vx::plot {

// Where a dragged box of `size` goes when its top left corner is asked to be
// at `wanted`: inside `bounds` wherever it fits.
QPoint clampBoxInto(QPoint wanted, QSize size, const QRect& bounds);

class AnnotationLabels : public QObject {
public:
    // `host` is the view widget; `plotRect` gives the plot's rectangle inside it.
    AnnotationLabels(QWidget* host, std::function<QRect()> plotRect, int count);

    int count() const { return static_cast<int>(labels_.size()); }
    QLabel* label(int index) const;
    // The label's top left corner in the plot's pixels.
    QPoint position(int index) const;
    void setPosition(int index, QPoint plotPos);

    // The text dialog's operations.
    void write(int index, const QString& text, const QColor& color);
    void clear(int index);
    void setLabelFont(int index, const QFont& font, const QColor& color);

    // Puts every label back at its place on the plot (after a resize).
    void relayout();
    bool dragging() const { return dragIndex_ >= 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* watched) const;

    QWidget* host_;
    std::function<QRect()> plotRect_;
    std::vector<QLabel*> labels_;
    std::vector<QPoint> places_;
    QRubberBand* band_ = nullptr;
    int dragIndex_ = -1;
    QPoint grip_;
};

} // namespace vx::plot
