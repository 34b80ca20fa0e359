#pragma once
// The time waterfall: the time samples of successive traces as rows of a
// palette-coloured image, with an amplitude legend and the time axis. After a
// resize its rows are read again from the work file.

#include <QTimer>
#include <memory>

#include "bscan/time_rebuild.h"
#include "bscan/waterfall_window.h"

namespace vx::gui {

class FrmBscanTime : public WaterfallWindow {
    Q_OBJECT
public:
    explicit FrmBscanTime(QWidget* parent = nullptr);
    ~FrmBscanTime() override;

    // A step to the trace next to the top row's moves the image by one row;
    // any other step (a jump, or a forward step after End) restarts it.
    // A new palette also recolours the rows on show: they are read again
    // from the work file at every refresh and opening.
    void DrawBMP() override;
    void ScrallBScan() override;
    // Restarts at the current trace with the rows up to it read from the
    // work file, as a refresh shows them.
    void BackFram() override;
    // After a change of the samples per trace: the layout again, and the rows
    // read again or the image restarted.
    void UpdateSamp() override;
    void UppdateTime_w();
    // Reads the rows on show from the work file now (a resize asks for it
    // once the last of a run of resizes has arrived).
    void StretchRebuilt();
    bool rebuildPending() const { return rebuild_.isActive(); }

    int RowSamples = 0;
    std::string timeRangeText() const override { return axis_.timeRangeText; }

    // ---- what the window shows (tests read these) ------------------------------
    const bscan::TimeAxis& timeAxis() const { return axis_; }
    const bscan::AmplitudeLegend& amplitudeLegend() const { return legend_; }

protected:
    void unload() override;
    bool buildRow(const bscan::AppendPlan& plan, std::vector<uint8_t>& indices, int& used) override;
    void layoutAxes() override;
    void paintAxes(QPainter& p) override;
    void imageResized(const QImage& old, std::vector<std::vector<uint8_t>>& oldRows) override;
    std::vector<std::string> readoutsAt(double trace, QPointF pos) override;
    // The rows from the current trace down, read again from the work file.
    void refreshRows() override;

private:
    // The rows from the top row's trace down, as StretchRebuilt reads them.
    void rebuildRows();

    bscan::TimeAxis axis_;
    bscan::AmplitudeLegend legend_;
    QTimer rebuild_;
    // The rows entering at the bottom during backward steps: one reader for
    // the run, not a file open and buffers per step.
    std::unique_ptr<bscan::TimeRowReader> bottomRows_;
};

} // namespace vx::gui
