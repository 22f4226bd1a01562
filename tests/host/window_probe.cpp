// A stand-in program for the end-to-end tests: the real entry and engine with a tiny scene that
// prints what it sees. VORTAN_PROBE_FAIL=<message> makes its load throw Err with that message;
// VORTAN_PROBE_FAIL_FSYNC makes every flush to the disk fail.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/engine.h"
#include "host/error.h"
#include "run/program.h"
#include "platform/keys.h"

// The C library's fsync, which the program's own calls reach first: with VORTAN_PROBE_FAIL_FSYNC
// set it fails as a disk that cannot write its cache back would.
extern "C" int fsync(int descriptor)
{
    static const bool failing = std::getenv("VORTAN_PROBE_FAIL_FSYNC") != nullptr;
    if (!failing) return static_cast<int>(syscall(SYS_fsync, descriptor));
    errno = EIO;
    return -1;
}

static void load()
{
    if (const char* failure = std::getenv("VORTAN_PROBE_FAIL")) throw Err(failure);
}

// Prints the first frame, every hundredth (every one with VORTAN_PROBE_EVERY_FRAME set), and
// every key that went down or up.
static void frame(void*)
{
    static std::uint8_t previous[256];
    static long long frames = 0;
    static const bool everyFrame = std::getenv("VORTAN_PROBE_EVERY_FRAME") != nullptr;
    ++frames;
    theEngine.frameSurface.lock();
    for (int x = 0; x < 100; ++x) theEngine.frameSurface.plotPixel(x, 20, theEngine.frameSurface.lockedRect.pitch, 0xFF00FF00u);
    theEngine.frameSurface.unlock();
    theEngine.textOverlay.print(0, 0, "Frame %lld", frames);
    const std::uint8_t* keys = theEngine.input.keyboard.keyState;
    for (int code = 1; code < 256; ++code) {
        if ((keys[code] ^ previous[code]) & 0x80) {
            const char* name = keyNameOfCode(code);
            std::printf("frame %lld key %s %s\n", frames, name != nullptr ? name : "?", keys[code] & 0x80 ? "down" : "up");
        }
    }
    std::memcpy(previous, keys, sizeof previous);
    if (frames == 1 || frames % 100 == 0 || everyFrame) std::printf("frame %lld\n", frames);
    std::fflush(stdout);
}

int main(int argc, char** argv) { return programMain(argc, argv, ProgramParts{load, frame, {}, {}}); }
