#include "mainwindow/frm_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <cstdio>
#include <filesystem>

#include "import/work_file.h"
#include "mainwindow/icons.h"
#include "mainwindow/status_panel.h"
#include "mainwindow/tiling.h"
#include "mainwindow/toolbar_table.h"
#include "mainwindow/view_registry.h"
#include "model/common_settings.h"
#include "model/settings_file.h"
#include "pipeline/fft_frame.h"
#include "pipeline/view_hooks.h"
#include "platform/folders.h"

namespace vx::gui {

namespace {
FrmMain*& currentFrame()
{
    static FrmMain* frame = nullptr;
    return frame;
}

// Designed widths of the ten status panels, in twips.
constexpr int kPanelTwips[kPanelCount] = {1500, 1500, 1500, 1600, 2500, 3000, 2000, 2000, 2500, 1440};
constexpr int kPeakPanel = 6;
constexpr int kTwipsPerPixel = 15;
// The smallest outer size of a view window, 3132 by 3240 twips.
constexpr QSize kLeastViewWindow((3132 + kTwipsPerPixel - 1) / kTwipsPerPixel, 3240 / kTwipsPerPixel);

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A child window that reports its closing, so the frame can run the view's
// closing steps while the view still exists. The steps run before Qt lets
// the next child window become active: they reset the menus and buttons,
// and the next view's activation then sets up what it offers. In the other
// order the reset would undo the activation.
class ViewSubWindow : public QMdiSubWindow {
public:
    ViewSubWindow(ViewKind kind, std::function<void(ViewKind)> onClose, std::function<void()> onClosed)
        : kind_(kind), onClose_(std::move(onClose)), onClosed_(std::move(onClosed))
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }

    // The window is never smaller than its view, nor than a view window's
    // smallest outer size. A window cut shorter leaves the view reaching past
    // its border: the controls there are out of the user's reach, and the
    // frame's repaints never reach those rows, so whatever the area showed
    // there stays when the window later grows over them. The title bar and
    // borders come with the area the window is in and with its style, so the
    // least size is taken again whenever they change. A minimised or shaded
    // window is left to Qt, which keeps the least size aside meanwhile.
    void keepViewWhole()
    {
        if (isMinimized() || isShaded())
            return;
        const QSize least = minimumSizeHint().expandedTo(kLeastViewWindow);
        if (minimumSize() != least)
            setMinimumSize(least);
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QMdiSubWindow::event(event);
        switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutRequest:
        case QEvent::Show:
            keepViewWhole();
            break;
        default:
            break;
        }
        return handled;
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (closed_) {
            QMdiSubWindow::closeEvent(event);
            return;
        }
        closed_ = true;
        onClose_(kind_);
        // Qt activates the next child window in here.
        QMdiSubWindow::closeEvent(event);
        // The views never refuse to close; should one, it stays as a closed view.
        event->accept();
        onClosed_();
    }

private:
    ViewKind kind_;
    std::function<void(ViewKind)> onClose_;
    std::function<void()> onClosed_;
    bool closed_ = false;
};

bool& openFlag(ViewKind kind)
{
    auto& c = common();
    switch (kind) {
    case ViewTime:
        return c.TimeViewOpen;
    case ViewSpectrum:
        return c.SpectrumViewOpen;
    case ViewPhase:
        return c.PhaseViewOpen;
    case ViewBscan:
        return c.BscanViewOpen;
    case ViewBscanTime:
        return c.BscanTimeViewOpen;
    }
    return c.SpareViewOpen;
}

void removeQuietly(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
} // namespace

FrmMain::FrmMain()
{
    setWindowIcon(programIcon());
    mdi_ = new QMdiArea(this);
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &FrmMain::viewActivated);
    buildMenus();
    buildToolbar();
    buildStatusBar();
    installCommands();
    resize(1024, 720);
    currentFrame() = this;
    Form_Load();
}

