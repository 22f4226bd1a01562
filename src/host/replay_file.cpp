// Reading replay files strictly, line by line, and writing them through a replacement file.
#include "host/replay_file.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <new>
#include <system_error>

#include "pipeline/regular_file.h"
#include "platform/keys.h"
#include "platform/replace_file.h"

// The text cut into lines, each checked for its length, its end and its bytes as it is taken.
struct ReplayLines {
    // The whole text of the file; each line handed out is a view into it, so the text must outlive
    // the lines taken from it.
    std::string_view text;
    std::size_t at = 0;
    std::int64_t number = 0;  // the line last taken, from 1
    std::string* error = nullptr;

    // Writes "line N: reason" through error, which must not be null. N is number, the line being
    // taken when the fault was found. It returns false so that callers can return it directly.
    bool fail(const std::string& reason)
    {
        *error = "line " + std::to_string(number) + ": " + reason;
        return false;
    }
    bool atEnd() const { return at == text.size(); }
    // Takes the next line without its end ("\n", or "\r\n").
    bool next(std::string_view* line)
    {
        // The line is counted before any check, so a failure on it, running out of text included,
        // names this line and not the one before.
        ++number;
        if (atEnd()) return fail("the file ends here: it is cut short");
        std::size_t end = text.find('\n', at);
        std::size_t stop = end == std::string_view::npos ? text.size() : end;
        // Length is checked before the missing end, so an overlong last line is reported as too
        // long. The length still counts a trailing '\r': 4096 visible bytes followed by "\r\n"
        // make 4097 and fail.
        if (stop - at > replayLineLimit) return fail("longer than " + std::to_string(replayLineLimit) + " bytes");
        // A last line without "\n" is refused, so every line, the last frame's included, must end.
        if (end == std::string_view::npos) return fail("the file ends inside this line: it is cut short");
        *line = text.substr(at, stop - at);
        at = end + 1;
        // Only one '\r' right before the '\n' is dropped. Any other '\r' stays and fails the byte
        // check below.
        if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
        for (char c : *line) {
            // Only bytes 0x20 to 0x7E pass. Bytes from 0x80 up fail whether char is signed (below
            // ' ') or unsigned (above '~').
            if (c < ' ' || c > '~') return fail("a byte that is not printable text");
        }
        return true;
    }
};

// A whole decimal number from 1 to 2^63 - 1, without sign or leading zeros.
static bool parseNumber(std::string_view text, std::int64_t* value)
{
    // Requiring a first byte of 1 to 9 rules out "", "0", "-5" and "007", which from_chars alone
    // would take.
    if (text.empty() || text[0] < '1' || text[0] > '9') return false;
    auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), *value);
    // A value past 2^63 - 1, such as 9223372036854775808, fails as out of range. Any byte after
    // the digits, as in "12x", fails the end check.
    return failure == std::errc{} && stop == text.data() + text.size();
}

