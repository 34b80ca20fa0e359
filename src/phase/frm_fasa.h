#pragma once
// The phase view: the phase of every bin of the current trace in degrees
// against a linear frequency axis, with up to two phase reference curves over
// it and a cross-hair readout while the left button is held on the plot.
//
// The plot is the shared drawing layer: background and grid are its static
// layer, painted once per resize or colour change; a trace step puts back
// only the columns the old curve covered and repaints only the plot.

#include <QWidget>
#include <string>
#include <vector>

#include "mainwindow/views.h"
#include "phase/phase_geometry.h"
#include "plot/annotation_labels.h"
#include "plot/deferred_draw.h"
#include "plot/plot_layer.h"

class QScrollBar;

namespace vx::gui {

class FrmMain;

class FrmFasa : public QWidget, public PhaseView {
    Q_OBJECT
public:
    // The view's load: marks the phase view open and active and hides the
    // phase references until the reference dialog turns them on again.
    explicit FrmFasa(QWidget* parent = nullptr);
    ~FrmFasa() override;

    // ---- View ----------------------------------------------------------------------
    QWidget* widget() override { return this; }
    std::string caption() const override { return "Phase"; }
    void refresh() override;

    // ---- PhaseView -----------------------------------------------------------------
    void Draw_s() override;
    void DrawGrid() override;
    void clearPlot() override;
    void setScrollValue(int64_t value) override;

    // Builds the point lists of the shown references, then draws.
    void CreateRef() override;
    // Writes the view as shown into print.bmp; false when it could not be written.
    bool PrintNu();

    // ---- what the view shows (tests read these) -----------------------------------
    // The picture and the curve as drawn (a drawing still put off is done first).
    const QImage& plotImage()
    {
        drawing_.flush();
        return layer_.image();
    }
    QRect plotRect() const override;
    plot::AnnotationLabels* annotations() override { return lblSText_; }
    const phase::Axes& axesLayout() const { return axes_; }
    const phase::PlotScale& plotScaleNow() const { return scale_; }
    const std::vector<phase::IPoint>& curvePoints()
    {
        drawing_.flush();
        return CurvePoints;
    }
    bool cursorShown() const { return cursorShown_; }
    const std::string& cursorFreqText() const { return CursorFreqText; }
    const std::string& cursorPhaseText() const { return cursorPhase_; }
    int64_t scrollValue() const;

    float CursorX = 0;
    float CursorY = 0;

protected:
    // The view's unload steps, run once, when its window closes.
    void unload() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The text annotations on the plot; deleted with the widget.
    plot::AnnotationLabels* lblSText_ = new plot::AnnotationLabels(this, [this] { return plotRect(); }, 5);
    // Asks for the curve to be drawn at the next turn of the event queue.
    void DrawPhaseCurve();
    // Draws the curve of the pass's phases now; the changed rectangle, in
    // widget coordinates.
    QRect drawCurveNow();
    void drawPoints(const std::vector<phase::IPoint>& points, QRgb color);
    void paintStaticLayer();
    plot::StaticKey staticKey() const;
    void paintFrame();
    void updateCursor(QPointF pos, Qt::MouseButtons buttons);

    phase::WindowLayout layout_;
    phase::PlotScale scale_;
    phase::Grid grid_;
    phase::Axes axes_;
    plot::PlotLayer layer_;
    plot::CachedImage frame_;
    int64_t axesGeneration_ = 0;
    QScrollBar* hs_ = nullptr;

    std::vector<phase::IPoint> CurvePoints;
    std::vector<phase::IPoint> RefPoints1;
    std::vector<phase::IPoint> RefPoints2;
    std::vector<plot::ColumnRun> runs_; // scratch of drawPoints

    bool cursorShown_ = false;
    std::string CursorFreqText;
    std::string cursorPhase_;

    // A step's curve waits for the queue's next turn: a playback draws only
    // the last of the steps between two turns.
    plot::DeferredDraw drawing_{this, [this] { update(drawCurveNow()); }};
};

// Makes the frame able to open the phase view. Called once at start-up.
void installPhaseView(FrmMain& frame);

} // namespace vx::gui
