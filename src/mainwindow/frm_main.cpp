#include "mainwindow/frm_main.h"

#include <QMdiArea>

namespace vx::gui {

FrmMain::FrmMain()
{
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    setWindowTitle(QStringLiteral("Vornadexalis "));
    resize(1024, 720);
}

FrmMain& frmMain()
{
    static FrmMain* frame = new FrmMain();
    return *frame;
}

} // namespace vx::gui
