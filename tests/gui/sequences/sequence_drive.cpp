// Driving the program: the set-up, the commands as the user runs them, and
// the answers to the modal dialogs they open.

#include "gui/sequences/sequence_run.h"

namespace vx::test::seq {

std::optional<Failure> SequenceRun::run(const std::vector<Step>& seq)
{
    begin();
    std::optional<Failure> first;
    for (size_t i = 0; i < seq.size(); ++i) {
        current_ = seq[i];
        const std::string iniBefore = iniText();
        modeBefore_ = common().FftMode;
        noteBefore();
        const ZenterFr* spanDialog = zenterFr();
        const bool spanDialogOpen = spanDialog && spanDialog->isVisible();
        const bool spanApplied = common().SpanOn;
        const bool ran = execute(seq[i]);
        if (!ran)
            continue;
        if (spanDialogOpen) {
            spanTally_.met += 1;
            spanTally_.metApplied += spanApplied ? 1 : 0;
        }
        noteCursorTimes(seq[i]);
        // A step the user could not take as it says fails the run, checked or not.
        std::optional<Failure> f;
        if (driveFault_)
            f = Failure{0, "command: a scroll bar's context menu", *driveFault_};
        else if (!checks_)
            continue;
        if (!f)
            f = check(seq[i]);
        if (!f)
            f = checkIni(seq[i], iniBefore);
        if (!f && !only_ && anew_)
            f = checkOpenedAnew();
        if (f && !first) {
            f->step = i;
            f->detail += "\n  state: " + stateLine();
            first = f;
            // The rest of the sequence still runs (the refresh has put
            // the views right again) when the whole run is timed.
            if (!runOn_)
                return first;
        }
    }
    return first;
}

// ---- set-up ------------------------------------------------------------------
void SequenceRun::begin()
{
    home_ = freshFolder("sequence_" + std::to_string(seed_));
    setenv("VX_HOME", home_.c_str(), 1);
    platform::resetFolders();
    resetCommon();
    resetViewHooks();
    platform::resetSeams();
    clearViewFactories();
    clearDialogHooks();
    platform::setMessageHandler([this](const platform::Message& m) {
        messages_.push_back(m.text);
        return platform::MsgResult::Ok;
    });
    platform::setUrlHandler([](const std::string&) { return true; });
    platform::programFolder();
    const std::string ini = platform::iniPath();
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"Sp_Samples", "128"},
             {"StSp", std::to_string(startViews_[0])},
             {"StOs", std::to_string(startViews_[1])},
             {"StPh", std::to_string(startViews_[2])},
             {"StWat", std::to_string(startViews_[3])},
             {"BscanShow", std::to_string(bscanShow_.value_or(startingWaterfall(seed_)))}})
        platform::WriteIni("Gen", key, value, ini);
    if (display_) {
        platform::WriteIni("FFT", "ModeFFT", std::to_string(display_->mode), ini);
        if (display_->averageCount > 0)
            platform::WriteIni("FFT", "AverVal", std::to_string(display_->averageCount), ini);
    }
    frame_ = std::make_unique<FrmMain>();
    frame_->resize(900, 640);
    frame_->show();
    installImportCommands(*frame_);
    installSpectrumView(*frame_);
    installPhaseView(*frame_);
    installTimeView(*frame_);
    installWaterfallViews(*frame_);
    options::installOptionsDialog();
    installReferenceDialogs(*frame_);
    dialogs().chooseColor = [](const std::string&) { common().ChosenColor = ""; };
    dialogs().chooseReferenceColor = [] { common().RefChosenColor = ""; };
    platform::setOpenFileHandler([this](const platform::FileDialogRequest&) {
        return std::optional<platform::FileChoice>({openPath_, 0});
    });
    platform::setSaveFileHandler([](const platform::FileDialogRequest&) {
        return std::optional<platform::FileChoice>();
    });
    writeReferenceFiles();
    rowModel_ = {};
    WaterfallWindow::setRowsObserver([this](const WaterfallWindow& w, const RowsEvent& e) { followRows(w, e); });
    // A playback step waits for the screen's frame: here the queue runs
    // and, at the frame the command names, the interruption comes.
    platform::setFrameHandler([this] {
        observeStep();
        QApplication::processEvents();
        // A copy: the call may put another in its place.
        if (const std::function<void()> call = onFrame_)
            call();
        observeStep();
    });
    modalDriver_ = std::make_unique<QTimer>();
    modalDriver_->setInterval(0);
    QObject::connect(modalDriver_.get(), &QTimer::timeout, [this] { driveModal(); });
    modalDriver_->start();
}

void SequenceRun::end()
{
    if (!frame_)
        return;
    modalDriver_.reset();
    closeSpanDialog();
    closeGprBandDialog();
    frame_.reset();
    settle();
    WaterfallWindow::setRowsObserver(nullptr);
    clearViewFactories();
    clearDialogHooks();
    platform::resetSeams();
    resetViewHooks();
    setenv("VX_HOME", testHome().c_str(), 1);
    platform::resetFolders();
}

void SequenceRun::writeReferenceFiles()
{
    refFolder_ = home_ + "/refs";
    fs::create_directories(refFolder_);
    std::vector<float> amps, samples, degrees;
    for (int i = 0; i <= 64; ++i) {
        amps.push_back(static_cast<float>(100 + 3000 * std::exp(-std::pow(i - 20, 2) / 30.0)));
        degrees.push_back(static_cast<float>((i * 37) % 360 - 180));
    }
    for (int i = 0; i <= 128; ++i)
        samples.push_back(static_cast<float>(8000 * std::sin(i * 0.3)));
    writeBytes(refFolder_ + "/spectrum.fft",
               import::encodeSpectrumRef({4000.0f, 32767, 62.5f, 64, 7, -20.0, amps}));
    writeBytes(refFolder_ + "/time.osc", import::encodeTimeRef({128, 32767.0f, 0.016, samples}));
    writeBytes(refFolder_ + "/phase.pha", import::encodePhaseRef({4000.0f, 64, 62.5f, degrees}));
}

