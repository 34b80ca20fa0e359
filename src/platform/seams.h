#pragma once
// Operating-system services the core calls but does not implement. The GUI
// installs Qt implementations at start-up; tests install recording fakes, so
// nothing in a test ever blocks on a dialog. Every seam has a harmless default
// (no dialog, no yield, no progress), which is what a headless caller gets.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx::platform {

inline constexpr const char* kMessageTitle = "Vornadexalis\xC2\xAE"; // "Vornadexalis®"

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct Message {
    std::string text;
    MsgIcon icon = MsgIcon::Critical;
    MsgButtons buttons = MsgButtons::Ok;
    std::string title = kMessageTitle;
};

using MessageHandler = std::function<MsgResult(const Message&)>;
void setMessageHandler(MessageHandler handler);
MsgResult showMessage(const Message& message);
// The common case: an error with the stop icon and the program's title.
MsgResult showError(const std::string& text);

// Notes the last message shown while it lives (nested watches each see it),
// so that a caller learns why an operation it ran ended, without the message
// being shown twice.
class MessageWatch {
public:
    MessageWatch();
    ~MessageWatch();
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;
    bool seen() const { return seen_; }
    const Message& last() const { return last_; }
    void note(const Message& message);

private:
    MessageWatch* outer_ = nullptr;
    bool seen_ = false;
    Message last_;
};

// Lets the event queue run, as long loops do between steps.
using YieldHandler = std::function<void()>;
void setYieldHandler(YieldHandler handler);
void yieldEvents();

// Playback's frame clock: returns when the screen is due to show its next
// frame, letting the event queue run meanwhile (the last step's drawing and
// paints, the user's clicks). A playback moves on at most one position per
// frame, so every position it passes reaches the screen and Pause stops at
// the one the user sees. Without a handler it yields once (yieldEvents).
using FrameHandler = std::function<void()>;
void setFrameHandler(FrameHandler handler);
// The handler in force, so a test can wrap the program's own.
FrameHandler frameHandler();
void waitForFrame();

// When frames fall due, one every `period` nanoseconds: waitAt(now) says how
// long to wait at `now` (on a steady clock, in nanoseconds) for the next one.
// The first frame is due at once; a caller that comes late gets no wait, and
// the frames after count from then, so a slow step never leads to a burst.
class FramePacer {
public:
    explicit FramePacer(int64_t period = 1'000'000'000 / 60) : period_(period) {}
    void setPeriod(int64_t period) { period_ = period; }
    int64_t waitAt(int64_t now);

private:
    int64_t period_;
    int64_t last_ = 0;
    bool started_ = false;
};

// Progress of a long operation. Cancel is reported through the field the
// operation watches (ImportCancelled for the readers), set during a yield.
struct ProgressHandler {
    std::function<void(int64_t maximum)> begin;
    std::function<void(int64_t value)> set;
    std::function<void()> end;
};
void setProgressHandler(ProgressHandler handler);
// The handler in force, so a command can show its own progress and put it back.
ProgressHandler progressHandler();
void progressBegin(int64_t maximum);
void progressSet(int64_t value);
void progressEnd();

struct FileFilter {
    std::string description;
    std::string pattern; // e.g. "*.wav" or "*.dzt;*.DZT"
};
struct FileDialogRequest {
    std::string title;
    std::vector<FileFilter> filters;
    int initialFilter = 0; // index into filters
    std::string initialFolder;
    std::string defaultName; // save dialogs
};
struct FileChoice {
    std::string path;
    int filterIndex = 0; // index into the request's filters
};
using FileDialogHandler = std::function<std::optional<FileChoice>(const FileDialogRequest&)>;
void setOpenFileHandler(FileDialogHandler handler);
void setSaveFileHandler(FileDialogHandler handler);
std::optional<FileChoice> openFileDialog(const FileDialogRequest& request);
std::optional<FileChoice> saveFileDialog(const FileDialogRequest& request);

using UrlHandler = std::function<bool(const std::string& url)>;
void setUrlHandler(UrlHandler handler);
bool openUrl(const std::string& url);

// Puts every seam back to its headless default.
void resetSeams();

} // namespace vx::platform
