/*
 * Renders a widget into an image, encodes it in memory and hands the finished bytes to the atomic
 * file writer. The snapshot path keeps the reason for its last failure in one shared string, which
 * a new attempt clears first and the message function empties when it is read.
 */
#include "mainwindow/snapshot.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QWidget>
#include <cerrno>

#include "import/reader_toolkit.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace vx::gui {

namespace {

constexpr const char* kNotMade = "The picture of the view could not be made.";

std::string& lastFailure()
{
    static std::string text;
    return text;
}

} // namespace

std::string printBmpPath() { return platform::workPath("print.bmp"); }

bool writePictureFile(const std::string& path, const QImage& picture, const char* format, int quality,
                      std::string& message, bool scratch)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the encoder at its own default, which is what the BMP snapshot
    // passes.
    if (quality >= 0)
        writer.setQuality(quality);
    if (picture.isNull() || !writer.write(picture)) {
        message = kNotMade;
        return false;
    }
    const std::string_view contents(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!platform::writeFileAtomically(path, contents, platform::FileAccess::Default,
                                       scratch ? platform::FileSync::NoSync : platform::FileSync::Sync)) {
        // errno is read straight after the failed write, because another library call in between
        // could overwrite it.
        message = import::writeFailedMessage(path, errno);
        return false;
    }
    return true;
}

bool saveViewSnapshot(QWidget& view)
{
    lastFailure().clear();
    const std::string target = printBmpPath();
    if (target.empty()) {
        // No private work folder: nothing is written anywhere else.
        lastFailure() = kNotMade;
        return false;
    }
    // RGB32 has no alpha channel, so the bitmap is written opaque.
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return writePictureFile(target, shot, "BMP", -1, lastFailure(), true);
}

std::string snapshotFailedMessage()
{
    // The text is copied before the stored one is cleared; a second call for the same failure gets
    // only the general sentence.
    std::string text = lastFailure().empty() ? std::string(kNotMade) : lastFailure();
    lastFailure().clear();
    return text;
}

} // namespace vx::gui
