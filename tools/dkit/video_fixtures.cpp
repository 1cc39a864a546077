/*
 * Encodes a short clip, or a two-line subtitle file, entirely in memory through FFmpeg and returns
 * its bytes. A ClipWriter is made for one clip: it opens the tracks, writes the header, encodes
 * pictures and sound in turn, flushes the encoders and writes the trailer, in that order. Encoded
 * packets pass through drain() to the muxer, whose output lands in a MemoryFile. One packet and
 * one frame are shared by all steps, so each step must be done with them before the next begins.
 * FFmpeg errors turn into exceptions, and the destructor then releases what was built.
 */
#include "video_fixtures.h"
#include "memory_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "ffmpeg_encoders.h"

namespace video_fixtures {

namespace {

using fixture_io::MemoryFile;
using fixture_io::seekMemory;
using fixture_io::writeMemory;

// FFmpeg reports failure as a negative code. Positive results count as success, which matters for
// avformat_write_header: it may answer 1.
void check(int code, const char* what) {
    if (code < 0) throw std::runtime_error(std::string("video clip: ") + what + " failed");
}

// One encoder and its stream in the muxer.
struct Track {
    // Owned by the writer and freed in its destructor. Null means the track was not opened, which
    // write() tests before encoding or flushing.
    AVCodecContext* context = nullptr;
    // Owned by the format context and freed with it.
    AVStream* stream = nullptr;
};

class ClipWriter {
public:
    explicit ClipWriter(const ClipOptions& options) : av(ffmpeg_encoders::functions()), options(options) {
        av.av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not wanted
        const char* muxer = options.container == ClipOptions::Container::Mp4 ? "mp4" : "matroska";
        check(av.avformat_alloc_output_context2(&format, nullptr, muxer, nullptr), "the muxer");
        // Keeps version strings and random identifiers out of the file, so equal options give
        // equal bytes.
        format->flags |= AVFMT_FLAG_BITEXACT;
        auto* buffer = static_cast<uint8_t*>(av.av_malloc(4096));
        // There is no read callback, as the context only writes. Seeking is needed because muxers
        // go back to fill in sizes and durations. The buffer must come from av_malloc, since
        // FFmpeg may replace it.
        format->pb = av.avio_alloc_context(buffer, 4096, 1, &file, nullptr, writeMemory, seekMemory);
        packet = av.av_packet_alloc();
        frame = av.av_frame_alloc();
    }

    ~ClipWriter() {
        for (Track* track : {&video, &audio}) av.avcodec_free_context(&track->context);
        av.av_frame_free(&frame);
        av.av_packet_free(&packet);
        if (format != nullptr) {
            if (format->pb != nullptr) {
                // The buffer is freed through the context, because FFmpeg may have swapped the one
                // given at creation. avio_context_free does not free it, and avformat_free_context
                // does not free a custom `pb`, hence the three steps in this order.
                av.av_freep(&format->pb->buffer);
                av.avio_context_free(&format->pb);
            }
            av.avformat_free_context(format);
        }
    }

    std::string write() {
        // Leaves before the checks below, as size, rate and frame count play no part in a subtitle
        // file.
        if (options.subtitleOnly) return writeSubtitles();
        if (options.width <= 0 || options.height <= 0 || options.fps <= 0 || options.frames <= 0)
            throw std::runtime_error("video clip: size, rate and frame count must be positive");
        if (options.soundOnly && options.audio == ClipOptions::Audio::None)
            throw std::runtime_error("video clip: sound only needs sound");
        if (!options.soundOnly) openVideo();
        if (options.audio != ClipOptions::Audio::None) openAudio();
        // All streams must exist by now. The muxer may also replace their time bases here, which
        // is why drain() rescales every packet.
        check(av.avformat_write_header(format, nullptr), "writing the header");
        // Ten frames at 10 fps give 44,100 samples. The product is taken in 64 bits: 100,000
        // frames would already overflow 32.
        const int64_t totalSamples = static_cast<int64_t>(options.frames) * 44100 / options.fps;
        int64_t samplesDone = 0;
        for (int k = 0; k < options.frames; ++k) {
            if (video.context != nullptr) encodeVideo(k);
            // Sound up to the end of this frame's time, so the muxer interleaves evenly.
            const int64_t until = static_cast<int64_t>(k + 1) * 44100 / options.fps;
            // Blocks are not split at a picture's end, so sound runs slightly ahead. At 10 fps
            // with blocks of 1,024, picture 0 (until 4,410) is followed by five blocks, 5,120
            // samples, and picture 1 (until 8,820) by four, up to 9,216.
            while (audio.context != nullptr && samplesDone < std::min(until, totalSamples))
                samplesDone += encodeAudio(samplesDone, totalSamples);
        }
        // Encoders can hold back frames, so both are emptied before the trailer closes the file.
        if (video.context != nullptr) flush(video);
        if (audio.context != nullptr) flush(audio);
        check(av.av_write_trailer(format), "writing the trailer");
        // Complete only after the trailer, which also pushes out what is still in the I/O buffer.
        return file.bytes;
    }

private:
    // Leaves the encoder unopened: the caller sets size or sample format next, and addStream()
    // opens it. One thread keeps the output repeatable, and the global header flag has to be set
    // before opening.
    void openTrack(Track& track, const AVCodec* codec) {
        track.context = av.avcodec_alloc_context3(codec);
        track.context->flags |= AV_CODEC_FLAG_BITEXACT;
        track.context->thread_count = 1;
        if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) track.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }

    void addStream(Track& track) {
        check(av.avcodec_open2(track.context, track.context->codec, nullptr), "opening an encoder");
        track.stream = av.avformat_new_stream(format, nullptr);
        // Copied only after opening, because the encoder fills in its setup data then.
        check(av.avcodec_parameters_from_context(track.stream->codecpar, track.context), "stream parameters");
        track.stream->time_base = track.context->time_base;
    }

    void openVideo() {
        const AVCodec* codec = av.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (codec == nullptr) throw std::runtime_error("video clip: no MPEG-4 encoder");
        openTrack(video, codec);
        video.context->width = options.width;
        video.context->height = options.height;
        video.context->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, so the frame number serves directly as the timestamp.
        video.context->time_base = AVRational{1, options.fps};
        video.context->framerate = AVRational{options.fps, 1};
        video.context->gop_size = 5;
        // Without B-frames, packets leave the encoder in display order.
        video.context->max_b_frames = 0;
        video.context->flags |= AV_CODEC_FLAG_QSCALE;
        // A fixed quantizer instead of a bit rate; it takes effect only with the QSCALE flag.
        video.context->global_quality = FF_QP2LAMBDA * 2;
        addStream(video);
    }

    void openAudio() {
        const bool aac = options.audio == ClipOptions::Audio::Aac;
        const AVCodec* codec = av.avcodec_find_encoder(aac ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_S16LE);
        if (codec == nullptr) throw std::runtime_error("video clip: no sound encoder");
        openTrack(audio, codec);
        // The AAC encoder takes planar floats and the PCM encoder interleaved 16-bit samples;
        // encodeAudio() picks its memory layout from this field.
        audio.context->sample_fmt = aac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
        audio.context->sample_rate = 44100;
        audio.context->time_base = AVRational{1, 44100};
        av.av_channel_layout_default(&audio.context->ch_layout, 2);
        if (aac) audio.context->bit_rate = 128000;
        addStream(audio);
    }

    void drain(Track& track) {
        while (av.avcodec_receive_packet(track.context, packet) == 0) {
            // Must precede the rescaling: 1 is one frame in the encoder's time base, 100 ms at 10
            // fps.
            if (packet->duration == 0 && track.context->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
            av.av_packet_rescale_ts(packet, track.context->time_base, track.stream->time_base);
            packet->stream_index = track.stream->index;
            // Takes over the packet's data and leaves it blank, so the same packet can be filled
            // again without an unref.
            check(av.av_interleaved_write_frame(format, packet), "writing a packet");
        }
    }

    void flush(Track& track) {
        // A null frame marks the end of input; the encoder accepts no further frames afterwards.
        check(av.avcodec_send_frame(track.context, nullptr), "flushing an encoder");
        drain(track);
    }

    void encodeVideo(int k) {
        // The encoder may still hold a reference to the last buffer, so each picture gets a new
        // one instead of overwriting it.
        av.av_frame_unref(frame);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = options.width;
        frame->height = options.height;
        check(av.av_frame_get_buffer(frame, 0), "a picture buffer");
        // Full-range grey to the encoder's limited range: Y = 16 + level * 219 / 255.
        const int luma = 16 + greyLevel(k, options.frames) * 219 / 255;
        // Filled row by row because linesize may exceed the width. Frame 3 of 10 has grey 90 and
        // so luma 16 + 77 = 93.
        for (int y = 0; y < options.height; ++y)
            std::memset(frame->data[0] + y * frame->linesize[0], luma, static_cast<size_t>(options.width));
        // 128 is neutral colour. Both chroma planes are half size: 32 x 24 for a 64 x 48 picture.
        for (int plane = 1; plane <= 2; ++plane)
            for (int y = 0; y < (options.height + 1) / 2; ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], 128, static_cast<size_t>((options.width + 1) / 2));
        frame->pts = k;
        check(av.avcodec_send_frame(video.context, frame), "encoding a picture");
        drain(video);
    }