FrmMain::~FrmMain()
{
    Form_Unload();
    // Child windows go before the maps that their destruction handlers use.
    delete mdi_;
    mdi_ = nullptr;
    if (currentFrame() == this)
        currentFrame() = nullptr;
}

// ---- building ------------------------------------------------------------------

void FrmMain::buildMenus()
{
    for (const MenuSpec& spec : menuTable()) {
        MenuEntry entry;
        entry.kind = spec.kind;
        QMenu* parent = spec.parent.empty() ? nullptr : menu(spec.parent);
        switch (spec.kind) {
        case MenuKind::Menu:
        case MenuKind::Popup:
            entry.menu = parent ? parent->addMenu(qs(spec.caption)) : new QMenu(qs(spec.caption), this);
            if (spec.kind == MenuKind::Menu && !parent)
                menuBar()->addMenu(entry.menu);
            entry.action = entry.menu->menuAction();
            break;
        case MenuKind::Divider:
            entry.action = parent->addSeparator();
            break;
        case MenuKind::Item: {
            entry.action = parent->addAction(qs(spec.caption));
            if (!spec.shortcut.empty())
                entry.action->setShortcut(QKeySequence(qs(spec.shortcut)));
            std::string name(spec.name);
            connect(entry.action, &QAction::triggered, this, [this, name] {
                // Qt toggles a marked item on its own; the mark belongs to the command.
                auto it = menus_.find(name);
                it->second.action->setChecked(it->second.marked);
                clickMenu(name);
            });
            break;
        }
        }
        entry.action->setObjectName(qs(spec.name));
        entry.wanted = spec.enabledAtStart;
        auto [it, added] = menus_.emplace(std::string(spec.name), entry);
        applyItemEnabled(it->first, it->second);
        // What a menu offers follows the commands installed by then.
        if (entry.menu && entry.kind != MenuKind::Divider)
            connect(entry.menu, &QMenu::aboutToShow, this, &FrmMain::refreshCommandStates);
    }
}

void FrmMain::buildToolbar()
{
    // Two rows: the file, transport and view buttons, then the active view's
    // own set below them, so every button of a set shows at the default
    // frame width instead of hiding behind an overflow arrow.
    toolbar_ = addToolBar(QStringLiteral("TB"));
    toolbar_->setObjectName(QStringLiteral("TB"));
    addToolBarBreak();
    viewToolbar_ = addToolBar(QStringLiteral("TB2"));
    viewToolbar_->setObjectName(QStringLiteral("TB2"));
    for (QToolBar* bar : {toolbar_, viewToolbar_}) {
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(false);
    }
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    for (const ToolButtonSpec& spec : toolButtonTable()) {
        auto* action = new QAction(this);
        action->setData(spec.index);
        action->setObjectName(QStringLiteral("TB%1").arg(spec.index));
        action->setProperty("tag", qs(spec.tag));
        action->setProperty("key", qs(spec.key));
        switch (spec.style) {
        case ButtonStyle::Separator:
            action->setSeparator(true);
            break;
        case ButtonStyle::Empty:
            action->setIcon(QIcon(blank));
            break;
        case ButtonStyle::Check:
        case ButtonStyle::Button:
            action->setCheckable(spec.style == ButtonStyle::Check);
            action->setText(qs(spec.tag));
            action->setToolTip(qs(spec.toolTip));
            action->setIcon(toolIcon(spec.icon));
            connect(action, &QAction::triggered, this, [this, index = spec.index] { TB_ButtonClick(index); });
            break;
        }
        (spec.index <= kFrameButtons ? toolbar_ : viewToolbar_)->addAction(action);
        buttons_.push_back(action);
        buttonWanted_.push_back(true);
        applyButtonEnabled(spec.index);
    }
}

void FrmMain::buildStatusBar()
{
    statusBar()->setSizeGripEnabled(true);
    auto* row = new StatusPanelRow(this);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* panel = new StatusPanel(row);
        panel->setObjectName(QStringLiteral("SB%1").arg(i + 1));
        // Each panel is as wide as its text; the designed widths share out
        // the rest of the bar. The peak panel, which follows every step,
        // keeps at least its designed width in a short bar.
        if (i + 1 == kPeakPanel)
            panel->setKeptWidth(kPanelTwips[i] / kTwipsPerPixel);
        row->addPanel(panel, kPanelTwips[i]);
        panels_.push_back(panel);
    }
    statusBar()->addPermanentWidget(row, 1);
}

