// How long the program takes to end: from SIGTERM, or from File > Exit, to
// the end of its process, idle with no file loaded and with a data set
// loaded (a 16-bit WAV imported through the Import button, every view
// open). Each run starts the program afresh in a child process, as main()
// starts it (offscreen), waits until it is up, lets it settle, then asks it
// to end. The baseline, measured in the same run, is the same program killed
// with SIGKILL: the time the system itself takes to tear the process down.
// After every run the child's work folder must be gone.
// Goal: the program ends within 0.3 s.
//
//   exit_time [rounds, default 7]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bscan/install_waterfalls.h"
#include "mono_wav.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/import_command.h"
#include "mainwindow/qt_seams.h"
#include "mainwindow/signal_shutdown.h"
#include "model/common_settings.h"
#include "model/settings_file.h"
#include "options/dlg_settings.h"
#include "phase/frm_fasa.h"
#include "pipeline/eofft.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/seams.h"
#include "references/reference_dialogs.h"
#include "spectrum/frm_fft_a.h"
#include "timeview/frm_time.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalSeconds = 0.3;
constexpr int kTraceLength = 4096;
constexpr int kTraces = 64;

// A mono 16-bit WAV of kTraces traces of kTraceLength samples.
void writeWav(const std::string& path)
{
    vx::bench::writeMonoWav16(path, static_cast<uint32_t>(kTraceLength) * kTraces,
                              [](uint32_t i) { return static_cast<int>(6000 * std::sin(2 * M_PI * 0.01 * i)); });
}

// ---- the child: the program as main() runs it --------------------------------------------

// Starts the program, imports `file` when it is not empty, prints "<work
// folder>\n" once it is up, and ends as the program ends. A line on stdin
// chooses File > Exit.
int programChild(int argc, char** argv, const std::string& file)
{
    vx::gui::prepareQtEnvironment();
    QApplication app(argc, argv);
    vx::gui::installQtSeams();
    vx::platform::removeStaleWorkFolders();
    vx::gui::installSignalShutdown(vx::gui::shutDownBySignal);
    vx::startFftPlanner(vx::platform::fftWisdomPath());
    int rc = 0;
    {
        vx::gui::FrmMain frame;
        vx::gui::installImportCommands(frame);
        vx::gui::installSpectrumView(frame);
        vx::gui::installPhaseView(frame);
        vx::gui::installTimeView(frame);
        vx::gui::installWaterfallViews(frame);
        vx::options::installOptionsDialog();
        vx::gui::installReferenceDialogs(frame);
        frame.show();
        QApplication::processEvents();
        if (!file.empty()) {
            vx::platform::setOpenFileHandler([file](const vx::platform::FileDialogRequest&) {
                return std::optional<vx::platform::FileChoice>({file, 0});
            });
            frame.TB_ButtonClick(1);
            QApplication::processEvents();
            if (vx::common().TraceCount != kTraces)
                return 3;
        }
        QSocketNotifier exitAsked(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&exitAsked, &QSocketNotifier::activated, &frame, [&] {
            exitAsked.setEnabled(false);
            if (QAction* exit = frame.menuItem("mnuExit"))
                exit->trigger();
        });
        std::printf("%s\n", vx::platform::workFolder().c_str());
        std::fflush(stdout);
        rc = app.exec();
    }
    vx::stopFftPlanner();
    return rc;
}

// ---- the parent --------------------------------------------------------------------------

enum class Ending { Signal, Exit, Kill };

// Where the program under test writes its standard error.
std::string childLog()
{
    const char* home = std::getenv("VX_HOME");
    return std::string(home ? home : "/tmp") + "/program-stderr.log";
}

struct Run {
    double seconds = -1;
    bool cleanedUp = false;
};

