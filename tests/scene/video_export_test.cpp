// The demo's videos read back by the system's decoder: the lossless one bit for bit, the shared
// ones within the stated quality, their metadata, and the flashing of what they show.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.h"

namespace fs = std::filesystem;

#ifndef VORTAN_EXPORT_FRAMES
#define VORTAN_EXPORT_FRAMES 300
#endif

// The wait for a run's end: a guard against a run that hangs, no measure of speed. Encoding
// hundreds of frames on a machine that others load many times over takes minutes.
static RunSettings patient()
{
    RunSettings settings;
    settings.deadlineSeconds = 5 * programDeadlineSeconds;
    return settings;
}

static ProgramRun vortan(const std::vector<std::string>& arguments) { return runProgram(VORTAN_PROGRAM, arguments, patient()); }
static ProgramRun ffmpeg(const std::vector<std::string>& arguments) { return runProgram("/usr/bin/ffmpeg", arguments, patient()); }

// What ffprobe says of the video stream and the file: "codec_name=h264", "TAG:title=...", ...
static std::string probe(const fs::path& video)
{
    return runProgram("/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                           "stream=codec_name,pix_fmt,width,height,nb_read_frames,r_frame_rate,color_range,color_space,"
                                           "color_primaries,color_transfer:format=duration:"
                                           "format_tags=title,comment",
                                           "-of", "default=nw=1", video.string()},
                      patient())
        .out;
}

// One MD5 of the pixels (as 24-bit RGB) per frame, in order, of a video or of numbered PNG files.
static std::vector<std::string> frameHashes(const std::vector<std::string>& input)
{
    std::vector<std::string> arguments = {"-v", "error"};
    arguments.insert(arguments.end(), input.begin(), input.end());
    arguments.insert(arguments.end(), {"-pix_fmt", "rgb24", "-f", "framemd5", "-"});
    ProgramRun run = ffmpeg(arguments);
    std::vector<std::string> hashes;
    std::size_t at = 0;
    while (at < run.out.size()) {
        std::size_t end = run.out.find('\n', at);
        std::string line = run.out.substr(at, end - at);
        if (!line.empty() && line[0] != '#') hashes.push_back(line.substr(line.rfind(',') + 1));
        at = end == std::string::npos ? run.out.size() : end + 1;
    }
    return hashes;
}

struct VideoExport : testing::Test {
    ScratchFolder folder;
    fs::path scratch = folder.path;

