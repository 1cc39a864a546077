/*
 * Turns a movie, from disk or memory, into BGRA pictures and stereo float sound. Opening builds
 * one State: the byte reader feeds a custom I/O context, the demuxer opens over it, picture limits
 * are checked, and the best stream of each kind gets a decoder. decode() then loops: it converts a
 * finished frame if a decoder has one, and otherwise reads one packet and sends it to its decoder.
 * When packets run out, the decoders are flushed and emptied before End is reported. Decoding and
 * rewinding share the State without a lock, so they must not overlap; a mutex guards just the
 * recycled buffers.
 */
#include "media/video/video_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "foundation/file_logger.h"
#include "media/video/ffmpeg_functions.h"

namespace video {

namespace {

// FFmpeg's functions; only called once ffmpegFunctions() has answered them (State::open).
const FfmpegFunctions& ff() { return *ffmpegFunctions(); }

// The demuxers a movie may come in; every other one (playlists, concat lists, image
// sequences, raw streams) is refused.
constexpr const char* kContainers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,asf,mpeg,mpegts,ogg";
constexpr int kIoBufferSize = 32768;
// Spare picture buffers kept for reuse: enough for the pictures a player drops at once when it
// skips late ones; the decode queue itself holds at most 8.
constexpr size_t kMaxSparePictures = 4;
// 4096 * 4096 = 16,777,216 pixels, or 64 MiB as BGRA. This limits the area alone: 8192 x 1024
// stays under it, which is why the sides are checked separately.
constexpr int64_t kMaxFramePixels = static_cast<int64_t>(kMaxFrameSide) * kMaxFrameSide;

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's own messages go to the error log (errors and worse), never to stderr.
void logFromFfmpeg(void* context, int level, const char* format, va_list args) {
    // FFmpeg's levels grow as messages get less severe, so a larger number than AV_LOG_ERROR is a
    // warning or chatter.
    if (level > AV_LOG_ERROR) return;
    char line[1024];
    // Asks for the name of the reporting component in front of the text. It is a local, so each
    // message gets its prefix and threads share nothing; text beyond the 1024-byte line is cut
    // off.
    int prefix = 1;
    ff().av_log_format_line2(context, level, format, args, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) logError("FFmpeg: %s", text);
}

// The callback is global to the process, so it is set once however many movies are opened. Call it
// only after ffmpegFunctions() has succeeded, because both it and the callback go through ff().
void routeFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { ff().av_log_set_callback(logFromFfmpeg); });
}

// The bytes of a movie: a file read piece by piece, or a block in memory.
struct ByteReader {
    // Points at the StopCheck of the State that also holds this reader, so the two live equally
    // long.
    const std::function<bool()>* stopRequested = nullptr;  // a stop ends the read
    std::FILE* file = nullptr;
    std::string memory;
    // The read offset into `memory`. File reads do not advance it; for a file the stream's own
    // offset counts, which is why seekBytes asks ftello.
    int64_t position = 0;
    // Answers FFmpeg's size queries and seeks from the end; 0 when the file's size could not be
    // found out.
    int64_t size = 0;

    ~ByteReader() {
        if (file != nullptr) std::fclose(file);
    }
};

// FFmpeg's read callback. It may deliver fewer bytes than wanted, but the end must be reported as
// AVERROR_EOF, not as 0 bytes. A stop is answered with AVERROR_EXIT, which open() recognises and
// words as "stopped".
int readBytes(void* opaque, uint8_t* buffer, int wanted) {
    auto* reader = static_cast<ByteReader*>(opaque);
    if (reader->stopRequested != nullptr && *reader->stopRequested && (*reader->stopRequested)()) return AVERROR_EXIT;
    if (reader->file != nullptr) {
        const size_t got = std::fread(buffer, 1, static_cast<size_t>(wanted), reader->file);
        if (got == 0) return std::ferror(reader->file) ? AVERROR(EIO) : AVERROR_EOF;
        return static_cast<int>(got);
    }
    const int64_t left = reader->size - reader->position;
    // A seek may have put the position past the end of the block, so the remainder can be negative
    // as well as zero.
    if (left <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<int64_t>(left, wanted));
    std::memcpy(buffer, reader->memory.data() + reader->position, static_cast<size_t>(n));
    reader->position += n;
    return n;
}

