// Printing's page, saved pictures and the export command.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/small_data_sets.h"
#include "import/dzt_file.h"
#include "import/byte_source.h"
#include "mainwindow/snapshot.h"
#include "model/common_settings.h"
#include "output/dlg_printer.h"
#include "output/file_output.h"
#include "output/print_layout.h"
#include "platform/folders.h"
#include "platform/seams.h"
#include "support/test_home.h"

namespace vx::test {
namespace {

using vx::output::layoutPrintPage;
using vx::output::PictureKind;

// Checks laid-out and painted pages by geometry and pixel colour, and checks printing, picture
// saving and export through the files they leave and the messages they raise. The fixture stands
// in for the user: its message handler records each text and returns a preset answer, and a
// stubbed save dialog hands back a path and filter index. Tests that paint, print or save a
// picture first write the two-coloured snapshot, since the output code reads it from disk. Export
// tests load a small data set instead. The messages pile up through a test, so their counts cover
// everything since its start.
bool inside(const QRectF& inner, const QRectF& outer)
{
    return inner.left() >= outer.left() - 1e-9 && inner.top() >= outer.top() - 1e-9 &&
           inner.right() <= outer.right() + 1e-9 && inner.bottom() <= outer.bottom() + 1e-9;
}

TEST(PrintLayout, PictureFitsKeepsItsProportionsAndTextsStayPrintable)
{
    struct Case {
        QSizeF picture;
        QRectF printable;
        double header, footer;
        bool fitsWidth;
    } cases[] = {
        {{1200, 600}, {50, 50, 2000, 3000}, 40, 30, true},   // wide picture, tall page
        {{600, 1200}, {50, 50, 3000, 2000}, 40, 30, false},  // tall picture, wide page
        {{1200, 600}, {0, 0, 2000, 3000}, 0, 0, true},       // no texts
        {{800, 800}, {10, 20, 1000, 1000}, 100, 100, false}, // the texts take height
    };
    for (const auto& k : cases) {
        const auto l = layoutPrintPage(k.picture, k.printable, k.header, k.footer, 10);
        EXPECT_NEAR(l.picture.width() / l.picture.height(), k.picture.width() / k.picture.height(), 1e-9);
        // The picture is limited by one side only. In the last case the height decides: 1000 less
        // 100 + 10 for the header and 100 + 10 for the footer leaves 780, so the square picture is
        // 780 wide, not 1000. The gap of 10 counts only beside a text that has a height.
        if (k.fitsWidth)
            EXPECT_NEAR(l.picture.width(), k.printable.width(), 1e-6);
        else
            EXPECT_NEAR(l.picture.height() + (k.header ? k.header + 10 : 0) + (k.footer ? k.footer + 10 : 0),
                        k.printable.height(), 1e-6);
        // Only the horizontal centre is fixed; texts of unequal height may move the picture up or
        // down.
        EXPECT_NEAR(l.picture.center().x(), k.printable.center().x(), 1e-6);
        EXPECT_TRUE(inside(l.picture, k.printable));
        EXPECT_TRUE(inside(l.header, k.printable));
        EXPECT_TRUE(inside(l.footer, k.printable));
        EXPECT_LE(l.header.bottom(), l.picture.top() + 1e-9);
        // Holds without texts too: in the third case the picture ends at 2000, so even a footer of
        // no height needs a position at or below that.
        EXPECT_GE(l.footer.top(), l.picture.bottom() - 1e-9);
    }
}

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommon();
        platform::resetSeams();
        // The handler reads the answer when a message comes, not when it is installed, so a test
        // can still change it after SetUp.
        platform::setMessageHandler([this](const platform::Message& m) {
            messages.push_back(m.text);
            return answer;
        });
        folder = freshFolder("output");
    }
    // The message handler captures this fixture, so it must not stay installed once the fixture is
    // gone.
    void TearDown() override { platform::resetSeams(); }

