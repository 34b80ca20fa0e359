// The toolbar and menu tables, window tiling, the About box and the picture
// of the frame.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QRegion>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <set>

#include "gui/frame_fixture.h"
#include "mainwindow/about_box.h"
#include "mainwindow/icons.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/tiling.h"
#include "mainwindow/toolbar_table.h"
#include "support/test_home.h"

namespace vx::test {
namespace {

using namespace vx::gui;

TEST(ToolbarTable, HasTheDesignedMixOfButtons)
{
    int commands = 0, checks = 0, separators = 0, empty = 0;
    std::set<std::string_view> tags;
    for (const auto& b : toolButtonTable()) {
        switch (b.style) {
        case ButtonStyle::Check:
            ++checks;
            [[fallthrough]];
        case ButtonStyle::Button:
            ++commands;
            EXPECT_TRUE(tags.insert(b.tag).second) << "tag used twice: " << b.tag;
            EXPECT_TRUE(hasToolIcon(b.icon)) << "button " << b.index;
            EXPECT_FALSE(b.toolTip.empty()) << b.index;
            break;
        case ButtonStyle::Separator:
            ++separators;
            break;
        case ButtonStyle::Empty:
            ++empty;
            EXPECT_TRUE(b.tag.empty());
            break;
        }
    }
    EXPECT_EQ(commands, 67);
    EXPECT_EQ(checks, 20);
    EXPECT_EQ(separators, 12);
    EXPECT_EQ(empty, 26);
    EXPECT_EQ(toolButtonTable()[82].tag, "Cursor");
    EXPECT_EQ(toolButtonTable()[32].tag, "Span");
    EXPECT_EQ(toolButtonTable()[92].toolTip, "Background Color ");
}

TEST(MenuTable, ParentsComeFirstAndNamesAreUnique)
{
    std::set<std::string_view> seen;
    int popups = 0;
    for (const auto& m : menuTable()) {
        if (!m.parent.empty()) {
            EXPECT_TRUE(seen.count(m.parent)) << m.name << " before its parent " << m.parent;
        }
        EXPECT_TRUE(seen.insert(m.name).second) << m.name;
        popups += m.kind == MenuKind::Popup;
    }
    EXPECT_EQ(popups, 4);
}

TEST_F(FrameTest, MenuBarHasTheSixMenusAndPopupsStayOff)
{
    auto& f = makeFrame();
    QStringList titles;
    for (QAction* a : f.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Tools", "&View", "&Window", "&Help"}));
    ASSERT_NE(f.menu("mnuPup"), nullptr);
    EXPECT_EQ(f.menuItem("mnMM")->text(), "Marker Mode");
    EXPECT_EQ(f.menuItem("mnuSw")->text(), "Save window as ");
    EXPECT_EQ(f.menuItem("mnuSpan")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(f.menuItem("mnuGSH")->shortcut(), QKeySequence("F1"));
}

struct TileCase {
    const char* name;
    QRect area;
    int count;
    TileMode mode;
    std::vector<QRect> expected;
    QSize minimum = {};
};

class Tiling : public ::testing::TestWithParam<TileCase> {};

TEST_P(Tiling, SharesTheArea)
{
    const TileCase& tc = GetParam();
    EXPECT_EQ(tileRects(tc.area, tc.count, tc.mode, tc.minimum), tc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tiling,
    ::testing::Values(
        TileCase{"None", QRect(0, 0, 100, 100), 0, TileMode::Horizontal, {}},
        TileCase{"One", QRect(0, 0, 100, 90), 1, TileMode::Horizontal, {QRect(0, 0, 100, 90)}},
        TileCase{"ThreeStrips", QRect(0, 0, 100, 100), 3, TileMode::Horizontal,
                 {QRect(0, 0, 100, 33), QRect(0, 33, 100, 33), QRect(0, 66, 100, 34)}},
        TileCase{"TwoColumns", QRect(10, 5, 101, 50), 2, TileMode::Vertical,
                 {QRect(10, 5, 50, 50), QRect(60, 5, 51, 50)}},
        // Strips that fit their minimum keep the single column.
        TileCase{"StripsAtTheirMinimum", QRect(0, 0, 100, 100), 2, TileMode::Horizontal,
                 {QRect(0, 0, 100, 50), QRect(0, 50, 100, 50)}, QSize(40, 50)},
        // Four views in an area two minimum heights tall: two columns of two.
        TileCase{"FourInTwoColumns", QRect(0, 0, 1000, 600), 4, TileMode::Horizontal,
                 {QRect(0, 0, 500, 300), QRect(0, 300, 500, 300), QRect(500, 0, 500, 300),
                  QRect(500, 300, 500, 300)},
                 QSize(240, 250)},
        // Three: the first column holds two strips, the second one whole.
        TileCase{"ThreeInTwoColumns", QRect(0, 0, 1000, 600), 3, TileMode::Horizontal,
                 {QRect(0, 0, 500, 300), QRect(0, 300, 500, 300), QRect(500, 0, 500, 600)}, QSize(240, 250)},
        // Vertical tiling: columns too narrow become two rows.
        TileCase{"FourInTwoRows", QRect(0, 0, 800, 600), 4, TileMode::Vertical,
                 {QRect(0, 0, 400, 300), QRect(400, 0, 400, 300), QRect(0, 300, 400, 300),
                  QRect(400, 300, 400, 300)},
                 QSize(300, 250)},
        // No room for two columns either: one column, the windows at their
        // minimum height, overlapping from the top to the foot.
        TileCase{"TooNarrowForColumns", QRect(0, 0, 300, 400), 3, TileMode::Horizontal,
                 {QRect(0, 0, 300, 250), QRect(0, 75, 300, 250), QRect(0, 150, 300, 250)}, QSize(200, 250)},
        // Four views in a 731 x 453 area with windows of at least 217 x 244:
        // three columns fit, but two of them hold the four; the two columns
        // share the width, the windows in each overlap at their minimum.
        TileCase{"FourWhereThreeColumnsFit", QRect(0, 0, 731, 453), 4, TileMode::Horizontal,
                 {QRect(0, 0, 365, 244), QRect(0, 209, 365, 244), QRect(365, 0, 366, 244),
                  QRect(365, 209, 366, 244)},
                 QSize(217, 244)},
        // Five: four columns fit, three hold them two by two.
        TileCase{"FiveInThreeColumns", QRect(0, 0, 900, 453), 5, TileMode::Horizontal,
                 {QRect(0, 0, 300, 244), QRect(0, 209, 300, 244), QRect(300, 0, 300, 244),
                  QRect(300, 209, 300, 244), QRect(600, 0, 300, 453)},
                 QSize(217, 244)},
        // An area narrower than one window: the window keeps its minimum.
        TileCase{"NarrowerThanOneWindow", QRect(0, 0, 150, 400), 1, TileMode::Horizontal,
                 {QRect(0, 0, 217, 400)}, QSize(217, 244)}),
    [](const auto& info) { return std::string(info.param.name); });

// Over a sweep of areas, against what the area and the windows' minimum
// allow: every window keeps its minimum and lies inside the area, together
// they cover all of it, none overlaps another where some grid of lines holds
// them all at their minimum, and each keeps a part of itself outside the ones
// tiled before it (those in front: the frame tiles the front one first).
TEST(TilingSweep, KeepsTheMinimumAndFillsTheArea)
{
    const QSize least(217, 244);
    for (TileMode mode : {TileMode::Horizontal, TileMode::Vertical})
        for (int count = 1; count <= 5; ++count)
            for (int w = 250; w <= 1400; w += 23)
                for (int h = 250; h <= 1000; h += 19) {
                    const QRect area(3, 5, w, h);
                    SCOPED_TRACE(testing::Message() << (mode == TileMode::Horizontal ? "horizontal " : "vertical ")
                                                    << count << " in " << w << "x" << h);
                    const auto rects = tileRects(area, count, mode, least);
                    ASSERT_EQ(int(rects.size()), count);
                    // Lines of strips: horizontal strips stand in columns.
                    const bool horizontal = mode == TileMode::Horizontal;
                    const int across = horizontal ? w : h, along = horizontal ? h : w;
                    const int minAcross = horizontal ? least.width() : least.height();
                    const int minAlong = horizontal ? least.height() : least.width();
                    bool gridFits = false;
                    for (int lines = 1; lines <= count; ++lines)
                        gridFits = gridFits ||
                                   (across / lines >= minAcross && along / ((count + lines - 1) / lines) >= minAlong);
                    QRegion covered;
                    for (size_t i = 0; i < rects.size(); ++i) {
                        const QRect& r = rects[i];
                        EXPECT_GE(r.width(), least.width()) << i;
                        EXPECT_GE(r.height(), least.height()) << i;
                        EXPECT_TRUE(area.contains(r)) << i;
                        EXPECT_FALSE((QRegion(r) - covered).isEmpty()) << i << " hidden behind the ones before";
                        if (gridFits) {
                            EXPECT_FALSE(covered.intersects(r)) << i << " overlaps";
                        }
                        covered += r;
                    }
                    EXPECT_TRUE((QRegion(area) - covered).isEmpty()) << "part of the area left bare";
                    if (HasFailure())
                        return;
                }
}

// ---- About box -----------------------------------------------------------------------

TEST(AboutBox, CaptionVersionAndNoLinksWithoutAddresses)
{
    FrmAbout1 about;
    EXPECT_EQ(about.windowTitle().toStdString(), "About Vornadexalis");
    EXPECT_EQ(about.lblVersion()->text().toStdString(), "Version 2.0.5");
    EXPECT_EQ(about.lblWeb() != nullptr, !webAddress().empty());
    EXPECT_EQ(about.lblMail() != nullptr, !supportAddress().empty());
}

TEST(AboutBox, FindsTheFirstExecutableProgramOnThePath)
{
    namespace fs = std::filesystem;
    const std::string a = freshFolder("path_a"), b = freshFolder("path_b");
    auto make = [](const std::string& path, bool executable) {
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    };
    make(a + "/hardinfo", false);
    make(b + "/kinfocenter", true);
    make(b + "/lshw-gtk", true);
    const std::vector<std::string> names = {"hardinfo", "kinfocenter", "lshw-gtk"};
    EXPECT_EQ(findOnPath(names, a + ":" + b), b + "/kinfocenter");
    EXPECT_EQ(findOnPath(names, "::" + a), "");
    EXPECT_EQ(findOnPath(names, ""), "");
}

TEST_F(FrameTest, SystemInfoWithoutAProgramSaysSo)
{
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", freshFolder("empty_path").c_str(), 1);
    FrmAbout1::StartSysInfo();
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "System Information Is Unavailable At This Time");
    EXPECT_EQ(messages_[0].title, "Vornadexalis");
    EXPECT_EQ(messages_[0].icon, vx::platform::MsgIcon::None);
}

// ---- the frame as drawn ------------------------------------------------------------------

TEST_F(FrameTest, FrameRendersMenusToolbarAndStatusBar)
{
    auto& f = makeFrame();
    f.resize(900, 600);
    common().ActiveView = ViewSpectrum;
    f.TBButtons_View();
    const QImage shot = f.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(900, 600));
    ASSERT_GT(f.menuBar()->height(), 0);
    QToolBar* tb = f.findChild<QToolBar*>("TB");
    ASSERT_NE(tb, nullptr);
    // The toolbar holds drawn pictures: its strip is not one flat colour.
    const QRect strip = tb->geometry();
    std::set<QRgb> colours;
    for (int x = strip.left(); x < strip.right(); x += 2)
        colours.insert(shot.pixel(x, strip.center().y()));
    EXPECT_GT(colours.size(), 8u);
    shot.save(QString::fromStdString(freshFolder("frame_picture") + "/frame.png"));
}

} // namespace
} // namespace vx::test
