// The checks after every command.

#include <charconv>

#include "gui/sequences/sequence_run.h"

namespace vx::test::seq {

// ---- the checks ---------------------------------------------------------------
// In the stacked mode the spectrum view piles up the curve of every trace
// drawn since its picture was last cleared, and keeps nothing of them
// but their pixels: a refresh clears the picture and draws the current
// trace alone. Where the two differ only by that pile (inside the plot,
// a curve or reference colour where the refresh leaves background), the
// view is right; the newest curve, the grid, axes, texts and overlays
// must still match. Under the edge of a marker's text the pile shows
// through: there the pictures may differ where only the plot beneath does
// (`plotShown`, `plotRefreshed`: the plot pictures without what lies over them).
bool SequenceRun::onlyThePile(ViewKind k, const QImage& shown, const QImage& refreshed, const QImage& plotShown,
                 const QImage& plotRefreshed)
{
    const auto& c = common();
    auto* sp = k == ViewSpectrum ? dynamic_cast<FrmFftA*>(view(k)) : nullptr;
    if (!sp || c.FftMode != ModeStacked || shown.size() != refreshed.size())
        return false;
    const QRect plot = sp->plotRect();
    const QRgb back = colorFromSetting(c.FftBackColor).rgb();
    const QRgb pile[] = {colorFromSetting(c.FftLineColor).rgb(), colorFromSetting(c.FftRef1Color).rgb(),
                         colorFromSetting(c.FftRef2Color).rgb()};
    auto inPile = [&pile](QRgb v) { return std::find(std::begin(pile), std::end(pile), v) != std::end(pile); };
    auto underlayIsPile = [&](int x, int y) {
        const QPoint at = QPoint(x, y) - plot.topLeft();
        if (!plotShown.valid(at) || !plotRefreshed.valid(at))
            return false;
        return (plotRefreshed.pixel(at) | 0xFF000000u) == (back | 0xFF000000u) &&
               inPile(plotShown.pixel(at) | 0xFF000000u);
    };
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(refreshed.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (a[x] != b[x] && (!plot.contains(x, y) || !((b[x] == back && inPile(a[x])) || underlayIsPile(x, y))))
                return false;
    }
    return true;
}

std::optional<Failure> SequenceRun::check(const Step& s)
{
    settle();
    observeStep();
    holdAfterCommand(s);
    auto& c = common();
    static const ViewKind all[] = {ViewSpectrum, ViewTime, ViewPhase, ViewBscan, ViewBscanTime};
    // The position asked for.
    if (expected_ && c.WorkFile.size() && *expected_ != c.CurrentTrace)
        return Failure{0, "position: CurrentTrace",
                       "asked for " + std::to_string(*expected_) + ", stands at " + std::to_string(c.CurrentTrace)};
    if (!c.WorkFile.empty())
        for (ViewKind k : kCurveViews)
            if (View* v = view(k)) {
                const auto bars = v->widget()->findChildren<QScrollBar*>();
                if (!bars.isEmpty() && bars.front()->value() != c.CurrentTrace)
                    return Failure{0, std::string("position: ") + kViewNames[k] + " scroll bar",
                                   "bar at " + std::to_string(bars.front()->value()) + ", CurrentTrace " +
                                       std::to_string(c.CurrentTrace)};
            }
    if (auto* wf = dynamic_cast<WaterfallWindow*>(view(waterfallKind()));
        wf && (s.op == Op::Fwd || (s.op == Op::Play && s.a % 2 == 0 && s.c % 6 == 0)) &&
        !wf->captions().topNotAvailable && !wf->captions().fillFromBottom && c.ScanRowCount > 0 &&
        wf->captions().top != c.CurrentTrace)
        return Failure{0, std::string("position: ") + kViewNames[waterfallKind()] + " top counter",
                       "top row " + std::to_string(wf->captions().top) + ", CurrentTrace " +
                           std::to_string(c.CurrentTrace)};

    // The state against what the test computes from the work file.
    if (auto f = checkGeometry())
        return f;
    if (auto f = checkShownSamples(s.op == Op::End))
        return f;
    if (s.op == Op::Options && !optionsFieldsWrong_.empty())
        return Failure{0, "options: a typed-in list opened on a value not in force", optionsFieldsWrong_};
    if (s.op == Op::Options)
        if (auto f = checkOptionsCancel())
            return f;
    if (s.op == Op::ZoomIn)
        if (auto f = checkZoomWindow())
            return f;
    if (s.op == Op::CursorDrag)
        if (auto f = checkCursorDrop())
            return f;
    // The spectrum view's curves against its axes, before the span's
    // reference values: a curve in another scale is what the user sees.
    if (!only_ || *only_ == ViewSpectrum)
        if (auto f = checkSpectrumCurves())
            return f;
    if (auto f = checkSpan())
        return f;

    // What each open view shows and paints, then what it draws again from
    // what it holds, before any refresh could heal a stale piece of it.
    for (ViewKind k : all) {
        View* v = view(k);
        if (!v || (only_ && k != *only_))
            continue;
        if (auto d = cutByItsWindow(v->widget()))
            return Failure{0, std::string("window: ") + kViewNames[k], *d};
        const OnScreen screen = onScreen(v->widget());
        const Shown before = shownOf(v);
        if (auto d = screenDiffers(screen, before.picture)) {
            if (const char* dump = std::getenv("VX_SEQ_DUMP"); dump && *dump) {
                screen.picture.save(QString("%1/screen_%2.png").arg(dump).arg(k));
                before.picture.save(QString("%1/painted_%2.png").arg(dump).arg(k));
            }
            return Failure{0, std::string("screen: ") + kViewNames[k], *d};
        }
        if (auto f = checkHeldRedraw(k, v, before))
            return f;
    }
    // The O-scope's curve and readouts against its labels, as the command
    // left them.
    if (!only_ || *only_ == ViewTime)
        if (auto f = checkScopeScale())
            return f;

    // Every open view against its full refresh.
    for (ViewKind k : all) {
        View* v = view(k);
        if (!v || (only_ && k != *only_))
            continue;
        auto* sp = k == ViewSpectrum ? dynamic_cast<FrmFftA*>(v) : nullptr;
        const Shown before = shownOf(v);
        const QImage plotBefore = sp ? sp->plotImage().copy() : QImage();
        v->refresh();
        const QImage plotAfter = sp ? sp->plotImage().copy() : QImage();
        if (auto f = differsFromShown(k, before, shownOf(v), plotBefore, plotAfter,
                                      {"texts: ", "picture: ", "refreshed", nullptr}))
            return f;
    }

    if (!only_ || *only_ == ViewBscan)
        if (auto f = checkSpectralTopRow())
            return f;
    if (!only_ || *only_ == ViewBscan)
        if (auto f = checkSpectralRows(s))
            return f;
    if (only_)
        return std::nullopt;
    if (auto f = checkSpanCommand("as the command left them"))
        return f;
    // The menus and buttons against a fresh activation of the active view.
    bool anyOpen = false;
    for (ViewKind k : all)
        anyOpen = anyOpen || view(k);
    if (anyOpen && view(static_cast<ViewKind>(c.ActiveView))) {
        const auto before = commandStates(frame());
        frame().TBButtons_View();
        settle();
        const auto after = commandStates(frame());
        if (auto f = checkSpanCommand("after an activation of the active view"))
            return f;
        if (before != after) {
            std::string first, detail;
            for (size_t i = 0; i < before.size() && i < after.size(); ++i)
                if (before[i] != after[i]) {
                    if (first.empty())
                        first = before[i].substr(0, before[i].find(' ', before[i].find(' ') + 1));
                    detail += "    shown \"" + before[i] + "\", activation gives \"" + after[i] + "\"\n";
                }
            return Failure{0, "commands: " + first, detail};
        }
    }
    if (auto f = checkUnrewrittenPanels(s))
        return f;
    // Switches, their buttons and check marks agree while their view is open.
    struct Mark {
        ViewKind view;
        int button;
        const char* item;
        bool* flag;
    };
    const Mark marks[] = {
        {ViewSpectrum, 33, "mnuSpan", &c.SpanOn},        {ViewSpectrum, 32, "mnuAutotune", &c.AutotuneOn},
        {ViewSpectrum, 48, "mnuBCF", &c.BoxFilterOn},    {ViewSpectrum, 47, "mnuWhite", &c.WhiteningOn},
        {ViewSpectrum, 54, "mnuLevel", &c.LevelOn},      {ViewSpectrum, 55, "mnuMarkers", &c.MarkersOn},
        {ViewSpectrum, 41, "mnuThd", &c.ThdOn},          {ViewSpectrum, 42, "mnuThdN", &c.ThdnOn},
        {ViewSpectrum, 43, "mnuSdr", &c.SfdrOn},         {ViewSpectrum, 44, "mnuSnd", &c.SinadOn},
        {ViewSpectrum, 45, "mnuSnr", &c.SnrOn},          {ViewSpectrum, 46, "mnuEnob", &c.EnobOn},
        {ViewTime, 83, "mnuCur", &c.TimeCursorOn},       {ViewTime, 74, "mnuMxA", &c.MaxAmpOn},
        {ViewTime, 75, "mnuMa", &c.MinAmpOn},            {ViewTime, 76, "mnuPP", &c.PeakPeakOn},
    };
    // A switch whose dialog is still open (its entry refused, say) shows
    // its button pressed before the state follows.
    const auto dialogOpen = [](int button) {
        QWidget* d = button == 33 ? static_cast<QWidget*>(zenterFr())
                     : button == 48 ? static_cast<QWidget*>(dlgBoxFilter())
                     : button == 47 ? static_cast<QWidget*>(dlgWhite())
                                    : nullptr;
        return d && d->isVisible();
    };
    for (const Mark& m : marks) {
        if (!view(m.view) || dialogOpen(m.button))
            continue;
        // A span under autotune is autotune's band: the span's marks stay off.
        const bool on = *m.flag && !(m.button == 33 && c.AutotuneOn);
        if ((frame().buttonValue(m.button) != 0) != on || frame().itemMarked(m.item) != on)
            return Failure{0, std::string("switch: ") + m.item,
                           std::string("state ") + (on ? "on" : "off") + ", button " +
                               (frame().buttonValue(m.button) ? "pressed" : "raised") + ", menu " +
                               (frame().itemMarked(m.item) ? "marked" : "unmarked")};
    }
    return std::nullopt;
}

// ---- the Span command's marks ---------------------------------------------------
// The View menu's Span item is the twin of toolbar button 33, which its click
// reads: its tick shows the button at every moment, from the click that
// opens the span dialog (before any span is applied) to the command that
// ends it, whatever view is active and whatever span is on. And the dialog
// stands only behind a pressed button: its Apply switches a span on, which
// a raised button would deny.
std::optional<Failure> SequenceRun::checkSpanCommand(const char* when)
{
    const bool pressed = frame().buttonValue(33) == 1;
    const bool ticked = frame().itemMarked("mnuSpan");
    const std::string state = std::string(", span ") + (common().SpanOn ? "on" : "off") + ", " + when;
    if (pressed != ticked)
        return Failure{0, "menu mnuSpan: the Span tick follows button 33",
                       std::string("button 33 ") + (pressed ? "pressed" : "raised") + ", the tick " +
                           (ticked ? "set" : "clear") + state};
    const ZenterFr* d = zenterFr();
    if (d && d->isVisible() && !pressed)
        return Failure{0, "span dialog: open behind a raised button 33",
                       std::string("the tick ") + (ticked ? "set" : "clear") + state};
    return std::nullopt;
}

// ---- a redraw of what the view holds ------------------------------------------
// The commands that draw a view without a pass (Pause and the start of Rew
// for the spectrum view, First and the start of Rew for the phase and the
// time view, the colour and reference commands) draw the points, scales and readouts the view
// and the data model hold. A piece of that left stale by a command (plot
// points mapped for the wrong bins, a reference under a top level taken
// after it) shows only when such a command comes, and a refresh would heal
// it before: so each view draws once from what it holds, as those commands
// draw it, and must show what it showed. The waterfalls have no such
// drawing: their image is what they hold, and the screen check compares
// its painting.
std::optional<Failure> SequenceRun::checkHeldRedraw(ViewKind k, View* v, const Shown& before)
{
    auto& c = common();
    auto* sp = k == ViewSpectrum ? dynamic_cast<FrmFftA*>(v) : nullptr;
    const QImage plotBefore = sp ? sp->plotImage().copy() : QImage();
    const bool scrolling = c.ScrollEventsOn;
    c.ScrollEventsOn = false;
    if (sp) {
        // As Pause draws it; in the stacked mode the pile is cleared, as the
        // refresh clears it, and compared as the refresh's picture is.
        sp->ShowMax();
        if (c.SpectrumAnalysisOn)
            sp->NewValue();
        sp->clearPlot();
        sp->Draw_s();
    } else if (auto* t = k == ViewTime ? dynamic_cast<TimeView*>(v) : nullptr) {
        t->TimerDraw();
    } else if (auto* ph = k == ViewPhase ? dynamic_cast<PhaseView*>(v) : nullptr) {
        ph->clearPlot();
        ph->Draw_s();
    } else {
        c.ScrollEventsOn = scrolling;
        return std::nullopt;
    }
    c.ScrollEventsOn = scrolling;
    heldRedraws_[static_cast<size_t>(k)] += 1;
    const QImage plotAfter = sp ? sp->plotImage().copy() : QImage();
    return differsFromShown(k, before, shownOf(v), plotBefore, plotAfter,
                            {"held redraw texts: ", "held redraw: ", "held", "drawn again from what it holds"});
}

// Where a view's texts or picture differ from what it showed (`before`):
// the failure, named by `how`; in the stacked mode a pile the redraw cleared
// is no difference.
std::optional<Failure> SequenceRun::differsFromShown(ViewKind k, const Shown& before, const Shown& after,
                                                     const QImage& plotBefore, const QImage& plotAfter,
                                                     const Redrawn& how)
{
    if (before.texts != after.texts)
        return Failure{0, how.textsKind + std::string(kViewNames[k]),
                       how.by ? textDiff(before.texts, after.texts, how.by) : textDiff(before.texts, after.texts)};
    if (before.picture == after.picture || onlyThePile(k, before.picture, after.picture, plotBefore, plotAfter))
        return std::nullopt;
    if (const char* dump = std::getenv("VX_SEQ_DUMP"); dump && *dump) {
        before.picture.save(QString("%1/shown_%2.png").arg(dump).arg(k));
        after.picture.save(QString("%1/%2_%3.png").arg(dump).arg(how.dump).arg(k));
    }
    return Failure{0, how.pictureKind + std::string(kViewNames[k]),
                   differingArea(before.picture, after.picture) + (how.by ? std::string(" differ: ") + how.by : "")};
}

// ---- what an activation never writes -------------------------------------------
// A view's activation leaves panels 1, 6 and 7 and the "All open" mark
// alone, so comparing them with a fresh activation can only pass: they
// are compared with what the state makes them instead.
std::optional<Failure> SequenceRun::checkUnrewrittenPanels(const Step& s)
{
    const auto& c = common();
    const FrmMain& f = frame();
    const auto differs = [](int panel, const std::string& shown, const std::string& expected,
                            const std::string& why) -> std::optional<Failure> {
        if (shown == expected)
            return std::nullopt;
        return Failure{0, "status bar: panel " + std::to_string(panel),
                       "shows \"" + shown + "\", " + why + " \"" + expected + "\""};
    };
    if (auto d = differs(1, f.panelText(1), kMakerName, "the maker's name is"))
        return d;
    // The FFT window in effect, once a data set is loaded.
    if (!c.WorkFile.empty())
        if (auto d = differs(7, f.panelText(7), windowInfo(c.FftWindow).name, "the window in effect is"))
            return d;
    // The peak: while the spectrum view is open its refresh rewrites the
    // panel (compared above); otherwise the panel keeps what the view last
    // showed there, "Peak:  " after an import and nothing once no view
    // is open.
    const bool noView = !c.SpectrumViewOpen && !c.PhaseViewOpen && !c.TimeViewOpen && !c.BscanViewOpen;
    if (view(ViewSpectrum))
        peakPanel_ = f.panelText(6);
    else if (noView)
        peakPanel_ = "";
    else if (s.op == Op::Import)
        peakPanel_ = "Peak:  ";
    if (peakPanel_)
        if (auto d = differs(6, f.panelText(6), *peakPanel_, "the spectrum view last showed"))
            return d;
    const bool allOpen = c.TimeViewOpen && c.SpectrumViewOpen && c.PhaseViewOpen &&
                         (c.BscanViewOpen || c.BscanTimeViewOpen);
    if (f.itemMarked("mnuOlOp") != allOpen)
        return Failure{0, "menu mnuOlOp: All open mark",
                       std::string("every view ") + (allOpen ? "open" : "not open") + ", the mark " +
                           (f.itemMarked("mnuOlOp") ? "set" : "clear")};
    return std::nullopt;
}

// ---- the spectral waterfall's rows ---------------------------------------------
// The top row of the spectral waterfall shows the trace its counters name
// there (TopScan, the current trace): a row computed afresh from the work
// file for that trace, under the settings of now. Rows keep the look of
// the settings they were built under (a palette, a filter switched on
// since), so a row is compared while it is known to be built under the
// settings of now: from the step that put it there (the current trace
// stepped to, last step forward) for as long as the same row computed
// afresh stays the same.
std::optional<Failure> SequenceRun::checkSpectralTopRow()
{
    const auto& c = common();
    auto* wf = waterfallKind() == ViewBscan ? dynamic_cast<FrmBscan*>(view(ViewBscan)) : nullptr;
    observeStep();
    // The last step went forward (and no new size came after it): it put
    // the current trace on top.
    const bool appended = lastMove_ > 0;
    // After End the image fills from its bottom: left out. Under autotune
    // the rows stay in a band the axis may not name to the bin.
    std::string bandUnknown;
    const std::optional<RowBand> band =
        wf ? rowBandNow(*wf, bandUnknown) : std::nullopt;
    if (!wf || !band || c.BottomFillOn || c.ScanRowCount <= 0 || c.TopScan != c.CurrentTrace || c.WorkFile.empty()) {
        freshTop_.reset();
        return std::nullopt;
    }
    const QImage image = wf->image();
    // In peak-hold mode the top row is the hold through the current trace:
    // from where it started where the test knows that (and it holds no
    // whitened spectra), else as the program holds it.
    RowSpectrum how;
    if (c.FftMode == ModePeakHold && !c.WhiteningOn && hold_.state == HoldWatch::State::Holding &&
        hold_.through == c.CurrentTrace)
        how = {RowSpectrum::Kind::Held, hold_.from};
    std::vector<QRgb> expected = spectralRowAfresh(*wf, image.width(), how, *band);
    if (expected.empty()) {
        freshTop_.reset();
        return std::nullopt;
    }
    if (appended) {
        freshTop_ = FreshRow{wf, c.TopScan, image.width(), expected};
    } else if (!freshTop_ || freshTop_->view != wf || freshTop_->trace != c.TopScan ||
               freshTop_->width != image.width() || freshTop_->colours != expected) {
        freshTop_.reset();
        return std::nullopt;
    }
    if (image.height() < 1)
        return std::nullopt;
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(0));
    int n = 0, first = -1;
    for (int x = 0; x < image.width(); ++x)
        if (row[x] != expected[size_t(x)]) {
            n += 1;
            first = first < 0 ? x : first;
        }
    if (n == 0)
        return std::nullopt;
    std::ostringstream o;
    o << "top row (trace " << c.TopScan << "): " << n << " of " << image.width()
      << " pixels differ from the row computed afresh from the work file, first at x " << first << ": "
      << std::hex << (row[first] & 0xffffff) << " against " << (expected[size_t(first)] & 0xffffff);
    return Failure{0, "waterfall row: Waterfall", o.str()};
}

