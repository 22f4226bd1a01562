// The program entry's work: options, start-up in a guarded block, the loop and its report.
#include "run/program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "run/command_line.h"
#include "run/data_folder.h"
#include "host/error.h"
#include "run/flash_report.h"
#include "host/phase_timer.h"
#include "replay/replay_run.h"
#include "run/played_replay.h"
#include "saved_frames/saved_frame_files.h"
#include "run/screen_fit.h"
#include "saved_frames/utf8_path.h"
#include "run/version.h"
#include "run/video_export.h"
#include "platform/install_paths.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "safety/flash_analyser.h"
#include "safety/flash_view.h"
#include "video/video_file.h"

// Without a console (a Windows shortcut) the reason is shown in a box, with where to read more.
static int badCommandLine(const std::string& reason)
{
    if (sysTextBox(("vortan: " + reason + "\n\nvortan --help lists every option.").c_str(), true)) return 2;
    std::fprintf(stderr, "vortan: %s\n\n", reason.c_str());
    printUsage(stderr);
    return 2;
}

// A command line that is well formed but names files that the run cannot use: the reason alone.
static int refusedFiles(const std::string& reason)
{
    std::string text = "vortan: " + reason + "\n";
    if (!sysTextBox(text.c_str(), true)) std::fputs(text.c_str(), stderr);
    return 2;
}

// The run's last frame as --frames and --freeze set it; 0 when they set none.
static std::int64_t lastFrameOf(const CommandLine& commandLine)
{
    if (commandLine.frames > 0 && commandLine.freeze > 0) return std::min(commandLine.frames, commandLine.freeze);
    return commandLine.frames > 0 ? commandLine.frames : commandLine.freeze;
}

// Every file the run reads and writes, checked together; the saved frames', the recording's and
// the video's paths made absolute. 0, or 2 after saying why.
static int checkFiles(CommandLine* commandLine, std::int64_t lastFrame, std::string* recordPath)
{
    std::vector<RunFile> files;
    if (!commandLine->play.empty()) files.push_back(RunFile{"--play", commandLine->play, false});
    if (!commandLine->record.empty()) files.push_back(RunFile{"--record", commandLine->record, true});
    if (!commandLine->exportPath.empty()) files.push_back(RunFile{"--export", commandLine->exportPath, true});
    std::string error;
    if (!checkRunFiles(&files, &commandLine->savedFrames, &commandLine->savedRanges, lastFrame, &error)) {
        return refusedFiles(error);
    }
    for (const RunFile& file : files) {
        if (file.option == std::string("--record")) *recordPath = file.path;
        if (file.option == std::string("--export")) commandLine->exportPath = file.path;
    }
    return 0;
}

// Moves to the data directory; the saved frames' paths are absolute by now, so FILE of
// --save-frame keeps meaning a file relative to where the program was started.
static bool enterDataDirectory(const CommandLine& commandLine, std::string* error)
{
    std::error_code failure;
    if (commandLine.dataDirectory.empty()) return true;
    std::filesystem::current_path(pathOfText(commandLine.dataDirectory), failure);
    if (failure) *error = "cannot use data directory " + commandLine.dataDirectory + ": " + failure.message();
    return !failure;
}

// With no assets in the working directory, moves to the first installed data folder that has
// them. When none has, says where it looked in a box and stays, so that the load reports the
// first missing asset as it always has.
static void enterInstalledDataFolder(const std::vector<std::string>& assets)
{
    if (assets.empty()) return;
    DataSearch search = findDataFolder(assets, installedDataFolders(sysExecutablePath(), sysDataHomes()));
    std::error_code failure;
    if (search.places.size() == 1) return;  // the working directory has them
    if (!search.found.empty()) {
        std::filesystem::current_path(pathOfText(search.found), failure);
        if (!failure) return;
    }
    std::string text = "Could not find the demo's assets (";
    for (const std::string& asset : assets) text += (&asset == &assets.front() ? "" : ", ") + asset;
    text += "). Looked in:\n";
    // An error box holds 5,000 bytes: a list that would not fit says how many folders it leaves out.
    for (std::size_t i = 0; i < search.places.size(); ++i) {
        std::string line = "  " + search.places[i] + (i == 0 ? " (the working directory)\n" : "\n");
        if (text.size() + line.size() > 4500) {
            text += "  ... and " + std::to_string(search.places.size() - i) + " more folders\n";
            break;
        }
        text += line;
    }
    if (!search.found.empty()) text += "Cannot enter " + search.found + ": " + failure.message() + "\n";
    showError("%s", text.c_str());
}

