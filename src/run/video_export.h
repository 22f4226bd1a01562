// --export: the video's choices before the run, its frames and progress during it, its end after it.
#pragma once

#include <cstdint>
#include <string>

struct CommandLine;

// Whether the video is of the reduced-flashing view: a video for sharing (.mp4, .webm) is,
// unless --no-reduce-flashing is given; the lossless one (.mkv) only with --reduce-flashing.
bool exportReduced(const CommandLine& commandLine);

// Opens the video at path (absolute by now) for the engine's frames, as shown when reduced,
// as drawn otherwise; false after a line on standard error when it cannot be made.
bool startExport(const CommandLine& commandLine, const std::string& path, bool reduced);

// Progress of a run that makes something of many frames (--export, --flash-report) on standard
// error, unless --quiet: total frames, 0 when the run has no known end.
void startProgress(const char* what, std::int64_t total);
// After each pass: the frames presented so far.
void showProgress(std::int64_t presented);

// Ends the progress and the video: the file put in its place, or removed after a failure
// (status 1, with the reason). A run that ended before its last frame (a signal, a closed
// window) says how many frames the video holds. Returns the status.
int finishExport(std::int64_t presented, int status);