// FFmpeg's seek callback; returns the new absolute offset or a negative error. With AVSEEK_SIZE
// set it is only a question about the size, and nothing moves.
int64_t seekBytes(void* opaque, int64_t offset, int whence) {
    auto* reader = static_cast<ByteReader*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) return reader->size;
    whence &= ~AVSEEK_FORCE;
    int64_t target = 0;
    if (whence == SEEK_SET) target = offset;
    else if (whence == SEEK_CUR) target = (reader->file != nullptr ? ftello(reader->file) : reader->position) + offset;
    else if (whence == SEEK_END) target = reader->size + offset;
    else return AVERROR(EINVAL);
    if (target < 0) return AVERROR(EINVAL);
    if (reader->file != nullptr) {
        if (fseeko(reader->file, target, SEEK_SET) != 0) return AVERROR(EIO);
    }
    reader->position = target;
    return target;
}

// Nested opens are refused: a movie is one file of the project.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char* url, int, AVDictionary**) {
    logError("Movie: a nested open of \"%s\" was refused", std::string(url != nullptr ? url : ""));
    return AVERROR(EPERM);
}

// Converts a stream timestamp to milliseconds from the stream's start. With a base of 1/90000 and
// a start of 90000, timestamp 180000 becomes 90000 ticks, which is 1000 ms. A missing timestamp
// gives 0, and a missing start subtracts nothing.
int64_t toMs(int64_t timestamp, AVRational base, int64_t start) {
    if (timestamp == AV_NOPTS_VALUE) return 0;
    if (start != AV_NOPTS_VALUE) timestamp -= start;
    return ff().av_rescale_q(timestamp, base, AVRational{1, 1000});
}

// One stream's decoder. A null context means that the movie has no such stream, and the index of
// -1 then matches no packet. `flushed` comes before `drained`: after the empty packet the decoder
// may still hand out frames it kept back. State's destructor frees the context.
struct Decoder {
    int streamIndex = -1;
    AVCodecContext* context = nullptr;
    bool flushed = false;  // the empty packet was sent
    bool drained = false;  // the decoder answered its end
};

}  // namespace

// FFmpeg keeps raw pointers to this object and to its reader for the callbacks, so it must not
// move once open() has begun. It lives on the heap behind a unique_ptr for as long as the source
// does.
struct VideoSource::State {
    StopCheck stopRequested;
    DecodeOptions options;
    ByteReader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    Decoder video;
    Decoder audio;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // The input layout, sample format and rate the current resampler was built for. convertAudio
    // compares each frame with them and rebuilds on a difference.
    AVChannelLayout resamplerLayout{};
    int resamplerFormat = -1;
    int resamplerRate = 0;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    bool demuxerEnded = false;
    MovieInfo info;
    // Storage given back by the consumers (recycle), taken by the conversions.
    std::mutex spareMutex;
    // Holds at most kMaxSparePictures buffers. They keep their length, so a picture of the same
    // size needs no zero-filling when one is reused.
    std::vector<std::vector<uint8_t>> sparePictures;
    std::vector<float> spareSound;

