// The checksums of a replay: one of each presented picture, one digest of the assets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backbuffer.h"

// XXH3-64 (seed 0) of the picture's colours: the pixels top row first, left to right, each
// as the four bytes blue, green, red, 0 (its 0x00RRGGBB word in little-endian order), so that
// every home computes the same value whatever it keeps in the fourth byte.
std::uint64_t pictureChecksum(const BackBuffer& picture);
// The same checksum of count bytes already in that order.
std::uint64_t bytesChecksum(const void* bytes, std::size_t count);

// One step of the digest of a run's frames: XXH3-64 of the frame's checksum as eight
// little-endian bytes, seeded with the digest of the frames before it (0 before the first).
std::uint64_t framesDigestStep(std::uint64_t digest, std::uint64_t checksum);
// The digest of all these frames' checksums, frame 1 first.
std::uint64_t framesDigest(const std::vector<std::uint64_t>& checksums);

// The digest of the scene's asset files (paths against the working directory, in the scene's
// order): XXH3-64 of their XXH3-64 checksums, each as eight little-endian bytes. False with
// the reason in error when one cannot be read.
bool assetDigest(const std::vector<std::string>& files, std::uint64_t* digest, std::string* error);
