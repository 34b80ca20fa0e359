#pragma once
// A fresh frame window per test, in its own program folder, with recording
// fakes for the views, the dialogs and the message box.

#include <gtest/gtest.h>

#include <QSize>

#include <memory>
#include <string>
#include <vector>

#include "gui/fake_views.h"
#include "mainwindow/frm_main.h"
#include "platform/seams.h"

namespace vx::test {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the frame (start-up runs); tests that prepare the program folder
    // first call it themselves.
    vx::gui::FrmMain& makeFrame();
    // Ends the frame as the program's exit does, so that a test can start
    // the program afresh with makeFrame().
    void dropFrame() { frame_.reset(); }
    vx::gui::FrmMain& frame() { return *frame_; }
    // The program as a user starts it with every view: the real view modules
    // installed, start keys that open every view (BscanShow picks the
    // waterfall) and the file at `path` (a WAV of `samples` samples a trace)
    // imported through the Import button, the frame at `frameSize`.
    void importWithEveryView(const std::string& path, int samples, int bscanShow,
                             QSize frameSize = QSize(1400, 1000));
    // The visible button indices.
    std::vector<int> visibleButtons() const;
    // Puts a no-op command on every menu item whose command is not available,
    // so that a test sees the enabled state the view state asks for.
    void stubMissingMenuCommands();
    std::string programFolder() const { return home_; }

    std::vector<vx::platform::Message> messages_;
    std::vector<std::string> urls_;

private:
    std::string home_;
    std::unique_ptr<vx::gui::FrmMain> frame_;
};

} // namespace vx::test