// ---- the modal dialogs ----------------------------------------------------------
// Answers the modal dialog the running command opened, as the command's
// arguments say; a dialog seen a second time (an entry was refused) is
// cancelled, a third time closed.
void SequenceRun::driveModal()
{
    QWidget* m = QApplication::activeModalWidget();
    auto* d = qobject_cast<QDialog*>(m);
    if (!d)
        return;
    const int seen = ++modalSeen_[d];
    if (seen == 2) {
        d->reject();
        return;
    }
    if (seen > 2) {
        d->done(QDialog::Rejected);
        return;
    }
    const Step& s = current_;
    if (auto* o = dynamic_cast<options::DlgSettings*>(d)) {
        driveOptions(*o, s);
    } else if (auto* y = dynamic_cast<DlgYscale*>(d)) {
        static const char* const entries[] = {"0.1", "0.5", "1", "2", "5", "100", "1000"};
        y->txtRefTime()->setText(entries[s.a % 7]);
        endDialog(s.b % 4, [y] { y->Command1_Click(); }, [y] { y->OKButton_Click(); },
                  [y] { y->CancelButton_Click(); }, [y] { static_cast<QDialog*>(y)->reject(); });
    } else if (auto* g = dynamic_cast<DlgDoGain*>(d)) {
        static const char* const entries[] = {"0", "6", "-6", "20", "1.5"};
        g->txtdb()->setText(entries[s.a % 5]);
        endDialog(s.b % 4, [g] { g->Command1_Click(); }, [g] { g->OKButton_Click(); },
                  [g] { g->CancelButton_Click(); }, [g] { static_cast<QDialog*>(g)->reject(); });
    } else if (auto* at = dynamic_cast<DlgAutotune*>(d)) {
        if (s.a % 3 == 2)
            at->cancelButton()->click();
        else
            at->okButton()->click();
    } else if (auto* db = dynamic_cast<DlgDb*>(d)) {
        // An empty entry: OK draws 0 dB, Apply draws nothing.
        static const char* const entries[] = {"", "-20", "-6", "-40"};
        db->Text1()->setText(entries[s.a % 4]);
        endDialog(s.b % 4, [db] { db->applyButton()->click(); }, [db] { db->okButton()->click(); },
                  [db] { db->cancelButton()->click(); }, [db] { static_cast<QDialog*>(db)->reject(); });
    } else if (auto* pal = dynamic_cast<DlgPal*>(d)) {
        // A slot clicked (or, the fourth time, none: OK is refused), then
        // OK or Cancel.
        if (s.a % 4 != 3)
            QTest::mouseClick(pal->slotPreview(s.b % 8), Qt::LeftButton);
        pal->findChild<QPushButton*>(s.a % 4 == 2 ? "CancelButton" : "OKButton")->click();
    } else {
        d->reject();
    }
}

// how: 0 OK, 1 Apply then OK, 2 Cancel, 3 Apply then Cancel (Esc).
void SequenceRun::endDialog(int how, const std::function<void()>& apply, const std::function<void()>& ok,
                      const std::function<void()>& cancel, const std::function<void()>& esc)
{
    switch (how) {
    case 0:
        ok();
        break;
    case 1:
        apply();
        ok();
        break;
    case 2:
        cancel();
        break;
    default:
        apply();
        esc();
        break;
    }
}