// ---- start-up and shutdown ------------------------------------------------------

void FrmMain::Form_Load()
{
    auto& c = common();
    std::error_code ec;
    std::filesystem::current_path(vx::platform::programFolder(), ec);
    c.Pi = 3.14159265358979;
    c.ButtonCount = kButtonCount;
    setPanelText(1, kMakerName);
    c.ClientTopOffset = 1200;
    c.DownsampleMode = 0;
    c.ViewRatio = 1;
    c.SpectrumViewOpen = c.TimeViewOpen = c.PhaseViewOpen = c.BscanViewOpen = false;
    c.BoxFilterOn = c.AutotuneOn = c.WhiteningOn = false;
    c.AutotuneDb = 10;
    for (const char* item : {"mnuFFT", "mnuTime", "mnuPhase", "mnuBscan", "mnuExport"})
        setItemEnabled(item, false);
    c.AllOpenTiled = false;
    setButtonsVisible(4, c.ButtonCount, false);
    c.WorkFile.clear();
    // An empty temp.vx is there from the start; an existing one is kept as it is.
    const std::string temp = vx::platform::workPath("temp.vx");
    if (std::FILE* f = temp.empty() ? nullptr : std::fopen(temp.c_str(), "ab"))
        std::fclose(f);
    c.XScale = 1;
    c.WavChannel = 1;
    c.SpectrumAnalysisOn = c.MarkersOn = false;
    c.MarkerCount = 0;
    vx::viewHooks().windowName = [this](const std::string& name) { setPanelText(7, name); };
    setAllOpenMarkHandler([this](bool marked) { setItemMarked("mnuOlOp", marked); });
    ReadINI();
    c.SpectrumViewOpen = c.PhaseViewOpen = c.TimeViewOpen = c.BscanViewOpen = c.SpareViewOpen = false;
    c.PosiblValue = 3.0f;
    // While the user chooses a file: the first spectrum of the FFT size set
    // in the options should not wait for its transform, window and arrays.
    prepareSpectrumLength();
    setWindowTitle(QString::fromUtf8(kProductName) + ' ' + QString::fromUtf8(kVersionText));
}

void FrmMain::Form_Unload()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    common().PlayPaused = true; // a running playback loop ends at its next step
    // Each clean-up step runs on its own: a missing file never keeps the
    // others from running.
    removeQuietly(vx::platform::workPath("temp.vx"));
    removeQuietly(vx::platform::workPath("print.bmp"));
    if (dialogs().closeMarkerList)
        runGuarded(dialogs().closeMarkerList);
    if (mdi_)
        mdi_->closeAllSubWindows();
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        dialog->close();
    if (currentFrame() == this) {
        vx::viewHooks().windowName = nullptr;
        setAllOpenMarkHandler(nullptr);
    }
    vx::platform::removeWorkFolder();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void FrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The modules install their commands and hooks after the frame is built.
    refreshCommandStates();
}

// ---- menus -----------------------------------------------------------------------

QAction* FrmMain::menuItem(std::string_view name) const
{
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second.action;
}

QMenu* FrmMain::menu(std::string_view name) const
{
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second.menu;
}

bool FrmMain::itemEnabled(std::string_view name) const
{
    QAction* a = menuItem(name);
    return a && a->isEnabled();
}

void FrmMain::setItemEnabled(std::string_view name, bool on)
{
    auto it = menus_.find(name);
    if (it == menus_.end())
        return;
    it->second.wanted = on;
    applyItemEnabled(it->first, it->second);
}

