// Frame names worked out from the patterns and number ranges, never by listing every name.
#include "saved_frames/frame_names.h"

#include <algorithm>
#include <limits>
#include <vector>

// Frame numbers are at most 2^63 - 1 (19 digits); names may hold 20 (%020d). Numbers are worked
// out in 64 unsigned bits where every result too large for them stays at the largest value,
// beyond every frame: comparisons with a run's numbers stay right, and no compiler's 128-bit
// type is needed (32-bit compilers have none).
using Wide = std::uint64_t;
static constexpr Wide beyond = std::numeric_limits<Wide>::max();
static constexpr int longestNumber = 20;

static Wide plus(Wide a, Wide b) { return a > beyond - b ? beyond : a + b; }
static Wide times(Wide a, Wide b) { return b != 0 && a > beyond / b ? beyond : a * b; }

static Wide powerOfTen(int exponent)
{
    Wide power = 1;
    for (int i = 0; i < exponent; ++i) power = times(power, 10);
    return power;
}

static Wide ceilDivide(Wide a, Wide b) { return a / b + (a % b != 0 ? 1 : 0); }

// The run's numbers that framePath writes with exactly length digits: [low, high], empty when
// low > high. Longer than the pattern's width means no leading zero; shorter is impossible.
static void numbersOfLength(const SavedFrameRange& run, int length, Wide* low, Wide* high)
{
    Wide first = static_cast<Wide>(run.first), last = static_cast<Wide>(run.last);
    *high = std::min(last, powerOfTen(length) - 1);
    *low = length > run.pattern.digits ? std::max(first, powerOfTen(length - 1)) : first;
    if (length < run.pattern.digits || length < 1) *low = *high + 1;
}

