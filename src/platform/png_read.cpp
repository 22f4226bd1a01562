// Reading PNG files from outside with libspng, which checks every chunk's CRC and bounds what it
// reads: a regular file only, a picture no larger than a screen, every fault named.
#include "platform/png_file.h"

#include <spng.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/read_file.h"

// Ancillary chunks kept while decoding (text, profiles) take at most this much memory.
static constexpr std::size_t chunkCacheLimit = std::size_t{16} << 20;

bool pngReadsOutsideFiles() { return true; }

// What a libspng failure means, in words that say what a good file would have.
static std::string reasonOf(int failure)
{
    switch (failure) {
    case SPNG_IO_EOF:
    case SPNG_EOF:
        return "the file ends before its picture does: it is cut short";
    case SPNG_ESIGNATURE:
        return "not a PNG file: it does not begin with PNG's 8-byte signature";
    case SPNG_ECHUNK_CRC:
        return "a chunk's CRC does not match its bytes: the file is damaged";
    case SPNG_EPLTE_IDX:
        return "a pixel's colour index lies past the end of the palette";
    case SPNG_EIDAT_STREAM:
    case SPNG_EZLIB:
        return std::string("its picture's compressed data is damaged (") + spng_strerror(failure) + ")";
    case SPNG_ENOPLTE:
        return "a picture of palette colours without a palette";
    default:
        return std::string("not a PNG file this program reads (") + spng_strerror(failure) + ")";
    }
}

// A file read from the start as libspng asks for its bytes.
struct FileStream {
    FileHandle file = noFile;
    std::uint64_t offset = 0;
    int failure = 0;  // errno of a read that failed
};

static int readStream(spng_ctx*, void* user, void* destination, std::size_t length)
{
    auto* stream = static_cast<FileStream*>(user);
    errno = 0;
    std::int64_t got = fileReadAt(stream->file, stream->offset, destination, length);
    if (got < 0) {
        stream->failure = errno != 0 ? errno : EIO;
        return SPNG_IO_ERROR;
    }
    stream->offset += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got) == length ? 0 : SPNG_IO_EOF;
}

// The picture in 8-bit RGB, as libspng converts any other form.
static int decodeRgb(spng_ctx* context, const spng_ihdr& header, std::vector<std::uint32_t>* words)
{
    std::size_t size = 0;
    std::vector<unsigned char> rgb;
    int failure = spng_decoded_image_size(context, SPNG_FMT_RGB8, &size);
    if (failure == 0) rgb.resize(size);
    if (failure == 0) failure = spng_decode_image(context, rgb.data(), size, SPNG_FMT_RGB8, 0);
    if (failure != 0) return failure;
    words->resize(static_cast<std::size_t>(header.width) * header.height);
    const unsigned char* in = rgb.data();
    for (std::size_t i = 0; i < words->size(); ++i, in += 3) {
        (*words)[i] = 0xFF000000u | static_cast<std::uint32_t>(in[0]) << 16 | static_cast<std::uint32_t>(in[1]) << 8 | in[2];
    }
    return 0;
}

// A palette picture, decoded as its indices so that one past the palette is refused (libspng
// would show it as black), then looked up.
static int decodeIndexed(spng_ctx* context, const spng_ihdr& header, std::vector<std::uint32_t>* words)
{
    std::size_t size = 0;
    std::vector<unsigned char> indices;
    spng_plte palette{};
    int failure = spng_decoded_image_size(context, SPNG_FMT_PNG, &size);
    if (failure == 0) indices.resize(size);
    if (failure == 0) failure = spng_decode_image(context, indices.data(), size, SPNG_FMT_PNG, 0);
    if (failure == 0) failure = spng_get_plte(context, &palette);
    if (failure != 0) return failure;
    const unsigned depth = header.bit_depth, mask = (1u << depth) - 1;
    const std::size_t rowBytes = size / header.height;
    words->resize(static_cast<std::size_t>(header.width) * header.height);
    for (std::uint32_t y = 0; y < header.height; ++y) {
        const unsigned char* row = indices.data() + y * rowBytes;
        std::uint32_t* out = words->data() + static_cast<std::size_t>(y) * header.width;
        for (std::uint32_t x = 0; x < header.width; ++x) {
            std::size_t bit = static_cast<std::size_t>(x) * depth;
            unsigned index = (row[bit / 8] >> (8 - depth - bit % 8)) & mask;
            if (index >= palette.n_entries) return SPNG_EPLTE_IDX;
            const spng_plte_entry& colour = palette.entries[index];
            out[x] = 0xFF000000u | static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
        }
    }
    return 0;
}

// Decodes the PNG that the context reads: its header first, so that a picture too large is
// refused before its pixels take any memory.
static bool decode(spng_ctx* context, int sideLimit, std::vector<std::uint32_t>* words, int* width, int* height,
                   std::string* error)
{
    spng_set_crc_action(context, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    spng_set_chunk_limits(context, 0x7FFFFFFF, chunkCacheLimit);
    spng_ihdr header{};
    int failure = spng_get_ihdr(context, &header);
    if (failure == 0 && (header.width > static_cast<std::uint32_t>(sideLimit) || header.height > static_cast<std::uint32_t>(sideLimit))) {
        *error = "a picture of " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                 " pixels: frames of at most " + std::to_string(sideLimit) + "x" + std::to_string(sideLimit) + " are read";
        return false;
    }
    if (failure == 0) {
        failure = header.color_type == SPNG_COLOR_TYPE_INDEXED ? decodeIndexed(context, header, words) : decodeRgb(context, header, words);
    }
    // The chunks after the picture, to the end: the last data chunk's CRC is checked there.
    if (failure == 0) failure = spng_decode_chunks(context);
    if (failure != 0) {
        *error = reasonOf(failure);
        return false;
    }
    *width = static_cast<int>(header.width);
    *height = static_cast<int>(header.height);
    return true;
}

using Context = std::unique_ptr<spng_ctx, void (*)(spng_ctx*)>;

bool decodePng(const void* bytes, std::size_t size, int sideLimit, std::vector<std::uint32_t>* words, int* width,
               int* height, std::string* error)
{
    Context context(spng_ctx_new(0), spng_ctx_free);
    if (size == 0 || context == nullptr || spng_set_png_buffer(context.get(), bytes, size) != 0) {
        *error = size == 0 ? "the file is empty" : "not enough memory to read it";
        return false;
    }
    return decode(context.get(), sideLimit, words, width, height, error);
}

bool readPng(const char* path, std::vector<std::uint32_t>* words, int* width, int* height, std::string* error)
{
    std::uint64_t size = 0;
    FileStream stream;
    stream.file = fileOpenRegular(path, &size, error);
    if (stream.file == noFile) return false;
    Context context(spng_ctx_new(0), spng_ctx_free);
    bool read = false;
    if (size == 0) {
        *error = "the file is empty";
    } else if (context == nullptr || spng_set_png_stream(context.get(), readStream, &stream) != 0) {
        *error = "not enough memory to read it";
    } else {
        read = decode(context.get(), pngSideLimit, words, width, height, error);
        if (stream.failure != 0) *error = std::string("cannot be read on: ") + std::strerror(stream.failure);
    }
    fileClose(stream.file);
    return read;
}