    // print.bmp of a 200 x 100 widget, red on the left half, blue on the right.
    void makeSnapshot()
    {
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The unnamed painter ends with this statement, so nothing is still painting on the image
        // when it is saved.
        QPainter(&picture).fillRect(0, 0, 100, 100, Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString(gui::printBmpPath()), "BMP"));
    }

    void answerSaveWith(const std::string& path, int filter)
    {
        // Path and filter are captured by value because the handler runs after this helper has
        // returned. It gives the same reply to every request until the next call replaces it.
        platform::setSaveFileHandler([path, filter](const platform::FileDialogRequest&) {
            return std::optional<platform::FileChoice>(platform::FileChoice{path, filter});
        });
    }

    std::vector<std::string> messages;
    platform::MsgResult answer = platform::MsgResult::Yes;
    std::string folder;
};

TEST_F(OutputTest, PageHasHeaderPictureAndFooter)
{
    makeSnapshot();
    QImage page(1000, 1400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const QImage picture(QString::fromStdString(gui::printBmpPath()));
    output::paintPrintPage(painter, QRectF(0, 0, 1000, 1400), picture, "HEADER LINE", "footer line");
    // Painting has to end before the page's pixels are read below.
    painter.end();
    // The picture fills the width, centred down the page with its texts.
    EXPECT_EQ(page.pixelColor(250, 700), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(750, 700), QColor(Qt::blue));
    auto darkRows = [&](int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 1000; ++x)
                n += page.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        // This is a count of dark pixels, not of rows, so the checks only ask whether it is above
        // zero. Pure red and blue have a lightness of about 127, over the limit of 100, so the
        // picture adds nothing.
        return n;
    };
    EXPECT_GT(darkRows(400, 450), 0);  // header just above the picture's top (450)
    EXPECT_GT(darkRows(950, 1000), 0); // footer just below its bottom (950)
}