// Picks an entry as the user does; notes whether that changed the setting.
// An editable list's field shows the value in force, which may be none of
// its entries (an offset of 0, a range whitening set) while the selected
// entry is still the first: there the pick changes the setting when the
// field's text does.
void SequenceRun::pickIndex(QComboBox* box, int index)
{
    if (box->count() == 0)
        return;
    index %= box->count();
    const bool changes =
        box->isEditable() ? box->currentText() != box->itemText(index) : box->currentIndex() != index;
    optionsChanged_ = optionsChanged_ || changes;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// An FFT size up to `largest`, the b-th of them.
void SequenceRun::pickFftSize(options::DlgSettings& d, int b, int largest)
{
    std::vector<int> sizes;
    for (int i = 0; i < d.cmbFFT->count(); ++i)
        if (d.cmbFFT->itemText(i).toInt() >= 64 && d.cmbFFT->itemText(i).toInt() <= largest)
            sizes.push_back(i);
    if (sizes.empty())
        return;
    const int index = sizes[static_cast<size_t>(b) % sizes.size()];
    // The list shows the loaded file's trace length, which need not be
    // the size the settings hold: picking the shown size still makes it
    // the setting.
    optionsChanged_ = optionsChanged_ || d.cmbFFT->itemText(index).toInt() != common().FftSizeSetting;
    pickIndex(d.cmbFFT, index);
}

// The user turns to the page that holds a control before clicking it.
void SequenceRun::showPage(options::DlgSettings& d, const char* page)
{
    const int index = d.cmbShow->findText(page);
    if (index < 0 || d.cmbShow->currentIndex() == index)
        return;
    d.cmbShow->setCurrentIndex(index);
    emit d.cmbShow->activated(index);
}

// The picks added later (a from 1000 on): every display mode, the
// stacked one too; the FFT sizes up to 4096; a palette slot; a grid box
// of the three views or the spectrum's line or bars.
void SequenceRun::driveLaterPicks(options::DlgSettings& d, const Step& s)
{
    auto& c = common();
    switch ((s.a - 1000) % 4) {
    case 0:
        pickIndex(d.cmbViewMode, s.b);
        break;
    case 1:
        pickFftSize(d, s.b, 4096);
        break;
    case 2: {
        showPage(d, "Waterfall");
        const int slot = s.b % 8;
        optionsChanged_ = optionsChanged_ || c.PaletteSlotIndex != slot;
        pickedSlot_ = slot;
        QTest::mouseClick(d.palette->slotPreview(slot), Qt::LeftButton);
        break;
    }
    default: {
        static const char* const pages[] = {"Spectrum", "Oscilloscope", "Phase", "Spectrum", "Spectrum"};
        QAbstractButton* const boxes[] = {d.CH, d.CH_t, d.chFasa, d.opLG, d.Option2};
        const int which = s.b % 5;
        showPage(d, pages[which]);
        QAbstractButton* box = boxes[which];
        // A grid box changes its setting whenever it is clicked; a style
        // button only when it was not the one on.
        optionsChanged_ = optionsChanged_ || which < 3 || !box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        break;
    }
    }
}

// The lists of the General and Spectrum pages the other picks leave out (a
// from 2000 on), each where the user can pick it (a list that is enabled).
// Those whose picks Cancel leaves in effect are noted for its check. The
// average count most often, as its picks change the positions.
void SequenceRun::driveListPicks(options::DlgSettings& d, const Step& s)
{
    auto& c = common();
    const auto pickIfEnabled = [this](QComboBox* box, int index) {
        if (!box->isEnabled())
            return false;
        pickIndex(box, index);
        return true;
    };
    switch ((s.a - 2000) % 12) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: {
        showPage(d, "Spectrum");
        // The count is offered in Average mode: the user picks that first.
        if (!d.cmbAvBlock->isEnabled())
            pickIfEnabled(d.cmbViewMode, d.cmbViewMode->findText("Average"));
        if (pickIfEnabled(d.cmbAvBlock, s.b))
            pickedAverage_ = c.AverageCount;
        break;
    }
    case 5:
    case 6:
        showPage(d, "General");
        // Small steps, so that the blocks of a short file stay whole.
        if (pickIfEnabled(d.cmbDS_Step, s.b % 4))
            pickedStep_ = c.DownsampleStep;
        break;
    case 7:
        showPage(d, "General");
        if (pickIfEnabled(d.cmbDS_Mode, s.b))
            pickedStepMode_ = c.DownsampleMode;
        break;
    case 8:
        showPage(d, "General");
        if (pickIfEnabled(d.cmbFile, s.b))
            pickedFileType_ = c.DefaultFileType;
        break;
    case 9: {
        showPage(d, "General");
        // Bins up to 2048 (an FFT size up to 4096), as the other size picks.
        std::vector<int> sizes;
        for (int i = 0; i < d.cmbBins->count(); ++i)
            if (d.cmbBins->itemText(i).toInt() <= 2048)
                sizes.push_back(i);
        if (!sizes.empty() && d.cmbBins->isEnabled()) {
            const int index = sizes[static_cast<size_t>(s.b) % sizes.size()];
            optionsChanged_ = optionsChanged_ || d.cmbBins->itemText(index).toInt() * 2 != c.FftSizeSetting;
            pickIndex(d.cmbBins, index);
        }
        break;
    }
    case 10: {
        showPage(d, "Spectrum");
        QComboBox* const lists[] = {d.cmbTHD, d.XSc, d.YSc};
        QComboBox* box = lists[s.b % 3];
        if (pickIfEnabled(box, s.b / 3)) {
            if (box == d.cmbTHD)
                pickedThd_ = c.ThdInDb;
            else if (box == d.YSc)
                pickedYScale_ = c.YScaleLinear;
            displayPicked_ = displayPicked_ || box != d.cmbTHD;
        }
        break;
    }
    default: {
        showPage(d, "Spectrum");
        if (s.b % 3 == 2) {
            QRadioButton* pick = s.b % 2 ? d.optdBc : d.optdBFS;
            if (pick->isEnabled()) {
                optionsChanged_ = optionsChanged_ || !pick->isChecked();
                QTest::mouseClick(pick, Qt::LeftButton, Qt::NoModifier, QPoint(6, pick->height() / 2));
                pickedDbfs_ = c.ShowAsDbfs;
                displayPicked_ = true;
            }
        } else if (pickIfEnabled(s.b % 3 == 0 ? d.cmbPlotRange : d.cmbOffset_Log, s.b / 3)) {
            displayPicked_ = true;
        }
        break;
    }
    }
}

// The lists the user may type into show the value in force as the dialog
// opens, whichever entry is selected: an OK with no pick of theirs then
// keeps it. In dBc the offset is 0 by definition; a linear offset shows as
// a whole number.
std::string SequenceRun::fieldsNotInForce(const options::DlgSettings& d)
{
    const auto& c = common();
    const QString offset = c.YScaleLinear ? QString::number(static_cast<long long>(std::nearbyint(c.OffsetLin)))
                           : c.ShowAsDbfs ? QString::number(c.OffsetLog)
                                          : QString("0");
    const QString range = QString::number(c.PlotRange);
    std::string wrong;
    if (d.cmbOffset_Log->currentText() != offset)
        wrong += "    Offset shows \"" + d.cmbOffset_Log->currentText().toStdString() + "\", in force " +
                 offset.toStdString() + "\n";
    if (d.cmbPlotRange->currentText() != range)
        wrong += "    Range shows \"" + d.cmbPlotRange->currentText().toStdString() + "\", in force " +
                 range.toStdString() + "\n";
    return wrong;
}

