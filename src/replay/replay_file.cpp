// Reading replay files strictly, line by line, and writing them through a replacement file.
#include "replay/replay_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#include "platform/keys.h"
#include "platform/read_file.h"
#include "platform/replace_file.h"

// The text cut into lines as it is read, a piece at a time: each line is checked for its
// length and its bytes as it is taken; only a line and the piece it is in are kept.
struct ReplayLines {
    const ReplaySource* source = nullptr;
    std::string* error = nullptr;
    std::vector<char> buffer = std::vector<char>(std::size_t{64} << 10);
    std::size_t begin = 0, end = 0;  // the part of buffer not yet taken
    std::uint64_t offset = 0;        // where the next read starts
    bool finished = false;           // the source has nothing more
    bool unended = false;            // the line last taken had no line end
    bool failedRead = false;         // the source failed: the text after offset is unknown
    std::int64_t number = 0;         // the line last taken, from 1

    bool fail(const std::string& reason)
    {
        *error = "line " + std::to_string(number) + ": " + reason;
        if (unended) *error += " (the file's last line has no line end: the file may be cut short)";
        return false;
    }
    // Reads more after what is kept; false when the source has no more or fails.
    bool fill()
    {
        if (finished) return false;
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(begin), buffer.begin() + static_cast<std::ptrdiff_t>(end), buffer.begin());
        end -= begin;
        begin = 0;
        std::int64_t got = source->read(source->context, offset, buffer.data() + end, buffer.size() - end);
        if (got <= 0) {
            finished = true;
            if (got < 0) failedRead = true;
            return false;
        }
        end += static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
        return true;
    }
    bool atEnd()
    {
        while (begin == end && fill()) {
        }
        return begin == end;
    }
    // Where the line that starts at begin ends ('\n'), reading on while the line may still
    // be short enough; end when it has none in what could be read.
    std::size_t lineEnd()
    {
        std::size_t searched = begin;
        for (;;) {
            auto found = std::find(buffer.begin() + static_cast<std::ptrdiff_t>(searched), buffer.begin() + static_cast<std::ptrdiff_t>(end), '\n');
            if (found != buffer.begin() + static_cast<std::ptrdiff_t>(end)) return static_cast<std::size_t>(found - buffer.begin());
            if (end - begin > replayLineLimit + 1) return end;  // too long, whatever follows
            searched = end - begin;
            if (!fill()) return end;
            // fill moved the line to the front of the buffer.
        }
    }
    // Takes the next line without its end ("\n" or "\r\n") and its trailing spaces.
    bool next(std::string_view* line)
    {
        ++number;
        if (atEnd()) {
            if (failedRead) return fail("the file cannot be read on from here");
            return fail(number == 1 ? "the file is empty" : "the file ends here: it is cut short");
        }
        std::size_t stop = lineEnd();
        std::string_view text(buffer.data() + begin, stop - begin);
        for (std::size_t at = 0; at < text.size() && at <= replayLineLimit; ++at) {
            auto c = static_cast<unsigned char>(text[at]);
            if ((c >= ' ' && c <= '~') || (c == '\r' && at + 1 == text.size())) continue;
            char code[8];
            std::snprintf(code, sizeof code, "0x%02x", c);
            std::string found = std::string("byte ") + std::to_string(at + 1) + " is " + code;
            return fail(number == 1 ? "not a replay file: it is not text (" + found + ")"
                                    : found + ", which is not printable text");
        }
        if (text.size() > replayLineLimit + (text.size() > 0 && text.back() == '\r' ? 1 : 0)) {
            return fail("longer than " + std::to_string(replayLineLimit) + " bytes");
        }
        if (stop == end && failedRead) return fail("the file cannot be read on from here");
        unended = stop == end;
        begin = stop == end ? end : stop + 1;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        *line = text;
        return true;
    }
};

// A whole decimal number from 1 to 2^63 - 1, without sign or leading zeros.
static bool parseNumber(std::string_view text, std::int64_t* value)
{
    if (text.empty() || text[0] < '1' || text[0] > '9') return false;
    auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return failure == std::errc{} && stop == text.data() + text.size();
}

// Exactly sixteen lower-case hexadecimal digits.
static bool parseHex64(std::string_view text, std::uint64_t* value)
{
    if (text.size() != 16) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), *value, 16);
    return failure == std::errc{} && stop == text.data() + text.size();
}

