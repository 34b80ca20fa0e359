#include "mainwindow/import_command.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdint>
#include <cstring>
#include <string>

#include "import/import_flow.h"
#include "mainwindow/dialog_placement.h"
#include "mainwindow/frm_main.h"
#include "import/reader_toolkit.h"
#include "model/file_info.h"
#include "pipeline/trace_frames.h"
#include "platform/seams.h"

namespace vx::gui {

namespace {

using import::LoadOutcome;

// ---- import progress dialog ---------------------------------------------------------

// Shows the trace count, a bar over the traces and Stop while a reader runs.
// It has no close box: Stop is the one way to end a read early.
class DlgImportFile : public QDialog {
public:
    explicit DlgImportFile(QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setModal(false);
        Label1 = new QLabel(this);
        PB = new QProgressBar(this);
        PB->setTextVisible(false);
        auto* stop = new QPushButton(QStringLiteral("Stop"), this);
        connect(stop, &QPushButton::clicked, this, [] { common().ImportCancelled = true; });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Label1);
        layout->addWidget(PB);
        layout->addWidget(stop, 0, Qt::AlignHCenter);
        setMinimumWidth(320);
    }

    void Form_Load(int64_t traceCount)
    {
        setWindowTitle(QString::fromUtf8(nextCaption_.c_str()));
        nextCaption_ = "Import file";
        PB->setMaximum(0);
        PB->setValue(0);
        Label1->setText(QString::number(traceCount));
        // Progress bars count in int; very long files are shown scaled.
        scale_ = traceCount > INT32_MAX ? traceCount / INT32_MAX + 1 : 1;
        PB->setMaximum(static_cast<int>(traceCount / scale_));
        show();
    }
    void setValue(int64_t t) { PB->setValue(static_cast<int>(t / scale_)); }
    void setNextCaption(const std::string& caption) { nextCaption_ = caption; }
    // Ignores the Escape key, which would otherwise close the dialog.
    void reject() override {}

    QLabel* Label1 = nullptr;
    QProgressBar* PB = nullptr;

private:
    std::string nextCaption_ = "Import file";
    int64_t scale_ = 1;
};

QPointer<DlgImportFile>& progressDialog()
{
    static QPointer<DlgImportFile> dialog;
    return dialog;
}

void installProgressDialog(FrmMain& frame)
{
    delete progressDialog();
    progressDialog() = new DlgImportFile(&frame);
    platform::setProgressHandler({
        [](int64_t maximum) {
            if (DlgImportFile* d = progressDialog().data())
                d->Form_Load(maximum);
        },
        [](int64_t value) {
            if (DlgImportFile* d = progressDialog().data())
                d->setValue(value);
        },
        [] {
            if (DlgImportFile* d = progressDialog().data())
                d->hide();
        },
    });
}

// ---- file information window -------------------------------------------------------

void showFileInfo(FrmMain& frame)
{
    const CommonSettings& c = common();
    QDialog dialog(&frame);
    dialog.setObjectName(QStringLiteral("frmFileInfo"));
    dialog.setWindowTitle(QStringLiteral("File Info"));
    auto* grid = new QGridLayout;
    auto add = [&](int row, const char* caption, const std::string& value, const char* name) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        auto* label = new QLabel(QString::fromStdString(value));
        label->setObjectName(QString::fromUtf8(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, 1);
    };
    add(0, "File name:", c.FileTitle, "lblFN");
    add(1, "Path:", c.FilePath, "lblFD");
    add(2, "File size:", fileSizeText(c.FileSize), "lblFS");
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("List1"));
    for (const std::string& line : fileInfoLines(c))
        list->addItem(QString::fromStdString(line));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.adjustSize();
    // At the spectrum plot's top right corner, below the view's title bar,
    // when the spectrum view is open; otherwise where the window system puts it.
    if (frame.viewWindow(ViewSpectrum))
        placeAtPlot(&dialog, ViewSpectrum);
    dialog.exec();
}

// ---- the steps the three commands share ----------------------------------------

// Import, Open and Options stay disabled while a read runs: a second read
// started from the event queue would delete the work file being written.
class ReadingScope {
public:
    explicit ReadingScope(FrmMain& frame) : frame_(frame) { setEnabled(false); }
    ~ReadingScope() { setEnabled(true); }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    void setEnabled(bool on)
    {
        for (int b = 1; b <= 3; ++b)
            frame_.setButtonEnabled(b, on);
        for (const char* item : {"mnuOpen", "mnuOimp", "mnuOp"})
            frame_.setItemEnabled(item, on);
    }
    FrmMain& frame_;
};

// The one way a load that did not succeed ends: no data set, no work file,
// the frame as CleanSet leaves it with Import, Open and Options shown.
void errorPath(FrmMain& frame)
{
    import::discardLoad();
    frame.CleanSet();
    frame.setButtonsVisible(1, 3, true);
    common().WorkFile.clear();
}