// A pick of how the spectrum is shown in a dialog whose Apply the average
// check refuses (a from 3000 on). Where the settings in force would pass the
// check, Average and the largest count come first, and, while the file still
// holds that many traces at the size in force, the smallest larger FFT size
// up to 4096 at which it holds fewer (an Apply of those reloads the views
// for the new positions; a later one of this kind finds the count refused
// and shows the pick on what the views hold). Then one pick of the Spectrum
// page: the Y or the X scale, the dB reference, the range or the offset.
void SequenceRun::driveRefusedDisplayPicks(options::DlgSettings& d, const Step& s)
{
    auto& c = common();
    showPage(d, "Spectrum");
    const auto refused = [&c, &d] {
        return d.cmbViewMode->currentText() == "Average" && c.TraceCount > 0 && c.AverageCount > c.TraceCount;
    };
    if (!refused() && d.cmbViewMode->isEnabled()) {
        pickIndex(d.cmbViewMode, d.cmbViewMode->findText("Average"));
        if (d.cmbAvBlock->isEnabled()) {
            pickIndex(d.cmbAvBlock, d.cmbAvBlock->count() - 1);
            pickedAverage_ = c.AverageCount;
        }
        for (int n = c.SamplesPerTrace * 2; !refused() && n <= 4096 && c.WorkFileSize > 0; n *= 2) {
            const int64_t traces = c.WorkFileSize / (4 * int64_t{n});
            if (traces < 1)
                break;
            if (traces >= c.AverageCount)
                continue;
            showPage(d, "General");
            const int index = d.cmbFFT->findText(QString::number(n));
            if (index >= 0) {
                optionsChanged_ = optionsChanged_ || n != c.FftSizeSetting;
                pickIndex(d.cmbFFT, index);
            }
            showPage(d, "Spectrum");
            break;
        }
    }
    const auto toggle = [this](QComboBox* box) {
        if (!box->isEnabled() || box->count() < 2)
            return false;
        pickIndex(box, box->currentIndex() == 0 ? 1 : 0);
        return true;
    };
    bool picked = false;
    switch (s.b % 6) {
    case 2:
    case 5: {
        QRadioButton* pick = d.optdBFS->isChecked() ? d.optdBc : d.optdBFS;
        if (pick->isEnabled()) {
            optionsChanged_ = true;
            QTest::mouseClick(pick, Qt::LeftButton, Qt::NoModifier, QPoint(6, pick->height() / 2));
            pickedDbfs_ = c.ShowAsDbfs;
            picked = true;
        }
        break;
    }
    case 3:
        if (d.cmbPlotRange->isEnabled() && d.cmbPlotRange->count() > 0) {
            pickIndex(d.cmbPlotRange, s.b / 6);
            picked = true;
        }
        break;
    case 4:
        if (d.cmbOffset_Log->isEnabled() && d.cmbOffset_Log->count() > 0) {
            pickIndex(d.cmbOffset_Log, s.b / 6);
            picked = true;
        }
        break;
    case 1:
        picked = toggle(d.XSc);
        break;
    default:
        break;
    }
    // The Y scale where the other picks are not offered (the linear scale
    // has no dB reference and no range).
    if (!picked && toggle(d.YSc)) {
        pickedYScale_ = c.YScaleLinear;
        picked = true;
    }
    displayPicked_ = displayPicked_ || picked;
}

void SequenceRun::driveOptions(options::DlgSettings& d, const Step& s)
{
    optionsFieldsWrong_ = fieldsNotInForce(d);
    optionsEnd_ = s.c % 4;
    const size_t messagesBefore = messages_.size();
    if (s.a >= 3000)
        driveRefusedDisplayPicks(d, s);
    else if (s.a >= 2000)
        driveListPicks(d, s);
    else if (s.a >= 1000)
        driveLaterPicks(d, s);
    else
        driveFirstPicks(d, s);
    // Command1 is Cancel, Command2 Apply, Command3 OK.
    switch (s.c % 4) {
    case 0:
        clickApply(d);
        if (d.isVisible()) {
            d.Command1->click();
            optionsCancelled_ = !d.isVisible();
        }
        break;
    case 1:
        d.Command3->click();
        optionsOkClosed_ = !d.isVisible();
        break;
    case 2:
        d.Command1->click();
        optionsCancelled_ = !d.isVisible();
        break;
    default:
        clickApply(d);
        if (d.isVisible()) {
            d.Command3->click();
            optionsOkClosed_ = !d.isVisible();
        }
        break;
    }
    // A new down-sampling ends the dialog inside Apply: VX.ini is saved and
    // the file read again.
    optionsReread_ = d.reimportRequested();
    if (displayPicked_ && std::find(messages_.begin() + static_cast<std::ptrdiff_t>(messagesBefore), messages_.end(),
                                    "Change Averege value!") != messages_.end())
        ++spectrumTally_.refusedDisplayApplies;
}

// A disabled Apply (no data set loaded) takes no click and applies nothing;
// the average check may refuse the values of one that runs.
void SequenceRun::clickApply(options::DlgSettings& d)
{
    const size_t before = messages_.size();
    optionsApplyRan_ = d.Command2->isEnabled();
    d.Command2->click();
    optionsApplyRefused_ = std::find(messages_.begin() + static_cast<std::ptrdiff_t>(before), messages_.end(),
                                     "Change Averege value!") != messages_.end();
}

// The first five kinds of pick (a below 1000).
void SequenceRun::driveFirstPicks(options::DlgSettings& d, const Step& s)
{
    switch (s.a % 5) {
    case 0: // FFT size, kept small
        pickFftSize(d, s.b, 1024);
        break;
    case 1:
        pickIndex(d.cmbWindow, s.b);
        break;
    case 2: { // display mode (the stacked one is among the later picks)
        std::vector<int> modes;
        for (int i = 0; i < d.cmbViewMode->count(); ++i)
            if (!d.cmbViewMode->itemText(i).contains("Stack", Qt::CaseInsensitive))
                modes.push_back(i);
        if (!modes.empty())
            pickIndex(d.cmbViewMode, modes[static_cast<size_t>(s.b) % modes.size()]);
        break;
    }
    case 3: {
        QRadioButton* pick = s.b % 2 ? d.optTime : d.optSpectr;
        optionsChanged_ = optionsChanged_ || !pick->isChecked();
        pick->setChecked(true);
        pickedDomain_ = pick == d.optTime ? 1 : 0;
        break;
    }
    default: {
        // A pick of the unit shown sets its scale again, which undoes a
        // vertical zoom: that changes the settings too.
        const QString reference = d.txtReference->text(), perDivision = d.txtRefTime->text();
        pickIndex(d.cmbShowVertical, s.b);
        optionsChanged_ = optionsChanged_ || d.txtReference->text() != reference ||
                          d.txtRefTime->text() != perDivision;
        break;
    }
    }
}

// The user clicks into the view first: it becomes the active one.
bool SequenceRun::activate(ViewKind k)
{
    if (!view(k))
        return false;
    frame().activateView(k);
    settle();
    return true;
}

bool SequenceRun::usable(int button) const
{
    return frame_->buttonVisible(button) && frame_->button(button)->isEnabled();
}

// Clicks a toolbar button as the user does; false when the user cannot.
bool SequenceRun::click(int button)
{
    if (!usable(button))
        return false;
    frame().button(button)->trigger();
    settle();
    return true;
}