    ~State() {
        if (!ffmpegFunctions()) return;  // nothing was made without FFmpeg
        for (Decoder* decoder : {&video, &audio}) ff().avcodec_free_context(&decoder->context);
        ff().sws_freeContext(scaler);
        ff().swr_free(&resampler);
        ff().av_channel_layout_uninit(&resamplerLayout);
        ff().av_packet_free(&packet);
        ff().av_frame_free(&frame);
        // The demuxer goes before its I/O context because closing it may still use that context.
        // The reader, being a member, is destroyed after this body, so its file is open until
        // then.
        if (format != nullptr) ff().avformat_close_input(&format);
        if (io != nullptr) {
            // Freed through the context and not through the pointer first allocated, since
            // libavformat may have replaced the buffer meanwhile.
            ff().av_freep(&io->buffer);
            ff().avio_context_free(&io);
        }
    }

    // FFmpeg polls this during operations that may block; a nonzero answer makes it give up.
    static int interrupted(void* opaque) {
        auto* state = static_cast<State*>(opaque);
        return state->stopRequested && state->stopRequested() ? 1 : 0;
    }

    bool open(std::string& reason);
    bool openDecoder(AVMediaType type, Decoder& decoder, std::string& reason);
    DecodeResult convertVideo();
    DecodeResult convertAudio();
    // The next frame of either decoder, if one is ready.
    bool receive(DecodeResult& result);

    std::vector<uint8_t> takePictureStorage() {
        std::lock_guard lock(spareMutex);
        if (sparePictures.empty()) return {};
        std::vector<uint8_t> storage = std::move(sparePictures.back());
        sparePictures.pop_back();
        return storage;
    }
    // Moves the single spare out and leaves an empty vector behind, so a second call before the
    // next recycle gets no storage.
    std::vector<float> takeSoundStorage() {
        std::lock_guard lock(spareMutex);
        return std::move(spareSound);
    }
};