// The top row of the spectral waterfall for the current trace.
std::vector<QRgb> SequenceRun::spectralRowAfresh(const FrmBscan& wf, int width, RowSpectrum how, const RowBand& band)
{
    return spectralRowsAfresh(wf, width, {common().CurrentTrace}, {how}, band).front();
}

namespace {

// A span's points from a spectrum's levels, as the test reads the band: the
// bins first..last spread over last - first pixels, one pixel a bin, a point
// every b bins from the first (b as many bins as the plot's columns each
// take of the band), each the largest level of its b bins. Only levels the
// spectrum has are read: the level array's last element is no level.
struct SpanRow {
    std::vector<float> points;
    int binsPerPoint = 1;
    int pixels = 0;
};

SpanRow spanRowOfLevels(const std::vector<float>& levels, int analysisBins, int plotColumns, int first, int last)
{
    SpanRow r;
    if (plotColumns <= 0 || last <= first)
        return r;
    r.binsPerPoint = (last - first) / plotColumns + 1;
    r.pixels = last - first;
    const int top = std::min(analysisBins, static_cast<int>(levels.size())) - 1;
    for (int s = std::max(first, 0); s < last && s <= top; s += r.binsPerPoint) {
        const int to = std::min(s + r.binsPerPoint - 1, top);
        r.points.push_back(*std::max_element(levels.begin() + s, levels.begin() + to + 1));
    }
    return r;
}

} // namespace

