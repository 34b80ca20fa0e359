#pragma once
// The panels of the frame's status bar.

#include <QFrame>
#include <QString>
#include <vector>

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
    // The width in pixels this panel keeps however short the bar; its whole
    // text besides.
    void setKeptWidth(int pixels);
    int keptWidth() const { return keptWidth_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth(const QString& text) const;

    QString text_;
    int hintWidth_ = 0;
    int keptWidth_ = 0;
};

// How wide each panel of a bar `width` pixels wide is, with `gap` pixels
// between panels. Each wants `wanted` (its text); a bar with room to spare
// shares it out in proportion to the designed widths. A bar too short takes
// the room from the panels on the right first, each down to its `least`.
std::vector<int> statusPanelWidths(const std::vector<int>& wanted, const std::vector<int>& least,
                                   const std::vector<int>& designed, int width, int gap);

// The row of panels, left to right, laid out by statusPanelWidths.
class StatusPanelRow : public QWidget {
public:
    explicit StatusPanelRow(QWidget* parent = nullptr);
    // Adds a panel of the given designed width (any unit, only ratios count).
    void addPanel(StatusPanel* panel, int designed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanels();

    std::vector<StatusPanel*> panels_;
    std::vector<int> designed_;
};

} // namespace vx::gui