void FrmMain::applyItemEnabled(const std::string& name, const MenuEntry& entry)
{
    // Drop-downs, cascades and dividers have no command of their own.
    const bool command = entry.kind != MenuKind::Item || available(menuCommands_, name);
    entry.action->setEnabled(entry.wanted && command);
}

bool FrmMain::available(const CommandMap& commands, std::string_view key)
{
    auto it = commands.find(key);
    if (it == commands.end() || !it->second.run)
        return false;
    return !it->second.available || it->second.available();
}

bool FrmMain::menuCommandAvailable(std::string_view name) const { return available(menuCommands_, name); }

bool FrmMain::toolCommandAvailable(std::string_view tag) const { return available(toolCommands_, tag); }

void FrmMain::refreshCommandStates()
{
    for (const auto& [name, entry] : menus_)
        applyItemEnabled(name, entry);
    for (int i = 1; i <= int(buttons_.size()); ++i)
        applyButtonEnabled(i);
}

bool FrmMain::itemMarked(std::string_view name) const
{
    auto it = menus_.find(name);
    return it != menus_.end() && it->second.marked;
}

void FrmMain::setItemMarked(std::string_view name, bool on)
{
    auto it = menus_.find(name);
    if (it == menus_.end() || it->second.kind != MenuKind::Item)
        return;
    it->second.marked = on;
    // Only a marked item is checkable, so unmarked items show no check box.
    it->second.action->setCheckable(on);
    it->second.action->setChecked(on);
}

void FrmMain::clickMenu(std::string_view name)
{
    auto it = menuCommands_.find(name);
    if (it != menuCommands_.end() && it->second.run)
        runGuarded(it->second.run);
}

void FrmMain::setMenuCommand(const std::string& name, std::function<void()> command, std::function<bool()> available)
{
    menuCommands_[name] = Command{std::move(command), std::move(available)};
    if (auto it = menus_.find(name); it != menus_.end())
        applyItemEnabled(it->first, it->second);
}

// ---- toolbar -----------------------------------------------------------------------

QAction* FrmMain::button(int index) const
{
    return index >= 1 && index <= int(buttons_.size()) ? buttons_[index - 1] : nullptr;
}

bool FrmMain::buttonVisible(int index) const
{
    QAction* b = button(index);
    return b && b->isVisible();
}

void FrmMain::setButtonVisible(int index, bool on)
{
    if (QAction* b = button(index)) {
        b->setVisible(on);
        if (on)
            applyButtonEnabled(index);
        if (index > kFrameButtons)
            updateViewToolbar();
    }
}

void FrmMain::updateViewToolbar()
{
    // The second row takes no room while it holds nothing to show.
    bool any = false;
    for (size_t i = kFrameButtons; i < buttons_.size() && !any; ++i)
        any = buttons_[i]->isVisible() && !buttons_[i]->isSeparator();
    if (viewToolbar_->isVisibleTo(this) != any)
        viewToolbar_->setVisible(any);
}

void FrmMain::setButtonEnabled(int index, bool on)
{
    if (index < 1 || index > int(buttonWanted_.size()))
        return;
    buttonWanted_[index - 1] = on;
    applyButtonEnabled(index);
}

void FrmMain::applyButtonEnabled(int index)
{
    QAction* b = button(index);
    if (!b)
        return;
    // Separators and empty buttons have no command, so they never look enabled.
    const std::string_view tag = toolButtonTable()[index - 1].tag;
    b->setEnabled(buttonWanted_[index - 1] && !b->isSeparator() && !tag.empty() && available(toolCommands_, tag));
}

void FrmMain::setButtonsVisible(int first, int last, bool on)
{
    for (int i = first; i <= last; ++i)
        setButtonVisible(i, on);
}

int FrmMain::buttonValue(int index) const
{
    QAction* b = button(index);
    return b && b->isCheckable() && b->isChecked() ? 1 : 0;
}

void FrmMain::setButtonValue(int index, int value)
{
    QAction* b = button(index);
    if (b && b->isCheckable())
        b->setChecked(value == 1);
}

