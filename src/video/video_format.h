// The kinds of video file that --export writes, told apart by the file name's ending.
#pragma once

#include <string>

enum VideoFormat : int {
    videoLossless,  // .mkv: FFV1 in Matroska, the drawn pixels exactly
    videoH264,      // .mp4: H.264 in MP4, for sharing
    videoVp9,       // .webm: VP9 in WebM, for sharing
};

// The format that the path's ending (.mkv, .mp4, .webm, in any case) names; false for any other.
bool videoFormatOf(const std::string& path, VideoFormat* format);

// The endings and what each writes, for the message that refuses any other.
extern const char videoFormatList[];

// True for the formats made for sharing (.mp4, .webm): the reduced-flashing view by default,
// with the photosensitivity warning in the file's metadata.
bool videoForSharing(VideoFormat format);

// The enlargement when none is asked for: 2 for the shared formats, whose colour is kept for
// each 2 x 2 block of pixels (4:2:0), so that each pixel of the picture keeps its own; 1 for
// the lossless one.
int videoDefaultScale(VideoFormat format);

// The warning that a shared video carries in its metadata (the comment; the title names it).
extern const char videoWarning[];