// Exactly sixteen lower-case hexadecimal digits.
static bool parseHex64(std::string_view text, std::uint64_t* value)
{
    if (text.size() != 16) return false;
    for (char c : text) {
        // from_chars in base 16 also takes 'A' to 'F', so this loop is what keeps upper-case
        // digits out.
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
    // The value must be at least one byte long. "frames" alone, "frames " and "framesX 3" all
    // fail.
    if (line.size() <= name.size() + 1 || line.substr(0, name.size()) != name || line[name.size()] != ' ') {
        return lines->fail("expected '" + std::string(name) + " ...'");
    }
    *value = line.substr(name.size() + 1);
    return true;
}

// The five header lines come in a fixed order: magic, checksum, program, assets, frames. count
// receives how many frame lines must follow.
static bool parseHeader(ReplayLines* lines, Replay* replay, std::int64_t* count)
{
    std::string_view line;
    if (!lines->next(&line)) return false;
    // A first line that begins like the magic's name and a space, but is not the magic, is
    // reported as an unknown version rather than as no replay at all.
    if (line.substr(0, 14) == "vortan-replay " && line != replayMagic) return lines->fail("a replay version this program does not know");
    if (line != replayMagic) return lines->fail("not a replay file (it must begin with '" + std::string(replayMagic) + "')");
    std::string_view value;
    if (!headerValue(lines, "checksum", &value)) return false;
    // The checksum name must match exactly; no other checksum is read.
    if (value != replayChecksumName) return lines->fail(std::string("an unknown checksum ").append(value));
    if (!headerValue(lines, "program", &value)) return false;
    // Any printable text of up to 64 bytes without a space is taken; headerValue already made sure
    // it is not empty.
    if (value.size() > 64 || value.find(' ') != std::string_view::npos) return lines->fail("a bad program version");
    replay->program = value;
    if (!headerValue(lines, "assets", &value)) return false;
    if (!parseHex64(value, &replay->assets)) return lines->fail("the assets' digest is not 16 hexadecimal digits");
    if (!headerValue(lines, "frames", &value)) return false;
    // parseNumber refuses zero, so every replay that is read has at least one frame line.
    if (!parseNumber(value, count)) return lines->fail("the frame count is not a number from 1 to 2^63-1");
    return true;
}

// "+KEY" or "-KEY", against the keys down so far.
static bool parseChange(ReplayLines* lines, std::string_view token, std::int64_t frame, bool down[256], Replay* replay)
{
    // This is checked on the bare token: "+" alone, and the empty token left by a doubled or
    // trailing space, both fail here.
    if (token.size() < 2 || (token[0] != '+' && token[0] != '-')) return lines->fail(std::string(token).append(" is not +KEY or -KEY"));
    std::string name(token.substr(1));
    // The name is copied into a std::string so that c_str gives keyCodeOfName a null-terminated
    // name.
    int code = keyCodeOfName(name.c_str());
    // Only codes 1 to 255 index down; any other result, 0 or below included, counts as an unknown
    // key.
    if (code <= 0 || code > 255) return lines->fail(std::string("an unknown key ").append(name));
    bool goesDown = token[0] == '+';
    // down carries across frames, so a key pressed on one frame may be released on a later one.
    // Pressing a key that is already down, or releasing one that is up, fails.
    if (down[code] == goesDown) return lines->fail("key " + name + (goesDown ? " is already down" : " is not down"));
    down[code] = goesDown;
    // Changes are appended in file order, which with frames in sequence keeps them sorted by
    // frame, as replayText relies on.
    replay->changes.push_back(ReplayKeyChange{frame, code, goesDown});
    return true;
}

// "N CHECKSUM [+KEY|-KEY]...", N one more than the frame before.
static bool parseFrame(ReplayLines* lines, std::int64_t expected, bool down[256], Replay* replay)
{
    std::string_view line;
    if (!lines->next(&line)) return false;
    std::size_t space = line.find(' ');
    std::int64_t frame = 0;
    // A line such as "5" has no space, and "05 ..." has a leading zero; both fail here.
    if (space == std::string_view::npos || !parseNumber(line.substr(0, space), &frame)) {
        return lines->fail("expected 'FRAME CHECKSUM', the frame a number from 1 to 2^63-1");
    }
    // Frames must run 1, 2, 3 without gaps or repeats; expected is the loop counter in
    // parseReplay.
    if (frame != expected) return lines->fail("frame " + std::to_string(frame) + " where frame " + std::to_string(expected) + " belongs");
    std::string_view rest = line.substr(space + 1);
    // When there is no further space, end is npos and substr takes the rest, so a frame without
    // key changes is just "N CHECKSUM".
    std::size_t end = rest.find(' ');
    std::uint64_t checksum = 0;
    if (!parseHex64(rest.substr(0, end), &checksum)) return lines->fail("the checksum is not 16 hexadecimal digits");
    replay->checksums.push_back(checksum);
    // Each pass takes one space-separated token, and a trailing space leaves an empty token that
    // parseChange refuses.
    while (end != std::string_view::npos) {
        rest = rest.substr(end + 1);
        end = rest.find(' ');
        if (!parseChange(lines, rest.substr(0, end), frame, down, replay)) return false;
    }
    return true;
}

bool parseReplay(std::string_view text, Replay* replay, std::string* error)
{
    // error must not be null, because every fail writes through it.
    ReplayLines lines{text, 0, 0, error};
    // Parsing goes into a local Replay, so on any failure the caller's replay is left unchanged.
    // It is moved out only at the end.
    Replay read;
    std::int64_t count = 0;
    try {
        if (!parseHeader(&lines, &read, &count)) return false;
        bool down[256] = {};
        // A count far beyond the file's lines does not loop long: each frame takes a line, and the
        // check below ends the loop when the text runs out.
        for (std::int64_t frame = 1; frame <= count; ++frame) {
            if (!parseFrame(&lines, frame, down, &read)) return false;
            if (frame < count && lines.atEnd()) {
                // The first missing frame belongs on the next line, so number is raised to name
                // it. Without this check, next would fail with only the general cut-short message.
                ++lines.number;
                return lines.fail("the file ends after " + std::to_string(frame) + " of " + std::to_string(count) + " frames");
            }
        }
    } catch (const std::bad_alloc&) {
        // Catches allocation failure from the vectors growing while the frames are read.
        return lines.fail("not enough memory for the replay");
    }
    // Anything after the last counted frame, even a single empty line, is refused.
    if (!lines.atEnd()) {
        ++lines.number;
        // number is raised so the message names the first extra line.
        return lines.fail("more lines than the " + std::to_string(count) + " frames of the count");
    }
    *replay = std::move(read);
    return true;
}

bool readReplayFile(const std::string& path, Replay* replay, std::string* error)
{
    RegularFile file(path);
    if (!file.isOpen()) {
        *error = path + ": cannot be opened as a regular file";
        return false;
    }
    // The size is checked before the buffer is allocated, so an oversize file is never read. The
    // message gives the limit in MiB, which is 64.
    if (file.size() > replayFileLimit) {
        *error = path + ": larger than a replay may be (" + std::to_string(replayFileLimit >> 20) + " MiB)";
        return false;
    }
    std::string text(static_cast<std::size_t>(file.size()), '\0');
    // A read that returns fewer bytes than the size fails, rather than parsing the zero-filled
    // rest.
    if (file.readAt(0, text.data(), text.size()) != static_cast<std::int64_t>(text.size())) {
        *error = path + ": cannot be read";
        return false;
    }
    if (parseReplay(text, replay, error)) return true;
    *error = path + ": " + *error;
    return false;
}

std::string replayText(const Replay& replay)
{
    std::string text;
    // This is only an estimate: about 26 bytes per frame line (number, space, 16 hex digits,
    // newline) plus room for the header. The string grows past it as needed.
    text.reserve(128 + replay.checksums.size() * 26);
    // 64 bytes hold a frame line's number and checksum: up to 19 digits, a space and 16 hex
    // digits.
    char line[64];
    std::snprintf(line, sizeof line, "%016" PRIx64, replay.assets);
    text.append(replayMagic).append("\nchecksum ").append(replayChecksumName).append("\nprogram ").append(replay.program);
    text.append("\nassets ").append(line).append("\nframes ").append(std::to_string(replay.checksums.size())).append("\n");
    std::size_t change = 0;
    for (std::size_t index = 0; index < replay.checksums.size(); ++index) {
        // The checksum at index i belongs to frame i + 1.
        auto frame = static_cast<std::int64_t>(index + 1);
        std::snprintf(line, sizeof line, "%" PRId64 " %016" PRIx64, frame, replay.checksums[index]);
        text.append(line);
        // change only moves forward, so changes must be in frame order, as parseReplay builds
        // them. Each frame's changes follow its checksum on the same line.
        for (; change < replay.changes.size() && replay.changes[change].frame == frame; ++change) {
            const char* name = keyNameOfCode(replay.changes[change].code);
            text.push_back(' ');
            text.push_back(replay.changes[change].down ? '+' : '-');
            // A code that keyNameOfCode has no name for is written as "?".
            text.append(name != nullptr ? name : "?");
        }
        text.push_back('\n');
    }
    return text;
}

bool writeReplayFile(const std::string& path, const Replay& replay, std::string* error)
{
    // The whole text is built before the replacement begins.
    std::string text = replayText(replay);
    FileReplacement replacement;
    if (!beginReplacing(path.c_str(), &replacement, error)) return false;
    // A short fwrite counts as a failed write, and written tells finishReplacing whether every
    // byte went out.
    bool written = std::fwrite(text.data(), 1, text.size(), replacement.file) == text.size();
    if (finishReplacing(&replacement, written, error)) return true;
    // When the write itself failed, the message set by finishReplacing is replaced by one naming
    // the path.
    if (!written) *error = "cannot write " + path;
    return false;
}
