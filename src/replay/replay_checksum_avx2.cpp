// The picture checksum compiled with AVX2, for x86-64 processors that have it.
#include "replay/picture_hash.h"

std::uint64_t pictureChecksumAvx2(const BackBuffer& picture);

std::uint64_t pictureChecksumAvx2(const BackBuffer& picture) { return hashPicture(picture); }