// A paced run's schedule, a line a frame: when it was due, found due and presented, in
// nanoseconds from the time the first frame was due.
static void printPaceSchedule()
{
    if (phaseTimer.paced.empty()) return;
    auto origin = phaseTimer.paced.front().due;
    auto since = [origin](std::chrono::steady_clock::time_point time) {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(time - origin).count());
    };
    std::int64_t frame = 0;
    for (const PacedFrame& paced : phaseTimer.paced) {
        std::printf("pace %" PRId64 " due %" PRId64 " taken %" PRId64 " shown %" PRId64 "\n", ++frame, since(paced.due),
                    since(paced.taken), since(paced.shown));
    }
}

static void printBenchReport(std::int64_t frames, double seconds)
{
    double count = static_cast<double>(frames);
    std::printf("frames %" PRId64 " seconds %.3f fps %.1f\n", frames, seconds, seconds > 0 ? count / seconds : 0.0);
    for (int phase = 0; phase < phaseCount; ++phase) {
        if (phase == phaseChecksum && theEngine.replay == nullptr) continue;  // only replays take checksums
        if (phase == phaseView && theEngine.flashView == nullptr) continue;   // only a smoothed view
        if (phase == phaseVideo && theEngine.video == nullptr) continue;      // only an export
        double milliseconds = frames > 0 ? phaseTimer.seconds[phase] * 1000.0 / count : 0.0;
        std::printf("%s %.3f ms\n", framePhaseNames[phase], milliseconds);
    }
    printPaceSchedule();
}

// The status, or 1 when standard output did not take all that was written to it (a full disk).
static int checkedOutput(int status)
{
    int failure = std::fflush(stdout) != 0 ? errno : 0;
    if (failure == 0 && std::ferror(stdout) == 0) return status;
    std::fprintf(stderr, "vortan: cannot write to standard output: %s\n",
                 failure != 0 ? std::strerror(failure) : "write error");
    return 1;
}

// Frames that were asked for but never presented or never written.
static bool allFramesSaved()
{
    bool all = true;
    for (const SavedFrame& saved : theEngine.savedFrames) {
        if (saved.written) continue;
        std::fprintf(stderr, "vortan: frame %" PRId64 " was not saved to %s\n", saved.frame, saved.path.c_str());
        all = false;
    }
    for (const SavedFrameRange& range : theEngine.savedRanges) {
        long long wanted = range.last - range.first + 1;
        if (range.written == wanted) continue;
        std::fprintf(stderr, "vortan: %lld of frames %lld-%lld were not saved to %s\n", wanted - static_cast<long long>(range.written),
                     static_cast<long long>(range.first), static_cast<long long>(range.last), framePatternText(range.pattern).c_str());
        all = false;
    }
    return all;
}

// What the run keeps between its start, its passes and its finish.
static ProgramParts runningParts;
static bool benchReport = false;
static FlashView* shownView = nullptr;          // --reduce-flashing
static FlashAnalyser* reportAnalyser = nullptr;  // --flash-report
static std::int64_t reportFrames = 0;            // the frames it is to judge: those the run shows

// --flash-report runs without a window and judges at its own scale; the checks that follow see
// a headless run of picture size.
static void prepareFlashReport(CommandLine* commandLine, int* judgedScale)
{
    *judgedScale = commandLine->scale;
    if (!commandLine->flashReport) return;
    commandLine->headless = true;
    commandLine->scale = 1;
}

