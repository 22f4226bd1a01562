// Reading frame-file patterns and putting frame numbers into them.
#include "saved_frames/frame_pattern.h"

static bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The conversion at text[at] ('%'): "%d" or "%0Nd"; its length, or 0 when it is neither.
static std::size_t conversionLength(const std::string& text, std::size_t at, int* digits)
{
    // Starts just past the '%'. Example: "%04d" reads digits 4, stops at 'd' and returns 4, while
    // "%d" returns 2.
    std::size_t end = at + 1;
    *digits = 0;
    if (end < text.size() && text[end] == '0') {
        ++end;
        // A '0' must be followed by 1 to 9, so "%0d" and "%00d" are refused.
        if (end == text.size() || text[end] < '1' || text[end] > '9') return 0;
        while (end < text.size() && isDigit(text[end]) && *digits <= 20) *digits = *digits * 10 + (text[end++] - '0');
        // The loop stops once the width passes 20, so "%021d" ends at 21 and is refused.
        if (*digits > 20) return 0;
    }
    if (end == text.size() || text[end] != 'd') return 0;
    return end + 1 - at;
}

bool parseFramePattern(const std::string& text, FramePattern* pattern)
{
    std::size_t at = text.find('%');
    if (at == std::string::npos) return false;
    int digits = 0;
    std::size_t length = conversionLength(text, at, &digits);
    // Any second '%' after the conversion refuses the pattern; none lies before it, since find
    // gave the first.
    if (length == 0 || text.find('%', at + length) != std::string::npos) return false;
    pattern->before = text.substr(0, at);
    pattern->digits = digits;
    pattern->after = text.substr(at + length);
    return true;
}

std::string framePath(const FramePattern& pattern, long long frame)
{
    std::string number = std::to_string(frame);
    // Only non-negative numbers are padded: frame 7 with digits 3 gives "007", while 1234 stays
    // "1234".
    if (frame >= 0 && number.size() < static_cast<std::size_t>(pattern.digits)) {
        number.insert(0, static_cast<std::size_t>(pattern.digits) - number.size(), '0');
    }
    return pattern.before + number + pattern.after;
}

std::string framePatternText(const FramePattern& pattern)
{
    // Digits 0 gives back "%d".
    std::string conversion = pattern.digits > 0 ? "%0" + std::to_string(pattern.digits) + "d" : "%d";
    return pattern.before + conversion + pattern.after;
}
