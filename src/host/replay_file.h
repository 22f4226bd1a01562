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
// The longest line and the largest file a reader takes.
inline constexpr std::size_t replayLineLimit = 4096;
inline constexpr std::uint64_t replayFileLimit = std::uint64_t{64} << 20;

// Reads a replay from text. False with "line N: reason" in error for anything but a whole,
// well-formed replay; replay is then left as it was.
bool parseReplay(std::string_view text, Replay* replay, std::string* error);
// Reads a replay file: a regular file of at most replayFileLimit bytes, parsed as above. False
// with the reason (the path and the line) in error.
bool readReplayFile(const std::string& path, Replay* replay, std::string* error);
// The text of a replay, as parseReplay reads it.
std::string replayText(const Replay& replay);
// Writes the replay to path through a temporary file renamed over it: a failure leaves what
// was at path as it was. False with the reason in error.
bool writeReplayFile(const std::string& path, const Replay& replay, std::string* error);