// Spectral waterfall rows of the traces (scroll positions) asked for: each
// spectrum computed again from the work file by the spectrum pass, as plot
// points (under a span the test's own, from the levels over the band),
// colour indices and colours stretched over the image width; an empty row
// where none is drawn. A held row's spectrum is, bin by bin, the largest
// magnitude of the traces it holds, each computed alone; the level pass then
// takes it as it takes one trace's. Nothing in the program changes: the
// state, the pass's working arrays and the hooks come back as they were (no
// view hears of the passes).
std::vector<std::vector<QRgb>> SequenceRun::spectralRowsAfresh(const FrmBscan& wf, int width,
                                                              const std::vector<int64_t>& traces,
                                                              const std::vector<RowSpectrum>& how,
                                                              const RowBand& band)
{
    const CommonSettings state = common();
    const PipelineState pipeline = pipelineState();
    const ViewHooks hooks = viewHooks();
    viewHooks() = ViewHooks{};
    auto& c = common();
    // The trace alone, no row entering at the bottom; false where the pass
    // cannot run.
    const auto pass = [&c, &state](int64_t trace, bool alone) {
        c.ScrollBackward = false;
        c.FftMode = alone && state.FftMode == ModePeakHold ? ModeSingle : state.FftMode;
        c.CurrentTrace = trace;
        c.TracePos = c.StepBytes * trace + c.FirstTracePos;
        return FyllSpData();
    };
    // Each trace's magnitudes alone, as the holds ask for them.
    std::map<int64_t, std::vector<float>> alone;
    const auto magnitudes = [&](int64_t trace) -> const std::vector<float>* {
        auto it = alone.find(trace);
        if (it == alone.end()) {
            if (!pass(trace, true))
                return nullptr;
            const size_t bins = static_cast<size_t>(std::clamp<int>(c.AnalysisBins, 0, int(c.SpectrumMag.size())));
            it = alone.emplace(trace, std::vector<float>(c.SpectrumMag.begin(), c.SpectrumMag.begin() + bins)).first;
        }
        return &it->second;
    };
    std::vector<std::vector<QRgb>> rows;
    for (size_t i = 0; i < traces.size(); ++i) {
        const int64_t trace = traces[i];
        const RowSpectrum h = i < how.size() ? how[i] : RowSpectrum{};
        std::vector<QRgb>& out = rows.emplace_back();
        if (width <= 0)
            continue;
        if (h.kind == RowSpectrum::Kind::Held) {
            std::vector<float> held;
            bool read = h.from <= trace;
            for (int64_t t = h.from; read && t <= trace; ++t) {
                const std::vector<float>* m = magnitudes(t);
                read = m != nullptr;
                if (!read)
                    break;
                held.resize(std::max(held.size(), m->size()), 0.0f);
                for (size_t k = 0; k < m->size(); ++k)
                    held[k] = std::max(held[k], (*m)[k]);
            }
            // The row's own trace passed last; its magnitudes give way to
            // the hold, and the level pass runs again over the bins it held.
            if (!read || !pass(trace, true) || held.size() > c.SpectrumMag.size())
                continue;
            std::copy(held.begin(), held.end(), c.SpectrumMag.begin());
            c.DisplayBins = static_cast<int>(held.size());
            CreatedBArray();
        } else if (!pass(trace, h.kind == RowSpectrum::Kind::Own)) {
            continue;
        }
        // In dBc a row's top is its own spectrum's peak.
        const auto scale = bscan::spectralScale(c.YScaleLinear, c.OffsetLin, c.FullScale, c.PlotRange, plotTopDb());
        if (!scale)
            continue;
        std::vector<uint8_t> indices;
        int used = 0;
        if (band.span) {
            // On either frequency scale a span's row spreads the band
            // linearly, as the span's curve and axis do.
            const SpanRow r = spanRowOfLevels(c.SpectrumLevels, c.AnalysisBins, c.PlotColumns, band.first, band.last);
            if (r.points.empty())
                continue;
            used = r.pixels;
            bscan::linearRow(r.points, static_cast<int>(r.points.size()) - 1, r.binsPerPoint, *scale, used, indices);
            out.resize(size_t(width));
            bscan::WaterfallImage::stretchRow(indices, used, wf.palette(), width, out.data());
            continue;
        }
        if (c.PlotValues.empty())
            continue;
        const int last = std::min(static_cast<int>(c.PlotValues.size()) - 1, c.PlotLast);
        if (c.XScale == 2) {
            used = wf.imageRect().width();
            bscan::logRow(c.PlotValues, plotLogBins(), last, spectrum::viewLog10(c.SamplesPerTrace / 2.0), *scale,
                          used, indices);
        } else {
            used = bscan::rowWidthOf(halfBins(c.FftLength), c.PlotLast + 1, std::max(c.BinsPerColumn, 1));
            bscan::linearRow(c.PlotValues, last, std::max(c.BinsPerColumn, 1), *scale, used, indices);
        }
        if (used > 0) {
            out.resize(size_t(width));
            bscan::WaterfallImage::stretchRow(indices, used, wf.palette(), width, out.data());
        }
    }
    common() = state;
    pipelineState() = pipeline;
    viewHooks() = hooks;
    return rows;
}

// Which trace each row of the spectral waterfall shows, worked out from
// what the window tells of its rows, not from its counters. Row y stands
// for the trace of the top row less y; a step of one position adds the new
// trace at the edge it went to (at the top going forward; going back, the
// trace of the bottom position where there is one, a blank row where there
// is none); a move by more than one position starts the image afresh with
// the new trace on top; a top trace of 0 or less empties it. After End the
// rows are counted from the bottom edge: each step back adds the new trace
// there. A new height keeps the rows at their places from the anchored edge.
void SequenceRun::followRows(const WaterfallWindow& w, const RowsEvent& e)
{
    // Every step that adds a row is a step of the hold's too: a dragged
    // handle steps through each position it passes within one command.
    if (e.kind == RowsEvent::Kind::Append)
        observeStep();
    // By its kind, not its class: the load tells of its rows while the
    // window is still being made.
    if (w.kind() != bscan::WaterfallKind::Spectral)
        return;
    RowModel& m = rowModel_;
    if (m.view != &w) {
        m = RowModel{&w, false, common().CurrentTrace, {}};
        rowsAdded_.clear();
    }
    std::vector<int64_t>& lines = m.lines;
    const int64_t h = static_cast<int64_t>(lines.size());
    // The trace of the row a step adds, as the model places it.
    int64_t added = kBlankRow;
    switch (e.kind) {
    case RowsEvent::Kind::Restart:
        std::fill(lines.begin(), lines.end(), kBlankRow);
        m.fromBottom = e.fromBottom;
        m.anchor = e.trace;
        rowsAdded_.clear();
        heldRows_.clear();
        break;
    case RowsEvent::Kind::Resize: {
        // The top row a step added before the new size is stretched to it
        // from its old width, no longer the row a step at this width adds
        // (on the logarithmic axis a row has a pixel per image column).
        observeStep();
        lastMove_ = 0;
        const int64_t keep = std::min(h, e.rows);
        std::vector<int64_t> next(static_cast<size_t>(std::max<int64_t>(e.rows, 0)), kBlankRow);
        if (m.fromBottom)
            std::copy(lines.end() - keep, lines.end(), next.end() - keep);
        else
            std::copy(lines.begin(), lines.begin() + keep, next.begin());
        lines = std::move(next);
        break;
    }
    case RowsEvent::Kind::Append: {
        const int64_t t = e.trace;
        if (h == 0) {
            m.anchor = t;
            break;
        }
        if (m.fromBottom && t == m.anchor - 1) {
            std::rotate(lines.begin(), lines.begin() + 1, lines.end());
            lines.back() = added = t;
        } else if (!m.fromBottom && t == m.anchor + 1) {
            std::rotate(lines.rbegin(), lines.rbegin() + 1, lines.rend());
            lines.front() = added = t;
        } else if (!m.fromBottom && t == m.anchor - 1) {
            std::rotate(lines.begin(), lines.begin() + 1, lines.end());
            const int64_t entering = t - (h - 1);
            lines.back() = added = entering >= 1 ? entering : kBlankRow;
        } else {
            std::fill(lines.begin(), lines.end(), kBlankRow);
            lines.front() = added = t;
            m.fromBottom = false;
            rowsAdded_.clear();
        }
        m.anchor = t;
        if (!m.fromBottom && t <= 0) {
            std::fill(lines.begin(), lines.end(), kBlankRow);
            m.anchor = 0;
            added = kBlankRow;
            rowsAdded_.clear();
        }
        break;
    }
    }
    if (added == kBlankRow)
        return;
    // A row of the current trace shows the spectrum the step computed: in
    // peak-hold mode the hold, else the trace alone; a row entering below
    // the image shows that trace alone.
    if (added == e.trace && common().FftMode == ModePeakHold)
        heldRows_[added] = hold_.state == HoldWatch::State::Holding && hold_.through == added
                               ? std::optional<int64_t>(hold_.from)
                               : std::nullopt;
    else
        heldRows_.erase(added);
    if (const auto* wf = dynamic_cast<const FrmBscan*>(&w))
        rowsAdded_[added] = rowBuildNow(*wf);
}