// Runs once per State. A failure may leave it half built; the callers then drop the State, and its
// destructor frees whatever was made.
bool VideoSource::State::open(std::string& reason) {
    if (!ffmpegFunctions(&reason)) return false;
    routeFfmpegLog();
    reader.stopRequested = &stopRequested;
    // Must come from FFmpeg's allocator, because libavformat may free or replace the buffer
    // itself.
    auto* buffer = static_cast<uint8_t*>(ff().av_malloc(kIoBufferSize));
    io = ff().avio_alloc_context(buffer, kIoBufferSize, 0, &reader, readBytes, nullptr, seekBytes);
    format = ff().avformat_alloc_context();
    if (buffer == nullptr || io == nullptr || format == nullptr) {
        // Without an I/O context nothing owns the buffer yet. In the other failure cases the
        // destructor reaches it through io.
        if (io == nullptr) ff().av_free(buffer);
        reason = "out of memory";
        return false;
    }
    format->pb = io;
    // Tells libavformat that the I/O context is ours, so closing the demuxer leaves it for the
    // destructor to free.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The format context frees this string with itself, so it has to be a copy made by FFmpeg's
    // allocator.
    format->format_whitelist = ff().av_strdup(kContainers);
    format->io_open = refuseNestedOpen;
    format->interrupt_callback = AVIOInterruptCB{interrupted, this};
    // avformat_open_input frees the context on failure.
    if (int code = ff().avformat_open_input(&format, "", nullptr, nullptr); code < 0) {
        format = nullptr;
        // An unknown content and a container off the list read the same to the user.
        const bool refused = code == AVERROR_INVALIDDATA || code == AVERROR(EINVAL);
        if (code == AVERROR_EXIT) reason = "stopped";
        else reason = refused ? "not a movie container this player accepts" : errorText(code);
        return false;
    }
    // A size the container declares is refused before anything is decoded; probing decodes
    // pictures, so the pixel limit holds there too, for sizes known only from the pictures.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        if ((format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) continue;  // cover art
        // A size still unknown here is 0 and passes; it is checked again after probing and for
        // each decoded picture.
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO &&
            (parameters->width > kMaxFrameSide || parameters->height > kMaxFrameSide)) {
            reason = "the picture is larger than 4096 x 4096";
            return false;
        }
    }
    // avformat_find_stream_info takes one dictionary per stream, in stream order. Probing can add
    // streams, so the clean-up walks this vector and not nb_streams.
    std::vector<AVDictionary*> probeOptions(format->nb_streams, nullptr);
    for (AVDictionary*& options : probeOptions) ff().av_dict_set_int(&options, "max_pixels", kMaxFramePixels, 0);
    const int probed = ff().avformat_find_stream_info(format, probeOptions.data());
    for (AVDictionary*& options : probeOptions) ff().av_dict_free(&options);
    if (probed < 0) {
        reason = errorText(probed);
        return false;
    }
    const bool hasVideo = ff().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0;
    const bool hasAudio = ff().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    if (!hasVideo && !hasAudio) {
        reason = "no video or sound stream";
        return false;
    }
    // A stream that exists but cannot be decoded fails the whole open; the movie is not played
    // with the other stream alone.
    if (hasVideo && !openDecoder(AVMEDIA_TYPE_VIDEO, video, reason)) return false;
    if (hasAudio && !openDecoder(AVMEDIA_TYPE_AUDIO, audio, reason)) return false;

    info.container = format->iformat->name;
    // The container's duration counts in AV_TIME_BASE units, a million per second: 2,500,000
    // becomes 2500 ms.
    info.durationMs = format->duration == AV_NOPTS_VALUE ? 0 : ff().av_rescale(format->duration, 1000, AV_TIME_BASE);
    if (video.context != nullptr) {
        AVStream* stream = format->streams[video.streamIndex];
        if (video.context->width > kMaxFrameSide || video.context->height > kMaxFrameSide) {
            reason = "the picture is larger than 4096 x 4096";
            return false;
        }
        // A rate such as 30000/1001 is stored as about 29.97. The denominator check keeps an
        // unusable rate from being divided and stores 0 instead.
        const AVRational rate = ff().av_guess_frame_rate(format, stream, nullptr);
        info.video = VideoStreamInfo{video.context->codec->name, video.context->width, video.context->height,
                                     rate.den > 0 ? av_q2d(rate) : 0.0};
    }
    if (audio.context != nullptr) {
        info.audio = AudioStreamInfo{audio.context->codec->name, audio.context->sample_rate,
                                     audio.context->ch_layout.nb_channels};
    }
    // One packet and one frame serve the whole decode; each is unreferenced after use so that the
    // next call can fill it.
    packet = ff().av_packet_alloc();
    frame = ff().av_frame_alloc();
    if (packet == nullptr || frame == nullptr) {
        reason = "out of memory";
        return false;
    }
    return true;
}

// Finds the best stream of the given type and opens a decoder for it. On failure the context may
// stay in `decoder`, where State's destructor frees it.
bool VideoSource::State::openDecoder(AVMediaType type, Decoder& decoder, std::string& reason) {
    const int index = ff().av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (index < 0 || static_cast<unsigned>(index) >= format->nb_streams) {
        reason = errorText(index < 0 ? index : AVERROR_STREAM_NOT_FOUND);
        return false;
    }
    const AVStream* stream = format->streams[index];
    const AVCodec* codec = ff().avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) {
        reason = std::string("no decoder for the ") + (type == AVMEDIA_TYPE_VIDEO ? "video" : "sound") +
                 " stream (" + ff().avcodec_get_name(stream->codecpar->codec_id) + ")";
        return false;
    }
    decoder.streamIndex = index;
    decoder.context = ff().avcodec_alloc_context3(codec);
    if (decoder.context == nullptr) {
        reason = "out of memory";
        return false;
    }
    // A failure here is kept in `code` and skips the opening below. The settings in between must
    // follow this copy and precede avcodec_open2, which acts on them.
    int code = ff().avcodec_parameters_to_context(decoder.context, stream->codecpar);
    decoder.context->thread_count = options.decoderThreads;  // 0: libavcodec's own choice
    decoder.context->pkt_timebase = stream->time_base;
    decoder.context->max_pixels = kMaxFramePixels;  // refused by the decoder before allocating
    if (code >= 0) code = ff().avcodec_open2(decoder.context, codec, nullptr);
    if (code < 0) {
        reason = errorText(code);
        return false;
    }
    // The resampler needs both values, so a sound stream without them is refused now and not at
    // its first frame.
    if (type == AVMEDIA_TYPE_AUDIO && (decoder.context->sample_rate <= 0 || decoder.context->ch_layout.nb_channels <= 0)) {
        reason = "the sound stream has no rate or channels";
        return false;
    }
    return true;
}