void FrmMain::TB_ButtonClick(int index)
{
    if (index < 1 || index > kButtonCount)
        return;
    const ToolButtonSpec& spec = toolButtonTable()[index - 1];
    if (spec.style != ButtonStyle::Button && spec.style != ButtonStyle::Check)
        return; // separators and empty buttons have no command
    auto it = toolCommands_.find(spec.tag);
    if (it != toolCommands_.end() && it->second.run)
        runGuarded(it->second.run);
}

void FrmMain::setToolCommand(const std::string& tag, std::function<void()> command, std::function<bool()> available)
{
    toolCommands_[tag] = Command{std::move(command), std::move(available)};
    for (const ToolButtonSpec& spec : toolButtonTable())
        if (spec.tag == tag)
            applyButtonEnabled(spec.index);
}

void FrmMain::runGuarded(const std::function<void()>& command)
{
    // A failing command ends quietly; the steps it already did stay done.
    try {
        command();
    } catch (...) {
    }
}

// ---- status bar --------------------------------------------------------------------

std::string FrmMain::panelText(int panel) const
{
    if (panel < 1 || panel > kPanelCount)
        return {};
    return panels_[panel - 1]->text().toStdString();
}

void FrmMain::setPanelText(int panel, const std::string& text)
{
    if (panel >= 1 && panel <= kPanelCount)
        panels_[panel - 1]->setText(QString::fromStdString(text));
}

// ---- view windows --------------------------------------------------------------------

QMdiSubWindow* FrmMain::viewWindow(ViewKind kind) const
{
    auto it = viewWindows_.find(kind);
    return it == viewWindows_.end() ? nullptr : it->second;
}

bool FrmMain::activateView(ViewKind kind)
{
    QMdiSubWindow* w = viewWindow(kind);
    if (!w)
        return false;
    mdi_->setActiveSubWindow(w);
    w->raise();
    w->setFocus();
    return true;
}

bool FrmMain::loadView(ViewKind kind)
{
    if (activateView(kind))
        return true;
    // A view opened on a work file cut short since the load would show what
    // is left of it; the check hands that to the cut handler, which closes
    // the data set with its message.
    if (!common().WorkFile.empty())
        vx::import::checkWorkFile();
    ViewFactory factory = detail::viewFactory(kind);
    View* view = factory ? factory() : nullptr;
    if (!view || !view->widget())
        return false;
    auto* window = new ViewSubWindow(kind, [this](ViewKind k) { viewClosing(k); }, [this] { viewClosed(); });
    window->setWidget(view->widget());
    window->setWindowTitle(QString::fromStdString(view->caption()));
    window->setWindowIcon(programIcon());
    mdi_->addSubWindow(window);
    // Only inside the area does the window have its title bar and borders.
    window->keepViewWhole();
    // A view opened on its own gets a usable size, as a new child window of
    // this kind of frame gets by default; the layouts after a load place it anew.
    const QSize area = mdi_->viewport()->size();
    if (area.isValid())
        window->resize(window->size().expandedTo(QSize(area.width() * 3 / 4, area.height() * 3 / 4)));
    viewWindows_[kind] = window;
    connect(window, &QObject::destroyed, this, [this, kind, window] { viewDestroyed(kind, window); });
    detail::setOpenView(kind, view);
    openFlag(kind) = true;
    common().ActiveView = kind;
    window->show();
    placeInside(window);
    TBButtons_View();
    return true;
}

void FrmMain::placeInside(QMdiSubWindow* window)
{
    // The area has no scroll bars: a window reaching past its edges would
    // keep its close box and borders out of reach. A new window goes one
    // title bar down and right of the one before, wholly inside the area.
    const QRect area = mdi_->viewport()->rect();
    if (area.isEmpty() || window->isMaximized())
        return;
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int others = std::max(int(mdi_->subWindowList().size()) - 1, 0);
    const QSize size = window->size().boundedTo(area.size());
    const int room = std::max(std::min(area.width() - size.width(), area.height() - size.height()), 0);
    const int offset = step > 0 && room > 0 ? (others * step) % (room + 1) : 0;
    window->setGeometry(QRect(area.topLeft() + QPoint(offset, offset), size));
}

