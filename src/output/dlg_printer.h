#pragma once
// The print dialog "Print": printer, orientation, copies, header and footer
// lines, and the page that puts the active view's snapshot between them.
// The printer chosen serves this print job only; the system's default
// printer and the printers' own settings are never changed.

#include <QDialog>
#include <QImage>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;

namespace vx::output {

// The entry offered when no printer is installed.
inline constexpr const char* kPdfEntry = "PDF file";

// Paints one page: the picture with the header above and the footer below,
// inside `printable` (device units), each text wrapped onto as many lines as
// the page's width needs. Used for the printer and for tests.
void paintPrintPage(QPainter& painter, const QRectF& printable, const QImage& picture, const QString& header,
                    const QString& footer);

class DlgPrinter : public QDialog {
    Q_OBJECT
public:
    // `printers`: the installed printers' names, the default first.
    DlgPrinter(const QStringList& printers, QWidget* parent = nullptr);

    // Prints print.bmp as the controls say; false (with a message) on failure.
    bool DoMyPrint();
    void Command1_Click(); // Print

    QComboBox* cboPrinter = nullptr;
    QLabel* lblNoPrinter = nullptr;
    QRadioButton* optPortrait = nullptr;
    QRadioButton* optLandscape = nullptr;
    QComboBox* cmbCopies = nullptr;
    QLineEdit* txtHeader = nullptr;
    QLineEdit* txtFot = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
};

// Maximises the active view and writes its snapshot; false when no view is
// active or the picture could not be written.
bool CreatePicture();

// Installs the Print command's dialog into the frame's dialog hooks.
void installPrintDialog();

} // namespace vx::output
