#pragma once
// The spectral waterfall: the spectra of successive traces as rows of a
// palette-coloured image, with a dB or per-cent legend and the frequency axis.

#include "bscan/waterfall_window.h"

namespace vx::gui {

class FrmMain;

class FrmBscan : public WaterfallWindow {
    Q_OBJECT
public:
    explicit FrmBscan(QWidget* parent = nullptr);

    // The row width of the plot points in use and the palette.
    void DrawBMP() override;
    // A step under levels other than the rows' first starts the image afresh.
    void ScrallBScan() override;
    // The span row, whichever way the step went.
    void ScrallBScan_1() override { ScrallBScan(); }
    // After new levels, a new span or new options: the image restarts at the
    // current trace in the band shown now.
    void restartRows() override;
    void DrawGrid();

    int RowWidth = 0;

    // ---- what the window shows (tests read these) ------------------------------
    const bscan::SpectralLegend& legend() const { return legend_; }
    const spectrum::FreqAxis& freqAxis() const { return axis_; }

protected:
    bool buildRow(const bscan::AppendPlan& plan, std::vector<uint8_t>& indices, int& used) override;
    void layoutAxes() override;
    void paintAxes(QPainter& p) override;
    void imageResized(const QImage& old, std::vector<std::vector<uint8_t>>& oldRows) override;
    std::vector<std::string> readoutsAt(double trace, QPointF pos) override;

private:
    // Pixels of a row on the linear axis (or the span): one per bin.
    int linearRowWidth() const;
    // Bins each span point stands for, as the span's points group them.
    int spanBinsPerPoint() const;
    void spanRowOf(const std::vector<float>& levels, std::vector<float>& out) const;
    // The span bins the axis was laid out for. Autotune moves the span with
    // every trace; the rows stay in the band their axis shows until the
    // axis is laid out again.
    struct AxisBand {
        bool span = false;
        int firstBin = 0;
        int lastBin = 0;
    };
    static spectrum::DrawnSpan bandOf(const AxisBand& band);
    // What the rows' colours stand for: the scale, its top (the rows' own
    // peak in dBc, which the legend names 0) and its range.
    struct RowLevels {
        bool linear = false;
        bool dbfs = false;
        int top = 0;
        int range = 0;
        float offsetLin = 0;
        float fullScale = 0;
        bool operator==(const RowLevels&) const = default;
    };
    static RowLevels levelsNow();
    // The legend names the levels of now; rows coloured under others would
    // stand under it mislabelled, so the image starts afresh.
    void followLevels();
    RowLevels rowLevels_;
    AxisBand axisBand_;
    std::vector<float> topSpan_;

    bscan::SpectralLegend legend_;
    spectrum::FreqAxis axis_;
    std::vector<float> bottomSpan_;
};

} // namespace vx::gui