// "NAME VALUE": the value after the name and one space.
static bool headerValue(ReplayLines* lines, std::string_view name, std::string_view* value)
{
    std::string_view line;
    if (!lines->next(&line)) return false;
    if (line.size() <= name.size() + 1 || line.substr(0, name.size()) != name || line[name.size()] != ' ') {
        return lines->fail("expected '" + std::string(name) + " ...'");
    }
    *value = line.substr(name.size() + 1);
    return true;
}

static bool parseHeader(ReplayLines* lines, Replay* replay, std::int64_t* count)
{
    std::string_view line;
    if (!lines->next(&line)) return false;
    if (line.substr(0, 14) == "vortan-replay " && line != replayMagic) return lines->fail("a replay version this program does not know");
    if (line != replayMagic) return lines->fail("not a replay file (it must begin with '" + std::string(replayMagic) + "')");
    std::string_view value;
    if (!headerValue(lines, "checksum", &value)) return false;
    if (value != replayChecksumName) return lines->fail(std::string("an unknown checksum ").append(value));
    // Any version is taken: it is named when a frame differs.
    if (!headerValue(lines, "program", &value)) return false;
    replay->program = value;
    if (!headerValue(lines, "assets", &value)) return false;
    if (!parseHex64(value, &replay->assets)) return lines->fail("the assets' digest is not 16 hexadecimal digits");
    if (!headerValue(lines, "frames", &value)) return false;
    if (!parseNumber(value, count)) return lines->fail("the frame count is not a number from 1 to 2^63-1");
    return true;
}

// "+KEY" or "-KEY", against the keys down so far; P and Pause are left out of the changes.
static bool parseChange(ReplayLines* lines, std::string_view token, std::int64_t frame, bool down[256], Replay* replay)
{
    if (token[0] != '+' && token[0] != '-') return lines->fail(std::string(token).append(" is not +KEY or -KEY"));
    if (token.size() == 1) return lines->fail(std::string("an empty key: ").append(token).append(" with no key name after it"));
    std::string name(token.substr(1));
    int code = keyCodeOfName(name.c_str());
    if (code <= 0 || code > 255) return lines->fail(std::string("an unknown key ").append(name));
    bool goesDown = token[0] == '+';
    if (down[code] == goesDown) return lines->fail("key " + name + (goesDown ? " is already down" : " is not down"));
    down[code] = goesDown;
    // P and Pause are the loop's own keys, never the demo's: a recording made before they were
    // left out may hold them; they are read (in pairs, as any key) and dropped.
    if (code == keyP || code == keyPause) return true;
    replay->changes.push_back(ReplayKeyChange{frame, code, goesDown});
    return true;
}

// The next field of a line: the text up to a space, the spaces after it skipped.
static std::string_view takeField(std::string_view* rest)
{
    std::size_t space = rest->find(' ');
    std::string_view field = rest->substr(0, space);
    std::size_t next = rest->find_first_not_of(' ', space == std::string_view::npos ? rest->size() : space);
    *rest = next == std::string_view::npos ? std::string_view() : rest->substr(next);
    return field;
}

// "N CHECKSUM [+KEY|-KEY]...", N one more than the frame before.
static bool parseFrame(ReplayLines* lines, std::int64_t expected, bool down[256], Replay* replay)
{
    std::string_view rest;
    if (!lines->next(&rest)) return false;
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(' ')));
    std::int64_t frame = 0;
    std::string_view number = takeField(&rest);
    if (rest.empty() || !parseNumber(number, &frame)) {
        return lines->fail("expected 'FRAME CHECKSUM', the frame a number from 1 to 2^63-1");
    }
    if (frame != expected) return lines->fail("frame " + std::to_string(frame) + " where frame " + std::to_string(expected) + " belongs");
    std::uint64_t checksum = 0;
    if (!parseHex64(takeField(&rest), &checksum)) return lines->fail("the checksum is not 16 hexadecimal digits");
    replay->checksums.push_back(checksum);
    while (!rest.empty()) {
        if (!parseChange(lines, takeField(&rest), frame, down, replay)) return false;
    }
    return true;
}

