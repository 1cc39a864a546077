/*
 * Ties the movie code to FFmpeg through a single list that is expanded more than once: here into
 * the pointer members of FfmpegFunctions, and in the loader into one bind per entry. The FFmpeg
 * headers supply the types, while the addresses come from the libraries at run time. Callers ask
 * ffmpegFunctions for the table, check it for null, and call through members that carry FFmpeg's
 * own names. To use another FFmpeg function, add a line to the list; its first argument must name
 * one of the library objects in the loader, and its second a function that library exports, not a
 * macro or an inline helper of the headers.
 */
#pragma once
// The FFmpeg functions the movie code calls, taken from FFmpeg's shared libraries when the first
// movie opens: a program that plays no movie never loads them (with what they depend on, about
// a hundred libraries, a third of a start under the sanitizers).
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace video {

// X(library, function) for every function called; the library is one of avformat, avcodec,
// avutil, swscale, swresample.
#define KIT_FFMPEG_FUNCTIONS(X)                                                                  \
    X(avformat, avformat_alloc_context)                                                          \
    X(avformat, avformat_open_input)                                                             \
    X(avformat, avformat_find_stream_info)                                                       \
    X(avformat, avformat_close_input)                                                            \
    X(avformat, av_find_best_stream)                                                             \
    X(avformat, av_guess_frame_rate)                                                             \
    X(avformat, av_read_frame)                                                                   \
    X(avformat, av_seek_frame)                                                                   \
    X(avformat, avio_alloc_context)                                                              \
    X(avformat, avio_context_free)                                                               \
    X(avcodec, avcodec_alloc_context3)                                                           \
    X(avcodec, avcodec_find_decoder)                                                             \
    X(avcodec, avcodec_flush_buffers)                                                            \
    X(avcodec, avcodec_free_context)                                                             \
    X(avcodec, avcodec_get_name)                                                                 \
    X(avcodec, avcodec_open2)                                                                    \
    X(avcodec, avcodec_parameters_to_context)                                                    \
    X(avcodec, avcodec_receive_frame)                                                            \
    X(avcodec, avcodec_send_packet)                                                              \
    X(avcodec, av_packet_alloc)                                                                  \
    X(avcodec, av_packet_free)                                                                   \
    X(avcodec, av_packet_unref)                                                                  \
    X(avutil, av_channel_layout_compare)                                                         \
    X(avutil, av_channel_layout_copy)                                                            \
    X(avutil, av_channel_layout_uninit)                                                          \
    X(avutil, av_dict_free)                                                                      \
    X(avutil, av_dict_set_int)                                                                   \
    X(avutil, av_frame_alloc)                                                                    \
    X(avutil, av_frame_free)                                                                     \
    X(avutil, av_frame_unref)                                                                    \
    X(avutil, av_free)                                                                           \
    X(avutil, av_freep)                                                                          \
    X(avutil, av_log_format_line2)                                                               \
    X(avutil, av_log_set_callback)                                                               \
    X(avutil, av_malloc)                                                                         \
    X(avutil, av_rescale)                                                                        \
    X(avutil, av_rescale_q)                                                                      \
    X(avutil, av_strdup)                                                                         \
    X(avutil, av_strerror)                                                                       \
    X(swscale, sws_freeContext)                                                                  \
    X(swscale, sws_getCachedContext)                                                             \
    X(swscale, sws_scale)                                                                        \
    X(swresample, swr_alloc_set_opts2)                                                           \
    X(swresample, swr_convert)                                                                   \
    X(swresample, swr_free)                                                                      \
    X(swresample, swr_get_out_samples)                                                           \
    X(swresample, swr_init)

// A table of typed pointers, one for each entry of the list, so that a call through it is checked
// against FFmpeg's own declaration. The types belong to the headers this was compiled with, which
// is why the loader asks for libraries of the same major versions. The pointers start as null, and
// binding stops at the first failure, so a partly filled table is possible inside the loader;
// ffmpegFunctions does not return such a table, and its callers need not test single members.
struct FfmpegFunctions {
// X(avutil, av_malloc), for example, becomes a member named av_malloc of type
// decltype(&::av_malloc). The leading :: picks FFmpeg's global function, since the member being
// declared has the same name. decltype does not evaluate its operand, so naming the function here
// creates no link-time need for the library. The library argument goes unused in this expansion
// and matters only when binding.
#define KIT_FFMPEG_MEMBER(library, function) decltype(&::function) function = nullptr;
    // Member order follows the list, and the helper macro is undefined right after use so that it
    // does not leak into files including this header.
    KIT_FFMPEG_FUNCTIONS(KIT_FFMPEG_MEMBER)
#undef KIT_FFMPEG_MEMBER
};

// The functions, loaded by the first call (from any thread); null when a library or a function
// is missing, with the reason in `error`.
const FfmpegFunctions* ffmpegFunctions(std::string* error = nullptr);

}  // namespace video
