/*
 * Lets a test see which view procedures the frame called, and in what order. FakeBase is the
 * QWidget and holds the name; each fake adds one view interface and turns its overrides into log
 * entries through note. The fakes write to the same log, so entries from different views stand in
 * call order, and a test clears it before the step it wants to check. Nothing is drawn, and the
 * getters return fixed text or a public field that a test can set.
 */
#pragma once
// Recording stand-ins for the five views, so the frame's commands can be
// tested before the real views exist. Every call is appended to one log as
// "<view>.<procedure>".

#include <QWidget>
#include <string>
#include <vector>

#include "mainwindow/views.h"

namespace vx::test {

// Returns the live log, not a copy, so a caller can clear it through the reference.
std::vector<std::string>& viewLog();
// Installs factories that make the fakes for every kind.
void installFakeViews();
// True when the log holds the entry.
bool logged(const std::string& entry);

// The name is the part of an entry before the dot, so two fakes with the same name could not be
// told apart in the log.
class FakeBase : public QWidget {
public:
    explicit FakeBase(std::string name) : name_(std::move(name)) { resize(200, 120); }

protected:
    // Joins name and procedure: "Draw" on the time view is logged as "frmTime.Draw".
    void note(const std::string& what) const { viewLog().push_back(name_ + "." + what); }
    std::string name_;
};

class FakeSpectrum : public FakeBase, public vx::gui::SpectrumView {
public:
    FakeSpectrum() : FakeBase("frmFFT_A") {}
    // The interface pointer and the widget are the same object, seen through its two base classes.
    QWidget* widget() override { return this; }
    std::string caption() const override { return "Spectrum"; }
    void refresh() override { note("refresh"); }
    void Draw_s() override { note("Draw_s"); }
    void DrawGrid() override { note("DrawGrid"); }
    void DrawTimer() override { note("DrawTimer"); }
    void Draw_ref() override { note("Draw_ref"); }
    void FromSettings() override { note("FromSettings"); }
    void HSMaxCh() override { note("HSMaxCh"); }
    void Resized() override { note("Resized"); }
    void ShowMax() override { note("ShowMax"); }
    void NewValue() override { note("NewValue"); }
    void UpdateAn() override { note("UpdateAn"); }
    void VisaDb() override { note("VisaDb"); }
    void GPRFilter() override { note("GPRFilter"); }
    void Invert() override { note("Invert"); }
    void NyttPosY() override { note("NyttPosY"); }
    void clearPlot() override { note("clearPlot"); }
    // The argument picks the entry, so a test reads "frmFFT_A.persistent" or "frmFFT_A.transient".
    void setPlotPersistent(bool on) override { note(on ? "persistent" : "transient"); }
    void setReadout(int index, const std::string& text, bool visible) override
    {
        // Index 2 with text "5" gives "readout2=5+" when visible and "readout2=5-" when hidden.
        note("readout" + std::to_string(index) + "=" + text + (visible ? "+" : "-"));
    }
    // The empty overrides leave no entry, so a test cannot find these calls in the log.
    void hideMarker(int) override {}
    void hideMarkerSelection(int) override {}
    void clearMarkerList() override { note("clearMarkerList"); }
    int64_t scrollMax() const override { return scrollMax_; }
    void setScrollValue(int64_t v) override { note("scroll=" + std::to_string(v)); }
    void setScrollEnabled(bool) override {}
    // Upper scroll limit reported to the frame; 0 until a test sets it.
    int64_t scrollMax_ = 0;
};

class FakeTime : public FakeBase, public vx::gui::TimeView {
public:
    FakeTime() : FakeBase("frmTime") {}
    QWidget* widget() override { return this; }
    std::string caption() const override { return "O-scope"; }
    void refresh() override { note("refresh"); }
    void Draw() override { note("Draw"); }
    void GridLines() override { note("GridLines"); }
    void TimerDraw() override { note("TimerDraw"); }
    void Kursor() override { note("Kursor"); }
    void Invert() override { note("Invert"); }
    void ProzessingAmp() override { note("ProzessingAmp"); }
    void UpdateAnalys() override { note("UpdateAnalys"); }
    void ZoomBack() override { note("ZoomBack"); }
    void NoZoom() override { note("NoZoom"); }
    void CreateRef() override { note("CreateRef"); }
    void clearPlot() override { note("clearPlot"); }
    void setPlotPersistent(bool on) override { note(on ? "persistent" : "transient"); }
    int64_t scrollMax() const override { return scrollMax_; }
    void setScrollValue(int64_t v) override { note("scroll=" + std::to_string(v)); }
    int64_t scrollMax_ = 0;
};

class FakePhase : public FakeBase, public vx::gui::PhaseView {
public:
    FakePhase() : FakeBase("frmFasa") {}
    QWidget* widget() override { return this; }
    std::string caption() const override { return "Phase"; }
    void refresh() override { note("refresh"); }
    void Draw_s() override { note("Draw_s"); }
    void DrawGrid() override { note("DrawGrid"); }
    void CreateRef() override { note("CreateRef"); }
    void clearPlot() override { note("clearPlot"); }
    void setScrollValue(int64_t v) override { note("scroll=" + std::to_string(v)); }
};

// Used for both waterfall kinds, which is why the name comes from the factory and not from the
// class.
class FakeWaterfall : public FakeBase, public vx::gui::WaterfallView {
public:
    explicit FakeWaterfall(std::string name) : FakeBase(std::move(name)) {}
    QWidget* widget() override { return this; }
    std::string caption() const override { return "Waterfall"; }
    void refresh() override { note("refresh"); }
    void ScrallBScan() override { note("ScrallBScan"); }
    void ScrallBScan_1() override { note("ScrallBScan_1"); }
    void restartRows() override { note("restartRows"); }
    void DrawBMP() override { note("DrawBMP"); }
    void BackFram() override { note("BackFram"); }
    void clearImage() override { note("clearImage"); }
    int64_t imageRows() const override { return rows_; }
    void setTopLabel(const std::string& t) override { note("top=" + t); }
    void setBottomLabel(const std::string& t) override { note("bottom=" + t); }
    // Row count reported by imageRows. clearImage only logs and leaves it at 100.
    int64_t rows_ = 100;
};

} // namespace vx::test
