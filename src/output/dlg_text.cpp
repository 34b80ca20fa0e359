#include "output/dlg_text.h"

#include <QColorDialog>
#include <QEvent>
#include <QFontDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "mainwindow/dialog_placement.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "plot/annotation_labels.h"
#include "spectrum/setting_color.h"

namespace vx::output {

namespace {

constexpr int px(int twips) { return twips / 15; }

FontChooser& fontChooser()
{
    static FontChooser chooser = [](const QFont& font, const QColor& colour, QWidget* parent)
        -> std::optional<std::pair<QFont, QColor>> {
        bool ok = false;
        const QFont picked = QFontDialog::getFont(&ok, font, parent, "Font");
        if (!ok)
            return std::nullopt;
        const QColor c = QColorDialog::getColor(colour, parent, "Text Color");
        return std::pair{picked, c.isValid() ? c : colour};
    };
    return chooser;
}

} // namespace

void setFontChooser(FontChooser chooser) { fontChooser() = std::move(chooser); }

QColor contrastColour(const std::string& background)
{
    const QColor b = gui::colorFromSetting(background);
    return QColor(255 - b.red(), 255 - b.green(), 255 - b.blue());
}

DlgText::DlgText(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Screen Text");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(3465), px(2220));
    auto* panel = new QFrame(this);
    panel->setGeometry(px(120), px(120), px(3255), px(1575));
    panel->setAutoFillBackground(true);
    SH = new QFrame(this);
    SH->setFrameShape(QFrame::Box);
    SH->hide();
    const int tops[] = {240, 600, 960, 1320};
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setGeometry(px(240), px(tops[i]), px(3015), px(285) + 2);
        edit->setMaxLength(64);
        edit->setStyleSheet("background: white;");
        edit->installEventFilter(this);
        Text[static_cast<size_t>(i)] = edit;
    }
    Command2 = new QPushButton("Exit", this);
    Command2->setGeometry(px(120), px(1800), px(775), px(365));
    mnuClean = new QPushButton("Clear ", this);
    mnuClean->setGeometry(px(960), px(1800), px(775), px(345));
    Command1 = new QPushButton("Font ", this);
    Command1->setGeometry(px(1800), px(1800), px(775), px(345));
    mnuWrite = new QPushButton("Write", this);
    mnuWrite->setGeometry(px(2640), px(1800), px(775), px(345));
    mnuWrite->setDefault(true);
    for (QPushButton* b : {Command1, mnuClean, Command2})
        b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(mnuWrite, &QPushButton::clicked, this, [this] { mnuWrite_Click(); });
    connect(mnuClean, &QPushButton::clicked, this, [this] { mnuClean_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::close);
    setTabOrder(Text[0], Text[1]);
    setTabOrder(Text[1], Text[2]);
    setTabOrder(Text[2], Text[3]);
}

plot::AnnotationLabels* DlgText::labels() const
{
    gui::View* view = gui::openView(static_cast<gui::ViewKind>(common().ActiveView));
    return view ? view->annotations() : nullptr;
}

std::optional<std::string> DlgText::background() const
{
    const CommonSettings& c = common();
    switch (c.ActiveView) {
    case ViewTime: return c.TimeBackColor;
    case ViewSpectrum: return c.FftBackColor;
    case ViewPhase: return c.PhaseBackColor;
    default: return std::nullopt; // the waterfalls show pictures, not one colour
    }
}

void DlgText::keepVisibleOn(const std::optional<std::string>& back)
{
    if (back && gui::colorFromSetting(*back) == colour_)
        colour_ = contrastColour(*back);
}

void DlgText::Form_Load()
{
    if (plot::AnnotationLabels* l = labels())
        for (int i = 0; i < 4; ++i)
            if (QLabel* label = l->label(i))
                Text[static_cast<size_t>(i)]->setText(label->text());
    gui::placeAtPlot(this, common().ActiveView);
    Text[0]->setFocus();
    Text_GotFocus(0);
}

void DlgText::Text_GotFocus(int index)
{
    if (index < 0 || index > 3)
        return;
    SH->setGeometry(Text[static_cast<size_t>(index)]->geometry().adjusted(-2, -2, 2, 2));
    SH->show();
    common().LabelIndex = index;
}

bool DlgText::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (int i = 0; i < 4; ++i)
            if (watched == Text[static_cast<size_t>(i)])
                Text_GotFocus(i);
    return QDialog::eventFilter(watched, event);
}

void DlgText::Command1_Click()
{
    plot::AnnotationLabels* l = labels();
    if (!l)
        return;
    const auto picked = fontChooser()(font_, colour_, this);
    if (!picked)
        return; // Cancel changes nothing
    font_ = picked->first;
    colour_ = picked->second;
    keepVisibleOn(background());
    l->setLabelFont(common().LabelIndex, font_, colour_);
}

void DlgText::mnuWrite_Click()
{
    plot::AnnotationLabels* l = labels();
    if (!l)
        return;
    const int index = common().LabelIndex;
    if (index < 0 || index > 3)
        return;
    const QString text = Text[static_cast<size_t>(index)]->text();
    if (!text.isEmpty())
        keepVisibleOn(background());
    l->write(index, text, colour_);
}

void DlgText::mnuClean_Click()
{
    plot::AnnotationLabels* l = labels();
    const int index = common().LabelIndex;
    if (!l || index < 0 || index > 3)
        return;
    l->clear(index);
    Text[static_cast<size_t>(index)]->clear();
}

void installTextDialog()
{
    gui::dialogs().showText = [] {
        static QPointer<DlgText> dialog;
        if (!dialog) {
            dialog = new DlgText(&gui::frmMain());
            // Closing ends this showing: the next one starts from black text.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->Form_Load();
        }
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    };
}

} // namespace vx::output
