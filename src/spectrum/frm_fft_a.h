#pragma once
// The spectrum view: the magnitude spectrum of the current trace in a plot
// picture, with its axes, the trace scroll bar and the redraw chains through
// which the frame and the dialogs refresh it.
//
// The plot is drawn through the shared drawing layer: the background and the
// grid are a cached static layer, each drawing replaces the curve of the one
// before (or, in the stacked mode, piles on it) by rewriting only the pixels
// that change, and only those are repainted.

#include <QImage>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/views.h"
#include "plot/annotation_labels.h"
#include "plot/deferred_draw.h"
#include "plot/plot_layer.h"
#include "spectrum/spectrum_axes_geometry.h"
#include "spectrum/level_line.h"
#include "spectrum/marker_geometry.h"
#include "spectrum/spectrum_curve_geometry.h"
#include "spectrum/spectrum_overlay.h"
#include "spectrum/spectrum_readouts.h"

class QPainter;
class QScrollBar;

namespace vx::gui {

using spectrum::CurveKind;
using spectrum::CurveScale;
using spectrum::FreqAxis;
using spectrum::IPoint;
using spectrum::LevelAxis;
using spectrum::Segment;
using spectrum::TextWidth;

class FrmFftA : public QWidget, public SpectrumView {
    Q_OBJECT
public:
    // The view's load: sets the data model up for an open spectrum view and
    // installs the pipeline's calls into it.
    explicit FrmFftA(QWidget* parent = nullptr);
    ~FrmFftA() override;

    // ---- View -------------------------------------------------------------------
    QWidget* widget() override { return this; }
    std::string caption() const override { return "Spectrum"; }
    void refresh() override;

    // ---- redraw chains ----------------------------------------------------------
    void Resized() override;
    void FromSettings() override;

    // ---- drawing ----------------------------------------------------------------
    void Draw_s() override;
    void DrawGrid() override;
    void Draw_ref() override;
    void DrawSpan();

    // ---- stepping ---------------------------------------------------------------
    // One step to the scroll bar's value, and every open view follows.
    void ScrollNu();
    void DrawTimer() override;
    void HSMaxCh() override;
    void LastPart();

    // ---- snapshot ---------------------------------------------------------------
    // Writes the view as shown into print.bmp in the work folder. False when
    // the file could not be written; an older print.bmp is then left as it was.
    bool PrintNu() override;

    // ---- readouts (frm_fft_a_readouts.cpp) ----------------------------------------
    void ShowMax() override;
    void NewValue() override;
    void UpdateAn() override;
    void setReadout(int index, const std::string& text, bool visible) override;

    // ---- cursor and markers (frm_fft_a_markers.cpp) ------------------------------
    void Invert() override;
    void InvertText();
    void NyttPosY() override;
    // The placed markers' crosses and labels put on the curve at the
    // frequencies they keep (NyttPosY without rebuilding the marker list).
    void placeMarkersOnCurve();
    // The marker crosses and labels copied into the shared record, and drawn
    // back from it.
    void keepMarkerMarks();
    void showKeptMarkers();
    void hideMarker(int index) override;
    void hideMarkerSelection(int index) override;
    void clearMarkerList() override;
    // Shows the selection frame of marker slot index alone.
    void showMarkerSelection(int index);
    // The markers and readouts as shown (a drawing still put off is done first).
    const SpectrumOverlay& overlay()
    {
        drawing_.flush();
        return overlay_;
    }

    // ---- the level line and the GPR band (frm_fft_a_level.cpp) --------------------
    void VisaDb() override;
    void GPRFilter() override;
    // The level line as VisaDb placed it; painted while LevelOn.
    struct LevelLine {
        bool placed = false;
        int y = 0; // plot pixels
        spectrum::LevelText text;
    };
    const LevelLine& levelLine() const { return levelLine_; }

    void clearPlot() override;
    void setPlotPersistent(bool) override {}

    // ---- the scroll bar ---------------------------------------------------------
    int64_t scrollMax() const override;
    void setScrollValue(int64_t value) override;
    void setScrollEnabled(bool on) override;
    int64_t scrollValue() const;
    bool scrollEnabled() const;

    // ---- what the view shows (tests and the snapshot read these) ----------------
    // The picture and the curve as drawn (a drawing still put off is done first).
    const QImage& plotImage()
    {
        drawing_.flush();
        return layer_.image();
    }
    QRect plotRect() const override { return picRect_; }
    plot::AnnotationLabels* annotations() override { return lblSText_; }
    const FreqAxis& freqAxisLayout() const { return freqAxis_; }
    const LevelAxis& levelAxisLayout() const { return levelAxis_; }
    const std::string& levelCaptionText() const { return txtText_; }
    bool levelCaptionShown() const { return picTextVisible_; }
    const std::vector<IPoint>& storedCurve()
    {
        drawing_.flush();
        return TracePoints;
    }
    const std::vector<int>& gridColumns() const { return GridColX; }
    const std::vector<int>& gridRows() const { return GridRowY; }

    // Window-level scale (pixels of the plot).
    int PlotWidth = 0;
    int PlotHeight = 0;
    float PointSpacing = 0;
    float DecadeWidth = 0;
    float FullScaleY = 0;
    float LinScaleY = 0;
    float YDivValue = 0;
    double GprCutOffset = 0;

