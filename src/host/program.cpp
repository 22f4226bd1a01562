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

#ifndef VORTAN_VERSION
#define VORTAN_VERSION "unknown"
#endif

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
        saved.path = std::filesystem::absolute(saved.path, failure).string();
        if (failure) {
            *error = "cannot resolve " + saved.path + ": " + failure.message();
            return false;
        }
    }
    if (commandLine->dataDirectory.empty()) return true;
    std::filesystem::current_path(commandLine->dataDirectory, failure);
    if (failure) *error = "cannot use data directory " + commandLine->dataDirectory + ": " + failure.message();
    return !failure;
}

static void printBenchReport(int frames, double seconds)
{
    std::printf("frames %d seconds %.3f fps %.1f\n", frames, seconds, seconds > 0 ? frames / seconds : 0.0);
    for (int phase = 0; phase < phaseCount; ++phase) {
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
        if (saved.written) continue;
        std::fprintf(stderr, "vortan: frame %d was not saved to %s\n", saved.frame, saved.path.c_str());
        all = false;
    }
    return all;
}

int programMain(int argc, char** argv, const ProgramParts& parts)
{
    CommandLine commandLine;
    std::string error;
    if (!parseCommandLine(argc, argv, &commandLine, &error)) return badCommandLine(error);
    if (commandLine.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("vortan %s\n", VORTAN_VERSION);
        return 0;
    }
    if (commandLine.freeze > 0 && commandLine.headless) return badCommandLine("--freeze needs a window");
    if (!enterDataDirectory(&commandLine, &error)) return badCommandLine(error);

    selectPlatform(commandLine.headless ? platformHeadless : platformSdl);
    theEngine.frameLimit = commandLine.frames;
    theEngine.freezeAfter = commandLine.freeze;
    theEngine.savedFrames = commandLine.savedFrames;
    theEngine.input.keyboard.holds = commandLine.holds;
    phaseTimer.enabled = commandLine.bench;

    int status = 0;
    try {
        if (theEngine.createWindow("Vortan_C", 0, 0, 0, 640, 480, windowProc, nullptr) &&
            theEngine.createDevice(0, 32)) {
            parts.load();
            auto start = std::chrono::steady_clock::now();
            status = theEngine.run(parts.frame);
            std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            if (commandLine.bench) printBenchReport(theEngine.presentedFrames, seconds.count());
        } else {
            throw Err("Error Couldnt Initalize Direct3D !\n Make sure you have DirectX 9.0c installed on your "
                      "system!\n And have a good enough video card to support this application!\n");
        }
    } catch (Err& failure) {
        failure.show();
        return 1;  // a start that failed is not a success
    }
    if (!allFramesSaved() && status == 0) status = 1;
    return status;
}
