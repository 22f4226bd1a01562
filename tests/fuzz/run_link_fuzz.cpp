// Fuzz target: the link reader on any text; what it accepts must be a sound run (key changes in
// order within its frames, each key down and up in turn) that written again reads back the same,
// the same text where the input was a run part alone; what it refuses must leave the link as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay/run_link.h"

static bool sameRun(const RunLink& a, const RunLink& b)
{
    if (a.frames != b.frames || a.framesDigest != b.framesDigest || a.replay.assets != b.replay.assets ||
        a.replay.program != b.replay.program || a.replay.changes.size() != b.replay.changes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.replay.changes.size(); ++i) {
        const ReplayKeyChange &x = a.replay.changes[i], &y = b.replay.changes[i];
        if (x.frame != y.frame || x.code != y.code || x.down != y.down) return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RunLink link;
    link.frames = -5;
    std::string error;
    if (!readRunLink(text, &link, &error)) {
        if (error.empty() || link.frames != -5 || !link.replay.changes.empty()) std::abort();
        return 0;
    }
    if (link.frames < 1 || !link.replay.checksums.empty()) std::abort();
    bool down[256] = {};
    std::int64_t frame = 1;
    for (const ReplayKeyChange& change : link.replay.changes) {
        if (change.frame < frame || change.frame > link.frames || change.code < 1 || change.code > 255) std::abort();
        if (down[change.code] == change.down) std::abort();
        down[change.code] = change.down;
        frame = change.frame;
    }
    std::string again;
    RunLink reread;
    if (!runLinkText(link, runLinkLimit, &again, &error) || !readRunLink(again, &reread, &error) || !sameRun(link, reread)) std::abort();
    if (text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") == std::string_view::npos && again != text) {
        std::abort();
    }
    return 0;
}
