#pragma once
// "Screen Text": up to four lines of text written onto the active view's
// annotation labels, with their font and colour. Modeless, one at a time;
// every command acts on the view active at that moment, and does nothing
// while that view is closed.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class QFrame;
class QLineEdit;
class QPushButton;

namespace vx::plot {
class AnnotationLabels;
}

namespace vx::output {

// The font and colour picked, or nothing when the user cancelled. Tests
// replace it; the program asks with Qt's font and colour dialogs.
using FontChooser = std::function<std::optional<std::pair<QFont, QColor>>(const QFont&, const QColor&, QWidget*)>;
void setFontChooser(FontChooser chooser);

// The colour that stands out on a background colour (decimal colour text):
// its complement.
QColor contrastColour(const std::string& background);

class DlgText : public QDialog {
    Q_OBJECT
public:
    explicit DlgText(QWidget* parent = nullptr);

    void Form_Load();
    void Text_GotFocus(int index);
    void Command1_Click(); // Font
    void mnuWrite_Click();
    void mnuClean_Click();

    std::array<QLineEdit*, 4> Text{};
    QFrame* SH = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* mnuWrite = nullptr;
    QPushButton* mnuClean = nullptr;
    QPushButton* Command2 = nullptr;
    const QColor& textColour() const { return colour_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The active view's labels and background colour; null labels while the
    // view is closed.
    plot::AnnotationLabels* labels() const;
    std::optional<std::string> background() const;
    void keepVisibleOn(const std::optional<std::string>& back);

    QFont font_;
    QColor colour_ = Qt::black;
};

// Installs the text commands' dialog into the frame's dialog hooks.
void installTextDialog();

} // namespace vx::output
