// A video file written frame by frame: a new file beside the target, renamed over it when whole.
#pragma once

#include <cstdint>
#include <string>

#include "video/video_format.h"

// What the video is made of: the frames' size, their enlargement, the rate and the metadata.
struct VideoSettings {
    VideoFormat format = videoLossless;
    int width = 0;   // of the frames given to add
    int height = 0;
    int scale = 1;   // each pixel an N x N block in the video (1 to 4)
    int fps = 60;    // frames a second
    std::string title;    // empty: none
    std::string comment;  // empty: none
};

// The quality of the shared formats, stated in the README: x264's and libvpx's constant-quality
// figure (lower is better; 0 to 51 and 0 to 63).
inline constexpr int videoH264Quality = 10;
inline constexpr int videoVp9Quality = 20;

struct VideoEncoding;  // the codec libraries' state

class VideoFile {
public:
    VideoFile() = default;
    ~VideoFile();  // a file neither finished nor abandoned is abandoned
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Starts a new file that will take path's place; false with the reason in error (and
    // nothing left behind) when the file or the encoder cannot be made.
    bool open(const std::string& path, const VideoSettings& settings, std::string* error);
    // Encodes one frame of settings' width and height (0xAARRGGBB words, pitch in bytes);
    // false with the system's reason when it cannot be written (a full disk).
    bool add(const std::uint32_t* words, int pitch, std::string* error);
    // Ends the stream and puts the file in the target's place; false with the reason (and
    // nothing left behind) when that fails.
    bool finish(std::string* error);
    // Removes the new file; the target stays as it was.
    void abandon();

    std::int64_t frames() const { return added; }

private:
    [[maybe_unused]] VideoEncoding* encoding = nullptr;  // unused where this build writes no videos
    std::int64_t added = 0;
};

// Why this build writes no videos, naming the editions that do; null where it writes them.
const char* videoExportMissing();