// Converts the picture in `frame` at that frame's own size, which may differ from the size in
// `info` if the stream changes midway.
DecodeResult VideoSource::State::convertVideo() {
    DecodeResult result;
    const int width = frame->width;
    const int height = frame->height;
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
        result.kind = DecodeResult::Kind::Error;
        result.error = "the picture is larger than 4096 x 4096";
        return result;
    }
    // Returns the same scaler while size and format stay the same; otherwise it frees the old one
    // and makes another. The result must therefore replace the stored pointer, even when it is
    // null.
    scaler = ff().sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(frame->format), width, height,
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler == nullptr) {
        result.kind = DecodeResult::Kind::Error;
        result.error = "the picture format cannot be converted";
        return result;
    }
    result.kind = DecodeResult::Kind::Video;
    result.frame.width = width;
    result.frame.height = height;
    const AVStream* stream = format->streams[video.streamIndex];
    result.frame.timeMs = toMs(frame->best_effort_timestamp, stream->time_base, stream->start_time);
    // A recycled buffer of the same size is used as it is: every byte is written below.
    result.frame.pixels = takePictureStorage();
    // Four bytes per pixel: 320 x 240 needs 307,200 bytes. The stride below is exactly width * 4,
    // so the rows have no padding.
    result.frame.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint8_t* planes[4] = {result.frame.pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    ff().sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, strides);
    return result;
}