void FrmMain::closeView(ViewKind kind)
{
    if (QMdiSubWindow* w = viewWindow(kind))
        w->close();
}

namespace {
// The last of the views that keep a data set has closed and the data set
// went with it (an open time waterfall does not keep it).
bool dataSetClosed()
{
    const auto& c = common();
    return c.WorkFile.empty() && !c.SpectrumViewOpen && !c.PhaseViewOpen && !c.TimeViewOpen && !c.BscanViewOpen;
}
} // namespace

void FrmMain::viewActivated(QMdiSubWindow* window)
{
    if (!window || shutDown_)
        return;
    for (const auto& [kind, w] : viewWindows_) {
        if (w == window) {
            common().ActiveView = kind;
            TBButtons_View();
            return;
        }
    }
}

void FrmMain::viewClosing(ViewKind kind)
{
    auto& c = common();
    View* view = openView(kind);
    viewWindows_.erase(kind);
    detail::forgetOpenView(kind);
    openFlag(kind) = false;
    // The view unloads now, not when Qt deletes its window: by then the next
    // view of this kind may be open and own the flags and hooks.
    if (view)
        view->unloadOnce();
    switch (kind) {
    case ViewSpectrum:
        NoMarkers();
        NoAnalys();
        CleanSet();
        break;
    case ViewTime:
        c.WaveformFlipped = false;
        CleanSet();
        break;
    default:
        // Whichever view closes last, the data set goes with it as it goes
        // with the spectrum and time views: the frame offers no command of a
        // view no longer there.
        if (!c.WorkFile.empty() && !c.SpectrumViewOpen && !c.PhaseViewOpen && !c.TimeViewOpen && !c.BscanViewOpen)
            CleanSet();
        break;
    }
}

void FrmMain::viewClosed()
{
    if (shutDown_ || dataSetClosed())
        return;
    // Qt activates the next child window only when the closed one was the
    // active one; either way the view in front now sets up its commands.
    QMdiSubWindow* current = mdi_->currentSubWindow();
    if (!current)
        current = mdi_->activeSubWindow();
    for (const auto& [kind, w] : viewWindows_) {
        if (w == current) {
            common().ActiveView = kind;
            TBButtons_View();
            return;
        }
    }
}

void FrmMain::viewDestroyed(ViewKind kind, QMdiSubWindow* window)
{
    // A child window destroyed without closing (the frame going away).
    auto it = viewWindows_.find(kind);
    if (it != viewWindows_.end() && it->second == window) {
        viewWindows_.erase(it);
        detail::forgetOpenView(kind);
        openFlag(kind) = false;
    }
}

void FrmMain::arrange(Arrange how)
{
    const bool cascade = how == Arrange::Cascade;
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized()) {
            if (cascade)
                windows.push_back(w); // the back one first, the active one last
            else
                windows.insert(windows.begin(), w); // the topmost first
        }
    const QRect area = mdi_->viewport()->rect();
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // The smallest size at which every one of the windows still shows its
    // axes, captions and scroll bar, title bar and borders included.
    QSize minimum;
    for (const QMdiSubWindow* w : windows)
        minimum = minimum.expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
    const auto rects = cascade ? cascadeRects(area, int(windows.size()), step)
                               : tileRects(area, int(windows.size()),
                                           how == Arrange::Horizontal ? TileMode::Horizontal : TileMode::Vertical,
                                           minimum);
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
        if (cascade)
            windows[i]->raise();
    }
}

void FrmMain::maximizeView(ViewKind kind)
{
    if (QMdiSubWindow* w = viewWindow(kind))
        w->showMaximized();
}

// ---- the frame ----------------------------------------------------------------------

FrmMain& frmMain()
{
    if (!currentFrame())
        new FrmMain(); // registers itself
    return *currentFrame();
}

bool frmMainExists() { return currentFrame() != nullptr; }

} // namespace vx::gui
