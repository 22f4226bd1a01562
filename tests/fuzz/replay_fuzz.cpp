// Fuzz target: the replay reader on text in memory, whole and in small pieces; what it accepts
// must be a sound replay that reads back the same from its own text, and what it refuses must
// leave the replay as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "replay/replay_file.h"

// The text given out a few bytes at a time, as a slow file might: lines cross the pieces.
struct Pieces {
    std::string_view text;
    std::size_t piece;
};

static std::int64_t readPieces(const void* context, std::uint64_t offset, char* buffer, std::size_t count)
{
    const auto* pieces = static_cast<const Pieces*>(context);
    if (offset >= pieces->text.size()) return 0;
    std::size_t taken = std::min({count, pieces->piece, pieces->text.size() - static_cast<std::size_t>(offset)});
    std::memcpy(buffer, pieces->text.data() + offset, taken);
    return static_cast<std::int64_t>(taken);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Replay replay;
    replay.program = "before";
    replay.checksums.push_back(7);
    std::string error;
    // Whole, then in pieces of 1 to 8 bytes (from the text's length): the same verdict both ways.
    Replay inPieces = replay;
    std::string piecesError;
    Pieces pieces{text, size % 8 + 1};
    bool piecewise = readReplay(ReplaySource{&pieces, readPieces}, &inPieces, &piecesError);
    if (piecewise != parseReplay(text, &replay, &error) || piecesError != error) std::abort();
    if (!piecewise) {
        if (error.rfind("line ", 0) != 0 || replay.program != "before" || replay.checksums.size() != 1) std::abort();
        return 0;
    }
    if (inPieces.checksums != replay.checksums || inPieces.changes.size() != replay.changes.size()) std::abort();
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