bool readReplay(const ReplaySource& source, Replay* replay, std::string* error)
{
    ReplayLines lines;
    lines.source = &source;
    lines.error = error;
    Replay read;
    std::int64_t count = 0;
    try {
        if (!parseHeader(&lines, &read, &count)) return false;
        // Room for the checksums grows with the lines read, never from the count or the file's
        // apparent size (a sparse file claims any size): at most this many frames ahead.
        read.checksums.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, replayFramesAhead)));
        bool down[256] = {};
        for (std::int64_t frame = 1; frame <= count; ++frame) {
            if (!parseFrame(&lines, frame, down, &read)) return false;
            if (frame < count && lines.atEnd() && !lines.failedRead) {
                ++lines.number;
                return lines.fail("the file ends after " + std::to_string(frame) + " of " + std::to_string(count) + " frames");
            }
        }
    } catch (const std::bad_alloc&) {
        return lines.fail("not enough memory for the replay");
    }
    if (!lines.atEnd() || lines.failedRead) {
        ++lines.number;
        lines.unended = false;
        if (lines.failedRead) return lines.fail("the file cannot be read on from here");
        return lines.fail("more lines than the " + std::to_string(count) + " frames of the count");
    }
    *replay = std::move(read);
    return true;
}

static std::int64_t readText(const void* context, std::uint64_t offset, char* buffer, std::size_t count)
{
    const auto* text = static_cast<const std::string_view*>(context);
    if (offset >= text->size()) return 0;
    std::size_t taken = std::min<std::size_t>(count, text->size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, text->data() + offset, taken);
    return static_cast<std::int64_t>(taken);
}

bool parseReplay(std::string_view text, Replay* replay, std::string* error)
{
    ReplaySource source{&text, readText};
    return readReplay(source, replay, error);
}

static std::int64_t readFile(const void* context, std::uint64_t offset, char* buffer, std::size_t count)
{
    return fileReadAt(*static_cast<const FileHandle*>(context), offset, buffer, count);
}

bool readReplayFile(const std::string& path, Replay* replay, std::string* error)
{
    std::uint64_t size = 0;
    std::string reason;
    FileHandle file = fileOpenRegular(path.c_str(), &size, &reason);
    if (file == noFile) {
        *error = path + ": cannot be opened: " + reason;
        return false;
    }
    ReplaySource source{&file, readFile};
    bool read = readReplay(source, replay, error);
    fileClose(file);
    if (!read) *error = path + ": " + *error;
    return read;
}

// The header's lines.
static std::string headerText(const Replay& replay)
{
    char assets[32];
    std::snprintf(assets, sizeof assets, "%016" PRIx64, replay.assets);
    std::string text;
    text.append(replayMagic).append("\nchecksum ").append(replayChecksumName).append("\nprogram ").append(replay.program);
    text.append("\nassets ").append(assets).append("\nframes ").append(std::to_string(replay.checksums.size())).append("\n");
    return text;
}

// Appends the lines of frames [first, last) (indexes from 0); change is the first key change
// not yet written, and moves on.
static void appendFrames(const Replay& replay, std::size_t first, std::size_t last, std::size_t* change, std::string* text)
{
    char line[64];
    for (std::size_t index = first; index < last; ++index) {
        auto frame = static_cast<std::int64_t>(index + 1);
        std::snprintf(line, sizeof line, "%" PRId64 " %016" PRIx64, frame, replay.checksums[index]);
        text->append(line);
        for (; *change < replay.changes.size() && replay.changes[*change].frame == frame; ++*change) {
            const char* name = keyNameOfCode(replay.changes[*change].code);
            text->push_back(' ');
            text->push_back(replay.changes[*change].down ? '+' : '-');
            text->append(name != nullptr ? name : "?");
        }
        text->push_back('\n');
    }
}

std::string replayText(const Replay& replay)
{
    std::string text = headerText(replay);
    text.reserve(text.size() + replay.checksums.size() * 26);
    std::size_t change = 0;
    appendFrames(replay, 0, replay.checksums.size(), &change, &text);
    return text;
}

bool writeReplayFile(const std::string& path, const Replay& replay, std::string* error)
{
    FileReplacement replacement;
    if (!beginReplacing(path.c_str(), &replacement, error)) return false;
    std::string text = headerText(replay);
    std::size_t change = 0, count = replay.checksums.size();
    bool written = true;
    errno = 0;
    for (std::size_t first = 0; written; first += 4096) {
        if (first < count) appendFrames(replay, first, std::min(count, first + 4096), &change, &text);
        written = std::fwrite(text.data(), 1, text.size(), replacement.file) == text.size();
        text.clear();
        if (first >= count) break;
    }
    if (!written) {
        *error = "cannot write " + replacement.target + ": " + (errno != 0 ? std::strerror(errno) : "write error");
    }
    return finishReplacing(&replacement, written, error);
}
