#pragma once
// The multiple-document frame window: menus, the 105-button toolbar, the ten
// status panels, the view child windows, start-up and shutdown, and the
// procedures other windows call (TBButtons_View, StatusBarSet, CleanSet, ...).

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/menu_table.h"
#include "mainwindow/views.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace vx::gui {

class StatusPanel;

inline constexpr const char* kProductName = "Vornadexalis";
inline constexpr const char* kVersionText = "2.0.5";
inline constexpr const char* kMakerName = "Kelterbrook AB";
inline constexpr int kPanelCount = 10;

enum class Arrange { Cascade, Horizontal, Vertical };

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs the start-up. The newest frame is the one
    // frmMain() returns.
    FrmMain();
    ~FrmMain() override;

    // ---- menus --------------------------------------------------------------
    // The item (or the drop-down's, cascade's or pop-up's own entry) of a name.
    QAction* menuItem(std::string_view name) const;
    // A drop-down, cascade or pop-up root.
    QMenu* menu(std::string_view name) const;
    bool itemEnabled(std::string_view name) const;
    void setItemEnabled(std::string_view name, bool on);
    // The check mark; a command reads it as its state.
    bool itemMarked(std::string_view name) const;
    void setItemMarked(std::string_view name, bool on);
    // Runs a menu item's command as a click would.
    void clickMenu(std::string_view name);
    // Installs the command of a menu item (the frame's own, or one that
    // another module owns). An item or button is enabled only while its
    // command is available: installed, and while `available` (when given)
    // says so, e.g. while the dialog it shows has its hook. So an item never
    // looks enabled and does nothing, and installing its command later
    // enables it by itself.
    void setMenuCommand(const std::string& name, std::function<void()> command,
                        std::function<bool()> available = {});
    bool menuCommandAvailable(std::string_view name) const;
    // Applies the availability of every command to its items and buttons
    // again. Runs on showing, on TBButtons_View and CleanSet and when a menu
    // opens; a module that installs a hook at another time calls it.
    void refreshCommandStates();

    // ---- toolbar ------------------------------------------------------------
    QAction* button(int index) const;
    bool buttonVisible(int index) const;
    void setButtonVisible(int index, bool on);
    void setButtonsVisible(int first, int last, bool on);
    // A check button's state: 1 pressed, 0 raised. Setting it runs nothing.
    int buttonValue(int index) const;
    void setButtonValue(int index, int value);
    // Enables or disables a button as the state asks; like a menu item it
    // shows enabled only while its command is available too.
    void setButtonEnabled(int index, bool on);
    // Runs the command of the button's tag (after a check button has toggled).
    void TB_ButtonClick(int index);
    // Installs the command of a toolbar tag (see setMenuCommand).
    void setToolCommand(const std::string& tag, std::function<void()> command,
                        std::function<bool()> available = {});
    bool toolCommandAvailable(std::string_view tag) const;

    // ---- status bar ---------------------------------------------------------
    std::string panelText(int panel) const;
    void setPanelText(int panel, const std::string& text);

    // ---- procedures other windows call -------------------------------------
    void TBButtons_View();
    void StatusBarSet();
    // The View menu's check marks from the open views and the waterfall kind chosen.
    void markOpenViews();
    // Panel 8 as the active view's activation words the display mode: run
    // wherever a step or the transport switches peak hold off or back on.
    void ModePanelSet();
    void SpectrumStatus();
    void CleanSet();
    // The check marks of the spectrum's X axis, and the marks and pressed
    // buttons of the views' switches (span, level and the readouts of the
    // spectrum; cursor, flip and amplitude readouts of the time view) and the
    // time view's zoom items, set from the state: the one place they follow
    // it, whichever path changed the state. markSwitches sets them all.
    void markXScale();
    // The active view's Show Grid button, pressed while its grid is on.
    void markGridSwitch();
    void markSwitches();
    void markSpectrumSwitches();
    void markTimeSwitches();
    void markTimeZoom();
    void NoAnalys();
    void ReloadForms();
    // The full refresh (View::refresh) of every open view, in a fixed order.
    void refreshViews();
    void NoMarkers();
    void ExitMarkerModue();
    // Base-10 logarithm; for 0 it gives minus half of FullScale.
    static double Log10(double x);

    // ---- view windows -------------------------------------------------------
    // Opens the view when it is closed and a factory exists; brings it to the
    // front when it is open. True when the view is open afterwards.
    bool loadView(ViewKind kind);
    // Gives an open view the focus; false when it is closed.
    bool activateView(ViewKind kind);
    // Closes an open view as its close box would.
    void closeView(ViewKind kind);
    QMdiSubWindow* viewWindow(ViewKind kind) const;
    void arrange(Arrange how);
    void maximizeView(ViewKind kind);
    QMdiArea* mdiArea() const { return mdi_; }

    // ---- commands -----------------------------------------------------------
    void mnuBscan_Click();
    void mnuOlOp_Click();
    void allOpenFromToolbar();
    void mnuOp_Click();
    void mnuPrint_Click();
    void mnuGSH_Click();
    void mnuAbout_Click();
    void colorCommand(std::string_view item);
    void referenceCommand(std::string_view item);
    void commandFirst();
    void commandRew();
    void commandPause();
    void commandFwd();
    void commandEnd();
    void PlayForward();
    void PlayBackward();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The View menu's check marks from the views' open flags.
    struct MenuEntry {
        QAction* action = nullptr;
        QMenu* menu = nullptr;
        MenuKind kind = MenuKind::Item;
        bool marked = false;
        bool wanted = false; // enabled as far as the state is concerned
    };
    struct Command {
        std::function<void()> run;
        std::function<bool()> available; // empty: available while installed
    };
    using CommandMap = std::map<std::string, Command, std::less<>>;
    static bool available(const CommandMap& commands, std::string_view key);
    void applyItemEnabled(const std::string& name, const MenuEntry& entry);
    void applyButtonEnabled(int index);
    void updateViewToolbar();

    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void installCommands();
    void Form_Load();
    void Form_Unload();
    void viewActivated(QMdiSubWindow* window);
    void viewClosing(ViewKind kind);
    void viewClosed();
    void placeInside(QMdiSubWindow* window);
    void viewDestroyed(ViewKind kind, QMdiSubWindow* window);
    void runGuarded(const std::function<void()>& command);
    void openCurveViews();
    void releaseTimeCursor();
    void restartWaterfall(bool atEnd);
    WaterfallView* selectedWaterfall() const;
    void redrawStep();
    bool playStep(int64_t position);
    bool playPausedAtFrame(uint64_t loop);

    QMdiArea* mdi_ = nullptr;
    QToolBar* toolbar_ = nullptr;     // buttons 1 to 20
    QToolBar* viewToolbar_ = nullptr; // the views' own buttons, 21 on
    static constexpr int kFrameButtons = 20;
    std::vector<QAction*> buttons_; // index 1..105 at 0..104
    std::vector<StatusPanel*> panels_;   // panel 1..10 at 0..9
    std::map<std::string, MenuEntry, std::less<>> menus_;
    CommandMap menuCommands_;
    CommandMap toolCommands_;
    std::vector<bool> buttonWanted_; // index 1..105 at 0..104
    std::map<int, QMdiSubWindow*> viewWindows_;
    bool shutDown_ = false;
    uint64_t playLoop_ = 0;    // the newest play loop; an older one that sees another started ends
};

// The frame window: the newest one alive, created (and started) on first use.
FrmMain& frmMain();
// True while a frame exists (views closing after the frame must not create one).
bool frmMainExists();

} // namespace vx::gui
