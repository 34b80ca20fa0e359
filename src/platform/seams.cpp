/*
 * Keeps one process-wide set of replaceable handlers and passes each service call to the one
 * installed. An empty std::function throws when called, so each call tests its handler first and
 * otherwise falls back to a fixed answer or does nothing. Messages also go to a chain of live
 * watches, which is kept apart from the handlers and so is untouched by resetSeams.
 */
#include "platform/seams.h"

#include <utility>

namespace vx::platform {

namespace {
struct Seams {
    MessageHandler message;
    YieldHandler yield;
    FrameHandler frame;
    ProgressHandler progress;
    FileDialogHandler openFile;
    FileDialogHandler saveFile;
    UrlHandler url;
};

Seams& seams()
{
    static Seams s;
    return s;
}

MessageWatch*& innermostWatch()
{
    static MessageWatch* watch = nullptr;
    return watch;
}

MsgResult defaultAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    // Cancel rather than Retry, so a caller that repeats on Retry does not loop for ever when
    // nobody can answer.
    case MsgButtons::RetryCancel:
        return MsgResult::Cancel;
    }
    return MsgResult::Ok;
}
} // namespace

void setMessageHandler(MessageHandler handler) { seams().message = std::move(handler); }

MessageWatch::MessageWatch() : outer_(innermostWatch())
{
    innermostWatch() = this;
}

// Restores the watch that was innermost at construction, so watches must be destroyed in the
// reverse order of their creation, as local variables are.
MessageWatch::~MessageWatch()
{
    innermostWatch() = outer_;
}

void MessageWatch::note(const Message& message)
{
    seen_ = true;
    last_ = message;
    if (outer_)
        outer_->note(message);
}

MsgResult showMessage(const Message& message)
{
    // Noted before the handler runs and also when there is none, so a headless caller still learns
    // of the message.
    if (MessageWatch* watch = innermostWatch())
        watch->note(message);
    if (seams().message)
        return seams().message(message);
    return defaultAnswer(message.buttons);
}

MsgResult showError(const std::string& text)
{
    return showMessage(Message{text, MsgIcon::Critical, MsgButtons::Ok, kMessageTitle});
}

void setYieldHandler(YieldHandler handler) { seams().yield = std::move(handler); }

void yieldEvents()
{
    if (seams().yield)
        seams().yield();
}

void setFrameHandler(FrameHandler handler) { seams().frame = std::move(handler); }
FrameHandler frameHandler() { return seams().frame; }

void waitForFrame()
{
    if (seams().frame)
        seams().frame();
    else
        yieldEvents();
}

// With a period of 10, calls at 100, 104 and 135 return 0, 6 and 0, and the next frame is due at
// 145. After a wait last_ takes the due time, not `now`, so frames keep their spacing provided the
// caller really waits the time returned.
int64_t FramePacer::waitAt(int64_t now)
{
    const int64_t due = started_ ? last_ + period_ : now;
    started_ = true;
    if (due > now) {
        last_ = due;
        return due - now;
    }
    last_ = now;
    return 0;
}

void setProgressHandler(ProgressHandler handler) { seams().progress = std::move(handler); }
ProgressHandler progressHandler() { return seams().progress; }

void progressBegin(int64_t maximum)
{
    if (seams().progress.begin)
        seams().progress.begin(maximum);
}

void progressSet(int64_t value)
{
    if (seams().progress.set)
        seams().progress.set(value);
}

void progressEnd()
{
    if (seams().progress.end)
        seams().progress.end();
}

void setOpenFileHandler(FileDialogHandler handler) { seams().openFile = std::move(handler); }
void setSaveFileHandler(FileDialogHandler handler) { seams().saveFile = std::move(handler); }

std::optional<FileChoice> openFileDialog(const FileDialogRequest& request)
{
    if (seams().openFile)
        return seams().openFile(request);
    return std::nullopt;
}

std::optional<FileChoice> saveFileDialog(const FileDialogRequest& request)
{
    if (seams().saveFile)
        return seams().saveFile(request);
    return std::nullopt;
}

void setUrlHandler(UrlHandler handler) { seams().url = std::move(handler); }

bool openUrl(const std::string& url)
{
    if (seams().url)
        return seams().url(url);
    return false;
}

void resetSeams() { seams() = Seams{}; }

} // namespace vx::platform
