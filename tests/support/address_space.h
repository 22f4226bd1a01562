// Running a piece of a test where memory runs out: in a child whose address space is capped.
#pragma once

#include <cstddef>
#include <functional>

// True in a build with AddressSanitizer, whose shadow memory needs more address space than a
// cap leaves: tests that cap it skip themselves there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
constexpr bool addressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool addressSanitizer = false;
#endif

// Runs work in a forked child whose address space has room bytes more than the test uses now,
// and returns the child's exit status (work's result); 3 when the cap could not be set, -1
// when the child did not exit by itself (a signal), -2 when no child could be made.
int runWithAddressSpaceRoom(std::size_t room, const std::function<int()>& work);
