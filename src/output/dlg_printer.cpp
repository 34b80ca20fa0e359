#include "output/dlg_printer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTextOption>
#include <QVBoxLayout>

#include "mainwindow/frm_main.h"
#include "mainwindow/snapshot.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "output/print_layout.h"
#include "platform/seams.h"

namespace vx::output {

namespace {

// Header and footer wrap at word boundaries, and inside a word too long for
// a line: a 100-character header in 14.25 pt is wider than a portrait page.
QTextOption pageTextOption(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The height the text takes in the painter's current font on lines of `width`.
double wrappedHeight(QPainter& painter, const QString& text, double width, const QTextOption& option)
{
    if (text.isEmpty())
        return 0;
    return painter.boundingRect(QRectF(0, 0, width, 1e9), text, option).height();
}

} // namespace

void paintPrintPage(QPainter& painter, const QRectF& printable, const QImage& picture, const QString& header,
                    const QString& footer)
{
    QFont headerFont("Arial");
    headerFont.setPointSizeF(14.25);
    QFont footerFont("Arial");
    footerFont.setPointSizeF(11.25);
    const QTextOption headerOption = pageTextOption(Qt::AlignHCenter);
    const QTextOption footerOption = pageTextOption(Qt::AlignLeft);
    painter.setFont(headerFont);
    const double headerHeight = wrappedHeight(painter, header, printable.width(), headerOption);
    const double headerLine = painter.fontMetrics().height();
    painter.setFont(footerFont);
    double footerHeight = wrappedHeight(painter, footer, printable.width(), footerOption);
    const double footerLine = painter.fontMetrics().height();
    const double gap = footer.isEmpty() ? (header.isEmpty() ? 0 : headerLine / 2) : footerLine / 2;
    PrintLayout layout = layoutPrintPage(picture.size(), printable, headerHeight, footerHeight, gap);
    // The footer starts at the picture's left edge, so it may need more
    // lines than on the whole width; with them the picture only shrinks and
    // the footer's room only grows.
    const double footerNeeds = wrappedHeight(painter, footer, layout.footer.width(), footerOption);
    if (footerNeeds > footerHeight) {
        footerHeight = footerNeeds;
        layout = layoutPrintPage(picture.size(), printable, headerHeight, footerHeight, gap);
    }

    painter.drawImage(layout.picture, picture);
    painter.setPen(Qt::black);
    if (!header.isEmpty()) {
        painter.setFont(headerFont);
        painter.drawText(layout.header, header, headerOption);
    }
    if (!footer.isEmpty()) {
        painter.setFont(footerFont);
        painter.drawText(layout.footer, footer, footerOption);
    }
}

DlgPrinter::DlgPrinter(const QStringList& printers, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Print");
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cboPrinter = new QComboBox(this);
    cboPrinter->setEditable(false);
    cboPrinter->addItems(printers);
    lblNoPrinter = new QLabel(this);
    if (printers.isEmpty()) {
        // Without a printer the page can still go to a PDF file.
        lblNoPrinter->setText("No printer is installed.");
        cboPrinter->addItem(kPdfEntry);
    } else {
        lblNoPrinter->hide();
    }
    form->addRow(" Printer: ", cboPrinter);
    form->addRow(lblNoPrinter);
    column->addLayout(form);

    auto* orientation = new QGroupBox(this);
    auto* orientationRow = new QHBoxLayout(orientation);
    optPortrait = new QRadioButton("Portrait", orientation);
    optLandscape = new QRadioButton("Landscape", orientation);
    optLandscape->setChecked(true);
    orientationRow->addWidget(optPortrait);
    orientationRow->addWidget(optLandscape);
    column->addWidget(orientation);

    auto* texts = new QFormLayout;
    cmbCopies = new QComboBox(this);
    cmbCopies->setEditable(false);
    for (int i = 1; i <= 20; ++i)
        cmbCopies->addItem(QString::number(i));
    cmbCopies->setCurrentIndex(0);
    txtHeader = new QLineEdit(this);
    txtHeader->setMaxLength(100);
    txtFot = new QLineEdit(this);
    txtFot->setMaxLength(100);
    texts->addRow("Copies", cmbCopies);
    texts->addRow("Header text (max 100 characters)", txtHeader);
    texts->addRow("Footer  text (max 100 characters)", txtFot);
    column->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton("Print", this);
    Command2 = new QPushButton("Cancel", this);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    column->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void DlgPrinter::Command1_Click()
{
    if (DoMyPrint())
        accept();
}

bool DlgPrinter::DoMyPrint()
{
    const QImage picture(QString::fromStdString(gui::printBmpPath()));
    if (picture.isNull()) {
        platform::showError("The picture of the view could not be read.");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QString name = cboPrinter->currentText();
    if (name == kPdfEntry) {
        platform::FileDialogRequest request;
        request.title = "Print to PDF file";
        request.filters = {{"PDF Files(*.pdf)", "*.pdf"}};
        const auto choice = platform::saveFileDialog(request);
        if (!choice || choice->path.empty())
            return false;
        std::string path = choice->path;
        if (path.find('.', path.find_last_of('/') + 1) == std::string::npos)
            path += ".pdf";
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
    } else {
        // This job only: the printer's name is set on the job, nothing else.
        printer.setPrinterName(name);
    }
    printer.setPageOrientation(optLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(cmbCopies->currentText().toInt());
    printer.setDocName("Vornadexalis");

    QPainter painter;
    if (!painter.begin(&printer)) {
        platform::showError("The printer " + name.toStdString() + " could not be started.");
        return false;
    }
    // Device coordinates: the painter's origin is the printable area's corner.
    const QRectF printable(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    paintPrintPage(painter, printable, picture, txtHeader->text(), txtFot->text());
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        platform::showError("The page could not be printed on " + name.toStdString() + ".");
        return false;
    }
    return true;
}

bool CreatePicture()
{
    const int kind = common().ActiveView;
    gui::View* view = gui::openView(static_cast<gui::ViewKind>(kind));
    if (!view)
        return false;
    gui::frmMain().maximizeView(static_cast<gui::ViewKind>(kind));
    return view->PrintNu();
}

void installPrintDialog()
{
    gui::dialogs().showPrinter = [] {
        if (!CreatePicture()) {
            platform::showError(gui::snapshotFailedMessage());
            return;
        }
        QStringList printers;
        const QString preferred = QPrinterInfo::defaultPrinterName();
        if (!preferred.isEmpty())
            printers << preferred;
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            if (name != preferred)
                printers << name;
        DlgPrinter dialog(printers, &gui::frmMain());
        dialog.exec();
    };
}

} // namespace vx::output
