// Start-up with missing or broken assets: one box with its own message, status 1, no frame.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "run_program.h"

namespace fs = std::filesystem;

struct BrokenAssets {
    const char* name;
    const char* file;      // the asset to take away or spoil, relative to the data folder
    const char* contents;  // null: the file is removed (or made); otherwise it is replaced by these bytes
    const char* message;
    void (*make)(const fs::path& file) = nullptr;  // makes the spoilt asset in place of the removed file
};

static std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 24-bit picture of 120000 x 120000 with all of its 43 GB of pixel data, as a sparse file.
static void makeHugePicture(const fs::path& file)
{
    std::string header(54, '\0');
    const unsigned char fields[][2] = {{0, 'B'}, {1, 'M'}, {10, 54}, {14, 40}, {26, 1}, {28, 24}};
    for (const auto& field : fields) header[field[0]] = static_cast<char>(field[1]);
    for (int at : {18, 22}) {  // 120000 = 0x01D4C0
        header[at] = '\xC0';
        header[at + 1] = '\xD4';
        header[at + 2] = '\x01';
    }
    std::ofstream(file, std::ios::binary) << header;
    fs::resize_file(file, 54 + 360000ull * 120000);
}

static void makeZeroDevice(const fs::path& file) { fs::create_symlink("/dev/zero", file); }

// The demo's model after a comment line of two megabytes.
static void makeModelWithLongLine(const fs::path& file)
{
    std::string model = VORTAN_ASSETS "/mesh/tank1.plg";
    std::ofstream(file, std::ios::binary) << "#" << std::string(2u << 20, '-') << "\n" << readAll(model);
}

static void PrintTo(const BrokenAssets& broken, std::ostream* out) { *out << broken.name; }

static const BrokenAssets brokenAssetCases[] = {
    {"NoFirstPicture", "img/lsd-1.bmp", nullptr, "Error Loading Bitmap: lsd-1.bmp"},
    {"NoSecondPicture", "img/lsd-2.bmp", nullptr, "Error Loading Bitmap: lsd-2.bmp"},
    {"NoModel", "mesh/tank1.plg", nullptr, "Error Loading Object Mesh!"},
    {"FirstPictureNotABmp", "img/lsd-1.bmp", "PK\3\4 not a picture", "Error Loading Bitmap: lsd-1.bmp"},
    {"SecondPictureCutShort", "img/lsd-2.bmp", "BM", "Error Loading Bitmap: lsd-2.bmp"},
    {"ModelEndsInsideItsVertices", "mesh/tank1.plg", "tank 8 2\n0 0 0\n1 0 0\n", "Error Loading Object Mesh!"},
    {"ModelIndexOutOfRange", "mesh/tank1.plg", "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n1 3 0 1 7\n", "Error Loading Object Mesh!"},
    {"FirstPictureTooBigForMemory", "img/lsd-1.bmp", nullptr, "Error Loading Bitmap: lsd-1.bmp", makeHugePicture},
    {"ModelIsADevice", "mesh/tank1.plg", nullptr, "Error Loading Object Mesh!", makeZeroDevice},
    {"ModelWithALineOverAMegabyte", "mesh/tank1.plg", nullptr, "Error Loading Object Mesh!", makeModelWithLongLine},
};

class BrokenStart : public testing::TestWithParam<BrokenAssets> {};

TEST_P(BrokenStart, ShowsItsMessageAndEndsWithStatusOneBeforeAnyFrame)
{
    const BrokenAssets& broken = GetParam();
    ScratchFolder data;
    fs::copy(VORTAN_ASSETS, data.path, fs::copy_options::recursive);
    fs::path spoiled = fs::path(data.path) / broken.file;
    if (broken.contents == nullptr) {
        fs::remove(spoiled);
        if (broken.make != nullptr) broken.make(spoiled);
    } else {
        std::ofstream(spoiled, std::ios::binary | std::ios::trunc) << broken.contents;
    }

    std::string frame = data.path + "/frame-1.png";
    ProgramResult run = runProgram({"--headless", "--data", data.path, "--frames", "3", "--save-frame", "1:" + frame});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errorOutput.find("Unhandled Exception!"), std::string::npos) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find(broken.message), std::string::npos) << run.errorOutput;
    EXPECT_FALSE(fs::exists(frame)) << "a frame was drawn";
}

INSTANTIATE_TEST_SUITE_P(Assets, BrokenStart, testing::ValuesIn(brokenAssetCases),
                         [](const testing::TestParamInfo<BrokenAssets>& info) { return std::string(info.param.name); });

TEST(Start, WithItsOwnAssetsRunsAndEndsWithStatusZero)
{
    ProgramResult run = runProgram({"--headless", "--data", VORTAN_ASSETS, "--frames", "5"});
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput, "");
}

TEST(Start, ModelThatIsAFifoIsRefusedWithoutWaitingForAWriter)
{
    ScratchFolder data;
    fs::copy(VORTAN_ASSETS, data.path, fs::copy_options::recursive);
    fs::path fifo = fs::path(data.path) / "mesh/tank1.plg";
    std::string model = readAll(fifo);
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // Once a reader holds the FIFO open, the feeder writes the demo's whole model into it and
    // closes it: a program that waited for a writer reads a good model and starts.
    std::atomic<bool> ended{false};
    std::thread feeder([&] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a reader gone is an EPIPE here
        while (!ended) {
            int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) & ~O_NONBLOCK);
            for (std::size_t done = 0; done < model.size();) {
                ssize_t wrote = write(writer, model.data() + done, model.size() - done);
                if (wrote <= 0) break;
                done += static_cast<std::size_t>(wrote);
            }
            close(writer);
            return;
        }
    });
    ProgramResult run = runProgram({"--headless", "--data", data.path, "--frames", "3"});
    ended = true;
    feeder.join();

    EXPECT_EQ(run.exitStatus, 1) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("Error Loading Object Mesh!"), std::string::npos) << run.errorOutput;
}