// Reduced flashing as the command line says, or, in a window where it says nothing, as the
// system's settings ask; its view and the report's analyser.
static void prepareShownFrames(const CommandLine& commandLine, int judgedScale)
{
    bool reduce = commandLine.reduceFlashingGiven ? commandLine.reduceFlashing
                                                  : !commandLine.headless && sysLessMotionWanted();
    // A video of the reduced view takes it from the view that is shown.
    if (!commandLine.exportPath.empty() && exportReduced(commandLine)) reduce = true;
    // What is shown comes at 60 frames a second unless --fps says otherwise (where this home
    // paces its frames by our clock, else at the home's pace); a report judges at its rate but
    // draws unpaced.
    int fps = commandLine.fps;
    bool oursToPace = platformRefusal(commandLine.headless ? platformHeadless : platformWindow, "--fps") == nullptr;
    if (fps == 0 && reduce && !commandLine.headless && oursToPace) fps = flashReportRate;
    // A video without a window plays at its rate but is drawn unpaced, as a report is.
    bool unpaced = commandLine.flashReport || (commandLine.headless && !commandLine.exportPath.empty());
    theEngine.pacer.setRate(unpaced ? 0 : fps);
    int shownRate = fps > 0 ? fps : flashReportRate;
    if (!commandLine.headless && !oursToPace) shownRate = platformFramesPerSecond();
    if (reduce) shownView = new FlashView(shownRate);
    if (commandLine.flashReport) reportAnalyser = new FlashAnalyser(640, 480, shownRate, judgedScale);
    theEngine.flashView = shownView;
    theEngine.flashAnalyser = reportAnalyser;
}
static std::chrono::steady_clock::time_point loopStart;
// When the last frame was presented: the report's time ends there, not after the window's close
// (which Wine without a window manager makes last two seconds).
static std::chrono::steady_clock::time_point lastFrameTime;

// The command line read, and the runs that end with it: --help, --version, --print-link and
// --flash-report-files. False when the program is done, with its status.
static bool readOptions(int argc, char** argv, CommandLine* commandLine, int* status)
{
    std::string error;
    if (!parseCommandLine(argc, argv, commandLine, &error)) {
        *status = badCommandLine(error);
    } else if (commandLine->help || commandLine->version) {
        std::string text = commandLine->help ? usage() : std::string("vortan ") + programVersion() + "\n";
        if (sysTextBox(text.c_str(), false)) return false;
        std::fputs(text.c_str(), stdout);
        *status = checkedOutput(0);
    } else if (!commandLine->printLink.empty()) {
        *status = checkedOutput(printRunLink(commandLine->printLink));
    } else if (commandLine->flashReportFiles) {
        *status = checkedOutput(runFlashReportFiles(*commandLine));
    } else {
        return true;
    }
    return false;
}

// What this home cannot do with the options given (its backend's refusals, a window it lacks,
// a video in an edition without video export).
static bool fitsHome(const CommandLine& commandLine, int* status)
{
    PlatformKind kind = commandLine.headless ? platformHeadless : platformWindow;
    for (const std::string& option : commandLine.options) {
        if (const char* reason = platformRefusal(kind, option.c_str())) {
            *status = badCommandLine(option + ": " + reason);
            return false;
        }
    }
    if (!commandLine.headless && !platformHasWindow()) {
        *status = badCommandLine("this build has no window; --headless runs without one");
        return false;
    }
    if (!commandLine.exportPath.empty() && videoExportMissing() != nullptr) {
        *status = refusedFiles(std::string("--export: ") + videoExportMissing());
        return false;
    }
    return true;
}

// The played replay read, every file of the run checked, the recording begun, the data
// directory entered.
static bool prepareFiles(CommandLine* commandLine, const ProgramParts& parts, int* status)
{
    std::int64_t lastFrame = lastFrameOf(*commandLine);
    std::string recordPath, error;
    if ((*status = readPlayedReplay(*commandLine, &lastFrame)) != 0) return false;
    if ((*status = checkFiles(commandLine, lastFrame, &recordPath)) != 0) return false;
    theEngine.frameLimit = commandLine->frames;  // a played replay lowers it to its length
    startReplayRun(*commandLine, recordPath, parts.states, &theEngine);
    reportFrames = framesShown(*commandLine, theEngine);  // a replay from --start shows fewer
    if (!enterDataDirectory(*commandLine, &error)) {
        *status = refusedFiles(error);
        return false;
    }
    return true;
}

