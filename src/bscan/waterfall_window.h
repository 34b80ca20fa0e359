#pragma once
// What the two waterfall windows share: the image with its trace counters,
// the layout around it (legend strip, counters, rotated caption), the row
// append of every step, the cross-hair while the left button is held, and
// the palette in use.

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bscan/scan_counters.h"
#include "bscan/waterfall_axes.h"
#include "bscan/waterfall_image.h"
#include "mainwindow/views.h"
#include "plot/annotation_labels.h"
#include "plot/plot_layer.h"

namespace vx::gui {

class WaterfallWindow;

// What happened to a waterfall's rows, for an observer that follows which
// trace each row shows on its own account (the command-sequence tests).
struct RowsEvent {
    enum class Kind {
        Restart, // every row blank, anchored at `trace`: the top row's, or the bottom row's when fromBottom
        Append,  // a step added a row; `trace` is the current trace
        Resize,  // the image is `rows` high now
    };
    Kind kind = Kind::Restart;
    int64_t trace = 0;
    bool fromBottom = false;
    int64_t rows = 0;
};
using RowsObserver = std::function<void(const WaterfallWindow&, const RowsEvent&)>;

class WaterfallWindow : public QWidget, public WaterfallView {
    Q_OBJECT
public:
    // One observer for every waterfall window; none by default.
    static void setRowsObserver(RowsObserver observer);

    ~WaterfallWindow() override;

    QWidget* widget() override { return this; }
    std::string caption() const override { return "Waterfall"; }
    // Axes, legend, palette and counters from the settings, and the rows the
    // window can compute again (the time waterfall's); the path every opening
    // takes once the window has its first size.
    void refresh() override;

    // The palette at PalettePath for the rows added from now on and the legend.
    void DrawBMP() override;
    void ScrallBScan() override;
    void BackFram() override;
    void clearImage() override;
    int64_t imageRows() const override { return image_.rows(); }
    void setTopLabel(const std::string& text) override;
    void setBottomLabel(const std::string& text) override;

    // ---- what the window shows (tests read these) ------------------------------
    bscan::WaterfallKind kind() const { return kind_; }
    QImage image() const { return image_.image(); }
    QRect imageRect() const { return imageRect_; }
    QRect plotRect() const override { return imageRect_; }
    plot::AnnotationLabels* annotations() override { return lblSText_; }
    // The counters as the record gives them for this image.
    bscan::ScanCaptions captions() const { return bscan::scanCaptions(common(), image_.rows()); }
    const std::vector<std::string>& readoutTexts() const { return readouts_; }
    bool crossHairShown() const { return crossHair_; }
    const bscan::Palette& palette() const { return image_.palette(); }

protected:
    explicit WaterfallWindow(bscan::WaterfallKind kind, QWidget* parent);

    // The indices of the row the plan names; false draws no row.
    virtual bool buildRow(const bscan::AppendPlan& plan, std::vector<uint8_t>& indices, int& used) = 0;
    // Axis texts and places for the current image rectangle.
    virtual void layoutAxes() = 0;
    // Paints the axes, legend values and captions into the cached frame.
    virtual void paintAxes(QPainter& p) = 0;
    // The image took a new size (old holds the previous picture, oldRows its
    // rows' indices where the image keeps them).
    virtual void imageResized(const QImage& old, std::vector<std::vector<uint8_t>>& oldRows) = 0;
    // Readout texts, left to right as they stand above the image.
    virtual std::vector<std::string> readoutsAt(double trace, QPointF pos) = 0;
    // Part of refresh: the rows the window computes from the data rather
    // than keeps as the history of the steps. None by default.
    virtual void refreshRows() {}

    // The unload: "All open" is no longer true.
    void unload() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The frame (everything outside the image) is painted again.
    void invalidateFrame();
    // Repaints the image and the counter captions.
    void updateRows();
    // Repaints the counter captions alone.
    void updateCounters();
    // Reads the palette again when the path changed or `always`.
    void loadPalette(bool always);
    void paintLegendStrip(QPainter& p) const;
    void paintRotatedCaption(QPainter& p, const std::string& text) const;

    bscan::WaterfallKind kind_;
    bscan::WaterfallImage image_;
    // The trace of the top row as the image was drawn: callers write TopScan
    // before they ask for the step that follows it.
    int64_t drawnTop_ = 0;
    QRect imageRect_;
    // The text annotations on the image; deleted with the widget.
    plot::AnnotationLabels* lblSText_ = new plot::AnnotationLabels(this, [this] { return imageRect_; }, 4);
    QRect stripRect_;
    std::vector<uint8_t> row_;

private:
    void cursorAt(QPointF pos, bool press);
    void tellRows(const RowsEvent& e) const;
    // The image was emptied: every row blank from the anchored edge on.
    void tellRestart() const;
    // The spectral image knows which of its rows hold a trace (its steps
    // bring rows in at either edge, with blank rows between); the time
    // waterfall's rows are those the counters name from the anchored edge.
    std::optional<int64_t> heldRows() const;
    std::optional<bool> rowHeld(int y) const;
    QRect counterRect(int rowY) const;

    plot::CachedImage frame_;
    std::string paletteFrom_;
    bool crossHair_ = false;
    bool opened_ = false;
    QPointF cursorPos_;
    std::vector<std::string> readouts_;
};

} // namespace vx::gui