Run runOnce(const std::string& file, Ending ending)
{
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        // The platform plugin's notices would bury the table; they are kept
        // in a log that a failed run prints.
        const int log = ::open(childLog().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (log >= 0)
            ::dup2(log, STDERR_FILENO);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);
        std::vector<char*> argv = {const_cast<char*>("/proc/self/exe"), const_cast<char*>("--program"),
                                   const_cast<char*>(file.c_str()), nullptr};
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    std::string line;
    char ch = 0;
    while (::read(fromChild[0], &ch, 1) == 1 && ch != '\n')
        line += ch;
    Run r;
    if (line.empty()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return r;
    }
    // Up: the window shown, the planner's warm-up and the first paints done.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = Clock::now();
    if (ending == Ending::Exit) {
        if (::write(toChild[1], "x\n", 2) != 2)
            std::exit(1);
    } else {
        ::kill(pid, ending == Ending::Kill ? SIGKILL : SIGTERM);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(toChild[1]);
    ::close(fromChild[0]);
    const bool ended = ending == Ending::Kill ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended)
        r.seconds = seconds;
    std::error_code ec;
    r.cleanedUp = !fs::exists(line, ec);
    if (ending == Ending::Kill)
        fs::remove_all(line, ec);
    return r;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--program")
        return programChild(argc, argv, argv[2]);

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::string home = (fs::temp_directory_path() / "vxbench-XXXXXX").string();
    if (!::mkdtemp(home.data()))
        return 1;
    ::setenv("VX_HOME", home.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string wav = home + "/exit.wav";
    writeWav(wav);
    // Every view open, as a user who works with all of them has it.
    vx::platform::programFolder();
    vx::ReadINI();
    for (const char* key : {"StSp", "StOs", "StPh", "StWat"})
        vx::platform::WriteIni("Gen", key, "1", vx::platform::iniPath());
    vx::platform::WriteIni("Gen", "Sp_Samples", std::to_string(kTraceLength), vx::platform::iniPath());

    std::printf("Exit time: from SIGTERM or File > Exit to the end of the process, %d rounds, median [min-max]; "
                "baseline: the same program killed (SIGKILL).\n",
                rounds);
    std::printf("%-44s %22s %10s %12s %8s\n", "case", "ms", "x killed", "work folder", "goal");
    bool allMet = true;
    for (const bool loaded : {false, true}) {
        const std::string file = loaded ? wav : "";
        std::vector<double> killed, bySignal, byExit, signalRatio, exitRatio;
        bool cleaned = true;
        bool failed = false;
        for (int i = 0; i < rounds; ++i) {
            const Run k = runOnce(file, Ending::Kill);
            const Run s = runOnce(file, Ending::Signal);
            const Run e = runOnce(file, Ending::Exit);
            if (k.seconds <= 0 || s.seconds <= 0 || e.seconds <= 0) {
                failed = true;
                continue;
            }
            killed.push_back(k.seconds);
            bySignal.push_back(s.seconds);
            byExit.push_back(e.seconds);
            signalRatio.push_back(s.seconds / k.seconds);
            exitRatio.push_back(e.seconds / k.seconds);
            cleaned = cleaned && s.cleanedUp && e.cleanedUp;
        }
        const char* state = loaded ? "data set loaded (WAV, N 4096)" : "idle, no file";
        if (failed || killed.empty()) {
            std::printf("%s: a run failed; the program's standard error:\n", state);
            std::fflush(stdout);
            std::ifstream log(childLog());
            std::cout << log.rdbuf() << std::flush;
            allMet = false;
            continue;
        }
        const auto row = [&](const char* how, const std::vector<double>& v, const std::vector<double>& ratio,
                             bool judged) {
            char ms[64];
            std::snprintf(ms, sizeof ms, "%.0f [%.0f-%.0f]", median(v) * 1e3,
                          *std::min_element(v.begin(), v.end()) * 1e3, *std::max_element(v.begin(), v.end()) * 1e3);
            const bool met = median(v) <= kGoalSeconds && cleaned;
            if (judged)
                allMet = allMet && met;
            std::printf("%-44s %22s %10.1f %12s %8s\n", (std::string(state) + ", " + how).c_str(), ms,
                        ratio.empty() ? 1.0 : median(ratio), judged ? (cleaned ? "removed" : "LEFT") : "-",
                        judged ? (met ? "met" : "NOT met") : "");
        };
        row("killed", killed, {}, false);
        row("SIGTERM", bySignal, signalRatio, true);
        row("File > Exit", byExit, exitRatio, true);
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    std::printf("goal (ends within %.1f s, work folder removed): %s\n", kGoalSeconds, allMet ? "met" : "NOT met");
    return 0;
}
