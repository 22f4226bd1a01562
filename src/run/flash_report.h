// The flash report: the frames of a run or of PNG files judged as shown, the figures printed.
#pragma once

#include <cstdint>

struct CommandLine;
struct FlashAnalyser;

// Prints, under each rule (named with what it measures), the worst one-second window and the
// largest share of a field flashing too often in it, and how many windows (one ends at each
// frame) failed; then "flash: pass ..." or "flash: fail ..."; returns 0 for a pass, 1 for a fail.
// A report cut short (fewer frames judged than the asked ones) never passes: its last line is
// "flash: incomplete: J of A frames judged ...", and it returns 1.
int printFlashReport(const FlashAnalyser& analyser, bool reduced, std::int64_t askedFrames);

// --flash-report-files: reads the frames one by one, judges them (through the smoothed view
// with --reduce-flashing) and prints the report. Returns its status, or 2 after a line on
// standard error when a file cannot be read or its size differs from the first's. SIGINT,
// SIGTERM or SIGHUP stops it between frames, with the report of an incomplete run.
int runFlashReportFiles(const CommandLine& commandLine);

// The frames a second at which flashes are judged when --fps is not given.
inline constexpr int flashReportRate = 60;
