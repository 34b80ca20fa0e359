#pragma once
// The two swatch colour choosers: "Color" (frmCD) for the views' line,
// background and grid colours, and "Reference Color" (dlgRefC) for the
// reference curves. Each showing answers only what was picked in it.

#include <QDialog>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace vx::options {

class ColourChooser : public QDialog {
    Q_OBJECT
public:
    enum class Kind { View, Reference };
    ColourChooser(Kind kind, QWidget* parent = nullptr);

    // Shows the chooser modal and returns the decimal colour text picked, or
    // "" for Cancel, the close box, or OK with nothing picked in this showing.
    std::string choose(const std::string& caption);

    // Swatch colours as decimal colour texts, in swatch order.
    std::vector<std::string> swatchColours() const;

    // ---- controls (tests drive them) ----------------------------------------
    std::vector<QLabel*> lblC;
    QFrame* Shape1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void lblC_Click(int index);
    const std::string& pendingColour() const { return PendingColor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Kind kind_;
    std::string PendingColor;
    std::string answer_;
};

// The chooser of the views (frmCD): the caption, modal; the answer as above.
std::string chooseViewColour(const std::string& caption);
// The chooser of the reference colours (dlgRefC).
std::string chooseReferenceColour();

} // namespace vx::options