// The menu item that runs the same command as a toolbar button.
const char* SequenceRun::menuTwin(int button)
{
    static const std::map<int, const char*> twins = {
        {1, "mnuOpen"},       {3, "mnuOp"},     {15, "mnuFFT"},   {16, "mnuTime"},      {17, "mnuPhase"},
        {18, "mnuBscan"},     {19, "mnuOlOp"},  {27, "mnuxl"},    {28, "mnuxlog"},      {29, "mnuylin"},
        {30, "mnuYlog"},      {32, "mnuAutotune"}, {33, "mnuSpan"}, {41, "mnuThd"},     {42, "mnuThdN"},
        {43, "mnuSdr"},       {44, "mnuSnd"},   {45, "mnuSnr"},   {46, "mnuEnob"},      {47, "mnuWhite"},
        {48, "mnuBCF"},       {53, "mnuRef"},   {54, "mnuLevel"}, {55, "mnuMarkers"},   {65, "mnuZoomIn"},
        {66, "mnuZoomOut"},   {67, "mnuNoZoom"}, {68, "mnuVertZoom"}, {73, "mnuGain"},  {74, "mnuMxA"},
        {75, "mnuMa"},        {76, "mnuPP"},    {83, "mnuCur"},   {84, "mnuRefO"},      {97, "mnuRefPh"},
        {25, "mnuCurvLine"},  {26, "mnuCurvBar"}, {72, "mnuFlip"}, {104, "mnuPalettet"},
    };
    const auto it = twins.find(button);
    return it == twins.end() ? nullptr : it->second;
}

// An item the user can reach: it and every menu above it enabled and shown.
bool SequenceRun::menuUsable(std::string_view name) const
{
    while (!name.empty()) {
        const QAction* a = frame_->menuItem(name);
        if (!a || !a->isEnabled() || !a->isVisible())
            return false;
        std::string_view parent;
        for (const MenuSpec& spec : menuTable())
            if (spec.name == name)
                parent = spec.parent;
        name = parent;
    }
    return true;
}

// Runs a command as the user does, from its button or from its menu
// twin; false when the user cannot.
bool SequenceRun::press(int button)
{
    const char* twin = menuTwin(button);
    if (!twin || !viaMenu())
        return click(button);
    if (!menuUsable(twin))
        return false;
    ++menuCommands_;
    frame().menuItem(twin)->trigger();
    settle();
    return true;
}

