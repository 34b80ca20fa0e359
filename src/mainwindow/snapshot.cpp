#include "mainwindow/snapshot.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

#include "platform/folders.h"

namespace vx::gui {

std::string printBmpPath() { return platform::workPath("print.bmp"); }

bool saveViewSnapshot(QWidget& view)
{
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString target = QString::fromStdString(printBmpPath());
    if (target.isEmpty())
        return false; // no private work folder: nothing is written anywhere else
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    if (shot.isNull() || !shot.save(temp, "BMP")) {
        QFile::remove(temp);
        return false;
    }
    // The finished picture replaces the old one in one step.
    if (std::rename(temp.toLocal8Bit().constData(), target.toLocal8Bit().constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace vx::gui
