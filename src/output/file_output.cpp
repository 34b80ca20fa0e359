#include "output/file_output.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "import/dzt_file.h"
#include "import/own_data_file.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/snapshot.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "platform/seams.h"

namespace vx::output {

namespace {

std::string lowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return ext;
}

bool hasExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < path.size();
}

// The file dialog asked about the name as typed; a name that got its
// extension here is asked about again.
bool mayReplace(const std::string& chosen, const std::string& target)
{
    if (chosen == target || !QFileInfo::exists(QString::fromStdString(target)))
        return true;
    platform::Message ask{QFileInfo(QString::fromStdString(target)).fileName().toStdString() +
                              " already exists.\nDo you want to replace it?",
                          platform::MsgIcon::Exclamation, platform::MsgButtons::YesNo};
    return platform::showMessage(ask) == platform::MsgResult::Yes;
}

} // namespace

PictureKind pictureKindFor(const std::string& path, int filterIndex)
{
    const std::string ext = lowerExtension(path);
    if (ext == "bmp")
        return PictureKind::Bmp;
    if (ext == "jpg" || ext == "jpeg")
        return PictureKind::Jpeg;
    if (!hasExtension(path))
        return filterIndex == 1 ? PictureKind::Jpeg : PictureKind::Bmp;
    return PictureKind::None;
}

int exportKindFor(const std::string& path, int filterIndex)
{
    const std::string ext = lowerExtension(path);
    if (ext == "vdx")
        return 0;
    if (ext == "dzt")
        return 1;
    if (!hasExtension(path))
        return filterIndex == 1 ? 1 : 0;
    return -1;
}

std::string withExtension(const std::string& path, const std::string& extension)
{
    return hasExtension(path) ? path : path + "." + extension;
}

bool savePicture(const std::string& target, PictureKind kind)
{
    const QImage picture(QString::fromStdString(gui::printBmpPath()));
    if (picture.isNull()) {
        platform::showError("The picture of the view could not be read.");
        return false;
    }
    std::string message;
    if (!gui::writePictureFile(target, picture, kind == PictureKind::Jpeg ? "JPEG" : "BMP",
                               kind == PictureKind::Jpeg ? 75 : -1, message)) {
        platform::showError(message);
        return false;
    }
    return true;
}

void SaveWindowAs()
{
    gui::View* view = gui::openView(static_cast<gui::ViewKind>(common().ActiveView));
    if (!view || !view->PrintNu()) {
        platform::showError(gui::snapshotFailedMessage());
        return;
    }
    platform::FileDialogRequest request;
    request.title = "Save window as";
    request.filters = {{" BMP Files(*.bmp)", "*.bmp"}, {"JPEG Files(*.jpg)", "*.jpg;*.jpeg"}};
    static std::string lastName;
    request.defaultName = lastName;
    const auto choice = platform::saveFileDialog(request);
    if (!choice || choice->path.empty())
        return;
    lastName = choice->path;
    const PictureKind kind = pictureKindFor(choice->path, choice->filterIndex);
    if (kind == PictureKind::None) {
        platform::showError("Pictures are saved as .bmp or .jpg files.");
        return;
    }
    const std::string target = withExtension(choice->path, kind == PictureKind::Jpeg ? "jpg" : "bmp");
    if (mayReplace(choice->path, target))
        savePicture(target, kind);
}

namespace {

// The export's own progress window: caption, a bar over the traces, and no
// way to close it while the writer runs.
class DlgExport : public QDialog {
public:
    explicit DlgExport(QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setWindowTitle("Export file");
        PB = new QProgressBar(this);
        PB->setTextVisible(false);
        PB->setMinimum(0);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(PB);
        setMinimumWidth(320);
    }
    void reject() override {}
    QProgressBar* PB = nullptr;
};

} // namespace

void ExportFile()
{
    CommonSettings& c = common();
    if (c.WorkFile.empty())
        return;
    platform::FileDialogRequest request;
    request.title = "Export file";
    request.filters = {{"Vornadexalis File(*.vdx)", "*.vdx"}, {"GSSI compatible file(*.dzt)", "*.dzt"}};
    const auto choice = platform::saveFileDialog(request);
    if (!choice || choice->path.empty())
        return;
    const int kind = exportKindFor(choice->path, choice->filterIndex);
    if (kind < 0) {
        platform::showError("Data sets are exported as .vdx or .dzt files.");
        return;
    }
    const std::string target = withExtension(choice->path, kind == 1 ? "dzt" : "vdx");
    if (!mayReplace(choice->path, target))
        return;

    DlgExport dialog(gui::frmMainExists() ? &gui::frmMain() : nullptr);
    if (kind == 1)
        dialog.setWindowTitle(QString::fromStdString(target));
    const platform::ProgressHandler previous = platform::progressHandler();
    const int64_t scale = c.TraceCount > INT32_MAX ? c.TraceCount / INT32_MAX + 1 : 1;
    platform::setProgressHandler({
        [&](int64_t maximum) {
            dialog.PB->setMaximum(static_cast<int>(maximum / scale));
            dialog.PB->setValue(0);
            dialog.show();
        },
        [&](int64_t value) { dialog.PB->setValue(static_cast<int>(value / scale)); },
        [&] { dialog.hide(); },
    });
    // The writers write through a temporary file renamed when complete and
    // report their own failures.
    if (kind == 1)
        import::WriteDztFile(target);
    else
        import::SaveDataFile(target);
    dialog.hide();
    platform::setProgressHandler(previous);
}

void installFileOutput()
{
    gui::dialogs().saveWindowAs = [] { SaveWindowAs(); };
    gui::dialogs().exportFile = [] { ExportFile(); };
}

} // namespace vx::output
