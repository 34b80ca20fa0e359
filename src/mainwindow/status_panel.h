#pragma once
// One panel of the frame's status bar.

#include <QFrame>
#include <QString>

namespace vx::gui {

// A sunken panel showing one line of text. A label relays out the whole bar on
// every new text; the Peak panel changes on every trace step, so this panel
// asks for a new layout only when its text no longer fits the width it asked
// for, or leaves much of it empty. Otherwise it repaints itself alone.
class StatusPanel : public QFrame {
public:
    explicit StatusPanel(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth(const QString& text) const;

    QString text_;
    int hintWidth_ = 0;
};

} // namespace vx::gui
