// Printing the analyser's figures, and judging frames that come from files.
#include "run/flash_report.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "platform/png_file.h"
#include "platform/terminal.h"
#include "run/progress_bar.h"
#include "platform/sys.h"
#include "safety/flash_analyser.h"
#include "safety/flash_view.h"

// Each rule as the report names it.
static const char* const ruleNames[flashKindCount] = {
    "general flashes (relative luminance changing by 0.1 or more, the darker end below 0.8)",
    "red flashes, red measure (max(0, R - G - B) x 320 on linear values changing by more than 20, one end saturated red)",
    "red flashes, chromaticity (more than 0.2 apart in CIE 1976 u'v', one end saturated red)",
};

static void printRule(const char* rule, const FlashAnalyser& analyser, const FlashFigures& figures)
{
    // A worst last frame of 0 means no window failed this rule, so there is no window to name.
    if (figures.worstLastFrame == 0) {
        std::printf("%s: no pixel flashes more than %d times in any window of one second\n", rule, flashesAllowed);
        return;
    }
    std::int64_t last = figures.worstLastFrame;
    // The window is the second of frames ending at the worst one, clipped at frame 1. At 60 fps a
    // worst last frame of 100 gives frames 41-100, shown as 0.67-1.67 s. A last frame of 30 gives
    // frames 1-30, shown as 0.00-0.50 s.
    std::int64_t first = std::max<std::int64_t>(1, last - analyser.framesPerSecond + 1);
    double rate = analyser.framesPerSecond;
    std::printf("%s: worst window frames %" PRId64 "-%" PRId64 " (%.2f-%.2f s): %.1f%% of a field flashing "
                "more than %d times; %" PRId64 " of %" PRId64 " windows over %d%%\n",
                rule, first, last, static_cast<double>(first - 1) / rate, static_cast<double>(last) / rate,
                figures.worstShare * 100.0, flashesAllowed, figures.failingWindows, analyser.frames, 100 / fieldShareDivisor);
}

int printFlashReport(const FlashAnalyser& analyser, bool reduced, std::int64_t askedFrames)
{
    // Every rule gets its line before the one-line verdict, whether or not the run was cut short.
    for (int kind = 0; kind < flashKindCount; ++kind) printRule(ruleNames[kind], analyser, analyser.figures[kind]);
    // With an askedFrames of 0 this never holds.
    if (analyser.frames < askedFrames) {
        std::printf("flash: incomplete: %" PRId64 " of %" PRId64 " frames judged, the run cut short; general %.1f%%, red %.1f%%, "
                    "red chromaticity %.1f%% of a field (%d%% allowed) in those, at %d fps, scale %d, %s\n",
                    analyser.frames, askedFrames, analyser.figures[flashGeneral].worstShare * 100.0,
                    analyser.figures[flashRed].worstShare * 100.0, analyser.figures[flashRedChroma].worstShare * 100.0,
                    100 / fieldShareDivisor, analyser.framesPerSecond, analyser.scale, reduced ? "with reduced flashing" : "as drawn");
        // Returns 1 here even when the frames judged so far pass.
        return 1;
    }
    std::printf("flash: %s: general %.1f%%, red %.1f%%, red chromaticity %.1f%% of a field (%d%% allowed); %" PRId64
                " frames at %d fps, scale %d, %s\n",
                analyser.passed() ? "pass" : "fail", analyser.figures[flashGeneral].worstShare * 100.0,
                analyser.figures[flashRed].worstShare * 100.0, analyser.figures[flashRedChroma].worstShare * 100.0,
                100 / fieldShareDivisor, analyser.frames, analyser.framesPerSecond, analyser.scale,
                reduced ? "with reduced flashing" : "as drawn");
    return analyser.passed() ? 0 : 1;
}

// A path as a message shows it: a control character (a newline in a name) as an escape, so
// that the message stays one line.
static std::string shownPath(const std::string& path)
{
    std::string shown;
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so UTF-8 names pass unchanged. Only bytes below 0x20 and
        // 0x7F are escaped.
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        char code[8];
        // The buffer holds the four characters of an escape such as \x1b and its terminator.
        std::snprintf(code, sizeof code, "\\x%02x", byte);
        shown += byte == '\n' ? "\\n" : byte == '\t' ? "\\t" : byte == '\r' ? "\\r" : code;
    }
    return shown;
}

int runFlashReportFiles(const CommandLine& commandLine)
{
    if (!pngReadsOutsideFiles()) {
        std::fprintf(stderr, "vortan: --flash-report-files is not in this build: it has no PNG reader made for files from "
                             "other programs; judge the frames with the Linux build, or draw them with --flash-report\n");
        return 2;
    }
    const SavedFrameRange& range = commandLine.flashFiles;
    int rate = commandLine.fps > 0 ? commandLine.fps : flashReportRate;
    // The vector serves as an optional. The analyser needs the frame size, which is known only
    // after the first file is read, so it is built then and stays the only element.
    std::vector<FlashAnalyser> analyser;  // made with the first frame's size
    FlashView view(rate);
    std::vector<std::uint32_t> words;
    int firstWidth = 0;
    int firstHeight = 0;
    // The bar's total is the range's frame count, for example 600 for frames 1-600.
    ProgressBar progress(stderr, sysErrorsToTerminal(), "flash report", range.last - range.first + 1);
    auto start = std::chrono::steady_clock::now();
    auto seconds = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    sysCatchInterrupts();
    std::int64_t judged = 0;
    // The interrupt is checked before each frame, so a frame already begun is judged in full.
    for (std::int64_t frame = range.first; frame <= range.last && !sysTakeInterrupt(); ++frame) {
        std::string path = framePath(range.pattern, frame);
        std::string error;
        int width = 0;
        int height = 0;
        if (!readPng(path.c_str(), &words, &width, &height, &error)) {
            // The bar is ended at the frames done so far, so that the message follows a finished
            // bar.
            if (!commandLine.quiet) progress.end(frame - range.first, seconds());
            std::fprintf(stderr, "vortan: cannot read frame %" PRId64 " from %s: %s\n", frame, shownPath(path).c_str(), error.c_str());
            return 2;
        }
        if (analyser.empty()) {
            analyser.emplace_back(width, height, rate, commandLine.scale);
            firstWidth = width;
            firstHeight = height;
        } else if (width != firstWidth || height != firstHeight) {
            if (!commandLine.quiet) progress.end(frame - range.first, seconds());
            std::fprintf(stderr, "vortan: frame %" PRId64 " (%s) is %dx%d, frame %" PRId64 " %dx%d: the frames must be one size\n",
                         frame, shownPath(path).c_str(), width, height, range.first, firstWidth, firstHeight);
            return 2;
        }
        // Rows are width*4 bytes apart, one 32-bit word per pixel. The view goes first so that the
        // analyser judges the smoothed frame.
        if (commandLine.reduceFlashing) view.show(words.data(), width, height, width * 4);
        analyser.front().addFrame(words.data(), width * 4);
        ++judged;
        if (!commandLine.quiet) progress.show(judged, seconds());
    }
    if (!commandLine.quiet) progress.end(judged, seconds());
    // Reached when no frame was read: either an interrupt came before the first, or the range
    // holds no frame.
    if (analyser.empty()) {
        std::printf("flash: incomplete: 0 of %" PRId64 " frames judged, the run cut short\n", range.last - range.first + 1);
        return 1;
    }
    // The whole range counts as the frames asked, so a report stopped by an interrupt comes out
    // incomplete.
    return printFlashReport(analyser.front(), commandLine.reduceFlashing, range.last - range.first + 1);
}
