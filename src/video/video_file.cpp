// Writing a video through the system's codec libraries: FFV1 in Matroska, H.264 in MP4, VP9 in WebM.
#include "video/video_file.h"

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/picture_scale.h"
#include "platform/replace_file.h"

// What each format is made of: the container, the codec and its pixels, and its options.
struct FormatRecipe {
    const char* container;  // libavformat's name
    const char* codec;      // libavcodec's encoder
    AVPixelFormat pixels;
};

static const FormatRecipe recipes[] = {
    {"matroska", "ffv1", AV_PIX_FMT_BGR0},        // the words' own bytes: B, G, R, unused
    {"mp4", "libx264", AV_PIX_FMT_YUV420P},
    {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P},
};

struct VideoEncoding {
    VideoSettings settings;
    FileReplacement replacement;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* convert = nullptr;        // BGR0 to YUV 4:2:0, for the shared formats
    std::vector<std::uint32_t> enlarged;  // the frame enlarged, before its conversion
    bool headerWritten = false;

    ~VideoEncoding()
    {
        sws_freeContext(convert);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format != nullptr) avio_closep(&format->pb);
        avformat_free_context(format);
        std::string ignored;
        if (replacement.file != nullptr) finishReplacing(&replacement, false, &ignored);
    }
};

const char* videoExportMissing() { return nullptr; }