// Dark pixels in rows [from, to) of the image.
int inkIn(const QImage& image, int from, int to)
{
    int n = 0;
    // Clamped to the image, so a range reaching past its edges counts only the rows that exist.
    for (int y = std::max(from, 0); y < std::min(to, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return n;
}

// Rows of [from, to) that hold ink, counted as runs separated by blank rows.
int textLinesIn(const QImage& image, int from, int to)
{
    int lines = 0;
    bool inLine = false;
    for (int y = from; y < to; ++y) {
        const bool ink = inkIn(image, y, y + 1) > 0;
        // A line is counted at its first inked row: blank, ink, ink, blank, ink gives 2. A run
        // that reaches the end of the range is therefore counted as well.
        lines += ink && !inLine ? 1 : 0;
        inLine = ink;
    }
    return lines;
}

// A header of the most characters the dialog takes is wider than a narrow
// page: all of it is printed, on more lines, none of it cut at the edges.
TEST_F(OutputTest, ALongHeaderAndFooterArePrintedWhole)
{
    makeSnapshot();
    const QString text = "Survey line 17 north of the river crossing, GPR 400 MHz, "
                         "antenna height 0.3 m, operator J. Doe";
    // The first text can wrap at its spaces; this one forces a break between letters.
    const QString word = QString("W").repeated(60); // no place to break but inside it
    for (const QString& header : {text, word}) {
        SCOPED_TRACE(header.toStdString());
        ASSERT_LE(header.size(), 100);
        QImage page(500, 700, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        const QImage picture(QString::fromStdString(gui::printBmpPath()));
        output::paintPrintPage(painter, QRectF(0, 0, 500, 700), picture, header, header);
        painter.end();

        // The same text on one line of a page wide enough for it.
        QImage wide(6000, 100, QImage::Format_RGB32);
        wide.fill(Qt::white);
        QPainter line(&wide);
        QFont font("Arial");
        // The ink counts can be compared only while this font matches the one the page's header is
        // drawn in; a change of the header font has to be made here too.
        font.setPointSizeF(14.25);
        line.setFont(font);
        line.setPen(Qt::black);
        line.drawText(QRectF(0, 0, 6000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, header);
        line.end();
        const int whole = inkIn(wide, 0, 100);
        ASSERT_GT(whole, 0);

        // The picture (red and blue, no dark pixels) fills the width: its top
        // is the first row that is red in its left half.
        int top = 0;
        // The height bound ends the search on a page without red, and the assertion after it then
        // fails instead of reading outside the image.
        while (top < page.height() && page.pixelColor(100, top) != QColor(Qt::red))
            ++top;
        ASSERT_LT(top, page.height());
        const int bottom = top + 250; // 500 x 250
        // Wrapping may change the ink slightly, hence the 3 % margin. Among 60 equal letters, two
        // lost ones are about 3.3 % and already fail.
        EXPECT_NEAR(inkIn(page, 0, top), whole, whole * 0.03);
        EXPECT_GE(textLinesIn(page, 0, top), 2);
        EXPECT_GE(textLinesIn(page, bottom, page.height()), 2);
        EXPECT_GT(inkIn(page, bottom, page.height()), whole / 2); // the smaller footer font
    }
}

TEST_F(OutputTest, WithoutPrintersThePageGoesToAPdfFile)
{
    makeSnapshot();
    output::DlgPrinter dialog({});
    EXPECT_EQ(dialog.cboPrinter->count(), 1);
    EXPECT_EQ(dialog.cboPrinter->currentText(), output::kPdfEntry);
    // The dialog is never shown here, so isVisible would be false for any label; isHidden tells
    // whether it was hidden explicitly.
    EXPECT_FALSE(dialog.lblNoPrinter->isHidden());
    EXPECT_EQ(dialog.cmbCopies->count(), 20);
    EXPECT_FALSE(dialog.cmbCopies->isEditable());
    EXPECT_EQ(dialog.txtHeader->maxLength(), 100);

    // Given without an extension, so the file opened below also shows that .pdf was added.
    const std::string pdf = folder + "/page";
    answerSaveWith(pdf, 0);
    dialog.txtHeader->setText("Survey 7");
    dialog.txtFot->setText("line 3");
    ASSERT_TRUE(dialog.DoMyPrint());
    QFile file(QString::fromStdString(pdf + ".pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after the name is part of the match, so that the page tree's /Type /Pages is
    // not counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OutputTest, PrintWithoutAPictureSaysSo)
{
    output::DlgPrinter dialog({});
    // Removing a file that is not there is no error, so this works whether or not an earlier test
    // left a picture.
    std::filesystem::remove(gui::printBmpPath());
    EXPECT_FALSE(dialog.DoMyPrint());
    EXPECT_EQ(messages.size(), 1u);
}

TEST(PictureKinds, FromExtensionElseFromFilter)
{
    // A known extension beats the filter, in any case of letters: b.bmp with filter 1 stays a
    // bitmap. Without one the filter decides, an unknown extension gives None, and a dot in a
    // folder's name, as in /a.x/b, is no extension.
    struct Case {
        const char* path;
        int filter;
        PictureKind kind;
    } cases[] = {
        {"/a/b.bmp", 1, PictureKind::Bmp},   {"/a/b.JPG", 0, PictureKind::Jpeg}, {"/a/b.jpeg", 0, PictureKind::Jpeg},
        {"/a/b", 1, PictureKind::Jpeg},      {"/a/b", 0, PictureKind::Bmp},      {"/a/b.png", 0, PictureKind::None},
        {"/a.x/b", 0, PictureKind::Bmp},
    };
    for (const auto& k : cases)
        EXPECT_EQ(output::pictureKindFor(k.path, k.filter), k.kind) << k.path;
    EXPECT_EQ(output::exportKindFor("/a/x.DzT", 0), 1);
    EXPECT_EQ(output::exportKindFor("/a/x", 1), 1);
    EXPECT_EQ(output::exportKindFor("/a/x", 0), 0);
    EXPECT_EQ(output::exportKindFor("/a/x.txt", 0), -1);
    EXPECT_EQ(output::withExtension("/a/x", "vdx"), "/a/x.vdx");
    // An extension already there is kept, even when it differs from the one asked for.
    EXPECT_EQ(output::withExtension("/a/x.dzt", "vdx"), "/a/x.dzt");
}

TEST_F(OutputTest, SavedPicturesReadBack)
{
    makeSnapshot();
    for (auto [name, kind, format] : {std::tuple{"v.bmp", PictureKind::Bmp, "bmp"},
                                      std::tuple{"v.jpeg", PictureKind::Jpeg, "jpeg"}}) {
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(output::savePicture(path, kind));
        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format(), format);
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), QSize(200, 100));
        // JPEG is lossy, so colours may be off by up to 7. Both points lie mid-half, 50 pixels
        // from the border at x = 100 where the colours could bleed.
        EXPECT_LT(std::abs(back.pixelColor(50, 50).red() - 255), 8);
        EXPECT_LT(std::abs(back.pixelColor(150, 50).blue() - 255), 8);
        // No partial file may be left beside the finished picture.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".part")));
    }
    // A folder that does not exist: reported, nothing written.
    EXPECT_FALSE(output::savePicture(folder + "/missing/v.bmp", PictureKind::Bmp));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(OutputTest, ExportFollowsTheFilterWhenTheNameHasNoExtension)
{
    loadSmallDataSet(folder);
    answerSaveWith(folder + "/survey", 1);
    output::ExportFile();
    const std::string dzt = folder + "/survey.dzt";
    ASSERT_TRUE(std::filesystem::exists(dzt));
    // Reading the header back with the importer shows that the filter chose the format as well as
    // the extension.
    auto src = import::ByteSource::openFile(dzt);
    ASSERT_TRUE(src);
    const auto header = import::readDztHeader(*src);
    ASSERT_TRUE(header);

    answerSaveWith(folder + "/survey.VDX", 0);
    output::ExportFile();
    // 107 bytes in all; the upper-case extension is accepted and the name is kept as typed.
    EXPECT_EQ(std::filesystem::file_size(folder + "/survey.VDX"), 59u + 4u * 12u);
    EXPECT_TRUE(messages.empty());

    answerSaveWith(folder + "/survey.txt", 0);
    output::ExportFile();
    EXPECT_FALSE(std::filesystem::exists(folder + "/survey.txt"));
    // Nothing was reported up to here, so this one message comes from the refused .txt name.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(OutputTest, FailedExportLeavesTheExistingFileAndReportsIt)
{
    loadSmallDataSet(folder);
    const std::string target = folder + "/old.vdx";
    { std::ofstream(target) << "previous export"; }
    // Changed after the data set is loaded, so that only the export meets the unreadable file.
    common().TraceFile = folder + "/gone.vx"; // the work file cannot be read
    answerSaveWith(target, 0);
    output::ExportFile();
    EXPECT_EQ(messages.size(), 1u);
    std::ifstream in(target);
    std::string text;
    // The old text has no line break, so one getline reads all of it.
    std::getline(in, text);
    EXPECT_EQ(text, "previous export");
}

TEST_F(OutputTest, AddedExtensionAsksBeforeReplacing)
{
    loadSmallDataSet(folder);
    { std::ofstream(folder + "/kept.vdx") << "keep"; }
    answer = platform::MsgResult::No;
    // The save dialog returned "kept", a name that does not exist, so only the export, after
    // adding .vdx, can notice the file it would replace.
    answerSaveWith(folder + "/kept", 0);
    output::ExportFile();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("kept.vdx already exists"), std::string::npos);
    // Still the 4 bytes of "keep": answering No leaves the file alone.
    EXPECT_EQ(std::filesystem::file_size(folder + "/kept.vdx"), 4u);
}

} // namespace
} // namespace vx::test