    // Encodes one block of the test tone (440 Hz left, 660 Hz right); answers its length.
    int encodeAudio(int64_t start, int64_t total) {
        // AAC dictates its block length; PCM reports 0, so the option or 1,024 applies.
        const int block = audio.context->frame_size > 0 ? audio.context->frame_size
                          : options.soundPacketFrames > 0 ? options.soundPacketFrames
                                                           : 1024;
        // The last block may be short: 44,100 samples in blocks of 1,024 end with one of 68.
        const int n = static_cast<int>(std::min<int64_t>(block, total - start));
        av.av_frame_unref(frame);
        frame->format = audio.context->sample_fmt;
        frame->sample_rate = 44100;
        av.av_channel_layout_copy(&frame->ch_layout, &audio.context->ch_layout);
        frame->nb_samples = n;
        check(av.av_frame_get_buffer(frame, 0), "a sound buffer");
        for (int i = 0; i < n; ++i) {
            // Counted from the start of the clip, so the tone runs on without a jump between
            // blocks.
            const double t = static_cast<double>(start + i) / 44100.0;
            const float left = static_cast<float>(0.25 * std::sin(2 * M_PI * 440 * t));
            const float right = static_cast<float>(0.25 * std::sin(2 * M_PI * 660 * t));
            if (audio.context->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                reinterpret_cast<float*>(frame->data[0])[i] = left;
                reinterpret_cast<float*>(frame->data[1])[i] = right;
            } else {
                auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
                samples[2 * i] = static_cast<int16_t>(std::lround(left * 32767));
                samples[2 * i + 1] = static_cast<int16_t>(std::lround(right * 32767));
            }
        }
        frame->pts = start;
        check(av.avcodec_send_frame(audio.context, frame), "encoding sound");
        drain(audio);
        return n;
    }

    // A Matroska file whose only stream is two subtitle lines.
    std::string writeSubtitles() {
        // No encoder is opened here; the text itself is the packet's content, without a
        // terminating zero.
        AVStream* stream = av.avformat_new_stream(format, nullptr);
        stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
        stream->codecpar->codec_id = AV_CODEC_ID_SUBRIP;
        stream->time_base = AVRational{1, 1000};
        check(av.avformat_write_header(format, nullptr), "writing the header");
        const char* lines[] = {"First line", "Second line"};
        for (int i = 0; i < 2; ++i) {
            check(av.av_new_packet(packet, static_cast<int>(std::strlen(lines[i]))), "a packet");
            std::memcpy(packet->data, lines[i], std::strlen(lines[i]));
            packet->stream_index = stream->index;
            // The lines start at 0 and 500 ms and last 400 ms each. Rescaling is needed because
            // writing the header may have changed the time base.
            packet->pts = packet->dts = av.av_rescale_q(i * 500, AVRational{1, 1000}, stream->time_base);
            packet->duration = av.av_rescale_q(400, AVRational{1, 1000}, stream->time_base);
            packet->flags |= AV_PKT_FLAG_KEY;
            check(av.av_interleaved_write_frame(format, packet), "writing a packet");
        }
        check(av.av_write_trailer(format), "writing the trailer");
        return file.bytes;
    }

    const ffmpeg_encoders::Functions& av;
    // A reference, so the caller's options must outlive the writer; makeClip() uses it up within
    // one call.
    const ClipOptions& options;
    MemoryFile file;
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    Track video;
    Track audio;
};

}  // namespace

// Spreads the frames evenly from 16 to 240: of ten, frame 0 is 16, frame 3 is 90 and frame 9 is
// 240. A single frame gets 128, which also avoids dividing by zero. Above 225 frames, some
// neighbours share a level.
int greyLevel(int k, int frames) {
    if (frames <= 1) return 128;
    return 16 + k * 224 / (frames - 1);
}

std::string makeClip(const ClipOptions& options) {
    ClipWriter writer(options);
    return writer.write();
}

}  // namespace video_fixtures
