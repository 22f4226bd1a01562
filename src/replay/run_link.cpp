// Writing a run into a link's text and reading it back, each field checked and named when wrong.
#include "replay/run_link.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/keys.h"
#include "replay/replay_checksum.h"

static constexpr unsigned char linkVersion = 1;
static constexpr std::size_t programLimit = 40;  // the longest version a link carries
static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

static std::string base64url(const std::vector<unsigned char>& bytes)
{
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        std::size_t taken = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = std::uint32_t{bytes[at]} << 16;
        if (taken > 1) group |= std::uint32_t{bytes[at + 1]} << 8;
        if (taken > 2) group |= bytes[at + 2];
        for (std::size_t digit = 0; digit <= taken; ++digit) text.push_back(alphabet[(group >> (18 - 6 * digit)) & 63]);
    }
    return text;
}

static int digitValue(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    return c == '_' ? 63 : -1;
}

// How a character of the link is named in a refusal: itself when printable, else its code.
static std::string shownCharacter(char c)
{
    auto code = static_cast<unsigned char>(c);
    char text[16];
    if (code > ' ' && code <= '~') std::snprintf(text, sizeof text, "'%c'", c);
    else std::snprintf(text, sizeof text, "byte 0x%02x", code);
    return text;
}

// Base64url without padding, with no bits left over that would be dropped.
static bool fromBase64url(std::string_view text, std::vector<unsigned char>* bytes, std::string* error)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (digitValue(text[at]) >= 0) continue;
        *error = "not base64url: character " + std::to_string(at + 1) + " of the run is " + shownCharacter(text[at]) +
                 " (a link's run is made of A-Z, a-z, 0-9, '-' and '_')";
        return false;
    }
    if (text.size() % 4 == 1) {
        *error = "not base64url: " + std::to_string(text.size()) + " characters cannot be whole bytes (the run is cut short or has one too many)";
        return false;
    }
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : text) {
        bits = (bits << 6) | static_cast<std::uint32_t>(digitValue(c));
        held += 6;
        if (held < 8) continue;
        held -= 8;
        bytes->push_back(static_cast<unsigned char>(bits >> held));
        bits &= (1u << held) - 1;
    }
    if (bits != 0) {
        *error = "not base64url: its last character has bits that no byte holds (the run was changed)";
        return false;
    }
    return true;
}

static void putNumber(std::uint64_t value, std::vector<unsigned char>* bytes)
{
    for (; value >= 0x80; value >>= 7) bytes->push_back(static_cast<unsigned char>(value | 0x80));
    bytes->push_back(static_cast<unsigned char>(value));
}

