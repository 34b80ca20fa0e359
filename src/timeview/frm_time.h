#pragma once
// The time view ("O-scope"): the current trace as an oscilloscope plot over a
// grid of 8 rows and 10 columns, with value and time labels, a trace scroll
// bar, zoom with its history, two measuring cursors and amplitude readouts.
//
// The plot is a persistent image. Its static layer (background and grid) is
// drawn once per size or colour change and kept; a redraw restores it and
// draws the trace on top. Cursors, zoom rectangle, cross-hair and texts are
// painted above the image, never into it.

#include <QImage>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "mainwindow/views.h"
#include "plot/annotation_labels.h"
#include "plot/deferred_draw.h"
#include "plot/plot_layer.h"
#include "timeview/reference_geometry.h"
#include "timeview/time_geometry.h"

class QScrollBar;

namespace vx::gui {

class FrmTime : public QWidget, public TimeView {
    Q_OBJECT
public:
    // The view's load.
    explicit FrmTime(QWidget* parent = nullptr);
    ~FrmTime() override;

    // ---- View -------------------------------------------------------------------
    QWidget* widget() override { return this; }
    std::string caption() const override { return "O-scope"; }
    void refresh() override;
    // The window shown: the whole trace or the zoomed part.
    std::string timeRangeText() const override { return axis_.rangeText; }

    // ---- axes and grid ------------------------------------------------------------
    void CountAmpl() override;
    void GridLines() override;
    void TimeAxis();

    // ---- drawing --------------------------------------------------------------------
    void Draw() override;
    void TimerDraw() override;
    void Invert() override;
    void InvertText();
    // Writes the view as shown into print.bmp; false when it could not be written.
    bool PrintNu();

    // ---- zoom -------------------------------------------------------------------------
    // The Zoom In command: zoom mode on and the whole trace as the base level
    // of the history (every time, or only into an empty history).
    void ZoomIn(bool everyTime);
    void ZoomBack() override;
    void NoZoom() override;
    // The zoom indicator: hidden, or the plus or the minus icon.
    enum class ZoomIcon { None, Plus, Minus };
    void showZoomIcon(ZoomIcon icon);

    // ---- reference traces ------------------------------------------------------------
    void CreateRef() override;
    void Ref_Zoom_Flip();
    const std::vector<timeview::IPoint>& referencePoints(int slot) const
    {
        return slot == 1 ? Ref1Pts : Ref2Pts;
    }

    // ---- cursors and amplitudes -----------------------------------------------------------
    void Kursor() override;
    void ReloadKursor();
    void CursorRefresh();
    void MaxMin();
    void ProzessingAmp() override;
    void UpdateAnalys() override;

    void clearPlot() override;
    void setPlotPersistent(bool) override {}

    // ---- the scroll bar ---------------------------------------------------------
    int64_t scrollMax() const override;
    void setScrollValue(int64_t value) override;
    void setScrollValueAfterPass(int64_t value) override;
    int64_t scrollValue() const;
    bool scrollEnabled() const;

    // ---- what the view shows (tests read these) ------------------------------------
    struct ZoomLevel {
        int first = 0;   // first shown sample
        int last = 0;    // end sample (exclusive)
        float start = 0; // time at the left edge
        float end = 0;   // time at the right edge
    };
    struct TextItem {
        std::string text;
        QRect rect;
        bool visible = false;
        // Too wide for the plot: drawn broken after its " ; " and between words.
        bool wrap = false;
    };
    // The picture as drawn (a drawing still put off is done first).
    const QImage& plotImage()
    {
        drawing_.flush();
        return layer_.image();
    }
    QRect plotRect() const override { return picRect_; }
    plot::AnnotationLabels* annotations() override { return lblSText_; }
    const timeview::Grid& grid() const { return grid_; }
    const timeview::TimeAxis& timeAxisLayout() const { return axis_; }
    const timeview::ValueAxis& valueAxisLayout() const { return values_; }
    const std::array<TextItem, 9>& valueLabels() const { return lbly_; }
    const std::array<TextItem, 11>& timeLabels() const { return lblX_; }
    const std::string& unitCaption() const { return values_.caption; }
    const std::string& perDivCaption() const { return axis_.perDivText; }
    const std::vector<ZoomLevel>& zoomHistory() const { return history_; }
    const std::vector<timeview::IPoint>& tracePoints() const { return TracePts; }
    ZoomIcon zoomIcon() const { return zoomIcon_; }
    const std::array<TextItem, 3>& cursorLabels() const { return lblMarker1_; }
    const std::array<TextItem, 3>& amplitudeLabels() const { return An_; }
    int cursorColumn(int i) const { return cursorLeft_[static_cast<size_t>(i)]; }
    int cursorRow(int i) const { return tickRow_[static_cast<size_t>(i)]; }
    bool cursorsShown() const { return cursorsShown_; }
    QRect cursorHandle(int i) const { return handleRect(i); }
    const TextItem& amplitudeReadout() const { return lbldB_; }
    const TextItem& timeReadout() const { return lblMyTm_; }
    bool zoomSelectionShown() const { return shZoomVisible_; }

