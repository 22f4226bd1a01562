// XXH3-64 of pictures and asset files, compiled from the header alone in every build.
#include "host/replay_checksum.h"

#include <bit>
#include <cstddef>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "pipeline/regular_file.h"

// The picture's words are hashed as they lie in memory, so the hashed bytes are little-endian
// words only on such hosts.
static_assert(std::endian::native == std::endian::little, "the checksum's bytes are those of little-endian words");

std::uint64_t bytesChecksum(const void* bytes, std::size_t count) { return XXH3_64bits(bytes, count); }

// Hashes count words from the picture with their fourth byte cleared, a block at a time.
static void hashColours(XXH3_state_t* state, const std::uint32_t* words, std::size_t count)
{
    constexpr std::size_t blockWords = 1024;
    std::uint32_t block[blockWords];
    while (count > 0) {
        std::size_t take = count < blockWords ? count : blockWords;
        // Clearing the fourth byte of each word gives the same checksum to pictures whose pixels
        // differ only in that byte.
        for (std::size_t i = 0; i < take; ++i) block[i] = words[i] & 0x00FFFFFFu;
        XXH3_64bits_update(state, block, take * sizeof block[0]);
        words += take;
        count -= take;
    }
}

std::uint64_t pictureChecksum(const BackBuffer& picture)
{
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    // An absent or empty picture hashes no bytes, so the result is the digest of empty input.
    if (picture.words == nullptr || picture.width <= 0 || picture.height <= 0) return XXH3_64bits_digest(&state);
    auto width = static_cast<std::size_t>(picture.width);
    auto rows = static_cast<std::size_t>(picture.height);
    // pitch is in bytes. With 640 columns and a pitch of 2560, pitchWords is 640, so all 640×480
    // words are hashed in one run. With a pitch of 2816, pitchWords is 704: each row's 640 words
    // are hashed and the 64 words after them are skipped. XXH3 streaming gives the same result
    // however its input is split.
    auto pitchWords = static_cast<std::size_t>(picture.pitch) / 4;
    if (pitchWords == width) {
        hashColours(&state, picture.words, width * rows);  // rows without gaps: one run
    } else {
        for (std::size_t y = 0; y < rows; ++y) hashColours(&state, picture.words + y * pitchWords, width);
    }
    return XXH3_64bits_digest(&state);
}

static bool fileChecksum(const char* path, std::uint64_t* checksum, std::string* error)
{
    RegularFile file(path);
    std::vector<unsigned char> bytes;
    // Files larger than 1 GiB are never read; bytes stays empty, and the size check below reports
    // them as unreadable.
    if (file.isOpen() && file.size() <= (std::uint64_t{1} << 30)) bytes.resize(static_cast<std::size_t>(file.size()));
    if (!file.isOpen() || bytes.size() != file.size() || file.readAt(0, bytes.data(), bytes.size()) != static_cast<std::int64_t>(bytes.size())) {
        *error = std::string("cannot read ") + path + " for the assets' digest";
        return false;
    }
    *checksum = XXH3_64bits(bytes.data(), bytes.size());
    return true;
}

bool assetDigest(std::uint64_t* digest, std::string* error)
{
    static const char* const paths[] = {"img/lsd-1.bmp", "img/lsd-2.bmp", "mesh/tank1.plg"};
    unsigned char bytes[3 * 8];
    for (int file = 0; file < 3; ++file) {
        std::uint64_t checksum = 0;
        if (!fileChecksum(paths[file], &checksum, error)) return false;
        // Each file's checksum is stored as 8 little-endian bytes in the order of paths, and the
        // 24 bytes are hashed again, so a change to any one file changes the digest.
        for (int i = 0; i < 8; ++i) bytes[file * 8 + i] = static_cast<unsigned char>(checksum >> (8 * i));
    }
    *digest = XXH3_64bits(bytes, sizeof bytes);
    return true;
}