static void putWord(std::uint64_t value, std::vector<unsigned char>* bytes)
{
    for (int i = 0; i < 8; ++i) bytes->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A key the link can carry: one this program names, not the loop's own P and Pause.
static bool linkedKey(int code)
{
    return code > 0 && code < 256 && code != keyP && code != keyPause && keyNameOfCode(code) != nullptr;
}

// The link's fields in bytes; false with the reason when the run cannot be carried.
static bool linkBytes(const RunLink& link, std::vector<unsigned char>* bytes, std::string* error)
{
    const std::string& program = link.replay.program;
    if (link.frames < 1) return *error = "the run has no frame", false;
    bool printable = std::all_of(program.begin(), program.end(), [](char c) { return c > ' ' && c <= '~'; });
    if (program.size() > programLimit || !printable) {
        return *error = "its program version is not one of 1 to 40 printable characters without spaces", false;
    }
    bytes->push_back(linkVersion);
    putNumber(static_cast<std::uint64_t>(link.frames), bytes);
    putWord(link.replay.assets, bytes);
    putWord(link.framesDigest, bytes);
    bytes->push_back(static_cast<unsigned char>(program.size()));
    bytes->insert(bytes->end(), program.begin(), program.end());
    putNumber(link.replay.changes.size(), bytes);
    // Within a frame the keys go in the order of their codes (a key that changes twice there
    // keeps its two changes' order); whether a change is down or up follows from the one before.
    std::vector<ReplayKeyChange> changes = link.replay.changes;
    std::stable_sort(changes.begin(), changes.end(), [](const ReplayKeyChange& a, const ReplayKeyChange& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.code < b.code;
    });
    std::int64_t frame = 0;
    for (const ReplayKeyChange& change : changes) {
        if (!linkedKey(change.code)) return *error = "key code " + std::to_string(change.code) + " has no name a link can carry", false;
        if (change.frame < 1 || change.frame > link.frames) return *error = "a key change is outside the run's frames", false;
        putNumber(static_cast<std::uint64_t>(change.frame - frame), bytes);
        bytes->push_back(static_cast<unsigned char>(change.code));
        frame = change.frame;
    }
    return true;
}

// The refusal of a link too long for an address, which suggests the file.
static std::string overLong(std::size_t length)
{
    return "the link is " + std::to_string(length) + " characters, more than the " + std::to_string(runLinkLimit) +
           " an address may have: share the run as a replay file instead (--record FILE writes one, --play FILE plays it)";
}

bool runLinkText(const RunLink& link, std::size_t room, std::string* text, std::string* error)
{
    std::vector<unsigned char> bytes;
    if (!linkBytes(link, &bytes, error)) return false;
    std::string encoded = base64url(bytes);
    if (encoded.size() > room) return *error = overLong(encoded.size() + runLinkLimit - std::min(room, runLinkLimit)), false;
    *text = std::move(encoded);
    return true;
}

bool runLinkText(const Replay& replay, std::size_t room, std::string* text, std::string* error)
{
    RunLink link;
    link.frames = static_cast<std::int64_t>(replay.checksums.size());
    link.framesDigest = framesDigest(replay.checksums);
    link.replay.program = replay.program;
    link.replay.assets = replay.assets;
    link.replay.changes = replay.changes;
    return runLinkText(link, room, text, error);
}

// The link's bytes read in order; each read names the field it wanted when they run out.
struct LinkReader {
    const std::vector<unsigned char>& bytes;
    std::string* error;
    std::size_t at = 0;

    bool fail(const std::string& reason) { return *error = reason, false; }
    bool cut(const char* field) { return fail(std::string("cut short: it ends before ") + field); }
    bool byte(const char* field, unsigned char* value)
    {
        if (at >= bytes.size()) return cut(field);
        *value = bytes[at++];
        return true;
    }
    bool word(const char* field, std::uint64_t* value)
    {
        if (bytes.size() - at < 8) return cut(field);
        *value = 0;
        for (int i = 0; i < 8; ++i) *value |= std::uint64_t{bytes[at++]} << (8 * i);
        return true;
    }
    // A number of 7 bits a byte, low bits first, in as few bytes as it needs, below 2^63.
    bool number(const char* field, std::uint64_t* value)
    {
        *value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            unsigned char next = 0;
            if (!byte(field, &next)) return false;
            std::uint64_t part = next & 0x7fu;
            if (shift == 63 && part != 0) break;
            *value |= part << shift;
            if ((next & 0x80) != 0) continue;
            if (next == 0 && shift > 0) return fail(std::string(field) + " is written with more bytes than it needs");
            return true;
        }
        return fail(std::string(field) + " is more than 2^63-1");
    }
};

