// Links to runs: what is written reads back the same from any form of address, fits in a short
// address for the melt's replay, and every hostile link is refused with what is wrong in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "replay/replay_checksum.h"
#include "replay/run_link.h"

// Base64url without padding, written here on its own so that the reader is checked against
// bytes made by hand, not only against its own writer.
static std::string encoded(const std::vector<unsigned char>& bytes)
{
    // Index 0 to 63 picks the base64url digit; '-' and '_' stand at 62 and 63 where plain base64
    // has '+' and '/'.
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    // Only the low `held` bits matter, at most 13, so the wrap of the 32-bit shift loses nothing
    // that is still to be written.
    std::uint32_t bits = 0;
    int held = 0;
    for (unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        // Each byte adds 8 bits, and every full 6 is written from the top. For the single byte 1:
        // held goes to 8, so (1 >> 2) & 63 = 0 gives 'A', and 2 bits are left.
        for (held += 8; held >= 6; held -= 6) text.push_back(digits[(bits >> (held - 6)) & 63]);
    }
    // The 2 or 4 leftover bits are padded with zero bits on the right, and no '=' follows. For the
    // byte 1, (1 << 4) & 63 = 16 gives 'Q', so the whole text is "AQ".
    if (held > 0) text.push_back(digits[(bits << (6 - held)) & 63]);
    return text;
}

// The bytes of a link's head: version 1, a frame count below 128, the two digests, the
// program's version "1.0".
static std::vector<unsigned char> head(unsigned char frames)
{
    // The version byte comes first, then the frame count in one byte, so a count of 128 or more
    // would need another form.
    std::vector<unsigned char> bytes = {1, frames};
    // These 16 bytes, 0x10 to 0x1f, are read back as two little-endian 8-byte digests: the assets'
    // digest is 0x1716151413121110 and the frames' digest is 0x1f1e1d1c1b1a1918.
    for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<unsigned char>(0x10 + i));
    // The version is written as a length byte and then its characters, so head(n) is 2 + 16 + 4 =
    // 22 bytes in all.
    bytes.insert(bytes.end(), {3, '1', '.', '0'});
    return bytes;
}