bool SequenceRun::execute(const Step& s)
{
    auto& c = common();
    expected_.reset();
    driveFault_.reset();
    modalSeen_.clear();
    switch (s.op) {
    case Op::Import: {
        const DataFile& f = files_[static_cast<size_t>(s.a) % files_.size()];
        openPath_ = f.path;
        if (viaMenu() && menuUsable("mnuOpen")) {
            ++menuCommands_;
            frame().menuItem("mnuOpen")->trigger();
        } else {
            frame().TB_ButtonClick(1);
        }
        settle();
        return true;
    }
    case Op::Scroll: {
        View* v = view(kCurveViews[s.a % 3]);
        if (!v)
            return false;
        auto bars = v->widget()->findChildren<QScrollBar*>();
        if (bars.isEmpty())
            return false;
        QScrollBar* bar = bars.front();
        if (!bar->isEnabled() || !bar->isVisible() || bar->maximum() == 0)
            return false;
        activate(kCurveViews[s.a % 3]);
        if (s.b >= 2000)
            driveFault_ = menuOnBar(*bar, s.b - 2000, s.c);
        else if (s.b >= 1000)
            mouseOnBar(*bar, s.b - 1000, s.c);
        else if (s.b % 4 == 0)
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (s.b % 4 == 1)
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (s.b % 4 == 2)
            bar->triggerAction(s.c % 2 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        else
            bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * s.c / 999);
        expected_ = bar->value();
        settle();
        return true;
    }
    case Op::First:
        if (!click(9))
            return false;
        expected_ = 0;
        return true;
    case Op::Rew:
        if (!click(10))
            return false;
        expected_ = 0;
        return true;
    case Op::Pause: {
        const int64_t at = c.CurrentTrace;
        if (!click(11))
            return false;
        expected_ = at;
        return true;
    }
    case Op::Fwd:
        if (!click(12))
            return false;
        expected_ = c.TraceMax;
        return true;
    case Op::End:
        if (!click(13))
            return false;
        expected_ = c.TraceMax;
        return true;
    case Op::Play:
        return play(s);
    case Op::ResizeView: {
        QMdiSubWindow* w = frame().viewWindow(s.a % 2 ? kCurveViews[s.a % 3] : waterfallKind());
        if (!w)
            return false;
        const QSize area = frame().mdiArea()->size();
        w->resize(std::max(120, area.width() * (300 + s.b % 700) / 1000),
                  std::max(100, area.height() * (300 + s.c % 700) / 1000));
        settle();
        return true;
    }
    case Op::ResizeFrame:
        frame().resize(700 + s.a % 400, 520 + s.b % 300);
        settle();
        return true;
    case Op::ZoomIn: {
        auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
        if (!t || !clickIn(ViewTime, 65))
            return false;
        const QRect r = t->plotRect();
        int x0 = r.left() + r.width() * (s.a % 1000) / 1000, x1 = r.left() + r.width() * (s.b % 1000) / 1000;
        if (std::abs(x1 - x0) < 8)
            x1 = std::min(r.right() - 1, x0 + 20);
        const int y = r.center().y();
        expectZoom(*t, x0 - r.left(), x1 - r.left());
        // The zoom window is dragged with the right button (the left one
        // moves the cross-hair).
        QTest::mousePress(t, Qt::RightButton, Qt::NoModifier, QPoint(x0, y));
        QTest::mouseMove(t, QPoint((x0 + x1) / 2, y));
        QTest::mouseMove(t, QPoint(x1, y));
        QTest::mouseRelease(t, Qt::RightButton, Qt::NoModifier, QPoint(x1, y));
        settle();
        return true;
    }
    case Op::ZoomOut:
        return clickIn(ViewTime, 66);
    case Op::NoZoom:
        return clickIn(ViewTime, 67);
    case Op::VertZoom:
        return clickIn(ViewTime, 68);
    case Op::Gain:
        return clickIn(ViewTime, 73);
    case Op::Cursor:
        return clickIn(ViewTime, 83);
    case Op::CursorDrag: {
        auto* t = dynamic_cast<FrmTime*>(view(ViewTime));
        if (!t || !t->cursorsShown())
            return false;
        activate(ViewTime);
        const QPoint from = t->cursorHandle(s.a % 2).center();
        const QRect r = t->plotRect();
        const QPoint to(r.left() + r.width() * (s.b % 1000) / 1000, from.y());
        // The handle under the press is the first that holds the point; the
        // bar keeps the press's distance from the pointer and stays on the plot.
        cursorDrop_.reset();
        for (int i = 0; i < 2 && !cursorDrop_; ++i)
            if (t->cursorHandle(i).contains(from)) {
                const int offset = from.x() - (r.left() + t->cursorColumn(i));
                cursorDrop_ = CursorDrop{i, std::clamp(to.x() - offset - r.left(), 0, std::max(r.width() - 1, 0)),
                                         from.x() - r.left(), to.x() - r.left()};
            }
        QTest::mousePress(t, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(t, (from + to) / 2);
        QTest::mouseMove(t, to);
        QTest::mouseRelease(t, Qt::LeftButton, Qt::NoModifier, to);
        settle();
        return true;
    }
    case Op::Span: {
        // The band the user types: a centre and a width from a and b, or a
        // centre at the spectrum's top, which the dialog refuses.
        const auto enter = [&c, &s](ZenterFr& d, bool refused) {
            const double top = c.FreqMax;
            d.Combo1()->setCurrentText("Hz");
            d.Combo2()->setCurrentText("Hz");
            d.txtCenter()->setText(QString::number(refused ? top : top * (200 + s.a % 600) / 1000, 'f', 0));
            d.txtSp()->setText(QString::number(top * (100 + s.b % 300) / 1000, 'f', 0));
        };
        const auto shown = [] {
            ZenterFr* d = zenterFr();
            return d && d->isVisible() ? d : nullptr;
        };
        if (s.c >= 2000) {
            // In a span dialog left open: Apply, OK, Cancel or its close box;
            // an entry left empty is typed first.
            ZenterFr* d = shown();
            if (!d)
                return false;
            const int act = (s.c - 2000) % 4;
            if (act < 2 && (d->txtCenter()->text().isEmpty() || d->txtSp()->text().isEmpty()))
                enter(*d, false);
            if (act == 0)
                d->applyButton()->click();
            else if (act == 1)
                d->okButton()->click();
            else if (act == 2)
                d->cancelButton()->click();
            else
                d->close();
            settle();
            return true;
        }
        if (!clickIn(ViewSpectrum, 33))
            return false;
        ZenterFr* d = shown();
        if (!d || c.SpanOn)
            return true;
        // From 1000 on the dialog stays open: nothing entered, an Apply, or
        // an OK it refuses.
        const int leave = s.c >= 1000 ? (s.c - 1000) % 3 : -1;
        if (leave == 0)
            return true;
        enter(*d, leave == 2);
        if (leave == 1)
            d->applyButton()->click();
        else
            d->okButton()->click();
        settle();
        return true;
    }
    case Op::Autotune:
        return clickIn(ViewSpectrum, 32);
    case Op::Filter:
    case Op::Whitening: {
        if (!clickIn(ViewSpectrum, s.op == Op::Filter ? 48 : 47))
            return false;
        BandDialog* d = s.op == Op::Filter ? static_cast<BandDialog*>(dlgBoxFilter())
                                           : static_cast<BandDialog*>(dlgWhite());
        if (d && d->isVisible()) {
            const double top = c.FreqMax;
            const int lo = 50 + s.a % 400;
            d->txtHP()->setText(QString::number(top * lo / 1000, 'f', 0));
            d->txtLp()->setText(QString::number(top * (lo + 100 + s.b % 400) / 1000, 'f', 0));
            d->okButton()->click();
            settle();
        }
        return true;
    }
    case Op::Level:
        return clickIn(ViewSpectrum, 54);
    case Op::Markers:
        return clickIn(ViewSpectrum, 55);
    case Op::PlaceMarker: {
        auto* sp = dynamic_cast<FrmFftA*>(view(ViewSpectrum));
        if (!sp)
            return false;
        // The user switches the markers on to place one.
        if (!c.MarkersOn && !clickIn(ViewSpectrum, 55))
            return false;
        if (!c.MarkersOn || !c.MarkerModeOn)
            return false;
        activate(ViewSpectrum);
        const int before = c.MarkerCount;
        const QRect r = sp->plotRect();
        QTest::mouseClick(sp, Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left() + r.width() * (s.a % 1000) / 1000, r.center().y()));
        settle();
        markersPlaced_ += c.MarkerCount > before ? 1 : 0;
        return true;
    }
    case Op::Readout: {
        static const int buttons[] = {41, 42, 43, 44, 45, 46, 74, 75, 76};
        const int b = buttons[s.a % 9];
        return clickIn(b < 70 ? ViewSpectrum : ViewTime, b);
    }
    case Op::Axis:
        return clickIn(ViewSpectrum, 27 + s.a % 4);
    case Op::Options: {
        // From the view the user works in: the dialog opens on its page.
        static const ViewKind from[] = {ViewSpectrum, ViewTime, ViewPhase};
        activate(from[s.b % 3]);
        optionsChanged_ = false;
        optionsCancelled_ = false;
        optionsApplyRan_ = optionsApplyRefused_ = false;
        optionsFieldsWrong_.clear();
        beforeOptions_ = common();
        pickedDomain_.reset();
        pickedSlot_.reset();
        pickedAverage_.reset();
        pickedStep_.reset();
        pickedStepMode_.reset();
        pickedFileType_.reset();
        pickedThd_.reset();
        pickedDbfs_.reset();
        pickedYScale_.reset();
        displayPicked_ = false;
        return press(3);
    }
    case Op::RefSet:
    case Op::RefLoad:
        return reference(s);
    case Op::CloseView: {
        const ViewKind k = s.a % 4 == 3 ? waterfallKind() : kCurveViews[s.a % 4];
        if (!view(k))
            return false;
        frame().closeView(k);
        settle();
        return true;
    }
    case Op::OpenView:
        return press(15 + s.a % 4);
    case Op::AllOpen:
        return press(19);
    case Op::Flip:
        return clickIn(ViewTime, 72);
    case Op::Grid: {
        static const int buttons[] = {24, 64, 95};
        static const ViewKind views[] = {ViewSpectrum, ViewTime, ViewPhase};
        return clickIn(views[s.a % 3], buttons[s.a % 3]);
    }
    case Op::CurveStyle:
        return clickIn(ViewSpectrum, s.a % 2 ? 26 : 25);
    case Op::Palette:
        // Offered while a waterfall is the active view.
        return clickIn(waterfallKind(), 104);
    case Op::Count:
        break;
    }
    return false;
}

