#pragma once
// The About box: product name, version, what the program is for, the maker's
// web site and support address (when the build sets them), and a button that
// starts the desktop's system-information program.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;

namespace vx::gui {

// The web and support addresses the build was made with; "" hides the row.
std::string webAddress();
std::string supportAddress();

// The programs System Info tries, in order.
const std::vector<std::string>& systemInfoPrograms();
// The full path of the first of `names` that is an executable file in one of
// the folders of `pathList` (':'-separated), or "".
std::string findOnPath(const std::vector<std::string>& names, const std::string& pathList);

class FrmAbout1 : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout1(QWidget* owner = nullptr);

    // Starts the first system-information program found on the PATH; without
    // one, or when it fails to start, says so.
    static void StartSysInfo();

    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* lblWeb() const { return lblWeb_; }
    QLabel* lblMail() const { return lblMail_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblVersion_ = nullptr;
    QLabel* lblWeb_ = nullptr;
    QLabel* lblMail_ = nullptr;
};

} // namespace vx::gui
