#include "gui/frame_fixture.h"

#include <QAction>
#include <cstdlib>

#include "mainwindow/menu_table.h"
#include "mainwindow/toolbar_table.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/view_hooks.h"
#include "platform/folders.h"
#include "support/test_home.h"

namespace vx::test {

void FrameTest::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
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
    frame_.reset();
    frame_ = std::make_unique<vx::gui::FrmMain>();
    frame_->show();
    return *frame_;
}

void FrameTest::stubMissingMenuCommands()
{
    for (const vx::gui::MenuSpec& spec : vx::gui::menuTable())
        if (spec.kind == vx::gui::MenuKind::Item && !frame_->menuCommandAvailable(spec.name))
            frame_->setMenuCommand(std::string(spec.name), [] {});
}

std::vector<int> FrameTest::visibleButtons() const
{
    std::vector<int> shown;
    for (int i = 1; i <= vx::gui::kButtonCount; ++i)
        if (frame_->buttonVisible(i))
            shown.push_back(i);
    return shown;
}

} // namespace vx::test
