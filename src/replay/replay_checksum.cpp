// XXH3-64 of pictures and asset files, compiled from the header alone in every build.
#include "replay/replay_checksum.h"

#include <bit>
#include <cstddef>
#include <vector>

#include "replay/picture_hash.h"
#include "platform/regular_file.h"
#include "platform/cpu.h"

// hashPicture hashes the words as they lie in memory. Only on a little-endian machine are those
// bytes blue, green, red, 0, the order the header promises.
static_assert(std::endian::native == std::endian::little, "the checksum's bytes are those of little-endian words");

#if defined(VORTAN_CHECKSUM_AVX2)
std::uint64_t pictureChecksumAvx2(const BackBuffer& picture);
#endif

std::uint64_t bytesChecksum(const void* bytes, std::size_t count) { return XXH3_64bits(bytes, count); }

std::uint64_t pictureChecksum(const BackBuffer& picture)
{
#if defined(VORTAN_CHECKSUM_AVX2)
    // The choice is made at run time, so one build serves processors with and without AVX2.
    if (cpuHasAvx2()) return pictureChecksumAvx2(picture);
#endif
    return hashPicture(picture);
}

std::uint64_t framesDigestStep(std::uint64_t digest, std::uint64_t checksum)
{
    unsigned char bytes[8];
    // The low byte goes first: 0x0102030405060708 becomes the bytes 08 07 06 05 04 03 02 01.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(checksum >> (8 * i));
    // The earlier digest is the seed, so the same checksums in another order give another digest.
    return XXH3_64bits_withSeed(bytes, sizeof bytes, digest);
}

std::uint64_t framesDigest(const std::vector<std::uint64_t>& checksums)
{
    // An empty list gives 0.
    std::uint64_t digest = 0;
    for (std::uint64_t checksum : checksums) digest = framesDigestStep(digest, checksum);
    return digest;
}

static bool fileChecksum(const char* path, std::uint64_t* checksum, std::string* error)
{
    RegularFile file(path);
    std::vector<unsigned char> bytes;
    // A file over 2^30 bytes leaves bytes empty, so the size check on the next line reports it as
    // unreadable.
    if (file.isOpen() && file.size() <= (std::uint64_t{1} << 30)) bytes.resize(static_cast<std::size_t>(file.size()));
    if (!file.isOpen() || bytes.size() != file.size() || file.readAt(0, bytes.data(), bytes.size()) != static_cast<std::int64_t>(bytes.size())) {
        *error = std::string("cannot read ") + path + " for the assets' digest";
        return false;
    }
    *checksum = XXH3_64bits(bytes.data(), bytes.size());
    return true;
}

bool assetDigest(const std::vector<std::string>& files, std::uint64_t* digest, std::string* error)
{
    std::vector<unsigned char> bytes;
    for (const std::string& file : files) {
        std::uint64_t checksum = 0;
        if (!fileChecksum(file.c_str(), &checksum, error)) return false;
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(checksum >> (8 * i)));
    }
    *digest = XXH3_64bits(bytes.data(), bytes.size());
    return true;
}
