#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "bscan/install_waterfalls.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/import_command.h"
#include "mainwindow/qt_seams.h"
#include "mainwindow/signal_shutdown.h"
#include "platform/folders.h"
#include "options/dlg_settings.h"
#include "output/dlg_printer.h"
#include "output/dlg_text.h"
#include "output/file_output.h"
#include "pipeline/eofft.h"
#include "phase/frm_fasa.h"
#include "references/reference_dialogs.h"
#include "spectrum/frm_fft_a.h"
#include "timeview/frm_time.h"

int main(int argc, char** argv)
{
    // Without a display Qt would abort with a long plugin message; say it plainly.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    bool headlessPlatform = platform && *platform;
    if (!headlessPlatform && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "Vornadexalis needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set.\n");
        return 2;
    }
    vx::gui::prepareQtEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(vx::gui::kProductName));
    vx::gui::installQtSeams();
    // Copies that ended without their shutdown (killed, a crash) left their
    // work folders behind; running copies keep theirs.
    vx::platform::removeStaleWorkFolders();
    // A logout, a closed terminal or kill ends the program as closing its
    // window does, so this copy leaves nothing behind either.
    vx::gui::installSignalShutdown(vx::gui::shutDownBySignal);
    // A new FFT size is shown at once with a quick plan and measured on a
    // thread of its own; what was measured is kept for the next start.
    vx::startFftPlanner(vx::platform::fftWisdomPath());
    int rc;
    {
        // The frame's shutdown removes the private work folder.
        vx::gui::FrmMain frame;
        vx::gui::installImportCommands(frame);
        vx::gui::installSpectrumView(frame);
        vx::gui::installPhaseView(frame);
        vx::gui::installTimeView(frame);
        vx::gui::installWaterfallViews(frame);
        vx::options::installOptionsDialog();
        vx::gui::installReferenceDialogs(frame);
        vx::output::installPrintDialog();
        vx::output::installFileOutput();
        vx::output::installTextDialog();
        frame.show();
        // A signal during a start-up message (a damaged VX.ini) ended only
        // that message's loop; exit() does nothing to a loop not yet running.
        rc = vx::gui::shutDownRequested() ? 0 : app.exec();
    }
    vx::stopFftPlanner();
    return rc;
}
