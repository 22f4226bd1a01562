// The video of a run: its settings from the command line, its progress, and its end.
#include "run/video_export.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "host/engine.h"
#include "platform/terminal.h"
#include "run/command_line.h"
#include "run/flash_report.h"
#include "run/played_replay.h"
#include "run/progress_bar.h"
#include "video/video_file.h"

// State kept between startExport and finishExport; being file-wide, it allows one video and one
// progress line per run.
static VideoFile video;
static std::string videoPath;
static std::int64_t videoTotal = 0;
static std::unique_ptr<ProgressBar> progress;
static std::chrono::steady_clock::time_point progressStart;

bool exportReduced(const CommandLine& commandLine)
{
    VideoFormat format = videoLossless;
    // A path with no known video format gives false, whatever the flags say.
    if (!videoFormatOf(commandLine.exportPath, &format)) return false;
    if (commandLine.reduceFlashingGiven) return commandLine.reduceFlashing;
    return videoForSharing(format);
}

bool startExport(const CommandLine& commandLine, const std::string& path, bool reduced)
{
    VideoSettings settings;
    videoFormatOf(path, &settings.format);
    settings.width = theEngine.width;
    settings.height = theEngine.height;
    // A scale or rate of 0 or less counts as not given, and the format's own default or the flash
    // report's rate is used.
    settings.scale = commandLine.exportScale > 0 ? commandLine.exportScale : videoDefaultScale(settings.format);
    settings.fps = commandLine.fps > 0 ? commandLine.fps : flashReportRate;
    settings.title = "Vortan (photosensitivity warning: flashing colours)";
    settings.comment = std::string(videoWarning) + (reduced ? " It shows the reduced-flashing view, which flashes less."
                                                            : " It shows the frames as drawn, without the reduced-flashing view.");
    std::string error;
    if (!video.open(path, settings, &error)) {
        std::fprintf(stderr, "vortan: cannot export to %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    // The engine is pointed at the video only after it opened; finishExport reads a non-null
    // theEngine.video as "an export is running".
    videoPath = path;
    theEngine.video = &video;
    theEngine.videoOfShown = reduced;
    // 0 here means a run with no known end, and then the short-run note at the end is skipped.
    videoTotal = framesShown(commandLine, theEngine);
    return true;
}

void startProgress(const char* what, std::int64_t total)
{
    // The line is redrawn in place only when standard error is a terminal; otherwise plain lines
    // are printed.
    progress = std::make_unique<ProgressBar>(stderr, sysErrorsToTerminal(), what, total);
    progressStart = std::chrono::steady_clock::now();
}

static double progressSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - progressStart).count();
}

// Does nothing before startProgress or after finishExport has reset the bar.
void showProgress(std::int64_t presented)
{
    if (progress != nullptr) progress->show(presented, progressSeconds());
}

int finishExport(std::int64_t presented, int status)
{
    if (progress != nullptr) progress->end(presented, progressSeconds());
    // Reset so that a second finishExport neither ends the bar again nor touches a video.
    progress.reset();
    if (theEngine.video == nullptr) return status;
    // Cleared before finishing so the engine writes no more frames into the file being closed.
    theEngine.video = nullptr;
    std::string error = theEngine.videoError;
    // An error the engine recorded while writing frames, or a video with no frames, fails the
    // export before finish is tried; abandon then leaves no file.
    if (error.empty() && video.frames() == 0) error = "no frame was drawn";
    if (!error.empty() || !video.finish(&error)) {
        video.abandon();
        std::fprintf(stderr, "vortan: cannot export to %s: %s; nothing was written\n", videoPath.c_str(), error.c_str());
        return 1;
    }
    // For example, 1500 frames written of 6000 expected prints a note, but the status passed in is
    // still returned.
    if (videoTotal > 0 && video.frames() < videoTotal) {
        std::fprintf(stderr, "vortan: the run ended after %" PRId64 " of %" PRId64 " frames: %s holds those %" PRId64 "\n",
                     video.frames(), videoTotal, videoPath.c_str(), video.frames());
    }
    return status;
}
