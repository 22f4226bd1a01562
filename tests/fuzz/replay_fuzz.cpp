// Fuzz target: the replay reader on text in memory; what it accepts must be a sound replay that
// reads back the same from its own text, and what it refuses must leave the replay as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Replay replay;
    replay.program = "before";
    replay.checksums.push_back(7);
    std::string error;
    if (!parseReplay(text, &replay, &error)) {
        if (error.rfind("line ", 0) != 0 || replay.program != "before" || replay.checksums.size() != 1) std::abort();
        return 0;
    }
    bool down[256] = {};
    std::int64_t frame = 0;
    for (const ReplayKeyChange& change : replay.changes) {
        if (change.code < 1 || change.code > 255 || change.frame < frame || down[change.code] == change.down) std::abort();
        if (change.frame < 1 || static_cast<std::uint64_t>(change.frame) > replay.checksums.size()) std::abort();
        down[change.code] = change.down;
        frame = change.frame;
    }
    Replay again;
    if (!parseReplay(replayText(replay), &again, &error) || again.checksums != replay.checksums ||
        again.changes.size() != replay.changes.size() || again.assets != replay.assets || again.program != replay.program) {
        std::abort();
    }
    return 0;
}
