// Setting up a run that plays or records a replay (--play, --record), and its verdict at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CommandLine;
struct Engine;
struct SceneStates;

// Reads --play's replay or --play-link's run (from the working directory, before any other is entered), if any,
// and lowers lastFrame (the run's last frame, 0 for none) to its length, where frames to save
// must fit. Returns 0, or 2 after writing why the replay cannot be played to standard error.
int readPlayedReplay(const CommandLine& commandLine, std::int64_t* lastFrame);
// Sets the engine to play what readPlayedReplay read, ending after its last frame, and to
// record into recordPath (absolute, checked; empty for no recording). A played replay gets
// the player (keyframes of the scene's states, when it gives them), landing first on --start.
void startReplayRun(const CommandLine& commandLine, const std::string& recordPath, const SceneStates& states, Engine* engine);
// The frames that the run on engine shows: its frame limit, less those that --start passes
// unseen when the player lands on it (0: no known end).
std::int64_t framesShown(const CommandLine& commandLine, const Engine& engine);
// Once the engine's pace is set (--fps): makes it the player's 1x and applies --speed.
void startReplayPace(const CommandLine& commandLine, Engine* engine);
// After the assets (files, as the program's parts name them) are loaded: throws Err when a played
// replay was made with other assets, and notes their digest for a recording.
void checkReplayAssets(const std::vector<std::string>& assets);
// --print-link: prints the run part of a link to the replay file at path ("run=TEXT"), room
// left for the page's address before it; 0, or 2 after saying why there is none.
int printRunLink(const std::string& path);
// After the run on engine: writes the verdict of a played replay (up to the engine's frame
// limit) and the recorded file; returns the status, made 1 by a difference, a replay not played
// to its end or a file not written.
int finishReplay(const Engine& engine, int status);