bool frameOfName(const SavedFrameRange& run, const std::string& name, std::int64_t* frame)
{
    const FramePattern& pattern = run.pattern;
    std::size_t fixed = pattern.before.size() + pattern.after.size();
    if (name.size() <= fixed || name.size() - fixed > longestNumber) return false;
    if (name.compare(0, pattern.before.size(), pattern.before) != 0 ||
        name.compare(name.size() - pattern.after.size(), pattern.after.size(), pattern.after) != 0) {
        return false;
    }
    int length = static_cast<int>(name.size() - fixed);
    Wide value = 0;
    for (int i = 0; i < length; ++i) {
        char c = name[pattern.before.size() + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = plus(times(value, 10), static_cast<Wide>(c - '0'));
    }
    Wide low = 0, high = 0;
    numbersOfLength(run, length, &low, &high);
    if (value < low || value > high) return false;
    *frame = static_cast<std::int64_t>(value);
    return true;
}

// One run's number when its name has a given length: digits known from the other run's text
// ('0'-'9'), and a stretch [from, to) shared with the other run's number ('?').
struct NumberShape {
    std::string digits;
    int from = 0;
    int to = 0;
    Wide prefix = 0;  // the known digits before the shared stretch, as a number
    Wide suffix = 0;  // and after it
    int suffixLength = 0;
};

static Wide digitAt(const NumberShape& shape, int at)
{
    return static_cast<Wide>(shape.digits[static_cast<std::size_t>(at)] - '0');
}

static void completeShape(NumberShape* shape)
{
    for (int i = 0; i < shape->from; ++i) shape->prefix = plus(times(shape->prefix, 10), digitAt(*shape, i));
    int length = static_cast<int>(shape->digits.size());
    for (int i = shape->to; i < length; ++i) shape->suffix = plus(times(shape->suffix, 10), digitAt(*shape, i));
    shape->suffixLength = length - shape->to;
}

// The number for a value of the shared stretch.
static Wide numberOf(const NumberShape& shape, Wide shared)
{
    int sharedLength = shape.to - shape.from;
    return plus(times(plus(times(shape.prefix, powerOfTen(sharedLength)), shared), powerOfTen(shape.suffixLength)),
                shape.suffix);
}

// The values of the shared stretch that give a number of the run: [low, high].
static void sharedValues(const SavedFrameRange& run, const NumberShape& shape, Wide* low, Wide* high)
{
    Wide first = 0, last = 0;
    numbersOfLength(run, static_cast<int>(shape.digits.size()), &first, &last);
    Wide base = numberOf(shape, 0);
    Wide step = powerOfTen(shape.suffixLength);
    if (first > last || base > last) {
        *low = 1;
        *high = 0;
        return;
    }
    *low = first > base ? ceilDivide(first - base, step) : 0;
    *high = std::min(powerOfTen(shape.to - shape.from) - 1, (last - base) / step);
}

// A character of a run's name whose number has length digits: the text's, or -1 for a digit of
// the number.
static int characterAt(const FramePattern& pattern, int length, std::size_t at)
{
    if (at < pattern.before.size()) return static_cast<unsigned char>(pattern.before[at]);
    if (at < pattern.before.size() + static_cast<std::size_t>(length)) return -1;
    return static_cast<unsigned char>(pattern.after[at - pattern.before.size() - static_cast<std::size_t>(length)]);
}

static bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Lays the two names side by side with numbers of the given lengths; false when their texts
// disagree somewhere, or a number would hold something other than a digit.
static bool shapesOf(const SavedFrameRange& a, int lengthA, const SavedFrameRange& b, int lengthB, NumberShape* shapeA,
                     NumberShape* shapeB)
{
    std::size_t startA = a.pattern.before.size(), startB = b.pattern.before.size();
    std::size_t total = startA + static_cast<std::size_t>(lengthA) + a.pattern.after.size();
    shapeA->digits.assign(static_cast<std::size_t>(lengthA), '?');
    shapeB->digits.assign(static_cast<std::size_t>(lengthB), '?');
    for (std::size_t at = 0; at < total; ++at) {
        int ca = characterAt(a.pattern, lengthA, at), cb = characterAt(b.pattern, lengthB, at);
        if (ca >= 0 && cb >= 0 && ca != cb) return false;
        if ((ca < 0 && cb >= 0 && !isDigit(cb)) || (cb < 0 && ca >= 0 && !isDigit(ca))) return false;
        if (ca < 0 && cb >= 0) shapeA->digits[at - startA] = static_cast<char>(cb);
        if (cb < 0 && ca >= 0) shapeB->digits[at - startB] = static_cast<char>(ca);
    }
    long long from = static_cast<long long>(std::max(startA, startB));
    long long to = std::min(static_cast<long long>(startA) + lengthA, static_cast<long long>(startB) + lengthB);
    if (to < from) to = from;
    shapeA->from = static_cast<int>(from - static_cast<long long>(startA));
    shapeA->to = static_cast<int>(to - static_cast<long long>(startA));
    shapeB->from = static_cast<int>(from - static_cast<long long>(startB));
    shapeB->to = static_cast<int>(to - static_cast<long long>(startB));
    completeShape(shapeA);
    completeShape(shapeB);
    return true;
}

// Two numbers of the given lengths under one name, with different frames.
static bool sharedWithLengths(const SavedFrameRange& a, int lengthA, const SavedFrameRange& b, int lengthB,
                              std::int64_t* frameA, std::int64_t* frameB)
{
    NumberShape shapeA, shapeB;
    if (!shapesOf(a, lengthA, b, lengthB, &shapeA, &shapeB)) return false;
    Wide lowA = 0, highA = 0, lowB = 0, highB = 0;
    sharedValues(a, shapeA, &lowA, &highA);
    sharedValues(b, shapeB, &lowB, &highB);
    Wide low = std::max(lowA, lowB), high = std::min(highA, highB);
    // Both numbers grow with the shared stretch; they are equal at two values only when they
    // are equal at all, so the first two values settle it.
    for (Wide shared = low; shared <= high && shared <= low + 1; ++shared) {
        Wide numberA = numberOf(shapeA, shared), numberB = numberOf(shapeB, shared);
        if (numberA == numberB) continue;
        *frameA = static_cast<std::int64_t>(numberA);
        *frameB = static_cast<std::int64_t>(numberB);
        return true;
    }
    return false;
}

bool sharedFrameName(const SavedFrameRange& a, const SavedFrameRange& b, std::int64_t* frameA, std::int64_t* frameB)
{
    long long fixedA = static_cast<long long>(a.pattern.before.size() + a.pattern.after.size());
    long long fixedB = static_cast<long long>(b.pattern.before.size() + b.pattern.after.size());
    for (int lengthA = 1; lengthA <= longestNumber; ++lengthA) {
        long long lengthB = fixedA + lengthA - fixedB;
        if (lengthB < 1 || lengthB > longestNumber) continue;
        if (sharedWithLengths(a, lengthA, b, static_cast<int>(lengthB), frameA, frameB)) return true;
    }
    return false;
}