SequenceRun::RowBuild SequenceRun::rowBuildNow(const FrmBscan& wf) const
{
    const CommonSettings& c = common();
    RowBuild b;
    b.imageWidth = wf.imageRect().width();
    b.plotColumns = c.PlotColumns;
    b.fftLength = c.FftLength;
    b.fftWindow = c.FftWindow;
    b.xScale = c.XScale;
    b.yLinear = c.YScaleLinear;
    b.dbfs = c.ShowAsDbfs;
    b.offsetLog = c.OffsetLog;
    b.plotRange = c.PlotRange;
    b.offsetLin = c.OffsetLin;
    b.fullScale = c.FullScale;
    // Peak hold and the single-trace mode differ in the hold alone, which
    // the test follows itself; averaging reads other positions.
    b.averaging = c.FftMode == ModeAverage;
    b.averageCount = c.AverageCount;
    b.traceStep = c.TraceStep;
    b.stepBytes = c.StepBytes;
    b.firstTracePos = c.FirstTracePos;
    b.workFile = c.WorkFile;
    b.palette = c.PalettePath;
    b.filter = c.BoxFilterOn;
    b.filterLow = c.BoxFilterOn ? c.BoxFilterHp : 0;
    b.filterHigh = c.BoxFilterOn ? c.BoxFilterLp : 0;
    b.whitening = c.WhiteningOn;
    b.whiteLow = c.WhiteningOn ? c.WhiteningLowFreq : 0;
    b.whiteHigh = c.WhiteningOn ? c.WhiteningHighFreq : 0;
    b.gain = c.GainOn;
    b.gainFactor = c.GainOn ? c.GainFactor : 0;
    std::string why;
    b.band = rowBandNow(wf, why);
    return b;
}

// The readouts over the top and bottom rows, the first blank row and the
// first row held below a blank one: a held row names its trace, a blank
// one nothing. The press and release go to the window as the mouse's do.
std::optional<Failure> SequenceRun::checkRowReadouts(FrmBscan& wf)
{
    const std::vector<int64_t>& lines = rowModel_.lines;
    const int h = static_cast<int>(lines.size());
    if (h == 0 || wf.imageRect().width() < 3)
        return std::nullopt;
    std::set<int> probe = {0, h - 1};
    const auto blank = std::find(lines.begin(), lines.end(), kBlankRow);
    if (blank != lines.end()) {
        probe.insert(static_cast<int>(blank - lines.begin()));
        const auto heldBelow = std::find_if(blank, lines.end(), [](int64_t t) { return t != kBlankRow; });
        if (heldBelow != lines.end())
            probe.insert(static_cast<int>(heldBelow - lines.begin()));
    }
    const QRect r = wf.imageRect();
    for (int y : probe) {
        const QPointF at(r.left() + r.width() / 2, r.top() + y);
        const QPointF global = wf.mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&wf, &press);
        const std::vector<std::string> texts = wf.readoutTexts();
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&wf, &release);
        const int64_t t = lines[static_cast<size_t>(y)];
        const std::string named = texts.empty() ? "" : texts.back();
        const std::string expected = t == kBlankRow ? "" : bscan::traceText(static_cast<double>(t));
        if (named != expected)
            return Failure{0, "waterfall readout: Waterfall",
                           "over row " + std::to_string(y) + " (" +
                               (t == kBlankRow ? std::string("blank") : "trace " + std::to_string(t)) +
                               ") the readout reads \"" + named + "\", not \"" + expected + "\""};
    }
    return std::nullopt;
}

// Every row of the spectral waterfall shows the trace the test follows it
// to show (followRows), or is blank: white. A row keeps the look of the
// settings it was built under (a palette, a filter switched on since, a
// span's band), so a row is compared with the row computed afresh for its
// trace
// - where the running command added it and nothing it depends on has
//   changed since (RowBuild): it must show that row as it enters;
// - once it has matched that row, for as long as the row computed afresh
//   stays the same: a row that scrolls away, is lost or is rebuilt for
//   another trace while its trace's look did not change fails.
// A span's rows are computed over its band; under autotune, over the band
// the waterfall's axis names (the rows stay in the band they started in).
std::optional<Failure> SequenceRun::checkSpectralRows(const Step& s)
{
    const auto& c = common();
    auto* wf = waterfallKind() == ViewBscan ? dynamic_cast<FrmBscan*>(view(ViewBscan)) : nullptr;
    observeStep();
    if (s.op == Op::Import || !wf || wf != rowsView_ || c.WorkFile.empty()) {
        rowLooks_.clear();
        rowsShown_.clear();
        rowLevels_.clear();
    }
    rowsView_ = wf;
    if (!wf || c.WorkFile.empty()) {
        rowLevels_.clear();
        return std::nullopt;
    }
    const QImage image = wf->image();
    const int height = image.height(), width = image.width();
    if (rowModel_.view != wf || static_cast<int>(rowModel_.lines.size()) != height)
        return Failure{0, "waterfall rows: Waterfall",
                       "the image is " + std::to_string(height) + " rows high; the rows followed are " +
                           std::to_string(rowModel_.view == wf ? rowModel_.lines.size() : 0)};
    std::vector<int64_t> traces;
    std::vector<int> lines;
    for (int y = 0; y < height; ++y) {
        const int64_t t = rowModel_.lines[static_cast<size_t>(y)];
        if (t > c.TraceMax) {
            rowTally_.leftOut["rows of positions past the data set's end"] += 1;
            continue;
        }
        if (t != kBlankRow) {
            traces.push_back(t);
            lines.push_back(y);
            continue;
        }
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto shown = std::find_if(row, row + width, [](QRgb v) { return v != bscan::kEmptyRow; });
        if (shown != row + width) {
            std::ostringstream o;
            o << "row " << y << " shows no trace (the top row stands for trace " << rowModel_.anchor
              << (rowModel_.fromBottom ? ", counted from the bottom" : "") << ") yet is not white: at x "
              << (shown - row) << " " << std::hex << (*shown & 0xffffff);
            return Failure{0, "waterfall rows: Waterfall", o.str()};
        }
        rowTally_.blank += 1;
    }
    if (auto f = checkRowReadouts(*wf))
        return f;
    if (auto f = checkWaterfallSpanAxis(*wf))
        return f;
    // The band the rows are built in; under autotune, where the axis does
    // not name it, nothing of the rows is compared or kept.
    std::string bandUnknown;
    const std::optional<RowBand> band = rowBandNow(*wf, bandUnknown);
    if (!band) {
        if (!traces.empty())
            rowTally_.leftOut[bandUnknown] += static_cast<int64_t>(traces.size());
        rowLooks_.clear();
        rowsShown_.clear();
        rowLevels_.clear();
        return std::nullopt;
    }
    // A row that entered the image in peak-hold mode at the top shows the
    // hold of the traces from where the hold started through its own. Where
    // the test cannot know that start, or the hold took whitened spectra as
    // well, the row is left out.
    std::vector<RowSpectrum> how;
    std::vector<const char*> heldLeftOut;
    for (int64_t t : traces) {
        RowSpectrum h{RowSpectrum::Kind::Own};
        const char* why = nullptr;
        if (const auto held = heldRows_.find(t); held != heldRows_.end()) {
            if (!held->second)
                why = "peak-hold rows whose hold's first trace the test cannot know";
            else if (c.WhiteningOn)
                why = "peak-hold rows under whitening, which the afresh row does not follow";
            else
                h = {RowSpectrum::Kind::Held, *held->second};
        }
        how.push_back(h);
        heldLeftOut.push_back(why);
    }
    const auto expected = spectralRowsAfresh(*wf, width, traces, how, *band);
    const RowBuild now = rowBuildNow(*wf);
    std::map<int64_t, std::vector<QRgb>> looks;
    std::set<int64_t> shown;
    std::optional<Failure> failure;
    for (size_t i = 0; i < traces.size(); ++i) {
        const int64_t t = traces[i];
        if (heldLeftOut[i]) {
            rowTally_.leftOut[heldLeftOut[i]] += 1;
            continue;
        }
        if (expected[i].empty()) {
            rowTally_.leftOut["no row computed (no scale or data)"] += 1;
            continue;
        }
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(lines[i]));
        int n = 0, first = -1;
        for (int x = 0; x < width; ++x)
            if (row[x] != expected[i][size_t(x)]) {
                n += 1;
                first = first < 0 ? x : first;
            }
        const auto before = rowLooks_.find(t);
        const bool kept = rowsShown_.count(t) && before != rowLooks_.end() && before->second == expected[i];
        const auto added = rowsAdded_.find(t);
        const bool entered = added != rowsAdded_.end() && added->second == now;
        if (kept || entered) {
            rowTally_.compared += 1;
            rowTally_.comparedHeld += how[i].kind == RowSpectrum::Kind::Held ? 1 : 0;
            rowTally_.comparedSpan += band->span ? 1 : 0;
        } else if (n > 0) {
            rowTally_.leftOut[added != rowsAdded_.end() ? "added by the command, then its settings changed"
                                                        : "built under settings changed since"] += 1;
        }
        if (n > 0 && !failure && (kept || entered)) {
            std::ostringstream o;
            o << "row " << lines[i] << " (trace " << t << "): " << n << " of " << width
              << " pixels differ from the row computed afresh from the work file for that trace"
              << (kept ? ", which it showed before" : ", entering the image") << ", first at x "
              << first << ": " << std::hex << (row[first] & 0xffffff) << " against "
              << (expected[i][size_t(first)] & 0xffffff);
            failure = Failure{0, "waterfall rows: Waterfall", o.str()};
        }
        if (n == 0)
            shown.insert(t);
        looks[t] = expected[i];
    }
    rowLooks_ = std::move(looks);
    rowsShown_ = std::move(shown);
    if (auto f = checkRowLevels(*wf, image, traces, lines, rowsShown_); f && !failure)
        failure = f;
    return failure;
}