static std::string reasonOf(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

static bool failed(int code, const std::string& what, std::string* error)
{
    if (code >= 0) return false;
    *error = what + ": " + reasonOf(code);
    return true;
}

// The encoder's own settings: FFV1 in slices, in parallel; x264 and libvpx at constant quality,
// as fast as keeps it.
static void setCodecOptions(const VideoSettings& settings, AVCodecContext* codec, AVDictionary** options)
{
    switch (settings.format) {
    case videoLossless:
        av_dict_set(options, "level", "3", 0);
        av_dict_set(options, "slices", "4", 0);
        av_dict_set(options, "slicecrc", "1", 0);
        codec->thread_count = 2;
        codec->colorspace = AVCOL_SPC_RGB;
        return;
    case videoH264:
        av_dict_set(options, "preset", "veryfast", 0);
        av_dict_set_int(options, "crf", videoH264Quality, 0);
        break;
    case videoVp9:
        av_dict_set_int(options, "crf", videoVp9Quality, 0);
        av_dict_set(options, "deadline", "realtime", 0);
        av_dict_set(options, "cpu-used", "8", 0);
        av_dict_set(options, "row-mt", "1", 0);
        av_dict_set(options, "tile-columns", "2", 0);
        codec->bit_rate = 0;
        break;
    }
    // The encoders' own threads, one a processor (libavcodec's default is one thread).
    codec->thread_count = 0;
    // The conversion's matrix and range (BT.709, limited, as players expect of HD video), over
    // sRGB's primaries and curve. At an even enlargement each chroma sample is one block's own
    // colour, which is what a player that takes it as left-sited (H.264's default) sees too.
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_IEC61966_2_1;
    codec->chroma_sample_location = settings.scale % 2 == 0 ? AVCHROMA_LOC_LEFT : AVCHROMA_LOC_CENTER;
    codec->gop_size = 2 * codec->time_base.den;
}

static bool openCodec(VideoEncoding* encoding, const FormatRecipe& recipe, std::string* error)
{
    const VideoSettings& settings = encoding->settings;
    const AVCodec* encoder = avcodec_find_encoder_by_name(recipe.codec);
    if (encoder == nullptr) {
        *error = std::string("this system's libavcodec has no ") + recipe.codec + " encoder";
        return false;
    }
    encoding->codec = avcodec_alloc_context3(encoder);
    AVCodecContext* codec = encoding->codec;
    codec->width = settings.width * settings.scale;
    codec->height = settings.height * settings.scale;
    codec->pix_fmt = recipe.pixels;
    codec->time_base = AVRational{1, settings.fps};
    codec->framerate = AVRational{settings.fps, 1};
    if ((encoding->format->oformat->flags & AVFMT_GLOBALHEADER) != 0) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    setCodecOptions(settings, codec, &options);
    int opened = avcodec_open2(codec, encoder, &options);
    av_dict_free(&options);
    if (failed(opened, std::string("cannot start the ") + recipe.codec + " encoder", error)) return false;
    encoding->stream = avformat_new_stream(encoding->format, nullptr);
    if (encoding->stream == nullptr) return !failed(AVERROR(ENOMEM), "cannot make the video stream", error);
    encoding->stream->time_base = codec->time_base;
    encoding->stream->avg_frame_rate = codec->framerate;
    return !failed(avcodec_parameters_from_context(encoding->stream->codecpar, codec), "cannot describe the video stream", error);
}

// The frame the encoder takes, and the conversion into it for the shared formats.
static bool makeFrame(VideoEncoding* encoding, std::string* error)
{
    AVCodecContext* codec = encoding->codec;
    encoding->frame = av_frame_alloc();
    encoding->packet = av_packet_alloc();
    if (encoding->frame == nullptr || encoding->packet == nullptr) return !failed(AVERROR(ENOMEM), "cannot make a frame", error);
    encoding->frame->format = codec->pix_fmt;
    encoding->frame->width = codec->width;
    encoding->frame->height = codec->height;
    if (failed(av_frame_get_buffer(encoding->frame, 0), "cannot make a frame", error)) return false;
    if (codec->pix_fmt == AV_PIX_FMT_BGR0) return true;
    // Each chroma sample is the mean of the 2 x 2 pixels it stands for (an area filter): at an
    // even enlargement one block's colour exactly, where a wider filter would mix in the
    // neighbouring blocks' colours.
    encoding->convert = sws_getContext(codec->width, codec->height, AV_PIX_FMT_BGR0, codec->width, codec->height, codec->pix_fmt,
                                       SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (encoding->convert == nullptr) return !failed(AVERROR(EINVAL), "cannot convert the frames to YUV", error);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    if (sws_setColorspaceDetails(encoding->convert, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16) < 0) {
        return !failed(AVERROR(EINVAL), "cannot convert the frames to BT.709 YUV", error);
    }
    if (encoding->settings.scale > 1) encoding->enlarged.resize(static_cast<std::size_t>(codec->width) * codec->height);
    return true;
}

// The container on the new file, with its metadata; MP4's index goes to the front.
static bool openContainer(VideoEncoding* encoding, const FormatRecipe& recipe, const std::string& url, std::string* error)
{
    AVFormatContext* format = encoding->format;
    if (!encoding->settings.title.empty()) av_dict_set(&format->metadata, "title", encoding->settings.title.c_str(), 0);
    if (!encoding->settings.comment.empty()) av_dict_set(&format->metadata, "comment", encoding->settings.comment.c_str(), 0);
    if (failed(avio_open(&format->pb, url.c_str(), AVIO_FLAG_WRITE), "cannot write " + encoding->replacement.target, error)) {
        return false;
    }
    AVDictionary* options = nullptr;
    if (std::string(recipe.container) == "mp4") av_dict_set(&options, "movflags", "+faststart", 0);
    int written = avformat_write_header(format, &options);
    av_dict_free(&options);
    encoding->headerWritten = written >= 0;
    return !failed(written, "cannot write " + encoding->replacement.target, error);
}

bool VideoFile::open(const std::string& path, const VideoSettings& settings, std::string* error)
{
    abandon();
    added = 0;
    encoding = new VideoEncoding;
    encoding->settings = settings;
    const FormatRecipe& recipe = recipes[settings.format];
    av_log_set_level(AV_LOG_ERROR);
    bool good = beginReplacing(path.c_str(), &encoding->replacement, error);
    std::string url = good ? reopenablePath(encoding->replacement) : "";
    if (good && failed(avformat_alloc_output_context2(&encoding->format, nullptr, recipe.container, url.c_str()),
                       std::string("cannot make a ") + recipe.container + " file", error)) {
        good = false;
    }
    good = good && openCodec(encoding, recipe, error) && makeFrame(encoding, error) && openContainer(encoding, recipe, url, error);
    if (!good) abandon();
    return good;
}

// Passes what the encoder has ready to the container; AVERROR(EAGAIN) and the end are no failures.
static int writePackets(VideoEncoding* encoding)
{
    for (;;) {
        int received = avcodec_receive_packet(encoding->codec, encoding->packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return 0;
        if (received < 0) return received;
        av_packet_rescale_ts(encoding->packet, encoding->codec->time_base, encoding->stream->time_base);
        encoding->packet->stream_index = encoding->stream->index;
        int written = av_interleaved_write_frame(encoding->format, encoding->packet);
        if (written < 0) return written;
        if (encoding->format->pb->error < 0) return encoding->format->pb->error;
    }
}

// Puts the picture, enlarged, into the encoder's frame.
static void fillFrame(VideoEncoding* encoding, const std::uint32_t* words, int pitch)
{
    const VideoSettings& settings = encoding->settings;
    AVFrame* frame = encoding->frame;
    PictureFit fit{settings.scale, 0, 0};
    if (encoding->convert == nullptr) {
        scalePicture(words, settings.width, settings.height, pitch, reinterpret_cast<std::uint32_t*>(frame->data[0]),
                     frame->width, frame->height, frame->linesize[0], fit);
        return;
    }
    const std::uint32_t* source = words;
    int sourcePitch = pitch;
    if (settings.scale > 1) {
        scalePicture(words, settings.width, settings.height, pitch, encoding->enlarged.data(), frame->width,
                     frame->height, frame->width * 4, fit);
        source = encoding->enlarged.data();
        sourcePitch = frame->width * 4;
    }
    const std::uint8_t* planes[1] = {reinterpret_cast<const std::uint8_t*>(source)};
    sws_scale(encoding->convert, planes, &sourcePitch, 0, frame->height, frame->data, frame->linesize);
}

bool VideoFile::add(const std::uint32_t* words, int pitch, std::string* error)
{
    if (encoding == nullptr) return false;
    if (failed(av_frame_make_writable(encoding->frame), "cannot make a frame", error)) return false;
    fillFrame(encoding, words, pitch);
    encoding->frame->pts = added;
    int sent = avcodec_send_frame(encoding->codec, encoding->frame);
    if (sent >= 0) sent = writePackets(encoding);
    if (failed(sent, "cannot write " + encoding->replacement.target, error)) return false;
    ++added;
    return true;
}

bool VideoFile::finish(std::string* error)
{
    if (encoding == nullptr) return false;
    const std::string target = encoding->replacement.target;
    int result = avcodec_send_frame(encoding->codec, nullptr);
    if (result >= 0) result = writePackets(encoding);
    if (result >= 0) result = av_write_trailer(encoding->format);
    if (result >= 0) avio_flush(encoding->format->pb);
    if (result >= 0) result = encoding->format->pb->error;
    if (result >= 0) result = avio_closep(&encoding->format->pb);
    bool good = !failed(result, "cannot write " + target, error) &&
                finishReplacing(&encoding->replacement, true, error);
    abandon();
    return good;
}

void VideoFile::abandon()
{
    delete encoding;
    encoding = nullptr;
}

VideoFile::~VideoFile() { abandon(); }