// Converts the sound in `frame` to interleaved stereo at kSampleRate. The resampler carries
// samples over from one frame to the next, so it is kept until the input format changes.
DecodeResult VideoSource::State::convertAudio() {
    DecodeResult result;
    const bool changed = resampler == nullptr || resamplerFormat != frame->format || resamplerRate != frame->sample_rate ||
                         ff().av_channel_layout_compare(&resamplerLayout, &frame->ch_layout) != 0;
    if (changed) {
        ff().swr_free(&resampler);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        int code = ff().swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, kSampleRate, &frame->ch_layout,
                                       static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        if (code >= 0) code = ff().swr_init(resampler);
        if (code < 0) {
            // Leaves the pointer null, so the next frame tries to build a resampler again instead
            // of using one that was not initialised.
            ff().swr_free(&resampler);
            result.kind = DecodeResult::Kind::Error;
            result.error = errorText(code);
            return result;
        }
        ff().av_channel_layout_uninit(&resamplerLayout);
        ff().av_channel_layout_copy(&resamplerLayout, &frame->ch_layout);
        resamplerFormat = frame->format;
        resamplerRate = frame->sample_rate;
    }
    // An upper bound per channel that includes samples the resampler still holds. The vector needs
    // kChannels floats for each.
    const int capacity = ff().swr_get_out_samples(resampler, frame->nb_samples);
    result.kind = DecodeResult::Kind::Audio;
    const AVStream* stream = format->streams[audio.streamIndex];
    result.sound.timeMs = toMs(frame->best_effort_timestamp, stream->time_base, stream->start_time);
    result.sound.samples = takeSoundStorage();
    result.sound.samples.resize(static_cast<size_t>(std::max(capacity, 0)) * kChannels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(result.sound.samples.data())};
    const int made = ff().swr_convert(resampler, out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    if (made < 0) {
        result.kind = DecodeResult::Kind::Error;
        result.error = errorText(made);
        return result;
    }
    // Cuts the buffer to what was really made: 940 samples per channel leave 1880 floats.
    result.sound.samples.resize(static_cast<size_t>(made) * kChannels);
    return result;
}

// True means that `result` holds a picture, sound or an error. False means that each decoder
// either wants more packets or is drained, and `result` is then not to be used. Video is asked
// first, so it wins when both have a frame ready.
bool VideoSource::State::receive(DecodeResult& result) {
    for (Decoder* decoder : {&video, &audio}) {
        if (decoder->context == nullptr || decoder->drained) continue;
        const int code = ff().avcodec_receive_frame(decoder->context, frame);
        // Not a failure: this decoder needs another packet before it can give a frame.
        if (code == AVERROR(EAGAIN)) continue;
        if (code == AVERROR_EOF) {
            decoder->drained = true;
            continue;
        }
        if (code < 0) {
            result.kind = DecodeResult::Kind::Error;
            result.error = errorText(code);
            return true;
        }
        result = decoder == &video ? convertVideo() : convertAudio();
        // Done even when the conversion failed; the pictures and samples were copied out, so
        // nothing in `result` points into the frame.
        ff().av_frame_unref(frame);
        // A resampler holding nothing yet gives an empty piece: look again.
        if (result.kind == DecodeResult::Kind::Audio && result.sound.samples.empty()) return receive(result);
        return true;
    }
    return false;
}

VideoSource::VideoSource(std::unique_ptr<State> s) : state(std::move(s)) {}
// Defaulted here and not in the header because destroying the unique_ptr needs the complete State.
VideoSource::~VideoSource() = default;

std::unique_ptr<VideoSource> VideoSource::openFile(const std::filesystem::path& file, std::string& reason,
                                                   StopCheck stopRequested, DecodeOptions options) {
    auto state = std::make_unique<State>();
    state->stopRequested = std::move(stopRequested);
    state->options = options;
    std::error_code error;
    // Follows links and refuses folders, devices and pipes; opening a pipe could block. The
    // error_code form reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) {
        reason = "no such file";
        return nullptr;
    }
    state->reader.file = std::fopen(file.c_str(), "rb");
    if (state->reader.file == nullptr) {
        reason = "the file cannot be read";
        return nullptr;
    }
    const auto size = std::filesystem::file_size(file, error);
    state->reader.size = error ? 0 : static_cast<int64_t>(size);
    if (!state->open(reason)) return nullptr;
    return std::unique_ptr<VideoSource>(new VideoSource(std::move(state)));
}

std::unique_ptr<VideoSource> VideoSource::openMemory(std::string bytes, std::string& reason, StopCheck stopRequested,
                                                     DecodeOptions options) {
    auto state = std::make_unique<State>();
    state->stopRequested = std::move(stopRequested);
    state->options = options;
    // Taken before the move on the next line, which leaves `bytes` without its content.
    state->reader.size = static_cast<int64_t>(bytes.size());
    state->reader.memory = std::move(bytes);
    if (!state->open(reason)) return nullptr;
    return std::unique_ptr<VideoSource>(new VideoSource(std::move(state)));
}

const MovieInfo& VideoSource::info() const { return state->info; }

void VideoSource::recycle(VideoFrame&& frame) {
    if (frame.pixels.capacity() == 0) return;
    // Declared before the lock and so destroyed after it: a surplus buffer is freed once the mutex
    // is released, and a decode waiting for storage is not held up.
    std::vector<uint8_t> storage = std::move(frame.pixels);
    std::lock_guard lock(state->spareMutex);
    if (state->sparePictures.size() < kMaxSparePictures) state->sparePictures.push_back(std::move(storage));
}

void VideoSource::recycle(AudioChunk&& sound) {
    std::vector<float> storage = std::move(sound.samples);
    std::lock_guard lock(state->spareMutex);
    // Only the roomiest buffer is kept, so the spare soon fits the largest piece of sound and
    // later ones need no new allocation.
    if (storage.capacity() > state->spareSound.capacity()) state->spareSound = std::move(storage);
}

