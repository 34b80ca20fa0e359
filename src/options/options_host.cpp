/*
 * Carries out the dialog's requests on the running program, mostly by passing them to the frame
 * window or the pipeline functions. The object keeps no state: frame, views and record are looked
 * up on each call, so views may open or close between calls. The spectrum pass and the level pass
 * are skipped while WorkFile is empty.
 */
#include "options/options_host.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "mainwindow/frm_main.h"
#include "mainwindow/import_command.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "model/settings_file.h"
#include "pipeline/levels.h"
#include "pipeline/spectrum_pass.h"

namespace vx::options {

namespace {

using namespace vx::gui;

class FrameOptionsHost : public OptionsHost {
public:
    void setPanelText(int panel, const std::string& text) override { frmMain().setPanelText(panel, text); }
    void statusBarSet() override
    {
        frmMain().StatusBarSet();
        // The waterfall kind may have changed without a view opening or
        // closing (an Apply that ended early keeps the pick), and the grid
        // boxes set the grids without their buttons.
        frmMain().markOpenViews();
        frmMain().markGridSwitch();
    }
    void reloadForms() override { frmMain().ReloadForms(); }
    void reimport() override { ChNewDS(frmMain()); }
    bool saveOptions() override { return SaveOptions(); }
    void fyllSpData() override
    {
        if (!common().WorkFile.empty())
            FyllSpData();
    }
    void refreshViews() override { frmMain().refreshViews(); }
    void rebuildReferences() override
    {
        // The hook may be unset, so it is tested before the call.
        if (common().FftRefsActive && dialogs().referenseAktivate)
            dialogs().referenseAktivate();
    }
    void displayValuesAgain() override
    {
        if (!common().WorkFile.empty())
            vx::levelPassAgain();
        rebuildReferences();
    }
    void switchWaterfall(int domain) override
    {
        FrmMain& frame = frmMain();
        // The source is the opposite kind: domain 0 closes the time waterfall and opens the
        // spectral one.
        const ViewKind from = domain == 0 ? ViewBscanTime : ViewBscan;
        const ViewKind to = domain == 0 ? ViewBscan : ViewBscanTime;
        QMdiSubWindow* old = frame.viewWindow(from);
        if (!old || !openView(from))
            return; // the next Waterfall command opens the chosen kind
        // The geometry has to be read before the old window is closed. If the new view does not
        // load, the old one is gone and nothing is placed.
        const QRect place = old->geometry();
        frame.closeView(from);
        if (frame.loadView(to))
            if (QMdiSubWindow* w = frame.viewWindow(to))
                w->setGeometry(place);
    }
    void redrawWaterfall(int domain, bool rebuild, bool newSampleCount) override
    {
        WaterfallView* w = domain == 0 ? frmBscan() : frmBscan_Time();
        if (!w)
            return;
        // Rows and sample count are brought up to date before DrawBMP, which runs in either case.
        if (rebuild) {
            w->restartRows();
            w->refresh();
        }
        if (newSampleCount)
            w->UpdateSamp();
        w->DrawBMP();
    }
    void setMenuMarked(const std::string& item, bool on) override { frmMain().setItemMarked(item, on); }
    std::string chooseColor(const std::string& caption) override
    {
        CommonSettings& c = common();
        // Cleared first, so that a colour from an earlier call is not returned when the chooser
        // sets none.
        c.ChosenColor.clear();
        if (const auto& choose = dialogs().chooseColor)
            choose(caption);
        return c.ChosenColor;
    }
};

} // namespace

std::unique_ptr<OptionsHost> makeFrameOptionsHost() { return std::make_unique<FrameOptionsHost>(); }

} // namespace vx::options