    // What the user chose in this view that the data model does not hold:
    // the zoom window with its history, and the instants the cursors stand
    // at. A second view of the same state shows what this one shows once it
    // has them.
    struct UserChoices {
        std::vector<ZoomLevel> zoomHistory;
        bool windowSet = false;
        float windowStart = 0;
        float windowEnd = 0;
        int zoomFirst = 0;
        int zoomLast = 0;
        ZoomIcon zoomIcon = ZoomIcon::None;
        std::array<double, 2> cursorTimes{0, 0};
    };
    UserChoices userChoices() const;
    // Takes them over and refreshes.
    void setUserChoices(const UserChoices& choices);

    // Window state.
    float GraphWidth = 0;
    float GraphHeight = 0;
    float ZeroLineY = 0;
    float HalfHeight = 0;
    float PixelsPerValue = 0;
    float ValuePerPixel = 0;
    timeview::PointGeometry Geometry;
    int ShownSamples = 0;
    int SampleCount = 0;
    float UnitFactor = 1;
    int ZoomFirst = 0;
    int ZoomLast = 0;
    int ZoomSelFirst = 0;
    int ZoomSelLast = 0;
    float ZoomSelStartTime = 0;
    float ZoomSelEndTime = 0;
    float MouseTime = 0;
    float MouseAmpl = 0;
    float CursorX = 0;
    float LastMouseY = 0;
    double ZoomStartSeconds = 0;
    double ZoomEndSeconds = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The view's unload steps, run when its window closes.
    void unload() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The text annotations on the plot; deleted with the widget.
    plot::AnnotationLabels* lblSText_ = new plot::AnnotationLabels(this, [this] { return picRect_; }, 5);
    friend class FrmTimeTestAccess;

    void HS_Change();
    void ScrollNu();
    // Plot, scroll bar and caption places from the window's size; false when
    // the window is too small for its margins.
    bool layoutControls();
    // The zoom window still lies within the trace.
    bool zoomWindowValid() const;
    // The shown window from start time s to end time e (time-axis units).
    void setWindow(float s, float e);
    void unitRule();
    void pointGeometry();
    void placeValueLabels(const std::array<std::string, 9>& texts);
    void positionValueLabels();
    void PlaceXLabels();
    void PlaceYLabels();
    // The box the rotated unit caption's text covers.
    QRect captionTextBox() const;
    void paintStaticLayer();
    void paintFrame();
    // Labels, ticks and captions around the plot changed: the frame is painted anew.
    void frameChanged();
    int textWidth(const std::string& text) const;
    // The size of a readout line drawn within `width` pixels; sets its wrap.
    QSize readoutSize(TextItem& item, int width) const;
    void drawReadout(QPainter& p, const TextItem& item) const;
    int labelHeight() const;
    timeview::TraceScale traceScale() const;
    void repaintPlot();
    // Draws the trace points and references now; the changed rectangle, in
    // widget coordinates.
    QRect drawNow();
    void drawPolyline(const std::vector<timeview::IPoint>& points, const std::string& color);

    // references
    timeview::ReferenceSlot referenceSlot(int slot) const;
    timeview::ReferencePlace referencePlace(int slot) const;
    void zoomReferences(float s, float e);
    // The reference polylines for the window shown, without a redraw.
    void buildReferences();

    // zoom
    void applyAxis(const timeview::TimeAxis& axis);
    void pointerReadout(bool fromPress);
    int clampedZoomEnd() const;