SequenceRun::RowLevels SequenceRun::levelsOfNow()
{
    const auto& c = common();
    if (c.YScaleLinear)
        return {true, false, c.OffsetLin, 0.0};
    return {false, c.ShowAsDbfs, c.ShowAsDbfs ? static_cast<double>(c.OffsetLog) : 0.0,
            static_cast<double>(c.PlotRange)};
}

// A row that matches its row computed afresh under the settings of now was
// built with the levels of now; one that keeps its pixels keeps the levels
// it was built with. The legend names the levels every row is coloured
// with: its top and bottom values, and its unit, are those of each held
// row whose levels the test knows (a linear legend runs from the top's per
// cent down to 0).
std::optional<Failure> SequenceRun::checkRowLevels(const FrmBscan& wf, const QImage& image,
                                                   const std::vector<int64_t>& traces, const std::vector<int>& lines,
                                                   const std::set<int64_t>& shown)
{
    std::map<int64_t, LevelledRow> known;
    for (size_t i = 0; i < traces.size(); ++i) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(lines[i]));
        std::vector<QRgb> pixels(row, row + image.width());
        if (shown.count(traces[i]))
            known[traces[i]] = {levelsOfNow(), std::move(pixels)};
        else if (const auto before = rowLevels_.find(traces[i]);
                 before != rowLevels_.end() && before->second.pixels == pixels)
            known[traces[i]] = std::move(before->second);
    }
    rowLevels_ = std::move(known);

    const bscan::SpectralLegend& legend = wf.legend();
    const auto number = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
    const auto named = [&](const RowLevels& l) {
        if (l.linear)
            return legend.unit == "%" && static_cast<float>(number(legend.values[0])) == static_cast<float>(l.top) &&
                   number(legend.values[4]) == 0.0;
        return legend.unit == (l.dbfs ? " dBFS" : "dBc") && number(legend.values[0]) == l.top &&
               number(legend.values[4]) == l.top - l.range;
    };
    for (size_t i = 0; i < traces.size(); ++i) {
        const auto it = rowLevels_.find(traces[i]);
        if (it == rowLevels_.end() || named(it->second.levels))
            continue;
        const RowLevels& l = it->second.levels;
        std::ostringstream o;
        o << "row " << lines[i] << " (trace " << traces[i] << ") was built with ";
        if (l.linear)
            o << "a linear scale up to " << l.top << " %";
        else
            o << "the top " << l.top << (l.dbfs ? " dBFS" : " dBc") << " and the range " << l.range;
        o << "; the legend on the screen names " << legend.values[0] << " .. " << legend.values[4] << " "
          << legend.unit;
        return Failure{0, "waterfall legend: Waterfall", o.str()};
    }
    return std::nullopt;
}

// ---- the time cursors' times --------------------------------------------------
// The commands that leave the cursors' times as the user set them.
// Every other one (switching them on, a drag, a new zoom window, a new
// vertical scale or gain, a flip) may put them at new places.
bool SequenceRun::keepsCursorTimes(Op op)
{
    switch (op) {
    case Op::Scroll: case Op::First: case Op::Rew: case Op::Pause: case Op::Fwd: case Op::End:
    case Op::Play: case Op::ResizeView: case Op::ResizeFrame: case Op::Span: case Op::Autotune:
    case Op::Filter: case Op::Whitening: case Op::Level: case Op::Markers: case Op::PlaceMarker:
    case Op::Readout: case Op::Axis: case Op::RefSet: case Op::RefLoad: case Op::CloseView:
    case Op::OpenView: case Op::AllOpen:
        return true;
    default:
        return false;
    }
}

// What the next checks compare with the state before the command.
void SequenceRun::noteBefore()
{
    seenTrace_ = common().CurrentTrace;
    lastMove_ = 0;
    rowsAdded_.clear();
    optionsOkClosed_ = false;
    optionsReread_ = false;
    refDelBefore_ = common().RefDel;
    windowBefore_ = common().FftWindow;
    scopeOpenBefore_ = view(ViewTime) != nullptr;
    timeWaterfallOpenBefore_ = view(ViewBscanTime) != nullptr;
}

// The direction of the last step of the running command: seen at every
// step that adds a waterfall row, at every frame of a play and once the
// command has run.
void SequenceRun::observeStep()
{
    const int64_t now = common().CurrentTrace;
    watchHold(seenTrace_, now);
    if (now != seenTrace_) {
        lastMove_ = now > seenTrace_ ? 1 : -1;
    }
    seenTrace_ = now;
}

// Peak hold, seen at every step that adds a waterfall row (each position a
// dragged handle passes), at every frame of a play and once the command has
// run.
// In peak-hold mode every trace the views move to is held: the hold is the
// largest magnitude, bin by bin, of every trace computed since it was last
// emptied. First empties it whatever the mode; First, Rew and a step back
// by the spectrum's scroll bar leave peak-hold mode emptying it, and in
// another mode nothing is held; the next step forward in peak-hold mode
// (Fwd, or a scroll bar, resumes it) starts the hold anew at the trace it
// reaches, and each further step forward adds its trace. A jump, or a step
// back, in peak-hold mode holds a trace out of that order (a handle dragged
// with no waterfall open to tell of its steps holds positions unseen): from
// there the test no longer knows which traces the hold took, nor after a
// command that may empty it or compute into it otherwise (holdAfterCommand).
// The row a step forward puts on top of the spectral waterfall shows the
// hold of that moment; a row entering at the bottom shows its trace alone
// (followRows records which as each row is added).
void SequenceRun::watchHold(int64_t before, int64_t now)
{
    using State = HoldWatch::State;
    const auto& c = common();
    const bool held = c.FftMode == ModePeakHold;
    if (now > before) {
        if (held && now == before + 1 && hold_.state == State::Holding && hold_.through == before) {
            hold_.through = now;
        } else if (held && now == before + 1 && hold_.state == State::Empty) {
            hold_ = {State::Holding, now, now, hold_.mode};
        } else if (held) {
            hold_.state = State::Unknown;
        }
    } else if (now < before && held) {
        // The scroll bars of the O-scope and the phase view step back
        // without leaving peak hold.
        hold_.state = State::Unknown;
    }
    // Left while a transport command ran: First, Rew or the spectrum's step
    // back, each of which empties the hold.
    if (!held && hold_.mode == ModePeakHold) {
        const Op op = current_.op;
        const bool transport = op == Op::Scroll || op == Op::First || op == Op::Rew || op == Op::Play;
        hold_.state = transport ? State::Empty : State::Unknown;
    }
    hold_.mode = c.FftMode;
}