namespace {

// A part of a scroll bar where its style lays it out now.
QRect barPart(const QScrollBar& bar, QStyle::SubControl sc)
{
    QStyleOptionSlider opt;
    opt.initFrom(&bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar.orientation();
    if (bar.orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar.minimum();
    opt.maximum = bar.maximum();
    opt.sliderPosition = bar.sliderPosition();
    opt.sliderValue = bar.value();
    opt.singleStep = bar.singleStep();
    opt.pageStep = bar.pageStep();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, &bar);
}

// The column of a place in the groove, per mille of it (the thousands of
// `where` choose other things), and the place on the groove's middle line.
int grooveColumn(const QScrollBar& bar, int where)
{
    const QRect groove = barPart(bar, QStyle::SC_ScrollBarGroove);
    return groove.left() + groove.width() * (where % 1000) / 999;
}

QPoint groovePlace(const QScrollBar& bar, int where)
{
    return {grooveColumn(bar, where), barPart(bar, QStyle::SC_ScrollBarGroove).center().y()};
}

// The items of a horizontal scroll bar's context menu (Qt's own), in the
// order a step's b - 2000 picks them.
constexpr const char* kBarMenuItems[] = {"Scroll here", "Left edge",   "Right edge",  "Page left",
                                         "Page right",  "Scroll left", "Scroll right"};

} // namespace

// The user's mouse on a trace scroll bar: a click on an arrow, a click in
// the groove beside the handle, or the handle dragged to a place (per
// mille of the groove; from 1000 on, slowly); the pointer stays where the
// user left it.
void SequenceRun::mouseOnBar(QScrollBar& bar, int how, int where)
{
    const auto part = [&bar](QStyle::SubControl sc) { return barPart(bar, sc); };
    const bool forward = where % 2 != 0;
    switch (how % 3) {
    case 0:
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                          part(forward ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine).center());
        break;
    case 1: {
        // Beside the handle on the side asked for, or on the other where
        // the handle stands at that end; every other time with the middle
        // button, which moves the handle to the place clicked (per mille of
        // the groove) in one move.
        QRect page = part(forward ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
        if (page.width() < 2 || page.height() < 2)
            page = part(forward ? QStyle::SC_ScrollBarSubPage : QStyle::SC_ScrollBarAddPage);
        if ((where / 1000) % 2 == 0) {
            QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, page.center());
            break;
        }
        QTest::mouseClick(&bar, Qt::MiddleButton, Qt::NoModifier, groovePlace(bar, where));
        break;
    }
    default: {
        const QPoint from = part(QStyle::SC_ScrollBarSlider).center();
        const QPoint to(grooveColumn(bar, where), from.y());
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, from);
        if (where >= 1000) {
            // Slowly, a column at a time: where the groove has more columns
            // than positions, the handle passes each position in a step.
            const int dx = to.x() > from.x() ? 1 : -1;
            for (int x = from.x() + dx; x != to.x() + dx && from.x() != to.x(); x += dx)
                QTest::mouseMove(&bar, QPoint(x, from.y()));
        } else {
            QTest::mouseMove(&bar, (from + to) / 2);
            QTest::mouseMove(&bar, to);
        }
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, to);
        break;
    }
    }
}

// The user's right click on a trace scroll bar at a place of its groove
// (per mille; "Scroll here" moves the handle there) and the pick of an item
// in the menu that opens. The menu runs its own event loop inside the click,
// so the pick is made from a timer there, as the user makes it: the pointer
// travels onto the item (a menu takes a pointer that has hardly moved since
// it opened for jitter, and a release there for no pick) and clicks it. Nothing when the item was
// picked; otherwise what kept the user from picking it.
std::optional<std::string> SequenceRun::menuOnBar(QScrollBar& bar, int item, int where)
{
    const QString text = kBarMenuItems[item % 7];
    const QPoint at = groovePlace(bar, where);
    std::optional<std::string> fault = "no menu opened on the scroll bar";
    bool clicked = false, triggered = false;
    QTimer picker;
    picker.setInterval(0);
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (clicked) {
            // The click picked nothing and left the menu open: close it, or
            // the click never returns.
            fault = "the menu stayed open after a click on \"" + text.toStdString() + "\"";
            menu->close();
            return;
        }
        const QList<QAction*> items = menu->actions();
        const auto it = std::find_if(items.begin(), items.end(), [&](QAction* a) { return a->text() == text; });
        if (it == items.end()) {
            std::string offered;
            for (const QAction* a : items)
                if (!a->isSeparator())
                    offered += " \"" + a->text().toStdString() + "\"";
            fault = "no item \"" + text.toStdString() + "\" in the menu; it offers" + offered;
            menu->close();
            return;
        }
        QObject::connect(*it, &QAction::triggered, [&triggered] { triggered = true; });
        // The pointer comes in from the item's left end, the events going
        // to the menu as the clicks do (the screen's pointer stays put, so
        // no window under it takes a hover look).
        const QRect r = menu->actionGeometry(*it);
        for (int i = 0; i <= 8; ++i) {
            const QPoint p(r.left() + 2 + (r.center().x() - r.left() - 2) * i / 8, r.center().y());
            QMouseEvent move(QEvent::MouseMove, p, menu->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &move);
        }
        clicked = true;
        fault.reset();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, r.center());
    });
    picker.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar.mapToGlobal(at));
    QCoreApplication::sendEvent(&bar, &event);
    picker.stop();
    if (!fault && !triggered)
        fault = "the click on \"" + text.toStdString() + "\" closed the menu without picking it";
    return fault;
}

