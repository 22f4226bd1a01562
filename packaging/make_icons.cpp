// Makes the desktop icons from a frame of the demo: a square of it, scaled down to each size.
//   make_icons FRAME.png X Y SIDE FOLDER SIZE...
// writes FOLDER/SIZExSIZE/apps/vortan.png for each SIZE, from the SIDE x SIDE square at (X, Y).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stb_image_resize.h>
#include <stb_image_write.h>

#include "platform/png_file.h"

namespace fs = std::filesystem;

static int fail(const std::string& text)
{
    std::fprintf(stderr, "make_icons: %s\n", text.c_str());
    return 1;
}

// A whole number from 0 to 4096, nothing else.
static bool readNumber(const char* text, int* number)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 4096) return false;
    *number = static_cast<int>(value);
    return true;
}

// Scales the square down to size x size and writes it to path through a temporary file.
static bool writeIcon(const unsigned char* square, int side, int stride, int size, const fs::path& path)
{
    std::vector<unsigned char> icon(static_cast<std::size_t>(size) * size * 3);
    if (!stbir_resize_uint8_srgb(square, side, side, stride, icon.data(), size, size, size * 3, 3, STBIR_ALPHA_CHANNEL_NONE, 0)) {
        return false;
    }
    std::error_code failure;
    fs::create_directories(path.parent_path(), failure);
    fs::path temporary = path.string() + ".new";
    if (failure || !stbi_write_png(temporary.string().c_str(), size, size, 3, icon.data(), size * 3)) return false;
    fs::rename(temporary, path, failure);
    return !failure;
}

int main(int argc, char** argv)
{
    int x = 0, y = 0, side = 0;
    if (argc < 7 || !readNumber(argv[2], &x) || !readNumber(argv[3], &y) || !readNumber(argv[4], &side) || side == 0) {
        return fail("usage: make_icons FRAME.png X Y SIDE FOLDER SIZE...");
    }
    int width = 0, height = 0;
    std::vector<std::uint32_t> words;
    std::string error;
    if (!readPng(argv[1], &words, &width, &height, &error)) return fail(std::string("cannot read ") + argv[1] + ": " + error);
    std::vector<unsigned char> frame(words.size() * 3);
    for (std::size_t i = 0; i < words.size(); ++i) {
        frame[i * 3] = static_cast<unsigned char>(words[i] >> 16);
        frame[i * 3 + 1] = static_cast<unsigned char>(words[i] >> 8);
        frame[i * 3 + 2] = static_cast<unsigned char>(words[i]);
    }
    int status = 0;
    if (x + side > width || y + side > height) status = fail("the square does not fit in the frame");
    const unsigned char* square = frame.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    for (int i = 6; i < argc && status == 0; ++i) {
        int size = 0;
        std::string name = std::string(argv[i]) + "x" + argv[i];
        if (!readNumber(argv[i], &size) || size == 0 || size > side) status = fail(std::string("bad size ") + argv[i]);
        else if (!writeIcon(square, side, width * 3, size, fs::path(argv[5]) / name / "apps" / "vortan.png")) {
            status = fail("cannot write the icon of " + name);
        }
    }
    return status;
}