// What a command does to the hold beyond the steps watchHold sees. An
// import empties it and computes the first trace: in peak-hold mode that
// trace starts the hold. First empties it. The transport commands compute
// nothing but the traces they step to, and the commands below neither
// empty the hold nor change the display mode nor compute another trace's
// spectrum: at most the current trace's again, which the hold already
// holds (End steps to the last trace, seen as a jump). Any other command
// (the options, the filter, whitening, gain, a new scale, the span or
// autotune) may, and leaves the hold unknown. An empty hold in peak-hold
// mode may have taken the current trace since.
void SequenceRun::holdAfterCommand(const Step& s)
{
    using State = HoldWatch::State;
    const auto& c = common();
    const bool held = c.FftMode == ModePeakHold;
    switch (s.op) {
    case Op::Import:
        heldRows_.clear();
        if (c.WorkFile.empty())
            hold_.state = State::Unknown;
        else if (held)
            hold_ = {State::Holding, c.CurrentTrace, c.CurrentTrace, c.FftMode};
        else
            hold_.state = State::Empty;
        break;
    case Op::First:
        hold_.state = State::Empty;
        break;
    case Op::Scroll: case Op::Rew: case Op::Pause: case Op::Fwd: case Op::Play:
        break;
    case Op::End: case Op::ResizeView: case Op::ResizeFrame: case Op::ZoomIn: case Op::ZoomOut: case Op::NoZoom:
    case Op::VertZoom: case Op::Cursor: case Op::CursorDrag: case Op::Level: case Op::Markers:
    case Op::PlaceMarker: case Op::Readout: case Op::RefSet: case Op::RefLoad: case Op::CloseView:
    case Op::OpenView: case Op::AllOpen: case Op::Flip: case Op::Grid: case Op::CurveStyle: case Op::Palette:
        // A spectrum reference's file brings its FFT window along: the
        // current trace computed again under it enters the hold beside
        // spectra of the window before.
        if ((held && hold_.state == State::Empty) || c.FftWindow != windowBefore_)
            hold_.state = State::Unknown;
        break;
    default:
        hold_.state = State::Unknown;
        break;
    }
    hold_.mode = c.FftMode;
}

// The cursors' times as the user set them, kept outside the view: taken
// from it after a command that may set them, kept through the others.
void SequenceRun::noteCursorTimes(const Step& s)
{
    auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
    if (!t || !t->cursorsShown() || !common().TimeCursorOn) {
        cursorTimes_.reset();
        return;
    }
    if (!cursorTimes_ || cursorTimes_->first != t || !keepsCursorTimes(s.op))
        cursorTimes_ = std::make_pair(t, t->userChoices().cursorTimes);
}