bool& cutClosePending()
{
    static bool pending = false;
    return pending;
}

// A read found the work file cut short by another program, or the system
// could not read it (`error`, 0 for the cut): the data set is closed as after
// a failed load, unless a load since then has replaced it.
void closeCutDataSet(FrmMain& frame, uint64_t generation, int error)
{
    cutClosePending() = false;
    CommonSettings& c = common();
    if (generation != workFileGeneration() || c.WorkFile.empty())
        return;
    const std::string name = import::fileTitleOf(c.TraceFile.empty() ? c.WorkFile : c.TraceFile);
    c.PlayPaused = true;
    CloseAllViews(frame);
    errorPath(frame);
    if (error != 0) {
        platform::showError("The work file " + name + " could not be read: " + std::strerror(error) +
                            ". The data set is closed.");
        return;
    }
    platform::showError("The work file " + name +
                        " was cut short by another program and can no longer be read. The data set is closed.");
}

// The read that finds the cut may run inside a view that closing the data
// set deletes, or inside a pass a view is waiting for: the closing waits for
// the queue's next turn, once however many reads fail meanwhile.
void installWorkFileCutHandler(FrmMain& frame)
{
    cutClosePending() = false;
    setWorkFileCutHandler([target = QPointer<FrmMain>(&frame)] {
        if (!target || cutClosePending())
            return;
        cutClosePending() = true;
        const uint64_t generation = workFileGeneration();
        const int error = lastWorkFileReadError();
        QTimer::singleShot(0, target.data(), [target, generation, error] {
            if (target)
                closeCutDataSet(*target, generation, error);
        });
    });
}

// The bins panel is SpectrumStatus's; each command calls it before this.
void setCaption(FrmMain& frame)
{
    frame.setWindowTitle(QString::fromUtf8(kProductName) + QStringLiteral("   ") +
                         QString::fromStdString(common().FileTitle));
}

void showChannelPanel(FrmMain& frame)
{
    const CommonSettings& c = common();
    if (c.FileIsWav)
        frame.setPanelText(9, c.ChannelCount > 1 ? "Stereo/left ch." : "Mono");
}

void enableDataCommands(FrmMain& frame)
{
    for (const char* item : {"mnuFInf", "mnuPrint", "mnuSw", "mnuFFT", "mnuTime", "mnuPhase", "mnuBscan", "mnuOlOp",
                             "mnuExport"})
        frame.setItemEnabled(item, true);
}

void openSpectrumWithScroll(FrmMain& frame)
{
    frame.loadView(ViewSpectrum);
    frame.setButtonsVisible(2, common().ButtonCount, true);
    if (SpectrumView* v = frmFFT_A())
        v->HSMaxCh();
}

// Opens the views the start keys name and arranges them.
void openStartViews(FrmMain& frame)
{
    CommonSettings& c = common();
    // The time views' vertical range, set before any of them opens: the time
    // view and the time waterfall scale and label by it, whether or not the
    // spectrum view opens with them.
    c.VertHalfRange = c.FullScale;
    if (c.StartSpectrum == 1)
        openSpectrumWithScroll(frame);
    if (c.StartOscope == 1)
        frame.loadView(ViewTime);
    if (c.StartPhase == 1)
        frame.loadView(ViewPhase);
    if (c.StartWaterfall == 1)
        frame.mnuBscan_Click();

    const int keys[4] = {c.StartSpectrum, c.StartOscope, c.StartPhase, c.StartWaterfall};
    auto only = [&](int index) {
        for (int i = 0; i < 4; ++i)
            if (keys[i] != (i == index ? 1 : 0))
                return false;
        return true;
    };
    auto none = [&] {
        for (int k : keys)
            if (k != 0)
                return false;
        return true;
    };
    if (only(0)) {
        frame.maximizeView(ViewSpectrum);
    } else if (none()) {
        frame.loadView(ViewSpectrum);
        frame.maximizeView(ViewSpectrum);
    } else if (only(1)) {
        frame.maximizeView(ViewTime);
    } else if (only(2)) {
        frame.maximizeView(ViewPhase);
    } else if (only(3)) {
        frame.maximizeView(c.BscanShow == 1 ? ViewBscanTime : ViewBscan);
    } else {
        frame.arrange(Arrange::Horizontal);
    }
    // The toolbar shows the active view's set, not every button.
    frame.TBButtons_View();
}

std::optional<platform::FileChoice> askForFile(const std::string& title, const import::ImportFilterList& list)
{
    platform::FileDialogRequest request;
    request.title = title;
    request.filters = list.dialogFilters();
    request.initialFilter = 0;
    request.initialFolder = import::dialogFolder(common());
    return platform::openFileDialog(request);
}

} // namespace