// The home chosen and the engine set as the options say; false when the window would not fit.
static bool prepareEngine(const CommandLine& commandLine, int judgedScale, const ProgramParts& parts, int* status)
{
    std::string error;
    sysCatchInterrupts();
    sysSetErrorBoxes(commandLine.frames == 0);  // a scripted run never waits for a box nobody sees
    selectPlatform(commandLine.headless ? platformHeadless : platformWindow);
    if (!scaleFitsScreen(commandLine.scale, frameWidth, frameHeight, &error)) {
        *status = badCommandLine(error);
        return false;
    }
    theEngine.freezeAfter = commandLine.freeze;
    theEngine.savedFrames = commandLine.savedFrames;
    theEngine.savedRanges = commandLine.savedRanges;
    prepareShownFrames(commandLine, judgedScale);
    startReplayPace(commandLine, &theEngine);
    // The page pauses a run itself, but not a replay's player: its P reaches the program (web/page.js).
    theEngine.pauseKeys = !platformPausesItself() || theEngine.player != nullptr;
    theEngine.windowScale = commandLine.scale;
    theEngine.input.keyboard.holds = commandLine.holds;
    phaseTimer.enabled = commandLine.bench;
    benchReport = commandLine.bench;
    runningParts = parts;
    return true;
}

// The video opened once the frames' size is known, and the progress of a run that makes
// something of many frames; false after saying why the video cannot be made.
static bool startVideo(const CommandLine& commandLine, int* status)
{
    if (!commandLine.exportPath.empty() && !startExport(commandLine, commandLine.exportPath, exportReduced(commandLine))) {
        *status = 1;
        return false;
    }
    if (!commandLine.quiet && (!commandLine.exportPath.empty() || commandLine.flashReport)) {
        startProgress(commandLine.exportPath.empty() ? "flash report" : "export", theEngine.frameLimit);
    }
    return true;
}

// The window and the device made, the assets found and loaded, the loop started; false after
// an error box.
static bool openAndLoad(const CommandLine& commandLine, const ProgramParts& parts, int* status)
{
    try {
        std::uint8_t fullScreen = commandLine.fullScreen ? 1 : 0;
        if (theEngine.createWindow("Vortan_C", fullScreen, 0, 0, frameWidth, frameHeight, windowProc, nullptr) &&
            theEngine.createDevice(fullScreen, 32)) {
            if (commandLine.dataDirectory.empty()) enterInstalledDataFolder(parts.assets);
            parts.load();
            checkReplayAssets(parts.assets);
        } else {
            throw Err("Error Couldnt Initalize Direct3D !\n Make sure you have DirectX 9.0c installed on your "
                      "system!\n And have a good enough video card to support this application!\n");
        }
    } catch (Err& failure) {
        failure.show();
        *status = 1;  // a start that failed is not a success
        return false;
    }
    if (!startVideo(commandLine, status)) return false;
    theEngine.startLoop();
    loopStart = std::chrono::steady_clock::now();
    return true;
}

bool programStart(int argc, char** argv, const ProgramParts& parts, int* status)
{
    CommandLine commandLine;
    int judgedScale = 1;
    *status = 0;
    sysIgnoreFileSizeSignal();
    if (!readOptions(argc, argv, &commandLine, status)) return false;
    prepareFlashReport(&commandLine, &judgedScale);
    return fitsHome(commandLine, status) && prepareFiles(&commandLine, parts, status) &&
           prepareEngine(commandLine, judgedScale, parts, status) && openAndLoad(commandLine, parts, status);
}

bool programPass()
{
    std::int64_t presented = theEngine.presentedFrames;
    bool going = theEngine.runPass(runningParts.frame);
    if (theEngine.presentedFrames != presented) {
        lastFrameTime = std::chrono::steady_clock::now();
        showProgress(theEngine.presentedFrames);
    }
    return going;
}

int programFinish()
{
    theEngine.releaseInput();
    auto end = theEngine.presentedFrames > 0 ? lastFrameTime : std::chrono::steady_clock::now();
    std::chrono::duration<double> seconds = end - loopStart;
    if (benchReport) printBenchReport(theEngine.presentedFrames, seconds.count());
    int status = finishExport(theEngine.presentedFrames, theEngine.exitCode);
    if (!allFramesSaved() && status == 0) status = 1;
    status = finishReplay(theEngine, status);
    if (reportAnalyser != nullptr) {
        // The frames asked for: --frames, or as many as the played replay shows (from --start).
        int verdict = printFlashReport(*reportAnalyser, shownView != nullptr, reportFrames);
        if (status == 0) status = verdict;
    }
    return checkedOutput(status);
}

int programMain(int argc, char** argv, const ProgramParts& parts)
{
    int status = 0;
    if (!programStart(argc, argv, parts, &status)) return status;
    return sysRunLoop(programPass, programFinish);
}