// The version, the frame count, the digests and the program's version.
static bool readHead(LinkReader* reader, RunLink* link)
{
    unsigned char version = 0, length = 0;
    std::uint64_t frames = 0;
    if (!reader->byte("its version", &version)) return false;
    if (version != linkVersion) return reader->fail("a link version this program does not know (" + std::to_string(version) + ")");
    if (!reader->number("the frame count", &frames)) return false;
    if (frames == 0) return reader->fail("the frame count is 0; a run has at least one frame");
    link->frames = static_cast<std::int64_t>(frames);
    if (!reader->word("the assets' digest", &link->replay.assets) || !reader->word("the frames' digest", &link->framesDigest)) return false;
    if (!reader->byte("the program's version", &length)) return false;
    if (length > programLimit) return reader->fail("the program's version is " + std::to_string(length) + " bytes long; at most 40 are taken");
    if (reader->bytes.size() - reader->at < length) return reader->cut("the end of the program's version");
    auto first = reader->bytes.begin() + static_cast<std::ptrdiff_t>(reader->at);
    link->replay.program.assign(first, first + length);
    reader->at += length;
    if (!std::all_of(first, first + length, [](unsigned char c) { return c > ' ' && c <= '~'; })) {
        return reader->fail("the program's version is not printable text");
    }
    return true;
}

static std::string bytesFollow(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " byte follows" : " bytes follow");
}

// The key changes: a frame after the one before (the first from frame 1), a key code.
static bool readChanges(LinkReader* reader, RunLink* link)
{
    std::uint64_t count = 0;
    if (!reader->number("the count of key changes", &count)) return false;
    // Each change takes two bytes at least: a count beyond what is left is refused before any room is made.
    if (count > (reader->bytes.size() - reader->at) / 2) {
        return reader->fail("wrong count: " + std::to_string(count) + " key changes, but only " + bytesFollow(reader->bytes.size() - reader->at));
    }
    bool down[256] = {};
    std::int64_t frame = 0;
    int lastCode = 0;
    for (std::uint64_t index = 1; index <= count; ++index) {
        std::string name = "key change " + std::to_string(index) + " of " + std::to_string(count);
        std::uint64_t delta = 0;
        unsigned char code = 0;
        if (!reader->number((name + "'s frame").c_str(), &delta) || !reader->byte((name + "'s key").c_str(), &code)) return false;
        if (frame == 0 && delta == 0) return reader->fail(name + " is on frame 0; frames count from 1");
        if (delta > static_cast<std::uint64_t>(link->frames - frame)) {
            return reader->fail(name + " comes after the last frame, " + std::to_string(link->frames));
        }
        if (delta == 0 && code < lastCode) {
            return reader->fail(name + " is out of order: on frame " + std::to_string(frame) + " key codes go up");
        }
        if (!linkedKey(code)) return reader->fail(name + " is of an unknown key (code " + std::to_string(code) + ")");
        frame += static_cast<std::int64_t>(delta);
        lastCode = code;
        down[code] = !down[code];
        link->replay.changes.push_back(ReplayKeyChange{frame, code, down[code]});
    }
    if (reader->at != reader->bytes.size()) {
        return reader->fail("wrong count: " + bytesFollow(reader->bytes.size() - reader->at) + " the last of " + std::to_string(count) + " key changes");
    }
    return true;
}

// The run part of what was given: the value of run= in an address, or the text itself.
static std::string_view runPart(std::string_view text)
{
    std::string parameter = std::string(runLinkParameter) + "=";
    for (std::size_t at = text.find(parameter); at != std::string_view::npos; at = text.find(parameter, at + 1)) {
        if (at != 0 && text[at - 1] != '?' && text[at - 1] != '&' && text[at - 1] != '#') continue;
        std::string_view value = text.substr(at + parameter.size());
        return value.substr(0, value.find_first_of("&#"));
    }
    // An address without the parameter carries no run.
    return text.find_first_of(":/?&#=") == std::string_view::npos ? text : std::string_view();
}

bool readRunLink(std::string_view text, RunLink* link, std::string* error)
{
    if (text.size() > runLinkLimit) return *error = overLong(text.size()), false;
    std::string_view run = runPart(text);
    if (run.empty()) return *error = "the link carries no run: its address has no run=TEXT", false;
    std::vector<unsigned char> bytes;
    if (!fromBase64url(run, &bytes, error)) return false;
    RunLink read;
    LinkReader reader{bytes, error};
    if (!readHead(&reader, &read) || !readChanges(&reader, &read)) return false;
    *link = std::move(read);
    return true;
}
