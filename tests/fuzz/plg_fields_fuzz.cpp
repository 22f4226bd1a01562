// Fuzz target: one vertex line and one polygon line read by the PLG reader and by glibc's
// sscanf with the same formats must give the same numbers, where sscanf is defined.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plg_scanf.h"

// Ends the run with the difference, which libFuzzer keeps as a crash.
[[noreturn]] static void differ(const std::string& difference)
{
    std::fprintf(stderr, "the %s reads differently from sscanf\n", difference.c_str());
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string line(reinterpret_cast<const char*>(data), size);
    // Only lines that the reader scans, and no carriage return at the end, which the reader
    // drops with the line feed after it (\"0\r\" is a short line, skipped).
    if (!isScannedLine(line) || line.size() > 256 || line.back() == '\r') return 0;
    if (std::string difference = vertexDifference(line); !difference.empty()) differ(difference);
    if (!integersFit(line)) return 0;
    if (std::string difference = polygonDifference(line); !difference.empty()) differ(difference);
    return 0;
}
