#include "mainwindow/qt_seams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace vx::gui {

namespace {
using namespace vx::platform;

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MsgResult fromQt(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    default:
        return MsgResult::Ok;
    }
}

// Closing the box with its close button answers as the safest button would.
MsgResult closeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

QWidget* owner() { return QApplication::activeWindow(); }

// One frame of the screen the program shows on, in nanoseconds; 60 Hz when
// the screen does not tell a believable rate.
int64_t framePeriod()
{
    const QWidget* window = owner();
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    double hz = screen ? screen->refreshRate() : 0.0;
    if (!(hz >= 20.0 && hz <= 500.0))
        hz = 60.0;
    return static_cast<int64_t>(1e9 / hz);
}

void waitForNextFrame()
{
    static QElapsedTimer clock;
    static FramePacer pacer;
    if (!clock.isValid())
        clock.start();
    // The last step's drawing and its paints, and whatever the user did.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A drawing put off to the queue's turn asks for its repaint during that
    // turn, and the queue takes what is posted meanwhile only at the next:
    // without these the position would be painted only after the next step
    // replaced it, or never, when the frame is already due and no wait
    // follows. Every position a playback computes reaches the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    pacer.setPeriod(framePeriod());
    const int64_t wait = pacer.waitAt(clock.nsecsElapsed());
    const int ms = static_cast<int>((wait + 500'000) / 1'000'000);
    if (ms <= 0)
        return;
    // The queue runs until the frame is due: clicks are handled at once.
    QEventLoop frame;
    QTimer::singleShot(ms, Qt::PreciseTimer, &frame, &QEventLoop::quit);
    frame.exec();
}

std::optional<FileChoice> runFileDialog(const FileDialogRequest& request, bool save)
{
    QStringList filters;
    for (const auto& f : request.filters)
        filters << qtFilter(f);
    QFileDialog dialog(owner(), QString::fromStdString(request.title), QString::fromStdString(request.initialFolder));
    dialog.setNameFilters(filters);
    if (request.initialFilter >= 0 && request.initialFilter < filters.size())
        dialog.selectNameFilter(filters[request.initialFilter]);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.defaultName.empty())
            dialog.selectFile(QString::fromStdString(request.defaultName));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileChoice choice;
    choice.path = dialog.selectedFiles().front().toStdString();
    choice.filterIndex = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return choice;
}
} // namespace

QString qtFilter(const vx::platform::FileFilter& filter)
{
    QString patterns = QString::fromStdString(filter.pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString description = QString::fromStdString(filter.description).trimmed();
    // Qt takes the patterns from the last parenthesised group: a description
    // that ends in one gets the real patterns there.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (description.endsWith(QLatin1Char(')')) && open >= 0)
        return description.left(open + 1) + patterns.simplified() + QLatin1Char(')');
    return QStringLiteral("%1 (%2)").arg(description, patterns.simplified());
}

void prepareQtEnvironment()
{
    // Qt moves an opaque child (a view in its MDI frame, a scroll bar) by
    // copying its pixels, and marks the parent as moved; the mark lasts until
    // that parent is next repainted on its own, and that repaint then skips
    // the check for windows above it. An MDI frame whose title bar repainted
    // on an activation so painted its borders over the opaque view of a
    // window above it, and that view was not repainted. Moves repaint
    // instead of copying; Qt reads this once, at the first move.
    qputenv("QT_NO_FAST_MOVE", "1");
}

void installQtSeams()
{
    setMessageHandler([](const Message& m) {
        QMessageBox box(qtIcon(m.icon), QString::fromStdString(m.title), QString::fromStdString(m.text),
                        qtButtons(m.buttons), owner());
        const int answer = box.exec();
        if (box.clickedButton() == nullptr)
            return closeAnswer(m.buttons);
        return fromQt(answer);
    });
    setYieldHandler([] {
        // Loops yield once per trace; a survey of a million short traces
        // would spend seconds just polling an idle queue. Events are still
        // handled every few milliseconds, well within what a user notices.
        static QElapsedTimer sinceLast;
        if (sinceLast.isValid() && sinceLast.elapsed() < 8)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sinceLast.start();
    });
    setFrameHandler(waitForNextFrame);
    setProgressHandler({}); // the import command installs its progress dialog
    setOpenFileHandler([](const FileDialogRequest& r) { return runFileDialog(r, false); });
    setSaveFileHandler([](const FileDialogRequest& r) { return runFileDialog(r, true); });
    setUrlHandler([](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
    });
}

} // namespace vx::gui
