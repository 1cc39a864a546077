#pragma once
// The FFmpeg functions the fixture writers call to encode and mux their MP3 files and clips,
// taken from FFmpeg's shared libraries when the first such file is written (as the movie code
// takes its decoding functions): dkit, and the tools' test program that links its commands, load
// neither FFmpeg nor the hundred libraries it depends on for the calls that write no media.
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace ffmpeg_encoders {

// X(library, function) for every function called; the library is one of avformat, avcodec,
// avutil.
#define KIT_FFMPEG_ENCODER_FUNCTIONS(X)        \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_free_context)          \
    X(avformat, avformat_new_stream)            \
    X(avformat, avformat_write_header)          \
    X(avformat, av_interleaved_write_frame)     \
    X(avformat, av_write_trailer)               \
    X(avformat, avio_alloc_context)             \
    X(avformat, avio_context_free)              \
    X(avcodec, avcodec_alloc_context3)          \
    X(avcodec, avcodec_find_encoder)            \
    X(avcodec, avcodec_find_encoder_by_name)    \
    X(avcodec, avcodec_free_context)            \
    X(avcodec, avcodec_open2)                   \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_receive_packet)          \
    X(avcodec, avcodec_send_frame)              \
    X(avcodec, av_new_packet)                   \
    X(avcodec, av_packet_alloc)                 \
    X(avcodec, av_packet_free)                  \
    X(avcodec, av_packet_rescale_ts)            \
    X(avutil, av_channel_layout_copy)           \
    X(avutil, av_channel_layout_default)        \
    X(avutil, av_dict_set)                      \
    X(avutil, av_frame_alloc)                   \
    X(avutil, av_frame_free)                    \
    X(avutil, av_frame_get_buffer)              \
    X(avutil, av_frame_unref)                   \
    X(avutil, av_freep)                         \
    X(avutil, av_log_set_level)                 \
    X(avutil, av_malloc)                        \
    X(avutil, av_rescale_q)

struct Functions {
#define KIT_FFMPEG_ENCODER_MEMBER(library, function) decltype(&::function) function = nullptr;
    KIT_FFMPEG_ENCODER_FUNCTIONS(KIT_FFMPEG_ENCODER_MEMBER)
#undef KIT_FFMPEG_ENCODER_MEMBER
};

// The functions, loaded by the first call; throws std::runtime_error saying which library or
// function is missing.
const Functions& functions();

}  // namespace ffmpeg_encoders
