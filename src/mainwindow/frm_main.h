#pragma once
#include <QMainWindow>

class QMdiArea;

namespace vx::gui {

// The multiple-document frame window.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    FrmMain();
    QMdiArea* mdiArea() const { return mdi_; }

private:
    QMdiArea* mdi_ = nullptr;
};

// The one frame window, created on first use.
FrmMain& frmMain();

} // namespace vx::gui
