/*
 * Builds the About dialog and answers its links and its System Info button. The link labels are
 * plain QLabels, so the constructor installs the dialog as their event filter, and eventFilter
 * turns mouse events into colour changes and opened addresses. System Info goes from the candidate
 * list through findOnPath to a detached process, and ends in a message when nothing was started.
 * The address functions feed both the visible rows and the link targets, which keeps the two in
 * step.
 */
#include "mainwindow/about_box.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "mainwindow/frm_main.h"
#include "mainwindow/icons.h"
#include "platform/seams.h"

#ifndef VX_WEB_URL
// The guard lets an address defined by the build take precedence over this default.
#define VX_WEB_URL ""
#endif
#ifndef VX_SUPPORT_URL
#define VX_SUPPORT_URL ""
#endif

namespace vx::gui {

namespace {
// Link colours: blue at rest, green under the mouse.
const char* const kLinkRest = "color: rgb(0, 0, 192);";
const char* const kLinkHover = "color: rgb(0, 192, 0);";

// The label only looks like a link: the caller must also install an event filter on it, or clicks
// do nothing. The parent owns the label.
QLabel* makeLink(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setStyleSheet(kLinkRest);
    label->setCursor(Qt::PointingHandCursor);
    label->setAttribute(Qt::WA_Hover, true);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    return label;
}

// rfind with position 0 can match only at the start, so it serves as a prefix test. "mailto:name"
// stays as it is and "name" becomes "mailto:name"; the scheme is never doubled.
std::string mailUrl(const std::string& address)
{
    return address.rfind("mailto:", 0) == 0 ? address : "mailto:" + address;
}

// The inverse of mailUrl for display: 7 is the length of "mailto:", so "mailto:name" is shown as
// "name".
std::string displayedMail(const std::string& address)
{
    return address.rfind("mailto:", 0) == 0 ? address.substr(7) : address;
}
} // namespace

std::string webAddress() { return VX_WEB_URL; }
std::string supportAddress() { return VX_SUPPORT_URL; }

const std::vector<std::string>& systemInfoPrograms()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::string> programs = {"hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor",
                                                      "lshw-gtk"};
    return programs;
}

// Names form the outer loop, so their order outranks the folder order. With names {"x", "y"} and
// folders "/a:/b", an "x" in /b is returned even when /a holds a "y".
std::string findOnPath(const std::vector<std::string>& names, const std::string& pathList)
{
    for (const std::string& name : names) {
        // A fresh stream for each name, because getline has used up the previous one by the time
        // its folders are done.
        std::stringstream folders(pathList);
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            if (folder.empty())
                continue; // never the current folder
            const std::string candidate = (std::filesystem::path(folder) / name).string();
            // With an error code, is_regular_file reports failure instead of throwing, so an
            // unreadable folder is passed over. The regular-file test is needed beside access,
            // since a directory can carry execute permission too.
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
    }
    return {};
}

// Widgets are parented to the dialog, which deletes them. lblWeb_ and lblMail_ stay null when
// their address is empty, so users of the accessors must check for null.
FrmAbout1::FrmAbout1(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout1"));
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromUtf8(kProductName)));
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(programIcon().pixmap(64, 64));
    picture->setMouseTracking(true);

    auto* title = new QLabel(QString::fromUtf8(kProductName), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);

    lblVersion_ = new QLabel(QStringLiteral("Version %1").arg(QString::fromUtf8(kVersionText)), this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));

    auto* description = new QLabel(
        QStringLiteral("A set of tools for analysing and comparing geophysical data collected by different "
                       "instruments of the same or different manufacturers: ground-penetrating-radar and seismic "
                       "traces, oscilloscope captures and audio recordings."),
        this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);

    auto* links = new QGridLayout;
    if (!webAddress().empty()) {
        links->addWidget(new QLabel(QStringLiteral("Web site :"), this), 0, 0);
        lblWeb_ = makeLink(webAddress(), this);
        lblWeb_->setObjectName(QStringLiteral("lblWeb"));
        lblWeb_->installEventFilter(this);
        links->addWidget(lblWeb_, 0, 1);
    }
    if (!supportAddress().empty()) {
        links->addWidget(new QLabel(QStringLiteral("Support:"), this), 1, 0);
        lblMail_ = makeLink(displayedMail(supportAddress()), this);
        lblMail_->setObjectName(QStringLiteral("Label3"));
        lblMail_->installEventFilter(this);
        links->addWidget(lblMail_, 1, 1);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Makes Enter press OK while no other auto-default button has the focus.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* sysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(sysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(lblVersion_);
    text->addWidget(description);
    text->addLayout(links);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    buttons->addStretch();
    top->addLayout(buttons);
    setLayout(top);
    setMinimumWidth(460);
}

bool FrmAbout1::eventFilter(QObject* watched, QEvent* event)
{
    auto* link = qobject_cast<QLabel*>(watched);
    // The check that link is not null comes first because an absent row leaves its member null
    // too, and a watched object that is no QLabel would otherwise compare equal to it.
    if (link && (link == lblWeb_ || link == lblMail_)) {
        switch (event->type()) {
        case QEvent::Enter:
            link->setStyleSheet(kLinkHover);
            break;
        case QEvent::Leave:
            link->setStyleSheet(kLinkRest);
            break;
        case QEvent::MouseButtonRelease:
            // The addresses are the program's own, never text the user edited.
            vx::platform::openUrl(link == lblWeb_ ? webAddress() : mailUrl(supportAddress()));
            // The release is consumed here, while enter and leave events go on to QDialog after
            // the colour change.
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmAbout1::StartSysInfo()
{
    const char* path = std::getenv("PATH");
    // PATH may be unset, and building a std::string from a null pointer is undefined, hence the ""
    // in its place.
    const std::string program = findOnPath(systemInfoPrograms(), path ? path : "");
    // Only the first program found is tried; if it fails to start, the message follows rather than
    // an attempt at the next name. A detached process outlives this program.
    if (!program.empty() && QProcess::startDetached(QString::fromStdString(program), {}))
        return;
    vx::platform::showMessage({"System Information Is Unavailable At This Time", vx::platform::MsgIcon::None,
                               vx::platform::MsgButtons::Ok, kProductName});
}

} // namespace vx::gui
