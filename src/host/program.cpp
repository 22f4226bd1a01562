// The program entry's work: options, start-up in a guarded block, the loop and its report.
#include "host/program.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/command_line.h"
#include "host/error.h"
#include "host/phase_timer.h"
#include "platform/platform.h"
#include "platform/sys.h"

#ifndef VORTAN_VERSION
// A build that does not define the version reports it as "unknown" for --version.
#define VORTAN_VERSION "unknown"
#endif

// Writes the reason, a blank line and the whole usage text to standard error; 2 is the status the
// header promises for a bad command line.
static int badCommandLine(const std::string& reason)
{
    std::fprintf(stderr, "vortan: %s\n\n%s", reason.c_str(), usageText);
    return 2;
}

// Makes the saved frames' paths absolute, then moves to the data directory, so that FILE of
// --save-frame keeps meaning a file relative to where the program was started.
static bool enterDataDirectory(CommandLine* commandLine, std::string* error)
{
    std::error_code failure;
    for (SavedFrame& saved : commandLine->savedFrames) {
        // absolute resolves against the current directory, which at this point is still where the
        // program was started, because the move to the data directory comes only after this loop.
        saved.path = std::filesystem::absolute(saved.path, failure).string();
        if (failure) {
            *error = "cannot resolve " + saved.path + ": " + failure.message();
            return false;
        }
    }
    // With no data directory given, the working directory stays where the program started.
    if (commandLine->dataDirectory.empty()) return true;
    std::filesystem::current_path(commandLine->dataDirectory, failure);
    if (failure) *error = "cannot use data directory " + commandLine->dataDirectory + ": " + failure.message();
    return !failure;
}

static void printBenchReport(int frames, double seconds)
{
    // fps is frames over seconds, and 0 when no time passed; for example, 300 frames in 5.000
    // seconds prints fps 60.0.
    std::printf("frames %d seconds %.3f fps %.1f\n", frames, seconds, seconds > 0 ? frames / seconds : 0.0);
    for (int phase = 0; phase < phaseCount; ++phase) {
        // Each phase is reported as its mean per frame: 1.5 seconds of text over 300 frames prints
        // text 5.000 ms.
        double milliseconds = frames > 0 ? phaseTimer.seconds[phase] * 1000.0 / frames : 0.0;
        std::printf("%s %.3f ms\n", framePhaseNames[phase], milliseconds);
    }
    std::fflush(stdout);
}

// Frames that were asked for but never presented or never written.
static bool allFramesSaved()
{
    bool all = true;
    for (const SavedFrame& saved : theEngine.savedFrames) {
        // An entry counts as saved only once its written flag is set; every unsaved one gets its
        // own line before the result is returned.
        if (saved.written) continue;
        std::fprintf(stderr, "vortan: frame %d was not saved to %s\n", saved.frame, saved.path.c_str());
        all = false;
    }
    return all;
}

// What the run keeps between its start, its passes and its finish.
static ProgramParts runningParts;
// A copy of --bench, so that programFinish knows whether to print the report without reading the
// command line again.
static bool benchReport = false;
static std::chrono::steady_clock::time_point loopStart;

// Returns true only when the loop has been started. On false, status holds the exit code: 0 after
// help or version, 2 for a refused command line, 1 when the window, the device or the load failed.
bool programStart(int argc, char** argv, const ProgramParts& parts, int* status)
{
    CommandLine commandLine;
    std::string error;
    *status = 0;
    if (!parseCommandLine(argc, argv, &commandLine, &error)) {
        *status = badCommandLine(error);
        return false;
    }
    // When both are given, only the usage text is printed.
    if (commandLine.help || commandLine.version) {
        if (commandLine.help) std::fputs(usageText, stdout);
        if (!commandLine.help) std::printf("vortan %s\n", VORTAN_VERSION);
        return false;
    }
    // These checks come before the directory change and the platform choice, so a refused command
    // line changes nothing.
    if (commandLine.freeze > 0 && commandLine.headless) {
        *status = badCommandLine("--freeze needs a window");
        return false;
    }
    if (!commandLine.headless && !platformHasWindow()) {
        *status = badCommandLine("this build has no window; --headless runs without one");
        return false;
    }
    if (!enterDataDirectory(&commandLine, &error)) {
        *status = badCommandLine(error);
        return false;
    }

    selectPlatform(commandLine.headless ? platformHeadless : platformWindow);
    theEngine.frameLimit = commandLine.frames;
    theEngine.freezeAfter = commandLine.freeze;
    theEngine.savedFrames = commandLine.savedFrames;
    theEngine.input.keyboard.holds = commandLine.holds;
    phaseTimer.enabled = commandLine.bench;
    benchReport = commandLine.bench;
    runningParts = parts;

    // The scene loads only when both the window and the device were made; an Err from the load or
    // from the failed start is shown in a box here.
    try {
        if (theEngine.createWindow("Vortan_C", 0, 0, 0, 640, 480, windowProc, nullptr) &&
            theEngine.createDevice(0, 32)) {
            parts.load();
        } else {
            throw Err("Error Couldnt Initalize Direct3D !\n Make sure you have DirectX 9.0c installed on your "
                      "system!\n And have a good enough video card to support this application!\n");
        }
    } catch (Err& failure) {
        failure.show();
        *status = 1;  // a start that failed is not a success
        return false;
    }
    theEngine.startLoop();
    // The bench clock starts after the load, so the loading time is not counted in the report's
    // seconds.
    loopStart = std::chrono::steady_clock::now();
    return true;
}

// sysRunLoop takes functions without arguments, so the scene's frame callback is read from
// runningParts, which programStart filled.
bool programPass() { return theEngine.runPass(runningParts.frame); }

int programFinish()
{
    theEngine.releaseInput();
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - loopStart;
    if (benchReport) printBenchReport(theEngine.presentedFrames, seconds.count());
    int status = theEngine.exitCode;
    // A frame that was not saved turns a clean exit into 1, but it never replaces a nonzero code
    // from the loop.
    if (!allFramesSaved() && status == 0) status = 1;
    return status;
}

int programMain(int argc, char** argv, const ProgramParts& parts)
{
    int status = 0;
    // When the start fails or ends early, the loop never runs and programStart's status is
    // returned as it stands.
    if (!programStart(argc, argv, parts, &status)) return status;
    return sysRunLoop(programPass, programFinish);
}
