/*
 * Gives each test its own program folder and a fresh program state, and resets the shared hooks
 * and handlers afterwards. SetUp clears what an earlier test left before it installs the fake
 * views and the handlers that collect messages and addresses, so they are in place when makeFrame
 * builds the frame. importWithEveryView instead writes the start keys, builds the frame, installs
 * the real views over the fakes and imports a file.
 */
#include "gui/frame_fixture.h"

#include <QAction>
#include <QApplication>
#include <cstdlib>
#include <optional>
#include <utility>

#include "bscan/install_waterfalls.h"
#include "mainwindow/import_command.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/toolbar_table.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/view_hooks.h"
#include "phase/frm_fasa.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "spectrum/frm_fft_a.h"
#include "timeview/frm_time.h"
#include "support/test_home.h"

namespace vx::test {

void FrameTest::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterized tests contain slashes, which would split the folder name into
    // subfolders.
    for (char& ch : name)
        if (ch == '/')
            ch = '_';
    home_ = freshFolder(name);
    setenv("VX_HOME", home_.c_str(), 1);
    vx::platform::resetFolders();
    vx::resetCommon();
    vx::resetViewHooks();
    vx::platform::resetSeams();
    vx::gui::clearViewFactories();
    vx::gui::clearDialogHooks();
    viewLog().clear();
    installFakeViews();
    // Installed after resetSeams, which would drop it. Answering Ok at once keeps a message from
    // blocking the test.
    vx::platform::setMessageHandler([this](const vx::platform::Message& m) {
        messages_.push_back(m);
        return vx::platform::MsgResult::Ok;
    });
    vx::platform::setUrlHandler([this](const std::string& url) {
        urls_.push_back(url);
        return true;
    });
}

void FrameTest::TearDown()
{
    // The frame goes first, while the factories, hooks and handlers are still installed. The
    // handlers hold a pointer to this fixture, so they must not outlive it.
    frame_.reset();
    vx::gui::clearViewFactories();
    vx::gui::clearDialogHooks();
    vx::platform::resetSeams();
    vx::resetViewHooks();
    setenv("VX_HOME", testHome().c_str(), 1);
    vx::platform::resetFolders();
}

vx::gui::FrmMain& FrameTest::makeFrame()
{
    // Assigning the new frame alone would build it before the old one is destroyed, and two frames
    // would exist at once.
    frame_.reset();
    frame_ = std::make_unique<vx::gui::FrmMain>();
    frame_->show();
    return *frame_;
}

void FrameTest::importWithEveryView(const std::string& path, int samples, int bscanShow, QSize frameSize)
{
    vx::platform::programFolder();
    const std::string ini = vx::platform::iniPath();
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"Sp_Samples", std::to_string(samples)},
             {"StSp", "1"},
             {"StOs", "1"},
             {"StPh", "1"},
             {"StWat", "1"},
             {"BscanShow", std::to_string(bscanShow)}})
        vx::platform::WriteIni("Gen", key, value, ini);
    makeFrame();
    frame().resize(frameSize);
    gui::installImportCommands(frame());
    gui::installSpectrumView(frame());
    gui::installPhaseView(frame());
    gui::installTimeView(frame());
    gui::installWaterfallViews(frame());
    // Answers the file dialog with the given path, which is captured by value because the handler
    // outlives this call.
    vx::platform::setOpenFileHandler([path](const vx::platform::FileDialogRequest&) {
        return std::optional<vx::platform::FileChoice>({path, 0});
    });
    frame().TB_ButtonClick(1);
    QApplication::processEvents();
}

void FrameTest::stubMissingMenuCommands()
{
    // Needs a frame. Popups are skipped, and commands already available keep their own action.
    for (const vx::gui::MenuSpec& spec : vx::gui::menuTable())
        if (spec.kind == vx::gui::MenuKind::Item && !frame_->menuCommandAvailable(spec.name))
            frame_->setMenuCommand(std::string(spec.name), [] {});
}

std::vector<int> FrameTest::visibleButtons() const
{
    std::vector<int> shown;
    // Button indices start at 1, so the last one is kButtonCount itself.
    for (int i = 1; i <= vx::gui::kButtonCount; ++i)
        if (frame_->buttonVisible(i))
            shown.push_back(i);
    return shown;
}

} // namespace vx::test