std::string SequenceRun::iniText() const
{
    std::ifstream in(platform::iniPath(), std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

// VX.ini changes only when the user changed a setting and kept it: the
// options dialog ended with OK after a pick that changed something.
// The commands that keep no setting of VX.ini: stepping, playing, sizes,
// zoom, cursors, markers, opening and closing views. Every other command
// may change a setting in memory that the next OK of the options writes.
// (A backward step leaves peak hold for the single-trace mode, which is a
// setting: checkIni counts a display mode changed by any command.)
bool SequenceRun::keepsNoSetting(Op op)
{
    switch (op) {
    case Op::Scroll: case Op::First: case Op::Rew: case Op::Pause: case Op::Fwd: case Op::End:
    case Op::Play: case Op::ResizeView: case Op::ResizeFrame: case Op::ZoomIn: case Op::ZoomOut:
    case Op::NoZoom: case Op::Cursor: case Op::CursorDrag: case Op::Markers: case Op::PlaceMarker:
    case Op::CloseView: case Op::OpenView: case Op::AllOpen:
        return true;
    default:
        return false;
    }
}

// A command that opens the O-scope or the time waterfall (a view, All open,
// a play interrupted by the waterfall's opening) starts the vertical range
// at the reference volts and sets RefDel to its value per division: the one
// the O-scope's caption names, or the reference volts over the 8 divisions
// where the waterfall opened without it. Any other value fails.
std::optional<Failure> SequenceRun::refDelOfOpening()
{
    const auto& c = common();
    auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
    const bool opened = (t && !scopeOpenBefore_) || (view(ViewBscanTime) && !timeWaterfallOpenBefore_);
    if (!opened || c.RefDel == refDelBefore_)
        return std::nullopt;
    refDelFollowed_ = true;
    std::vector<double> allowed = {c.ReferenceVolts / 8.0};
    double slack = 1e-6 * std::abs(c.ReferenceVolts);
    if (t) {
        // The caption as written, whatever the locale: "0.625 Volt /Div".
        const std::string& caption = t->unitCaption();
        double division = 0;
        const auto [end, ec] = std::from_chars(caption.data(), caption.data() + caption.size(), division);
        if (ec == std::errc() && std::string_view(end, caption.data() + caption.size()).starts_with(" Volt")) {
            allowed.push_back(division);
            // The caption writes the division to three digits.
            slack = std::max(slack, 5e-3 * std::abs(division));
        }
    }
    for (double v : allowed)
        if (std::abs(c.RefDel - v) <= slack + 1e-6 * std::abs(v))
            return std::nullopt;
    std::ostringstream o;
    o << "RefDel went from " << refDelBefore_ << " to " << c.RefDel << "; the opening's value per division is "
      << allowed.back() << (t ? " (caption \"" + t->unitCaption() + "\")" : std::string()) << ", the reference's "
      << allowed.front();
    return Failure{0, "settings: RefDel set by a view's opening", o.str()};
}

// VX.ini is written only by the options dialog's OK, and leaves the file
// as it was unless a setting changed: a pick in the dialog, or a command
// since the file was last read or written that may have changed one.
std::optional<Failure> SequenceRun::checkIni(const Step& s, const std::string& before)
{
    const std::string after = iniText();
    const bool changedBefore = settingsTouched_;
    if (s.op == Op::Import) {
        // An import does not read the settings again, so what earlier
        // commands changed stays changed; and the reader takes the trace
        // length from the file, which is the FFT size setting.
        const std::string samples = "Sp_Samples=" + std::to_string(common().SamplesPerTrace);
        settingsTouched_ = settingsTouched_ || (after.find(samples + "\n") == std::string::npos &&
                                                after.find(samples + "\r\n") == std::string::npos);
        // An import in Average mode lowers a count larger than the file's
        // traces: a setting that the file then no longer holds.
        settingsTouched_ = settingsTouched_ || !iniDifferences(parseIni(after), expectedIni(common())).empty();
    }
    else if (!keepsNoSetting(s.op) && !(s.op == Op::Options && !optionsChanged_))
        settingsTouched_ = true;
    else if (auto f = refDelOfOpening())
        return f;
    if (common().FftMode != modeBefore_)
        settingsTouched_ = true;
    // OK writes the whole file from the settings in effect, and so does an
    // Apply that reads the file again for a new down-sampling: after it
    // every key, as the test reads the file, holds its setting, whatever
    // changed it (a pick, an earlier command).
    if (s.op == Op::Options && (optionsOkClosed_ || optionsReread_))
        if (const std::string d = iniDifferences(parseIni(after), expectedIni(common())); !d.empty()) {
            settingsTouched_ = false;
            if (topRaisedAfterWrite(after))
                settingsTouched_ = true;
            else
                return Failure{0, "settings file: VX.ini not written",
                               "OK closed the dialog, and the file lacks settings in effect\n" + d};
        }
    if (after == before)
        return std::nullopt;
    const bool refDelBefore = refDelFollowed_;
    settingsTouched_ = false;
    refDelFollowed_ = false;
    // Ends 1 and 3 leave with OK (the second after Apply); a re-read saves
    // first.
    const bool ok = s.op == Op::Options && (optionsEnd_ == 1 || optionsEnd_ == 3 || optionsReread_);
    if (ok && (optionsChanged_ || changedBefore))
        return std::nullopt;
    if (ok && refDelBefore) {
        // RefDel alone, as an opening set it: every other key as it was.
        IniKeys was = parseIni(before), now = parseIni(after);
        was["timewindow"].erase("refdel");
        now["timewindow"].erase("refdel");
        if (was == now)
            return std::nullopt;
    }
    const std::string detail = s.op != Op::Options ? "a command that keeps no setting wrote VX.ini\n"
                               : !ok              ? "the dialog was not left with OK\n"
                                                  : "no pick and no command since the file was last read or "
                                                    "written changed a setting\n";
    return Failure{0, "settings file: VX.ini written", detail + lineDiff(before, after, "was", "now")};
}

// A new down-sampling makes OK (or Apply) write the file and then import
// the file again, which opens the spectrum view anew: its opening raises a
// top (the dBFS offset) that lies below the peak to above it, a setting
// changed after the write that the next OK writes. True where the file
// holds every setting in effect but such a raised top.
bool SequenceRun::topRaisedAfterWrite(const std::string& after) const
{
    const CommonSettings& c = common();
    const IniKeys file = parseIni(after);
    const auto fft = file.find("fft");
    if (!openView(ViewSpectrum) || !c.ShowAsDbfs || c.YScaleLinear || fft == file.end())
        return false;
    const auto key = fft->second.find("offset_log");
    if (key == fft->second.end())
        return false;
    char* end = nullptr;
    const long written = std::strtol(key->second.c_str(), &end, 10);
    if (end == key->second.c_str() || *end != '\0')
        return false;
    if (!(written < c.PeakDb && c.OffsetLog > written && c.OffsetLog >= c.PeakDb))
        return false;
    CommonSettings asWritten = c;
    asWritten.OffsetLog = static_cast<int>(written);
    return iniDifferences(file, expectedIni(asWritten)).empty();
}

std::string SequenceRun::lineDiff(const std::string& before, const std::string& after, const char* one,
                            const char* other)
{
    std::istringstream a(before), b(after);
    std::vector<std::string> la, lb;
    for (std::string line; std::getline(a, line);)
        la.push_back(line);
    for (std::string line; std::getline(b, line);)
        lb.push_back(line);
    std::string detail;
    for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "(none)", y = i < lb.size() ? lb[i] : "(none)";
        if (x != y)
            detail += "    line " + std::to_string(i + 1) + " " + one + " \"" + x + "\", " + other + " \"" +
                      y + "\"\n";
    }
    return detail;
}

// Every open curve view against the same view opened anew on the same
// state: a second instance, built as the open command builds one, given
// the state back that its own load steps change, and drawn by its
// opening path. Whatever the two instances hold beyond the state (a
// cache, a picture never cleared) shows here and not in a refresh. The
// second instance leaves nothing behind: the state, the hooks, the frame's
// menus, buttons and panels are put back as they were.
std::optional<Failure> SequenceRun::checkOpenedAnew()
{
    const auto& c = common();
    // The time waterfall reads its rows from the work file, so one opened
    // anew shows the same rows; the spectral one keeps the history of the
    // steps, which one opened anew has not seen.
    static const ViewKind kinds[] = {ViewTime, ViewSpectrum, ViewPhase, ViewBscanTime};
    for (ViewKind k : kinds) {
        View* v = view(k);
        if (!v)
            continue;
        // Marker placement holds the scroll bar while the user places:
        // a view opened anew places nothing yet.
        if (k == ViewSpectrum && c.MarkerModeOn)
            continue;
        Shown shown = shownOf(v);
        // The time view's zoom window and the cursors' times are the
        // user's, not the state's: the second instance takes them over
        // (the times as the user set them, kept outside the view).
        std::function<void(View*)> takeOver;
        if (auto* t = dynamic_cast<FrmTime*>(v)) {
            FrmTime::UserChoices choices = t->userChoices();
            if (cursorTimes_ && cursorTimes_->first == t)
                choices.cursorTimes = cursorTimes_->second;
            takeOver = [choices](View* other) { static_cast<FrmTime*>(other)->setUserChoices(choices); };
        }
        Shown anew = openAnew(k, v->widget()->size(), takeOver);
        if (anew.picture.isNull())
            return Failure{0, std::string("opened anew: picture of ") + kViewNames[k], "nothing grabbed"};
        // What the view hides is not on the screen.
        for (Shown* x : {&shown, &anew})
            std::erase_if(x->texts, [](const std::string& t) { return t.find(" (hidden): ") != std::string::npos; });
        if (shown.texts != anew.texts)
            return Failure{0, std::string("opened anew: texts of ") + kViewNames[k],
                           textDiff(shown.texts, anew.texts, "opened anew gives")};
        if (shown.picture != anew.picture) {
            if (const char* dump = std::getenv("VX_SEQ_DUMP"); dump && *dump) {
                shown.picture.save(QString("%1/shown_%2.png").arg(dump).arg(k));
                anew.picture.save(QString("%1/anew_%2.png").arg(dump).arg(k));
            }
            return Failure{0, std::string("opened anew: picture of ") + kViewNames[k],
                           differingArea(shown.picture, anew.picture)};
        }
    }
    return std::nullopt;
}

Shown SequenceRun::openAnew(ViewKind k, QSize size, const std::function<void(View*)>& takeOver)
{
    FrmMain& f = frame();
    const CommonSettings state = common();
    const PipelineState pipeline = pipelineState();
    const ViewHooks hooks = viewHooks();
    const DialogHooks dialogHooks = dialogs();
    const spectrum::MarkerRows rows = markerRows();
    struct Item {
        std::string name;
        bool enabled, marked;
    };
    std::vector<Item> items;
    for (const MenuSpec& spec : menuTable())
        if (const QAction* a = f.menuItem(spec.name))
            items.push_back({std::string(spec.name), a->isEnabled(), f.itemMarked(spec.name)});
    std::vector<std::array<bool, 3>> buttons;
    for (int i = 1; i <= kButtonCount; ++i)
        buttons.push_back({f.button(i)->isEnabled(), f.buttonValue(i) != 0, f.buttonVisible(i)});
    std::vector<std::string> panels;
    for (int i = 1; i <= kPanelCount; ++i)
        panels.push_back(f.panelText(i));
    const auto putBack = [&] {
        common() = state;
        pipelineState() = pipeline;
        viewHooks() = hooks;
        dialogs() = dialogHooks;
        markerRows() = rows;
        for (const Item& it : items) {
            f.setItemMarked(it.name, it.marked);
            if (f.menuItem(it.name)->isEnabled() != it.enabled)
                f.setItemEnabled(it.name, it.enabled);
        }
        for (int i = 1; i <= kButtonCount; ++i) {
            const auto& b = buttons[size_t(i - 1)];
            if (f.buttonVisible(i) != b[2])
                f.setButtonVisible(i, b[2]);
            if (f.button(i)->isEnabled() != b[0])
                f.setButtonEnabled(i, b[0]);
            f.setButtonValue(i, b[1] ? 1 : 0);
        }
        for (int i = 1; i <= kPanelCount; ++i)
            f.setPanelText(i, panels[size_t(i - 1)]);
    };

    // While it lives the open views are out of its reach: its load steps
    // would otherwise step and redraw them (its scroll bar set to the
    // current trace runs the scroll handling) in a state it changed.
    static const ViewKind kinds[] = {ViewTime, ViewSpectrum, ViewPhase, ViewBscan, ViewBscanTime};
    std::map<ViewKind, View*> open;
    for (ViewKind kind : kinds)
        if (View* v = view(kind)) {
            open[kind] = v;
            detail::forgetOpenView(kind);
        }
    std::unique_ptr<View> other(detail::viewFactory(k)());
    // The load steps switch some of the state off (the spectrum view's
    // processing, say): the state comes back before anything is drawn.
    putBack();
    // The user's choices before its first size: a refresh without them
    // would end the zoom in the state.
    if (takeOver)
        takeOver(other.get());
    QWidget* w = other->widget();
    // Shown, as the open command shows it, but not on the screen: it is
    // no window of the frame and takes no focus from it.
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->resize(size);
    w->show();
    other->refresh();
    Shown anew = shownOf(other.get());
    // Its unload must not end for the open view what only a closing view
    // ends (the processing and its pass, the tool windows).
    auto& c = common();
    c.BoxFilterOn = c.WhiteningOn = c.AutotuneOn = c.SpanOn = false;
    dialogs().closeSpan = dialogs().closeBoxFilter = dialogs().closeWhitening = nullptr;
    other.reset();
    for (const auto& [kind, v] : open)
        detail::setOpenView(kind, v);
    putBack();
    settle();
    return anew;
}

// ---- against the work file and the settings ------------------------------------
// The trace geometry the work file's size, N, the display mode and the
// average count make: trace count, last position, step and its bytes, and
// the range of every trace scroll bar. A path that changes an input and
// leaves a derived field as it was (a Cancel that puts N back, say) shows
// here, however consistently the views show it.
std::optional<Failure> SequenceRun::checkGeometry()
{
    const auto& c = common();
    if (c.WorkFile.empty() || c.TraceFile.empty())
        return std::nullopt;
    std::error_code ec;
    const auto bytes = fs::file_size(c.TraceFile, ec);
    if (ec)
        return Failure{0, "geometry: work file", "cannot read the size of " + c.TraceFile + ": " + ec.message()};
    std::string why;
    const auto g = traceGeometry(static_cast<int64_t>(bytes), c.SamplesPerTrace, c.FftMode == ModeAverage,
                                 c.AverageCount, &why);
    if (!g)
        return std::nullopt; // the rule gives none: `why` says so, nothing to compare
    std::ostringstream o;
    const auto field = [&o](const char* name, int64_t shown, int64_t expected) {
        if (shown != expected)
            o << "    " << name << " " << shown << ", expected " << expected << "\n";
    };
    field("TraceCount", c.TraceCount, g->traces);
    field("TraceMax", c.TraceMax, g->last);
    field("TraceStep", c.TraceStep, g->step);
    field("StepBytes", c.StepBytes, g->stepBytes);
    if (c.CurrentTrace < 0 || c.CurrentTrace > g->last)
        o << "    CurrentTrace " << c.CurrentTrace << " outside 0.." << g->last << "\n";
    for (ViewKind k : kCurveViews)
        if (View* v = view(k))
            for (QScrollBar* b : v->widget()->findChildren<QScrollBar*>())
                if (b->minimum() != 0 || b->maximum() != g->last)
                    o << "    " << kViewNames[k] << " scroll bar " << b->minimum() << ".." << b->maximum()
                      << ", expected 0.." << g->last << "\n";
    if (o.str().empty())
        return std::nullopt;
    return Failure{0, "geometry: trace positions",
                   "the work file of " + std::to_string(bytes) + " bytes with N " + std::to_string(c.SamplesPerTrace) +
                       (c.FftMode == ModeAverage ? ", averaging " + std::to_string(c.AverageCount) : std::string()) +
                       " gives another geometry:\n" + o.str()};
}

// The position the views stand at and the work file's samples there: the
// trace itself, or the mean of its group in Average mode (the whole traces
// there are, up to the count). Empty where the geometry names no positions;
// `samples` empty where the file does not hold the traces.
std::optional<SequenceRun::PositionSamples> SequenceRun::positionSamples() const
{
    const auto& c = common();
    std::error_code ec;
    const auto bytes = fs::file_size(c.TraceFile, ec);
    if (ec)
        return std::nullopt;
    const bool averaged = c.FftMode == ModeAverage;
    const auto g = traceGeometry(static_cast<int64_t>(bytes), c.SamplesPerTrace, averaged, c.AverageCount);
    if (!g || g->traces < 1)
        return std::nullopt;
    PositionSamples at;
    at.last = g->last;
    if (c.CurrentTrace < 0 || c.CurrentTrace > g->last)
        return at; // out of reach: the geometry check names it
    at.first = c.CurrentTrace * g->step;
    at.count = averaged ? std::min<int64_t>(c.AverageCount, g->traces - at.first) : 1;
    at.samples = meanOfTraces(c.TraceFile, c.SamplesPerTrace, at.first, at.count).value_or(std::vector<double>());
    return at;
}

// The time view shows the samples of the position it stands at, read from
// the work file. After End that position is the last the geometry names.
// Where the view shows the samples changed (windowed, with gain, filtered or
// whitened) the comparison is left out.
std::optional<Failure> SequenceRun::checkShownSamples(bool afterEnd)
{
    const auto& c = common();
    if (!view(ViewTime) || c.WorkFile.empty() || c.TimeWindowed || c.GainOn || c.BoxFilterOn || c.WhiteningOn ||
        c.FftLength != c.SamplesPerTrace)
        return std::nullopt;
    const auto at = positionSamples();
    if (!at)
        return std::nullopt;
    const std::string kind = afterEnd ? "samples after End" : "samples shown";
    if (afterEnd && c.CurrentTrace != at->last)
        return Failure{0, kind + ": position",
                       "stands at " + std::to_string(c.CurrentTrace) + ", the last position is " + std::to_string(at->last)};
    if (at->count < 1)
        return std::nullopt;
    const int64_t first = at->first, count = at->count;
    if (at->samples.empty())
        return Failure{0, kind + ": O-scope",
                       "the work file does not hold traces " + std::to_string(first) + ".." +
                           std::to_string(first + count - 1)};
    const std::vector<double>& expected = at->samples;
    const int n = c.SamplesPerTrace;
    double largest = 1;
    for (double v : expected)
        largest = std::max(largest, std::abs(v));
    const size_t shown = std::min(c.TimeSamples.size(), size_t(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        const double v = i < shown ? c.TimeSamples[i] : std::nan("");
        if (!(std::abs(v - expected[i]) <= 1e-5 * largest)) {
            std::ostringstream o;
            o << "position " << c.CurrentTrace << ", sample " << i << " is " << v << ", the work file's "
              << (count > 1 ? "mean of traces " + std::to_string(first) + ".." + std::to_string(first + count - 1)
                            : "trace " + std::to_string(first))
              << " holds " << expected[i];
            return Failure{0, kind + ": O-scope", o.str()};
        }
    }
    return std::nullopt;
}

// Cancel puts back what the dialog found (the FFT size and padding, the
// spectrum page's scales, range, colours, grid, style, display mode and
// window); the picks it leaves in effect (file type, down-sampling, average
// count, THD unit, dB reference, waterfall domain, palette) stay as picked.
std::optional<Failure> SequenceRun::checkOptionsCancel()
{
    if (!optionsCancelled_ || !beforeOptions_)
        return std::nullopt;
    const CommonSettings& was = *beforeOptions_;
    const auto& c = common();
    std::ostringstream o;
    const auto expect = [&o](const char* name, const auto& now, const auto& expected, const auto& before) {
        if (now != expected)
            o << "    " << name << ": expected " << expected << ", before the dialog " << before << ", now " << now
              << "\n";
    };
    const auto back = [&expect](const char* name, const auto& now, const auto& before) {
        expect(name, now, before, before);
    };
    back("SamplesPerTrace", c.SamplesPerTrace, was.SamplesPerTrace);
    back("PaddingMode", c.PaddingMode, was.PaddingMode);
    back("XScale", c.XScale, was.XScale);
    // Apply renews the Y scale Cancel compares with: one picked and taken by
    // an Apply that ran to its end stays. An Apply that did not run (its
    // button disabled, no data set loaded) or that the average check ended
    // took nothing.
    const bool yTaken = optionsApplyRan_ && !optionsApplyRefused_;
    expect("YScaleLinear", c.YScaleLinear, yTaken ? pickedYScale_.value_or(was.YScaleLinear) : was.YScaleLinear,
           was.YScaleLinear);
    back("PlotRange", c.PlotRange, was.PlotRange);
    // In dBc the spectral waterfall's legend reads 0 at its top: drawing it
    // puts the dB offset to 0, and Cancel redraws the open views. With that
    // waterfall open in the dB scale and dBc after Cancel the offset is 0;
    // otherwise it is the one the dialog found.
    const bool legendZeroes = !c.YScaleLinear && !c.ShowAsDbfs && view(ViewBscan);
    expect("OffsetLog", c.OffsetLog, legendZeroes ? 0 : was.OffsetLog, was.OffsetLog);
    back("FftLineColor", c.FftLineColor, was.FftLineColor);
    back("FftBackColor", c.FftBackColor, was.FftBackColor);
    back("FftGridColor", c.FftGridColor, was.FftGridColor);
    back("FftShowGrid", c.FftShowGrid, was.FftShowGrid);
    back("CurveStyle", c.CurveStyle, was.CurveStyle);
    back("FftMode", c.FftMode, was.FftMode);
    back("FftWindow", c.FftWindow, was.FftWindow);
    // Left in effect: what the test picked of these, or what the dialog
    // found. The domain picked reaches the waterfall in use only through
    // Apply: Apply then Cancel leaves it as picked, Cancel alone puts it back
    // with the waterfall that stayed open.
    expect("DefaultFileType", c.DefaultFileType, pickedFileType_.value_or(was.DefaultFileType), was.DefaultFileType);
    expect("DownsampleMode", c.DownsampleMode, pickedStepMode_.value_or(was.DownsampleMode), was.DownsampleMode);
    expect("DownsampleStep", c.DownsampleStep, pickedStep_.value_or(was.DownsampleStep), was.DownsampleStep);
    expect("AverageCount", c.AverageCount, pickedAverage_.value_or(was.AverageCount), was.AverageCount);
    expect("ThdInDb", c.ThdInDb, pickedThd_.value_or(was.ThdInDb), was.ThdInDb);
    expect("ShowAsDbfs", c.ShowAsDbfs, pickedDbfs_.value_or(was.ShowAsDbfs), was.ShowAsDbfs);
    if (!c.WorkFile.empty())
        expect("BscanShow", c.BscanShow, optionsApplyRan_ ? pickedDomain_.value_or(was.BscanShow) : was.BscanShow,
               was.BscanShow);
    expect("PaletteSlotIndex", c.PaletteSlotIndex, pickedSlot_.value_or(was.PaletteSlotIndex), was.PaletteSlotIndex);
    if (o.str().empty())
        return std::nullopt;
    return Failure{0, "options: settings after Cancel", o.str()};
}

// A cursor dragged by its handle stands where the test dropped it: the
// column the pointer's last move names, less the press's distance from the
// bar, on the plot.
std::optional<Failure> SequenceRun::checkCursorDrop()
{
    auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
    if (!t || !cursorDrop_ || !t->cursorsShown())
        return std::nullopt;
    const CursorDrop& d = *cursorDrop_;
    if (t->cursorColumn(d.cursor) == d.column)
        return std::nullopt;
    return Failure{0, "cursor: O-scope",
                   "cursor " + std::to_string(d.cursor) + " dragged from column " + std::to_string(d.from) + " to " +
                       std::to_string(d.to) + " stands at column " + std::to_string(t->cursorColumn(d.cursor)) +
                       ", dropped at " + std::to_string(d.column)};
}

void SequenceRun::expectZoom(const FrmTime& t, int x0, int x1)
{
    zoom_.reset();
    // A press on a cursor's handle drags the cursor, not a zoom window.
    if (t.cursorsShown())
        return;
    const auto& c = common();
    ExpectedZoom z;
    z.first = t.ZoomFirst;
    z.end = t.ZoomLast;
    const int n = c.SamplesPerTrace;
    if (c.TimeZoomOn)
        z.selected = zoomWindowOfDrag(t.ZoomFirst, t.ZoomLast - t.ZoomFirst, t.plotRect().width(), n, x0, x1);
    z.drag = "a drag from column " + std::to_string(x0) + " to " + std::to_string(x1) + " of " +
             std::to_string(t.plotRect().width()) + " over samples " + std::to_string(z.first) + ".." +
             std::to_string(z.end - 1);
    zoom_ = z;
}

// The zoom window after a drag: the one the test computes from the drag's
// columns and the window before it (unchanged where the drag selects
// nothing).
std::optional<Failure> SequenceRun::checkZoomWindow()
{
    auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
    if (!t || !zoom_)
        return std::nullopt;
    const int first = zoom_->selected ? zoom_->selected->first : zoom_->first;
    const int end = zoom_->selected ? zoom_->selected->end : zoom_->end;
    if (t->ZoomFirst == first && t->ZoomLast == end)
        return std::nullopt;
    return Failure{0, "zoom window: O-scope",
                   "shows samples " + std::to_string(t->ZoomFirst) + ".." + std::to_string(t->ZoomLast - 1) + ", " +
                       zoom_->drag + " selects " + std::to_string(first) + ".." + std::to_string(end - 1)};
}

std::optional<Failure> SequenceRun::checkSpectrumCurves()
{
    auto* sp = dynamic_cast<FrmFftA*>(view(ViewSpectrum));
    const QMdiSubWindow* window = frame().viewWindow(ViewSpectrum);
    if (!sp || !window || window->isMinimized() || !sp->isVisible())
        return std::nullopt;
    const SpectrumCurveReading r = readSpectrumCurves(*sp);
    spectrumTally_.live += r.live;
    spectrumTally_.references += r.references;
    if (!r.kind)
        return std::nullopt;
    if (const char* dump = std::getenv("VX_SEQ_DUMP"); dump && *dump)
        sp->plotImage().save(QString("%1/spectrum_plot.png").arg(dump));
    return Failure{0, *r.kind, r.detail};
}

} // namespace vx::test::seq