// Each turn takes a finished frame before it reads another packet. This keeps the decoders' queues
// short and means that a packet is sent only when both decoders have asked for input.
DecodeResult VideoSource::decode() {
    State& s = *state;
    DecodeResult result;
    for (;;) {
        if (s.receive(result)) return result;
        const bool videoDone = s.video.context == nullptr || s.video.drained;
        const bool audioDone = s.audio.context == nullptr || s.audio.drained;
        if (videoDone && audioDone) {
            result.kind = DecodeResult::Kind::End;
            return result;
        }
        if (s.demuxerEnded) {
            // Every packet is in: tell the decoders, then take what they still hold.
            for (Decoder* decoder : {&s.video, &s.audio}) {
                if (decoder->context == nullptr || decoder->flushed) continue;
                // The empty packet may be sent only once per run to the end; rewind() clears the
                // flag for the next one.
                decoder->flushed = true;
                ff().avcodec_send_packet(decoder->context, nullptr);
            }
            continue;
        }
        // Checked before each packet, since a read served from FFmpeg's buffer would not reach the
        // check in readBytes.
        if (s.stopRequested && s.stopRequested()) {
            result.kind = DecodeResult::Kind::Error;
            result.error = "stopped";
            return result;
        }
        const int code = ff().av_read_frame(s.format, s.packet);
        if (code == AVERROR_EOF) {
            // Not yet the End for the caller: decoders hold back frames, for example to put
            // pictures into display order.
            s.demuxerEnded = true;
            continue;
        }
        if (code < 0) {
            result.kind = DecodeResult::Kind::Error;
            result.error = errorText(code);
            return result;
        }
        // Stays null for streams that are not played, such as subtitles or a second sound track;
        // their packets are dropped below.
        Decoder* target = nullptr;
        if (s.packet->stream_index == s.video.streamIndex) target = &s.video;
        else if (s.packet->stream_index == s.audio.streamIndex) target = &s.audio;
        if (target != nullptr && target->context != nullptr) {
            const int sent = ff().avcodec_send_packet(target->context, s.packet);
            // Corrupt data costs just this packet, and decoding goes on with the next one. Other
            // refusals, such as a lack of memory, end the call with an error.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                ff().av_packet_unref(s.packet);
                result.kind = DecodeResult::Kind::Error;
                result.error = errorText(sent);
                return result;
            }
            if (sent == AVERROR_INVALIDDATA) logError("Movie: a corrupt packet was skipped");
        }
        ff().av_packet_unref(s.packet);
    }
}

bool VideoSource::rewind() {
    State& s = *state;
    // Stream -1 means that the time is in AV_TIME_BASE units, and the flag asks for a key frame at
    // or before it. A failed seek returns before any decoder or flag is reset.
    if (ff().av_seek_frame(s.format, -1, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    for (Decoder* decoder : {&s.video, &s.audio}) {
        if (decoder->context == nullptr) continue;
        // Drops frames from the old position and lets a decoder that has reached its end accept
        // packets again.
        ff().avcodec_flush_buffers(decoder->context);
        decoder->flushed = false;
        decoder->drained = false;
    }
    // The resampler may hold samples from before the jump. Freeing it leaves null, which makes
    // convertAudio build a new one at the next sound frame.
    if (s.resampler != nullptr) ff().swr_free(&s.resampler);
    s.demuxerEnded = false;
    return true;
}

// Goes through the full open, decoders included, so it fails for the same reasons as playback. The
// description is copied out before the source and its file are closed on return.
std::optional<MovieInfo> probe(const std::filesystem::path& file, std::string& reason) {
    auto source = VideoSource::openFile(file, reason);
    if (source == nullptr) return std::nullopt;
    return source->info();
}

}  // namespace video
