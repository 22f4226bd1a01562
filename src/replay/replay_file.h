// Replay files: a run's keys and its frames' checksums as text, read strictly and written whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A key that went down or up on a frame (counted from 1).
struct ReplayKeyChange {
    std::int64_t frame = 0;
    int code = 0;  // a key number of platform/keys.h
    bool down = false;
};

// What a replay holds: who wrote it, with which assets, the key changes and one checksum per frame.
struct Replay {
    std::string program;            // the version of the program that wrote it
    std::uint64_t assets = 0;       // the digest of the assets it was made with
    std::vector<ReplayKeyChange> changes;  // in frame order
    std::vector<std::uint64_t> checksums;  // frame 1 first
};

// The first line of every replay file, and the name of its checksum.
inline constexpr std::string_view replayMagic = "vortan-replay 1";
inline constexpr std::string_view replayChecksumName = "xxh3-64-bgr0";
// The longest line a reader takes, without its end; a file may be of any length.
inline constexpr std::size_t replayLineLimit = 4096;

// Where a replay's text comes from: read takes up to count bytes from offset into buffer and
// returns how many it took (0 at the end), or -1 when reading fails.
struct ReplaySource {
    const void* context = nullptr;
    std::int64_t (*read)(const void* context, std::uint64_t offset, char* buffer, std::size_t count) = nullptr;
};
// The most frames whose room the reader makes before their lines are read.
inline constexpr std::int64_t replayFramesAhead = 4096;

// Reads a replay from a source in one pass, a piece at a time: what is kept is the checksums
// and the key changes, never the text; their memory grows with the lines read, whatever the
// count says. False with "line N: reason" in error for anything but
// a whole, well-formed replay; replay is then left as it was. Trailing spaces, fields apart by
// more than one space, "\r\n" line ends and a last line without its end are taken.
bool readReplay(const ReplaySource& source, Replay* replay, std::string* error);
// Reads a replay from text in memory, as readReplay does.
bool parseReplay(std::string_view text, Replay* replay, std::string* error);
// Reads a replay file (a regular file of any size) as readReplay does. False with the reason
// (the path, and the line or the system's reason) in error.
bool readReplayFile(const std::string& path, Replay* replay, std::string* error);
// The text of a replay, as parseReplay reads it.
std::string replayText(const Replay& replay);
// Writes the replay to path, a block of lines at a time, through a temporary file renamed over
// it: a failure leaves what was at path as it was. False with the reason in error.
bool writeReplayFile(const std::string& path, const Replay& replay, std::string* error);