    void SetUp() override
    {
        if (!fs::exists("/usr/bin/ffmpeg") || !fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is needed to decode";
        fs::create_directory(scratch / "drawn");
    }
};

// The lossless video decodes to exactly the frames that --save-frames writes, through the melt.
TEST_F(VideoExport, LosslessIsTheDrawnFramesBitForBit)
{
    const std::string frames = std::to_string(VORTAN_EXPORT_FRAMES);
    fs::path video = scratch / "melt.mkv";
    ProgramRun run = vortan({"--headless", "--quiet", "--data", VORTAN_ASSETS, "--play", VORTAN_REPLAYS "/melt.vrp",
                             "--frames", frames, "--export", video.string(), "--save-frames",
                             "1-" + frames + ":" + (scratch / "drawn" / "%03d.png").string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string said = probe(video);
    const std::vector<std::string> lines = {"codec_name=ffv1", "pix_fmt=bgr0", "width=640", "height=480",
                                            "nb_read_frames=" + frames, "r_frame_rate=60/1"};
    for (const std::string& line : lines) {
        EXPECT_NE(said.find(line + "\n"), std::string::npos) << line << "\n" << said;
    }
    std::vector<std::string> decoded = frameHashes({"-i", video.string()});
    std::vector<std::string> drawn = frameHashes({"-framerate", "60", "-i", (scratch / "drawn" / "%03d.png").string()});
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(VORTAN_EXPORT_FRAMES));
    ASSERT_EQ(decoded.size(), drawn.size());
    for (std::size_t frame = 0; frame < drawn.size(); ++frame) EXPECT_EQ(decoded[frame], drawn[frame]) << "frame " << frame + 1;
}

// The quality over all frames (PSNR of Y'CbCr, in dB) of a video of doubled pixels against the
// drawn frames, pixel by pixel: each 2 x 2 block's luma sample and its one chroma sample against
// the drawn pixel converted alone (BT.709, limited range), so that no filter of the measure's
// own, and no range conversion, is counted against the video.
static double qualityAgainst(const fs::path& video, const fs::path& drawn)
{
    ProgramRun run = ffmpeg({"-i", video.string(), "-framerate", "60", "-i", drawn.string(), "-lavfi",
                             "[0:v]setparams=range=unknown:colorspace=unknown,settb=1/60,setpts=N,extractplanes=y+u+v[y][u][v];"
                             "[y]scale=iw/2:ih/2:flags=neighbor[y1];[y1][u][v]mergeplanes=0x001020:yuv444p[a];"
                             "[1:v]scale=out_color_matrix=bt709:out_range=tv:flags=neighbor+accurate_rnd+full_chroma_inp,"
                             "format=yuv444p,settb=1/60,setpts=N[b];[a][b]psnr=shortest=1",
                             "-f", "null", "-"});
    std::size_t at = run.errors.find("average:");
    return at == std::string::npos ? 0.0 : std::stod(run.errors.substr(at + 8));
}

// Judges the decoded frames of a video (of doubled pixels, brought back to the picture's size)
// as --flash-report-files does; the report's status.
static int flashStatusOf(const fs::path& video, const fs::path& folder, std::string* report)
{
    fs::create_directory(folder);
    ProgramRun decoded = ffmpeg({"-v", "error", "-i", video.string(), "-vf", "scale=iw/2:ih/2:flags=neighbor",
                                 (folder / "%03d.png").string()});
    if (decoded.status != 0) return -1;
    ProgramRun judged = vortan({"--flash-report-files", "1-120:" + (folder / "%03d.png").string()});
    *report = judged.out + judged.errors;
    return judged.status;
}

// Each shared format: its codec at twice the size, the frames and the rate asked for, the
// warning in its metadata, the stated quality against the drawn frames; shown as drawn only
// with --no-reduce-flashing, when its frames fail the flash rules, and by default the reduced
// view, whose frames pass them.
TEST_F(VideoExport, SharedFormatsKeepTheQualityAndShowTheReducedViewByDefault)
{
    const struct {
        const char* name;
        const char* codec;
    } formats[] = {{"share.mp4", "h264"}, {"share.webm", "vp9"}};
    std::string drawnPattern = (scratch / "drawn" / "%03d.png").string();
    for (const auto& format : formats) {
        fs::path asDrawn = scratch / (std::string("drawn-") + format.name);
        ProgramRun run = vortan({"--headless", "--quiet", "--data", VORTAN_ASSETS, "--frames", "120", "--export",
                                 asDrawn.string(), "--no-reduce-flashing", "--save-frames", "1-120:" + drawnPattern});
        ASSERT_EQ(run.status, 0) << run.errors;
        std::string said = probe(asDrawn);
        const std::vector<std::string> lines = {std::string("codec_name=") + format.codec, "pix_fmt=yuv420p", "width=1280",
                                                "height=960", "nb_read_frames=120", "duration=2.0",
                                                // the matrix, range, primaries and curve of the conversion, for players
                                                "color_range=tv", "color_space=bt709", "color_primaries=bt709",
                                                "color_transfer=iec61966-2-1"};
        for (const std::string& line : lines) {
            EXPECT_NE(said.find(line), std::string::npos) << format.name << ": " << line << "\n" << said;
        }
        EXPECT_NE(said.find("=Vortan (photosensitivity warning: flashing colours)"), std::string::npos) << said;
        EXPECT_NE(said.find("=WARNING: this video shows bright colours flashing"), std::string::npos) << said;
        EXPECT_NE(said.find("as drawn, without the reduced-flashing view"), std::string::npos) << said;
        // The stated quality (README, "Making a video"): 38 dB or better.
        double quality = qualityAgainst(asDrawn, drawnPattern);
        EXPECT_GE(quality, 38.0) << format.name;
        std::printf("%s: %.2f dB\n", format.name, quality);
        std::string report;
        EXPECT_EQ(flashStatusOf(asDrawn, scratch / (std::string("judged-drawn-") + format.name), &report), 1)
            << format.name << ": " << report;

        fs::path shared = scratch / format.name;
        ProgramRun reduced = vortan({"--headless", "--quiet", "--data", VORTAN_ASSETS, "--frames", "120", "--export", shared.string()});
        ASSERT_EQ(reduced.status, 0) << reduced.errors;
        EXPECT_NE(probe(shared).find("It shows the reduced-flashing view"), std::string::npos) << probe(shared);
        EXPECT_EQ(flashStatusOf(shared, scratch / (std::string("judged-") + format.name), &report), 0) << format.name << ": " << report;
        EXPECT_NE(report.find("flash: pass"), std::string::npos) << report;
    }
    // MP4's index comes before its data, so that a browser plays it as it arrives.
    std::ifstream file(scratch / "share.mp4", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_NE(bytes.find("moov"), std::string::npos);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
}

// A played replay exported from --start: the video begins on that frame (the lossless one equal
// to it as drawn in a run from the first) and holds the frames from there to the last, the run
// whole, not cut short (the progress counts the frames by number, from there).
TEST_F(VideoExport, PlayedFromStartBeginsThere)
{
    fs::path drawn = scratch / "drawn" / "100.png";
    ProgramRun whole = vortan({"--headless", "--quiet", "--data", VORTAN_ASSETS, "--play", VORTAN_REPLAYS "/melt.vrp",
                               "--frames", "100", "--save-frame", "100:" + drawn.string()});
    ASSERT_EQ(whole.status, 0) << whole.errors;
    fs::path video = scratch / "from-100.mkv";
    ProgramRun run = vortan({"--headless", "--data", VORTAN_ASSETS, "--play", VORTAN_REPLAYS "/melt.vrp", "--start", "100",
                             "--frames", "130", "--export", video.string()});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("the run ended after"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("130/130 frames 100%"), std::string::npos) << run.errors;
    EXPECT_NE(probe(video).find("nb_read_frames=31\n"), std::string::npos) << probe(video);
    std::vector<std::string> decoded = frameHashes({"-i", video.string()});
    std::vector<std::string> first = frameHashes({"-i", drawn.string()});
    ASSERT_EQ(first.size(), 1u);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded.front(), first.front());
}