// Both vectors are taken by value, so the caller's head is left as it was and can be reused across
// cases.
static std::vector<unsigned char> with(std::vector<unsigned char> bytes, std::vector<unsigned char> more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

// A replay of frames frames (checksums 1, 2, ...) and the given changes.
static Replay replayOf(std::size_t frames, std::vector<ReplayKeyChange> changes)
{
    Replay replay;
    replay.program = "1.0.0";
    // This is an arbitrary digest, checked only by comparing it after the round trip.
    replay.assets = 0x2790c2e243059da6;
    // The constant is odd, so multiplying by it is invertible mod 2^64. Every frame therefore gets
    // a different checksum, and the frames' digest is fed distinct values.
    for (std::size_t frame = 1; frame <= frames; ++frame) replay.checksums.push_back(frame * 0x9e3779b97f4a7c15u);
    replay.changes = std::move(changes);
    return replay;
}

static void expectSameRun(const RunLink& link, const Replay& replay)
{
    EXPECT_EQ(link.frames, static_cast<std::int64_t>(replay.checksums.size()));
    EXPECT_EQ(link.framesDigest, framesDigest(replay.checksums));
    EXPECT_EQ(link.replay.assets, replay.assets);
    EXPECT_EQ(link.replay.program, replay.program);
    // A link carries only the frame count and the frames' digest in place of the checksums, so
    // none are read back.
    EXPECT_TRUE(link.replay.checksums.empty());
    ASSERT_EQ(link.replay.changes.size(), replay.changes.size());
    for (std::size_t i = 0; i < replay.changes.size(); ++i) {
        EXPECT_EQ(link.replay.changes[i].frame, replay.changes[i].frame) << i;
        EXPECT_EQ(link.replay.changes[i].code, replay.changes[i].code) << i;
        EXPECT_EQ(link.replay.changes[i].down, replay.changes[i].down) << i;
    }
}

// Keys down and up on one frame, several keys on one frame, a key that goes down and up on the
// same frame, a change on the last frame, frame deltas of one and of several bytes.
TEST(RunLink, ReadsBackWhatWasWrittenFromEveryFormOfAddress)
{
    // At 70000 frames the count takes more than one byte. The gap from frame 200 to frame 69999
    // gives a multi-byte frame delta, while 1 to 2 gives a one-byte one.
    Replay replay = replayOf(70000, {{1, keySpace, true}, {1, keyUp, true}, {2, keyR, true}, {2, keyR, false},
                                     {200, keyUp, false}, {200, keyDown, true}, {69999, keySpace, false}, {70000, keyDown, false}});
    std::string text, error;
    ASSERT_TRUE(runLinkText(replay, runLinkLimit, &text, &error)) << error;
    // Each form of address must give the same run. "rerun=x" contains "run=" inside a longer name,
    // yet the link is read correctly, so the reader skips that parameter. The other parameters
    // before and after run, and the "#top" fragment, must not leak into the run text.
    for (const std::string& given : {text, "run=" + text, "https://example.org/vortan/?run=" + text,
                                     "https://example.org/vortan/?fps=30&run=" + text + "&reduce-flashing",
                                     "https://example.org/vortan/?rerun=x&run=" + text + "#top"}) {
        RunLink link;
        ASSERT_TRUE(readRunLink(given, &link, &error)) << given << ": " << error;
        expectSameRun(link, replay);
    }
}

// Within a frame the link writes keys in the order of their codes, whatever order the replay
// had them in: the run is the same, since each key's changes keep their order.
TEST(RunLink, KeysOfOneFrameAreWrittenInTheOrderOfTheirCodes)
{
    // The replay lists Up, Space, R, but the link reads back R, Space, Up. This shows keyR <
    // keySpace < keyUp as codes.
    Replay replay = replayOf(5, {{3, keyUp, true}, {3, keySpace, true}, {3, keyR, true}});
    std::string text, error;
    ASSERT_TRUE(runLinkText(replay, runLinkLimit, &text, &error)) << error;
    RunLink link;
    ASSERT_TRUE(readRunLink(text, &link, &error)) << error;
    ASSERT_EQ(link.replay.changes.size(), 3u);
    EXPECT_EQ(link.replay.changes[0].code, keyR);
    EXPECT_EQ(link.replay.changes[1].code, keySpace);
    EXPECT_EQ(link.replay.changes[2].code, keyUp);
}

// The digest stands for every frame: a changed checksum and two frames swapped both change it.
TEST(RunLink, TheFramesDigestChangesWithAnyFrameAndTheirOrder)
{
    std::vector<std::uint64_t> checksums = {11, 22, 33, 44};
    std::uint64_t digest = framesDigest(checksums);
    // Besides a changed checksum and a swap, dropping the last frame must also change the digest.
    std::vector<std::uint64_t> changed = {11, 22, 34, 44}, swapped = {11, 33, 22, 44}, shorter = {11, 22, 33};
    EXPECT_NE(framesDigest(changed), digest);
    EXPECT_NE(framesDigest(swapped), digest);
    EXPECT_NE(framesDigest(shorter), digest);
}

#ifdef VORTAN_REPLAYS
// This is built only when VORTAN_REPLAYS is a string literal naming a folder, since the path is
// made by joining literals.
TEST(RunLink, TheMeltsReplayFitsInUnder200Characters)
{
    Replay replay;
    std::string text, error;
    ASSERT_TRUE(readReplayFile(VORTAN_REPLAYS "/melt.vrp", &replay, &error)) << error;
    ASSERT_TRUE(runLinkText(replay, runLinkLimit, &text, &error)) << error;
    EXPECT_LT(text.size(), 200u) << text;
    RunLink link;
    ASSERT_TRUE(readRunLink(text, &link, &error)) << error;
    expectSameRun(link, replay);
}
#endif

// A run too long for an address is refused by the writer and by the reader, each suggesting the file.
TEST(RunLink, ARunTooLongForAnAddressIsRefusedWithTheFileSuggested)
{
    std::vector<ReplayKeyChange> changes;
    // Space goes down on odd frames and up on even ones, giving one change per frame, 40000 in
    // all, far too many for the lowered limit.
    for (std::int64_t frame = 1; frame <= 40000; ++frame) changes.push_back({frame, keySpace, frame % 2 == 1});
    Replay replay = replayOf(40000, changes);
    std::string text = "kept", error;
    EXPECT_FALSE(runLinkText(replay, runLinkLimit - 100, &text, &error));
    // A refused write leaves the output string as it was.
    EXPECT_EQ(text, "kept");
    EXPECT_NE(error.find("more than the 32000 an address may have: share the run as a replay file"), std::string::npos) << error;
    RunLink link;
    link.frames = 7;
    error.clear();
    // 32001 'A's are all base64url digits. The refusal names the length, so the length is checked
    // before any decoding.
    EXPECT_FALSE(readRunLink(std::string(runLinkLimit + 1, 'A'), &link, &error));
    EXPECT_EQ(link.frames, 7);
    EXPECT_NE(error.find("the link is 32001 characters, more than the 32000"), std::string::npos) << error;
    EXPECT_NE(error.find("--record FILE"), std::string::npos) << error;
}

TEST(RunLink, ARunThatCannotBeCarriedIsRefused)
{
    // Each replay breaks one rule: it has zero frames, a version with a space, or a change of keyP
    // (code 25), which has no name a link can carry.
    Replay noFrame = replayOf(0, {});
    Replay spacedVersion = replayOf(3, {});
    spacedVersion.program = "1.0 beta";
    Replay pauseKey = replayOf(3, {{1, keyP, true}});
    const struct {
        const Replay* replay;
        const char* error;
    } cases[] = {
        {&noFrame, "the run has no frame"},
        {&spacedVersion, "its program version is not one of 1 to 40 printable characters without spaces"},
        {&pauseKey, "key code 25 has no name a link can carry"},
    };
    for (const auto& test : cases) {
        std::string text, error;
        EXPECT_FALSE(runLinkText(*test.replay, runLinkLimit, &text, &error));
        // The message is compared whole, not searched for.
        EXPECT_EQ(error, test.error);
    }
}

// A code of no key this program names.
static unsigned char namelessCode()
{
    // Scans codes 1 to 255 and returns the first one keyNameOfCode has no name for. It returns 0
    // when every code has a name.
    for (int code = 1; code < 256; ++code) {
        if (keyNameOfCode(code) == nullptr) return static_cast<unsigned char>(code);
    }
    return 0;
}

TEST(RunLink, HostileLinksAreRefusedWithWhatIsWrong)
{
    // ten is the 22-byte head. Cutting it at 12 bytes ends inside the frames' digest, at 18 just
    // before the version's length byte, and at 20 inside the version "1.0".
    const std::vector<unsigned char> ten = head(10);
    const unsigned char up = keyUp, space = keySpace;
    // A result of 0 would turn the last case into a repeat of the code-0 case, so a nameless code
    // is required.
    ASSERT_NE(namelessCode(), 0);
    // Character positions count from 1. with(ten, {0}) is 23 bytes, which is 31 digits; adding
    // "AA" makes 33, and 33 mod 4 = 1 leaves a lone digit of 6 bits. Key changes follow a count
    // byte as frame-delta and key pairs, so {2, 3, up, 0, space} puts space after up on frame 3.
    // Likewise {2, 10, up, 1, up} puts its second change on frame 11, after the last frame.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"AbA%zz", "not base64url: character 4 of the run is '%' (a link's run is made of A-Z, a-z, 0-9, '-' and '_')"},
        {"AbA zz", "not base64url: character 4 of the run is byte 0x20 (a link's run is made of A-Z, a-z, 0-9, '-' and '_')"},
        {"AbA+zz", "not base64url: character 4 of the run is '+' (a link's run is made of A-Z, a-z, 0-9, '-' and '_')"},
        {encoded(with(ten, {0})) + "AA", "not base64url: 33 characters cannot be whole bytes (the run is cut short or has one too many)"},
        {"AB", "not base64url: its last character has bits that no byte holds (the run was changed)"},
        {"", "the link carries no run: its address has no run=TEXT"},
        {"https://example.org/vortan/?play=melt.vrp", "the link carries no run: its address has no run=TEXT"},
        {"https://example.org/vortan/?run=", "the link carries no run: its address has no run=TEXT"},
        {encoded({2}), "a link version this program does not know (2)"},
        {encoded({1}), "cut short: it ends before the frame count"},
        {encoded({1, 0}), "the frame count is 0; a run has at least one frame"},
        {encoded({1, 0x80, 0}), "the frame count is written with more bytes than it needs"},
        {encoded({1, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}), "the frame count is more than 2^63-1"},
        {encoded({1, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}), "the frame count is more than 2^63-1"},
        {encoded({1, 5, 1, 2, 3}), "cut short: it ends before the assets' digest"},
        {encoded(std::vector<unsigned char>(ten.begin(), ten.begin() + 12)), "cut short: it ends before the frames' digest"},
        {encoded(std::vector<unsigned char>(ten.begin(), ten.begin() + 18)), "cut short: it ends before the program's version"},
        {encoded(std::vector<unsigned char>(ten.begin(), ten.begin() + 20)), "cut short: it ends before the end of the program's version"},
        {encoded(with(std::vector<unsigned char>(ten.begin(), ten.begin() + 18), {41})), "the program's version is 41 bytes long; at most 40 are taken"},
        {encoded(with(std::vector<unsigned char>(ten.begin(), ten.begin() + 18), {2, '1', ' '})), "the program's version is not printable text"},
        {encoded(ten), "cut short: it ends before the count of key changes"},
        {encoded(with(ten, {2, 1, up})), "wrong count: 2 key changes, but only 2 bytes follow"},
        {encoded(with(ten, {1, 1, up, 0})), "wrong count: 1 byte follows the last of 1 key changes"},
        {encoded(with(ten, {2, 1, up, 0x85, 0})), "key change 2 of 2's frame is written with more bytes than it needs"},
        {encoded(with(ten, {2, 1, up, 0x85, 0x85})), "cut short: it ends before key change 2 of 2's frame"},
        {encoded(with(ten, {2, 1, up, 0x85, 0x01})), "cut short: it ends before key change 2 of 2's key"},
        {encoded(with(ten, {1, 0, up})), "key change 1 of 1 is on frame 0; frames count from 1"},
        {encoded(with(ten, {2, 10, up, 1, up})), "key change 2 of 2 comes after the last frame, 10"},
        {encoded(with(ten, {1, 11, up})), "key change 1 of 1 comes after the last frame, 10"},
        {encoded(with(ten, {2, 3, up, 0, space})), "key change 2 of 2 is out of order: on frame 3 key codes go up"},
        {encoded(with(ten, {1, 1, 0})), "key change 1 of 1 is of an unknown key (code 0)"},
        {encoded(with(ten, {1, 1, keyP})), "key change 1 of 1 is of an unknown key (code 25)"},
        {encoded(with(ten, {1, 1, keyPause})), "key change 1 of 1 is of an unknown key (code 197)"},
        {encoded(with(ten, {1, 1, namelessCode()})), "key change 1 of 1 is of an unknown key (code " + std::to_string(namelessCode()) + ")"},
    };
    for (const auto& test : cases) {
        RunLink link;
        // 7 is a sentinel showing that a refused read leaves the link untouched.
        link.frames = 7;
        std::string error;
        EXPECT_FALSE(readRunLink(test.text, &link, &error)) << test.text;
        EXPECT_EQ(error, test.error) << test.text;
        EXPECT_EQ(link.frames, 7) << "a refused link changes nothing";
    }
}

// The smallest links taken: no key change, and one on the last frame.
TEST(RunLink, TheSmallestLinksAreTaken)
{
    // The first link has a key-change count of 0. The second puts both changes on frame 10, with a
    // delta of 10 and then 0, Up going down and then up.
    for (const std::vector<unsigned char>& bytes : {with(head(10), {0}), with(head(10), {2, 10, keyUp, 0, keyUp})}) {
        RunLink link;
        std::string error;
        ASSERT_TRUE(readRunLink(encoded(bytes), &link, &error)) << error;
        EXPECT_EQ(link.frames, 10);
        EXPECT_EQ(link.replay.program, "1.0");
        // These are the little-endian readings of head's bytes 0x10 to 0x17 and 0x18 to 0x1f.
        EXPECT_EQ(link.replay.assets, 0x1716151413121110u);
        EXPECT_EQ(link.framesDigest, 0x1f1e1d1c1b1a1918u);
    }
}