    // Reference polylines, built by the reference module; drawn when shown.
    std::vector<IPoint> Ref1Points;
    std::vector<IPoint> Ref2Points;

    // Cursor and marker state of the last press or move over the plot.
    float CursorX = 0, CursorY = 0;
    double CursorFreq = 0;
    float ReadoutFreq = 0;
    std::string CursorUnit;
    float MarkerX = 0, MarkerY = 0;
    int MarkerRow = 0;
    bool MarkerFound = false;

protected:
    // The view's unload.
    void unload() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Layout of plot, scroll bar and captions for the window's size.
    void layoutControls(bool fromResize);
    void resizePlotImage();
    void scaleFactors();
    void HS_Change();
    // The scroll bar's range, position and whether it steps, from the state.
    void syncScrollBar();
    // Pixels between plot points on the linear axes for the current points.
    float pointSpacing() const;
    // What the frequency axis was laid out for; a drawing whose band differs
    // (autotune moves the span with every trace) lays the axis out again.
    using AxisKey = std::array<double, 10>;
    AxisKey freqAxisKey() const;

    // Cursor and markers.
    void ShowCursorLines();
    void ShowCursorValue();
    void ShowMarkerPos();
    void placeMarker(float x);
    void hideCursorReadout();
    void endPlacementAtLimit();
    spectrum::CursorAxis cursorAxis() const;
    spectrum::CursorLevels cursorLevels() const;
    spectrum::MarkerAxis markerAxis() const;
    std::optional<int> curveRowAt(int x);
    int textWidth(const std::string& text) const;
    void paintOverlay(QPainter& p, const QRegion& exposed);

    // Curve drawing procedures.
    void DrawLin();
    void DrawLog();
    void DrawLin_Stak();
    void DrawLog_Stak();
    void DrawSpan_Stak();
    CurveScale curveScale() const;
    void setPlotTopDb();
    void drawCurve(CurveKind kind, bool stacked, bool storeLine);
    void placeReferences();
    void drawReferences();
    void drawStep(CurveKind kind, bool stacked);
    // The drawing of Draw_s, run at once or at the queue's turn.
    void drawNow();

    // Plot picture operations.
    void setPlotBackColor();
    void ensureStaticLayer();
    void showChanges();
    void paintFrame(QPainter& p) const;
    int labelHeight() const;
    TextWidth measure() const;

    QScrollBar* hs_ = nullptr;
    plot::PlotLayer layer_;
    // Axes, labels and captions around the plot.
    plot::CachedImage frame_;
    QRect picRect_;
    // The text annotations on the plot; deleted with the widget.
    plot::AnnotationLabels* lblSText_ = new plot::AnnotationLabels(this, [this] { return picRect_; }, 5);
    QRect picTextRect_;
    QRect lblSXRect_;
    bool picTextVisible_ = true;
    // The peak label's pixels, window coordinates (empty while not shown).
    QRect peakRect_;
    // A readout label as last marked for repaint: the screen shows it so.
    struct ShownLabel {
        bool visible = false;
        std::string text;
        QRect rect; // window pixels, with what a glyph may overhang
        bool operator==(const ShownLabel& o) const
        {
            return visible == o.visible && (!visible || (text == o.text && rect == o.rect));
        }
    };
    std::array<ShownLabel, spectrum::kReadoutCount> shownReadouts_{};
    ShownLabel shownLabel(int index, int textWidth) const;
    // What the readouts were last measured from: the spectrum, its peak and
    // band, the half-width, the THD unit and which readouts are on.
    struct MeasureKey {
        std::vector<float> mag;
        int64_t peakBin = 0;
        int64_t bins = 0;
        int64_t halfWidth = 0;
        bool thdInDb = false;
        unsigned switches = 0;
        bool operator==(const MeasureKey&) const = default;
    };
    std::optional<MeasureKey> measured_;
    MeasureKey measureKey() const;
    // NewValue unless the readouts already show this spectrum's figures.
    void measureOnce();
    std::string txtText_;
    FreqAxis freqAxis_;
    LevelAxis levelAxis_;
    std::vector<int> GridColX;
    std::vector<int> GridRowY;
    std::vector<IPoint> TracePoints;
    spectrum::CurveShape shape_; // the last drawing's curve; its lists kept for the next
    plot::StaticKey staticKey_;  // what the static layer is painted from; kept to be refilled
    // Set while Resized runs the pass for a view without points, so that a pass
    // that still yields none cannot start another.
    bool passFromResized_ = false;
    AxisKey axisKey_{};
    // A press in marker placement (or Marker Mode) holds the scroll bar until
    // placement ends.
    bool placingHoldsScroll_ = false;
    SpectrumOverlay overlay_;
    LevelLine levelLine_;
    void paintLevelLine(QPainter& p);
    // A playback step's drawing, put off to the queue's turn outside the
    // stacked mode (there every step's curve stays in the picture).
    plot::DeferredDraw drawing_{this, [this] { Draw_s(); }};
    // The region a paint covers while it runs a put-off drawing: its changes
    // inside it need no repaint of their own.
    const QRegion* painting_ = nullptr;
};

class FrmMain;

// Makes the frame able to open the spectrum view and installs the spectrum
// toolbar commands. Called once at start-up.
void installSpectrumView(FrmMain& frame);

} // namespace vx::gui