    // cursors
    // The handles stand on the plot's upper edge, this high; the amplitude
    // row above the plot stays clear of them.
    static constexpr int kHandleHeight = 10;
    QRect handleRect(int i) const;
    bool cursorPress(QMouseEvent* event);
    bool cursorMove(QMouseEvent* event);
    bool cursorRelease(QMouseEvent* event);
    // What a cursor at plot column x reads: the value of the sample at the
    // column's time, in the view's unit and flipped as drawn, and the row it
    // is drawn at. False when there is no sample to read.
    bool cursorPoint(int x, float& value, int& row) const;
    // Cursor i at column x: its tick where it meets the trace; the value read.
    float readCursor(int i, int x);
    void crossTick(int i, int x, int row);
    // Both cursors and their readouts at their times (retime: first their
    // times from the columns they stand at); a cursor whose time lies outside
    // the window stands at a third (cursor 1) or half (cursor 2) of the width,
    // its time kept. The line, the value and the time describe one instant.
    void placeCursors(bool retime);
    // Cursor i's time: that of plot column `column`.
    void setCursorTime(int i, int column);
    // The plot column cursor i stands at, from its time.
    int cursorColumnOf(int i) const;
    // The trace's points for the samples of now; Draw adds the cursor readouts.
    void drawTrace();
    double columnTime(int column) const;
    void layoutCursorLabels();
    void repaintCursors();
    std::string cursorValueText(float value) const;

    QScrollBar* hs_ = nullptr;
    plot::PlotLayer layer_;
    plot::CachedImage frame_;
    int64_t frameVersion_ = 0;
    QRect picRect_;
    QRect picTextRect_;
    QRect label1Rect_;
    timeview::Grid grid_;
    timeview::TimeAxis axis_;
    timeview::ValueAxis values_;
    timeview::UnitChoice unit_{1, "Volt"};
    std::array<TextItem, 9> lbly_;
    std::array<TextItem, 11> lblX_;
    std::array<QLine, 10> lnLV_;
    std::vector<timeview::IPoint> TracePts;
    std::vector<timeview::IPoint> Ref1Pts, Ref2Pts;
    std::array<float, 2> refHalfRange_{0, 0};
    std::vector<ZoomLevel> history_;
    ZoomIcon zoomIcon_ = ZoomIcon::None;
    // The zoom window's times once a zoom step set them; until then zoom mode
    // shows the whole trace under the unzoomed axis.
    bool windowSet_ = false;
    float windowStart_ = 0;
    float windowEnd_ = 0;
    // The next refresh keeps the cursors in their columns (a new zoom window
    // under them) and takes their times from there.
    bool keepCursorColumns_ = false;

    // Mouse readout, cross-hair and selection.
    TextItem lbldB_, lblMyTm_;
    bool crossHair_ = false;
    QPoint crossAt_;
    bool shZoomVisible_ = false;
    QRect shZoom_;
    int zoomEndCandidate_ = 0;
    Qt::MouseButton pressed_ = Qt::NoButton;

    // Cursors: columns, rows where they meet the trace, and the values their
    // readouts show (kept as numbers).
    bool cursorsShown_ = false;
    std::array<int, 2> cursorLeft_{0, 0};
    std::array<int, 2> tickRow_{0, 0};
    std::array<bool, 2> tickShown_{false, false};
    int CursorIndex = 0;
    int dragCursor_ = -1; // the cursor whose bar is being dragged
    int dragOffset_ = 0;
    int dragX_ = 0;
    std::array<double, 2> cursorTime_{0, 0};    // the instants the cursors stand at
    std::array<float, 2> kurTime_{0, 0};        // two decimals
    std::array<float, 2> kAmp_{0, 0};           // as the value text shows it
    std::array<TextItem, 3> lblMarker1_;

    // Amplitude readouts.
    timeview::Extremes extremes_;
    std::array<TextItem, 3> An_;

    // Set while a scroll move follows a pass that already ran for its position.
    bool passDone_ = false;
    std::vector<plot::ColumnRun> runs_; // scratch of drawPolyline
    // A step's trace waits for the queue's next turn: a playback draws only
    // the last of the steps between two turns.
    plot::DeferredDraw drawing_{this, [this] { update(drawNow()); }};

};

class FrmMain;

// Makes the frame able to open the time view and installs the time view's
// menu and toolbar commands. Called once at start-up.
void installTimeView(FrmMain& frame);

// The polarity changed: the open time waterfall draws its rows with it, and
// reads every row on show again (as its refresh and opening do).
void refreshFlippedRows();

} // namespace vx::gui
