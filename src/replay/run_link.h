// Runs as links: a replay's keys, frame count and digests carried in a page's address, read strictly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/replay_file.h"

// A run read from a link: the replay's keys, assets and program, but no checksum of each frame;
// their one digest (framesDigest) stands for them.
struct RunLink {
    Replay replay;                   // checksums stays empty
    std::int64_t frames = 0;         // how many frames the run has, from 1
    std::uint64_t framesDigest = 0;  // framesDigest of all its frames' checksums
};

// The longest address a link may be, as browsers take them; a longer run is shared as a file.
inline constexpr std::size_t runLinkLimit = 32000;
// The room a link made without its address (--print-link) leaves for the address before it.
inline constexpr std::size_t runLinkAddressRoom = 200;
// The page's parameter that carries a run: ADDRESS?run=TEXT.
inline constexpr std::string_view runLinkParameter = "run";

// The run part of a link to replay (TEXT of run=TEXT): base64url without padding of a version
// byte, the frame count, the assets' digest, the frames' digest, the program's version and the
// key changes as frame deltas and key codes. False with the reason in error when the replay
// has no frame, a key this program has no name for, a program version a link cannot carry, or
// when the link would be longer than room characters (the address's room for it).
bool runLinkText(const Replay& replay, std::size_t room, std::string* text, std::string* error);
// The same of a run already read from a link; a link read and written again is the same text.
bool runLinkText(const RunLink& link, std::size_t room, std::string* text, std::string* error);
// Reads a link: a whole address with run=TEXT in it, "run=TEXT" or TEXT alone. False with what
// is wrong in error (the character, the field, the key change) and link left as it was.
bool readRunLink(std::string_view text, RunLink* link, std::string* error);
