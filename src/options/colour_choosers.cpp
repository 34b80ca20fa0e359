/*
 * Builds a small modal dialog of fixed colour swatches and returns the one picked as decimal text.
 * A click on a swatch reaches the dialog through its event filter, which stores the colour as
 * pending and frames the swatch. OK copies the pending text into the answer, while Cancel empties
 * it. Showing the dialog clears both first, then blocks until it closes and hands the answer back.
 * One table per kind supplies positions and colours, and its order ties each label to its colour.
 */
#include "options/colour_choosers.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "mainwindow/dialog_placement.h"
#include "model/common_settings.h"
#include "spectrum/setting_color.h"

namespace vx::options {

namespace {

// Integer division at 15 twips a pixel: a swatch side of 255 becomes 17 pixels. A measure that is
// no multiple of 15 would be rounded towards zero.
constexpr int px(int twips) { return twips / 15; }

struct Swatch {
    int left, top; // twips
    int r, g, b;
};

// The position in the list is also the index in lblC and in swatchColours(), so reordering entries
// changes what an index means to callers.
const std::vector<Swatch>& swatches(ColourChooser::Kind kind)
{
    static const std::vector<Swatch> view{
        {360, 240, 0, 0, 0},       {840, 240, 255, 255, 255}, {1320, 240, 255, 255, 0}, {1800, 240, 255, 0, 0},
        {600, 720, 192, 192, 192}, {1080, 720, 0, 0, 255},    {1560, 720, 0, 255, 0},
    };
    static const std::vector<Swatch> reference{
        {120, 240, 0, 255, 204}, {480, 240, 97, 0, 204},   {840, 240, 38, 247, 15},
        {120, 600, 78, 79, 58},  {480, 600, 231, 25, 250}, {840, 600, 247, 47, 32},
    };
    return kind == ColourChooser::Kind::View ? view : reference;
}

// Red is the lowest byte and blue the highest: yellow (255, 255, 0) gives 255 + 256 * 255 =
// "65535", and blue (0, 0, 255) gives "16711680".
std::string decimalText(const Swatch& s) { return std::to_string(s.r + 256 * s.g + 65536 * s.b); }

} // namespace

ColourChooser::ColourChooser(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    const bool view = kind == Kind::View;
    setWindowTitle(view ? "Color" : "Reference Color");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(view ? QSize(px(2550), px(1710)) : QSize(px(1995), px(1080)));

    auto* panel = new QFrame(this);
    if (view) {
        panel->setGeometry(px(120), px(120), px(2295), px(975));
        panel->setStyleSheet("background: white; border: 1px solid rgb(64, 64, 64);");
    } else {
        panel->setGeometry(0, px(120), px(1215), px(855));
    }
    Shape1 = new QFrame(this);
    Shape1->setStyleSheet("border: 2px solid black; background: transparent;");
    Shape1->hide();
    for (const Swatch& s : swatches(kind)) {
        auto* label = new QLabel(this);
        label->setGeometry(px(s.left), px(s.top), px(255), px(255));
        label->setStyleSheet(QString("background: rgb(%1, %2, %3); border: 1px solid black;").arg(s.r).arg(s.g).arg(s.b));
        // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
        label->installEventFilter(this);
        lblC.push_back(label);
    }
    OKButton = new QPushButton("OK", this);
    CancelButton = new QPushButton("Cancel", this);
    if (view) {
        OKButton->setGeometry(px(1440), px(1200), px(975), px(375));
        CancelButton->setGeometry(px(120), px(1200), px(975), px(375));
    } else {
        OKButton->setGeometry(px(1320), px(120), px(615), px(375));
        CancelButton->setGeometry(px(1320), px(600), px(615), px(375));
    }
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one.
    OKButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        answer_ = PendingColor;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        answer_.clear();
        reject();
    });
}

std::vector<std::string> ColourChooser::swatchColours() const
{
    std::vector<std::string> out;
    for (const Swatch& s : swatches(kind_))
        out.push_back(decimalText(s));
    return out;
}

// An index outside the list leaves the earlier pick and its frame as they were.
void ColourChooser::lblC_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(lblC.size()))
        return;
    PendingColor = decimalText(swatches(kind_)[static_cast<size_t>(index)]);
    const QRect r = lblC[static_cast<size_t>(index)]->geometry();
    // Two pixels wider on each side, the width of the border, so a 17 pixel swatch gets a 21 pixel
    // frame and its colour stays uncovered.
    Shape1->setGeometry(r.adjusted(-2, -2, 2, 2));
    Shape1->show();
    // The labels were created after the frame and would otherwise lie above it.
    Shape1->raise();
}

bool ColourChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (size_t i = 0; i < lblC.size(); ++i)
            if (watched == lblC[i]) {
                lblC_Click(static_cast<int>(i));
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void ColourChooser::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc press neither button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ends the key here, since QDialog's own handler would close the dialog on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::string ColourChooser::choose(const std::string& caption)
{
    if (!caption.empty())
        setWindowTitle(QString::fromStdString(caption));
    // Each showing starts with nothing picked: OK answers only this showing's pick.
    PendingColor.clear();
    // The close box runs neither button's handler, so this is what makes it answer "" too.
    answer_.clear();
    Shape1->hide();
    gui::placeAtPlot(this, common().ActiveView);
    exec();
    return answer_;
}

std::string chooseViewColour(const std::string& caption)
{
    ColourChooser chooser(ColourChooser::Kind::View, QApplication::activeWindow());
    return chooser.choose(caption);
}

// The empty caption keeps the title set by the constructor.
std::string chooseReferenceColour()
{
    ColourChooser chooser(ColourChooser::Kind::Reference, QApplication::activeWindow());
    return chooser.choose("");
}

} // namespace vx::options
