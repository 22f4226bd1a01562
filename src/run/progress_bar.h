// Progress of a long run on standard error: a line redrawn in place on a terminal, a plain line every tenth elsewhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The line for done frames of total (0: no known total) after seconds: what, a bar, frames
// done of total, percent, frames a second and the time left, such as
// "export [#####...............] 1500/6000 frames  25%  240.1 fps  0:18 left".
std::string progressLine(const char* what, std::int64_t done, std::int64_t total, double seconds);

class ProgressBar {
public:
    // Progress of what over total frames (0 when the run has no known end) to stream; on a
    // terminal one line redrawn in place, elsewhere a plain line at each tenth of total (at
    // each 1,000 frames without one).
    ProgressBar(std::FILE* stream, bool terminal, const char* what, std::int64_t total);

    // After each frame: draws the line when it is due (on a terminal at most ten times a
    // second, and at the last frame).
    void show(std::int64_t done, double seconds);
    // The last line, once: on a terminal it is ended with a new line.
    void end(std::int64_t done, double seconds);

private:
    bool stepReached(std::int64_t done);
    void draw(std::int64_t done, double seconds);

    std::FILE* stream;
    bool terminal;
    const char* what;
    std::int64_t total;
    std::int64_t lastStep = 0;   // elsewhere: the tenth (or the thousand frames) last drawn
    std::int64_t drawnDone = -1;  // the frames that the last line drawn gave; -1 before the first
    double drawnAt = -1.0;       // on a terminal: when the line was last drawn
    bool ended = false;
};
