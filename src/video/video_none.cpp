// Video export in a build without the codec libraries (the Windows edition): it says where to find it.
#include "video/video_file.h"

struct VideoEncoding {};

const char* videoExportMissing()
{
    return "video export is not in this edition: the Linux edition makes videos (--export FILE.mkv, .mp4 or .webm)";
}

VideoFile::~VideoFile() = default;

bool VideoFile::open(const std::string&, const VideoSettings&, std::string* error)
{
    *error = videoExportMissing();
    return false;
}

bool VideoFile::add(const std::uint32_t*, int, std::string* error)
{
    *error = videoExportMissing();
    return false;
}

bool VideoFile::finish(std::string* error)
{
    *error = videoExportMissing();
    return false;
}

void VideoFile::abandon() {}
