// Telling the video formats apart by the file name's ending.
#include "video/video_format.h"

#include <cctype>

const char videoFormatList[] = ".mkv (lossless FFV1), .mp4 (H.264) or .webm (VP9)";

const char videoWarning[] =
    "WARNING: this video shows bright colours flashing over most of the picture, which can trigger "
    "seizures in people with photosensitive epilepsy.";

// Lowers each of the path's last letters and compares it with the lowercase ending, so "clip.MP4"
// matches ".mp4". The path must be longer than the ending, and the letter before the ending must
// not be '/', so ".mkv" and "out/.mkv" are both refused.
static bool endsWith(const std::string& path, const char* ending)
{
    std::string tail;
    for (const char* c = ending; *c != '\0'; ++c) tail += *c;
    if (path.size() <= tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        unsigned char letter = static_cast<unsigned char>(path[path.size() - tail.size() + i]);
        if (std::tolower(letter) != tail[i]) return false;
    }
    return path[path.size() - tail.size() - 1] != '/';
}

bool videoFormatOf(const std::string& path, VideoFormat* format)
{
    static const struct {
        const char* ending;
        VideoFormat format;
    } endings[] = {{".mkv", videoLossless}, {".mp4", videoH264}, {".webm", videoVp9}};
    // The endings are tried in order and the first match wins; when none matches, *format is left
    // as it was.
    for (const auto& known : endings) {
        if (!endsWith(path, known.ending)) continue;
        *format = known.format;
        return true;
    }
    return false;
}

bool videoForSharing(VideoFormat format) { return format != videoLossless; }

int videoDefaultScale(VideoFormat format) { return videoForSharing(format) ? 2 : 1; }
