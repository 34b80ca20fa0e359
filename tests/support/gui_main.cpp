#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "mainwindow/qt_seams.h"
#include "support/test_home.h"

int main(int argc, char** argv)
{
    // Before the QApplication exists, or test discovery at build time fails
    // on a machine without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vx::gui::prepareQtEnvironment();
    testing::InitGoogleTest(&argc, argv);
    vx::test::setUpTestHome();
    int rc;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    vx::test::tearDownTestHome();
    return rc;
}