// Play in one direction; at the frame the command names an interruption
// comes: Pause, the other direction, the same one again, First, End, or
// none (the play runs to its end).
bool SequenceRun::play(const Step& s)
{
    const int startButton = s.a % 2 ? 10 : 12;
    if (!usable(startButton))
        return false;
    auto& c = common();
    const int interruptAfter = 1 + s.b % 4;
    // c from 1000 on: the interruptions added later (see the header).
    const int what = s.c >= 1000 ? 6 + (s.c - 1000) % 4 : s.c % 6;
    int frames = 0;
    bool interrupted = false;
    std::optional<int64_t> stoppedAt;
    // The waterfall an interruption opened, resized or minimised.
    QMdiSubWindow* minimised = nullptr;
    const auto pauseNow = [&, this] {
        stoppedAt = c.CurrentTrace;
        frame().button(11)->trigger();
    };
    onFrame_ = [&, this] {
        if (interrupted || ++frames < interruptAfter)
            return;
        interrupted = true;
        switch (what) {
        case 0:
            stoppedAt = c.CurrentTrace;
            frame().button(11)->trigger();
            break;
        case 1:
        case 2: {
            // The other direction (or the same one again), paused after
            // a few frames of its own.
            innerFrames_ = 0;
            const int pauseAt = what == 1 ? 2 : 3;
            onFrame_ = [&, this, pauseAt] {
                if (++innerFrames_ == pauseAt) {
                    stoppedAt = c.CurrentTrace;
                    onFrame_ = nullptr;
                    frame().button(11)->trigger();
                }
            };
            frame().button(what == 2 ? startButton : s.a % 2 ? 12 : 10)->trigger();
            // One loop at a time: where the new play stopped, the old
            // one does not go on.
            onFrame_ = nullptr;
            if (!stoppedAt)
                stoppedAt = c.CurrentTrace;
            break;
        }
        case 3:
            stoppedAt = 0;
            frame().button(9)->trigger();
            // First empties the hold whatever the mode.
            hold_.state = HoldWatch::State::Empty;
            break;
        case 4:
            stoppedAt = c.TraceMax;
            frame().button(13)->trigger();
            break;
        case 6:
        case 7:
        case 8: {
            // The waterfall opened (where it is closed) and then resized,
            // minimised or left as it opened; the queue runs, as it does
            // before the user's next click, and Pause draws what the views hold.
            QMdiSubWindow* w = frame().viewWindow(waterfallKind());
            if (!w) {
                frame().button(18)->trigger();
                QApplication::processEvents();
                w = frame().viewWindow(waterfallKind());
            }
            if (w && what == 6) {
                const QSize area = frame().mdiArea()->size();
                w->resize(std::max(120, area.width() * (400 + s.b % 600) / 1000),
                          std::max(100, area.height() * (250 + (s.b / 4) % 750) / 1000));
            } else if (w && what == 7) {
                w->showMinimized();
                minimised = w;
            }
            QApplication::processEvents();
            pauseNow();
            break;
        }
        default:
            break;
        }
    };
    frame().button(startButton)->trigger();
    onFrame_ = nullptr;
    settle();
    if (what == 9) {
        // Played to its end, the same direction again (Fwd at the last
        // trace, Rew at the first): no step, only the drawing at the start
        // of the loop; then Pause.
        frame().button(startButton)->trigger();
        settle();
        pauseNow();
        settle();
    }
    if (minimised && frame().viewWindow(waterfallKind()) == minimised) {
        minimised->showNormal();
        settle();
    }
    if (stoppedAt)
        expected_ = *stoppedAt;
    else if (!interrupted || what == 5)
        expected_ = startButton == 12 ? c.TraceMax : 0;
    return true;
}

bool SequenceRun::reference(const Step& s)
{
    static const ViewKind views[] = {ViewSpectrum, ViewTime, ViewPhase};
    static const int buttons[] = {53, 84, 97};
    const int which = s.a % 3;
    if (!clickIn(views[which], buttons[which]))
        return false;
    RefDialogBase* d = which == 0 ? static_cast<RefDialogBase*>(&dlgRef())
                       : which == 1 ? static_cast<RefDialogBase*>(&timeRef())
                                    : static_cast<RefDialogBase*>(&phasaRef());
    if (!d->isVisible())
        return true; // refused (the filter is on): the message was shown
    const int slot = s.b % 2;
    if (auto* opt = d->findChild<QRadioButton*>(QString("optLine%1").arg(slot)))
        opt->setChecked(true);
    if (s.op == Op::RefSet) {
        d->findChild<QPushButton*>("cmdSet")->click();
    } else {
        static const char* const names[] = {"/spectrum.fft", "/time.osc", "/phase.pha"};
        openPath_ = refFolder_ + names[which];
        d->findChild<QPushButton*>("cmdLoad")->click();
    }
    settle();
    if (auto* ok = d->findChild<QPushButton*>("OKButton"); ok && d->isVisible())
        ok->click();
    settle();
    return true;
}

// The state a failure is read against.
std::string SequenceRun::stateLine() const
{
    const auto& c = common();
    std::ostringstream o;
    o << "file " << fs::path(openPath_).filename().string() << ", N " << c.SamplesPerTrace << ", trace "
      << c.CurrentTrace << " of 0.." << c.TraceMax << ", open" << (c.SpectrumViewOpen ? " spectrum" : "")
      << (c.TimeViewOpen ? " time" : "") << (c.PhaseViewOpen ? " phase" : "")
      << (c.BscanViewOpen ? " waterfall" : "") << (c.BscanTimeViewOpen ? " time-waterfall" : "")
      << ", active " << c.ActiveView << ", BscanShow " << c.BscanShow << ", mode " << c.FftMode
      << ", span " << c.SpanOn << ", autotune " << c.AutotuneOn << ", filter " << c.BoxFilterOn
      << ", whitening " << c.WhiteningOn << ", markers " << c.MarkersOn << ", zoom " << c.TimeZoomOn
      << ", cursor " << c.TimeCursorOn;
    return o.str();
}

} // namespace vx::test::seq