void CloseAllViews(FrmMain& frame)
{
    CommonSettings& c = common();
    import::resetProcessing(c);
    frame.closeView(ViewSpectrum);
    frame.closeView(ViewPhase);
    frame.closeView(ViewTime);
    // Both waterfalls, whatever BscanShow says now: none stays open on the old data.
    frame.closeView(ViewBscan);
    frame.closeView(ViewBscanTime);
    for (const char* item : {"mnuFInf", "mnuSw", "mnuPrint", "mnuFFT", "mnuTime", "mnuPhase", "mnuBscan", "mnuExport",
                             "mnuTO", "mnuTP", "mnuTW"})
        frame.setItemEnabled(item, false);
    for (int p = 2; p <= 8; ++p)
        frame.setPanelText(p, "");
    frame.setItemMarked("mnuRef", false);
    frame.setButtonValue(54, 0);
    frame.setItemMarked("mnuLevel", false);
    // Closing the views ran their own resets; the data set is gone either way.
    import::resetProcessing(c);
    // No switch of the old data set shows on for the next one.
    for (auto [button, item] : {std::pair{32, "mnuAutotune"}, {33, "mnuSpan"}, {47, "mnuWhite"}, {48, "mnuBCF"}}) {
        frame.setButtonValue(button, 0);
        frame.setItemMarked(item, false);
    }
    for (const char* item : {"mnuRefO", "mnuRefPh"})
        frame.setItemMarked(item, false);
}

void mnuOpen_Click(FrmMain& frame)
{
    if (import::loadInProgress())
        return;
    CommonSettings& c = common();
    // A new file ends any playback; the loop sees it after its next yield.
    c.PlayPaused = true;
    c.FileIsOwnFormat = false;
    import::beginLoad(c);
    CloseAllViews(frame);

    const import::ImportFilterList filters = import::importFilters(c.DefaultFileType);
    auto choice = askForFile("Import data files", filters);
    if (!choice) {
        errorPath(frame);
        return;
    }
    import::LoadReport report;
    {
        ReadingScope reading(frame);
        report = import::importData(choice->path, choice->filterIndex + 1, filters);
    }
    if (report.outcome != LoadOutcome::Loaded) {
        if (report.outcome == LoadOutcome::Cancelled)
            CloseAllViews(frame);
        errorPath(frame);
        return;
    }
    frame.SpectrumStatus();
    showChannelPanel(frame);
    enableDataCommands(frame);
    frame.setButtonsVisible(1, 3, true);
    setCaption(frame);
    openStartViews(frame);
}

void mnuOimp_Click(FrmMain& frame)
{
    if (import::loadInProgress())
        return;
    CommonSettings& c = common();
    c.PlayPaused = true;
    import::beginLoad(c);
    CloseAllViews(frame);

    import::ImportFilterList list;
    list.filters.push_back({0, "Vornadexalis File(*.vdx)", "*.vdx"});
    auto choice = askForFile("Open Vornadexalis File", list);
    if (!choice) {
        errorPath(frame);
        return;
    }
    if (DlgImportFile* d = progressDialog().data())
        d->setNextCaption("Read vdx file");
    import::LoadReport report;
    {
        ReadingScope reading(frame);
        report = import::openData(choice->path);
    }
    if (report.outcome != LoadOutcome::Loaded) {
        errorPath(frame);
        return;
    }
    frame.SpectrumStatus();
    enableDataCommands(frame);
    setCaption(frame);
    frame.setButtonsVisible(2, c.ButtonCount, true);
    openStartViews(frame);
}

void ChNewDS(FrmMain& frame)
{
    if (import::loadInProgress())
        return;
    common().PlayPaused = true;
    for (ViewKind kind : {ViewSpectrum, ViewTime, ViewPhase, ViewBscan, ViewBscanTime})
        frame.closeView(kind);
    import::LoadReport report;
    {
        ReadingScope reading(frame);
        report = import::reloadData();
    }
    if (report.outcome != LoadOutcome::Loaded) {
        errorPath(frame);
        return;
    }
    for (const char* item : {"mnuFInf", "mnuPrint", "mnuSw"})
        frame.setItemEnabled(item, true);
    // Reading VX.ini again marked All open by the start keys, but only the
    // spectrum view opens after a reload: the mark follows the views open.
    frame.setItemMarked("mnuOlOp", false);
    frame.setButtonVisible(2, true);
    frame.setButtonVisible(3, true);
    // Closing the views above may have emptied the caption and panels
    // (CleanSet). They are set before the spectrum opens, as after an
    // import: the spectrum's first drawing writes its peak into them.
    frame.SpectrumStatus();
    setCaption(frame);
    showChannelPanel(frame);
    openSpectrumWithScroll(frame);
    frame.TBButtons_View();
}

void installImportCommands(FrmMain& frame)
{
    installProgressDialog(frame);
    installWorkFileCutHandler(frame);
    dialogs().importFile = [&frame] { mnuOpen_Click(frame); };
    dialogs().openOwnFile = [&frame] { mnuOimp_Click(frame); };
    dialogs().showFileInfo = [&frame] {
        if (!common().WorkFile.empty())
            showFileInfo(frame);
    };
}

} // namespace vx::gui
