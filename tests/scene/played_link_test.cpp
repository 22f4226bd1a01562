// Links played from the outside: --print-link's link plays as its replay does, a run that differs
// from the link's digest fails at its end, hostile links and other assets are refused as replay
// files are, and a link played and recorded gives its replay file back.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.h"

namespace fs = std::filesystem;

static const std::string replays = VORTAN_REPLAYS;

static ProgramRun playLink(const std::string& link, std::vector<std::string> more = {}, const std::string& data = VORTAN_ASSETS)
{
    std::vector<std::string> arguments = {"--headless", "--data", data, "--play-link", link};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return runProgram(VORTAN_PROGRAM, arguments);
}

// The run part that --print-link prints for the replay file, without its line end.
static std::string linkOf(const std::string& file)
{
    ProgramRun printed = runProgram(VORTAN_PROGRAM, {"--print-link", file});
    EXPECT_EQ(printed.status, 0) << printed.errors;
    EXPECT_EQ(printed.out.rfind("run=", 0), 0u) << printed.out;
    EXPECT_EQ(printed.out.back(), '\n');
    return printed.out.substr(0, printed.out.size() - 1);
}

// The text with the first from replaced by to.
static std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

static void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The melt's link as a whole address plays every frame equal, with the words of --play; played
// and recorded, it gives the melt's replay file again, checksum for checksum.
TEST(PlayedLink, TheMeltsLinkPlaysAllEqualAndRecordsItsReplay)
{
    ScratchFolder scratch;
    std::string link = linkOf(replays + "/melt.vrp");
    EXPECT_LT(link.size(), 200u + 4) << link;
    ProgramRun run = playLink("https://example.org/vortan/?fps=30&" + link + "#top", {"--record", scratch.path + "/again.vrp"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.out, "replay: 1200 frames, all equal\n");
    EXPECT_EQ(run.errors, "");
    std::ifstream again(scratch.path + "/again.vrp", std::ios::binary), melt(replays + "/melt.vrp", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(again), {}) == std::string(std::istreambuf_iterator<char>(melt), {}));
}

// A short recorded run, then spoilt: a checksum changed, a key moved a frame later. The link
// of each fails once its last frame is drawn, saying that a link cannot name the frame.
TEST(PlayedLink, ARunThatDiffersFromTheLinksDigestFailsAtItsEnd)
{
    ScratchFolder scratch;
    std::string file = scratch.path + "/short.vrp";
    ProgramRun recorded = runProgram(VORTAN_PROGRAM, {"--headless", "--data", VORTAN_ASSETS, "--frames", "90", "--hold", "SPACE@10-40",
                                                      "--hold", "R@50", "--record", file});
    ASSERT_EQ(recorded.status, 0) << recorded.errors;
    std::ifstream in(file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    ProgramRun equal = playLink(linkOf(file));
    EXPECT_EQ(equal.status, 0) << equal.errors;
    EXPECT_EQ(equal.out, "replay: 90 frames, all equal\n");
    std::size_t sixty = text.find("\n60 ") + 4;
    std::string checksum = text.substr(sixty, 16);
    std::string moved = replaced(text, " +SPACE\n", "\n");
    moved.insert(moved.find('\n', moved.find("\n11 ") + 1), " +SPACE");
    const std::string spoilt[] = {
        replaced(text, "\n60 " + checksum, "\n60 " + std::string(checksum[0] == '0' ? "1" : "0") + checksum.substr(1)),
        moved,
    };
    for (const std::string& changed : spoilt) {
        writeFile(scratch.path + "/spoilt.vrp", changed);
        ProgramRun differs = playLink(linkOf(scratch.path + "/spoilt.vrp"));
        EXPECT_EQ(differs.status, 1);
        EXPECT_EQ(differs.out, "");
        EXPECT_EQ(differs.errors.rfind("replay: the frames differ from the link's: their digest is ", 0), 0u) << differs.errors;
        EXPECT_NE(differs.errors.find("the replay file names the first frame that differs"), std::string::npos) << differs.errors;
    }
    ProgramRun cut = playLink(linkOf(file), {"--frames", "30"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.errors, "replay: ended after 30 of 90 frames; a link's frames are judged together at its last\n");
}

// What --play refuses, --play-link refuses in the same words and with the same status.
TEST(PlayedLink, HostileLinksAndOtherAssetsAreRefusedAsReplaysAre)
{
    ScratchFolder scratch;
    std::string link = linkOf(replays + "/melt.vrp");
    const struct {
        std::string link;
        std::string errors;
    } refused[] = {
        {"run=AbA%zz", "vortan: replay link: not base64url: character 4 of the run is '%' (a link's run is made of A-Z, a-z, 0-9, '-' and '_')\n"},
        {"https://example.org/vortan/?play=melt.vrp", "vortan: replay link: the link carries no run: its address has no run=TEXT\n"},
        {link.substr(0, 40), "vortan: replay link: wrong count: 18 key changes, but only 1 byte follows\n"},
        {std::string(32001, 'A'), "vortan: replay link: the link is 32001 characters, more than the 32000 an address may have: share the run "
                                  "as a replay file instead (--record FILE writes one, --play FILE plays it)\n"},
    };
    for (const auto& test : refused) {
        ProgramRun run = playLink(test.link, {"--save-frame", "1:" + scratch.path + "/1.png"});
        EXPECT_EQ(run.status, 2) << test.link;
        EXPECT_EQ(run.errors, test.errors);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(scratch.path + "/1.png")) << "refused before the first frame";
    }
    fs::copy(VORTAN_ASSETS, scratch.path + "/assets", fs::copy_options::recursive);
    std::ofstream(scratch.path + "/assets/mesh/tank1.plg", std::ios::app) << "# another model\n";
    ProgramRun other = playLink(link, {}, scratch.path + "/assets");
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.errors.find("This replay was made with other assets"), std::string::npos) << other.errors;
}

TEST(PlayedLink, OptionsThatDoNotGoTogetherAreUsageErrors)
{
    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"--play-link", "run=A", "--play", "a.vrp"}, "give one of --play and --play-link"},
        {{"--play-link", "run=A", "--hold", "R@1"}, "--play-link takes the keys from the link: give one of --play-link and --hold"},
        {{"--print-link", "a.vrp", "--headless"}, "--headless does not go with --print-link"},
    };
    for (const auto& test : cases) {
        ProgramRun run = runProgram(VORTAN_PROGRAM, test.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors.rfind("vortan: " + test.reason + "\n", 0), 0u) << run.errors;
    }
    ProgramRun missing = runProgram(VORTAN_PROGRAM, {"--print-link", "/nonexistent/a.vrp"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors, "vortan: replay /nonexistent/a.vrp: cannot be opened: No such file or directory\n");
}

// --start and --speed go with a link as with a file: the frames before the start are drawn
// unseen and still taken into the link's digest in order, so the run ends all equal; a start
// past the link's last frame is refused naming the link.
TEST(PlayedLink, StartsPartWayAndStillChecksEveryFrame)
{
    std::string link = linkOf(replays + "/melt.vrp");
    ProgramRun run = playLink(link, {"--start", "600", "--speed", "8"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.out, "replay: 1200 frames, all equal\n");
    ProgramRun past = playLink(link, {"--start", "1201"});
    EXPECT_EQ(past.status, 2);
    EXPECT_EQ(past.errors, "vortan: --start 1201 is past the last frame played, 1200 (the last of the link)\n");
}
