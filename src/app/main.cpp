#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "mainwindow/frm_main.h"

int main(int argc, char** argv)
{
    // Without a display Qt would abort with a long plugin message; say it plainly.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    bool headlessPlatform = platform && *platform;
    if (!headlessPlatform && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "Vornadexalis needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set.\n");
        return 2;
    }
    QApplication app(argc, argv);
    vx::gui::FrmMain& frame = vx::gui::frmMain();
    frame.show();
    return app.exec();
}
