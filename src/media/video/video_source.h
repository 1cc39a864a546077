#pragma once
// Opens a movie of the project and decodes it for playback: the best video stream as BGRA
// pictures (the byte order of Image) at their own size, the best sound stream as float stereo
// at 44,100 Hz (the format of the mixer's streaming voices). FFmpeg never sees a file name: the
// bytes come through our own reader, the container is found by its content among the movie
// containers only, and every nested open (playlists, concat lists, image sequences) is refused.
// FFmpeg's headers stay in the .cpp files of this folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace video {

// The decoded sound's format, and the largest picture side accepted.
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kMaxFrameSide = 4096;

struct VideoStreamInfo {
    std::string codec;  // the decoder's short name ("mpeg4")
    int width = 0;
    int height = 0;
    double framesPerSecond = 0;
};

struct AudioStreamInfo {
    std::string codec;  // "pcm_s16le", "aac"
    int sampleRate = 0;
    int channels = 0;
};

struct MovieInfo {
    std::string container;   // the demuxer's name ("matroska,webm")
    int64_t durationMs = 0;  // 0 when the container does not say
    std::optional<VideoStreamInfo> video;
    std::optional<AudioStreamInfo> audio;
};

// A decoded picture: width * height BGRA pixels, rows without padding, shown at timeMs from
// the start of the movie.
struct VideoFrame {
    int width = 0;
    int height = 0;
    int64_t timeMs = 0;
    std::vector<uint8_t> pixels;
};

// Decoded sound: interleaved float stereo at kSampleRate, starting at timeMs.
struct AudioChunk {
    int64_t timeMs = 0;
    std::vector<float> samples;
    size_t frames() const { return samples.size() / kChannels; }
};

struct DecodeResult {
    enum class Kind { Video, Audio, End, Error };
    Kind kind = Kind::End;
    VideoFrame frame;      // Kind::Video
    AudioChunk sound;      // Kind::Audio
    std::string error;     // Kind::Error: FFmpeg's error text or ours
};

// How the decoders run. 0 threads lets libavcodec choose (the player); 1 decodes on the
// calling thread only (the benchmark, so that its CPU time is comparable with a bare loop's).
struct DecodeOptions {
    int decoderThreads = 0;
};

class VideoSource {
public:
    // Polled while FFmpeg waits for bytes; answering true ends the open or the decode with an
    // error (the player's stop flag).
    using StopCheck = std::function<bool()>;

    // Opens a resolved file; on failure null and `reason` set. The caller has already turned a
    // stored path into a file of the project.
    static std::unique_ptr<VideoSource> openFile(const std::filesystem::path& file, std::string& reason,
                                                 StopCheck stopRequested = {}, DecodeOptions options = {});
    // The same over bytes in memory (the fuzz target and tests).
    static std::unique_ptr<VideoSource> openMemory(std::string bytes, std::string& reason,
                                                   StopCheck stopRequested = {}, DecodeOptions options = {});
    ~VideoSource();
    VideoSource(const VideoSource&) = delete;
    VideoSource& operator=(const VideoSource&) = delete;

    const MovieInfo& info() const;
    bool hasVideo() const { return info().video.has_value(); }
    bool hasAudio() const { return info().audio.has_value(); }

    // The next decoded picture or piece of sound, in the container's order; End once every
    // stream is drained (and again on each later call); Error on a read or decode error.
    DecodeResult decode();
    // Gives a decoded picture's or sound's storage back once it is no longer needed, so that the
    // next ones are converted into it instead of into fresh, zero-filled memory (a 640 x 480
    // picture is 1.2 MB). Any thread may call these; a few spares are kept, the rest freed.
    void recycle(VideoFrame&& frame);
    void recycle(AudioChunk&& sound);
    // Back to the start with the decoders flushed; false when the container cannot seek.
    bool rewind();

    struct State;

private:
    explicit VideoSource(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};

// What `dkit video probe` prints: the movie's description, or nullopt with the reason the
// player would refuse the file.
std::optional<MovieInfo> probe(const std::filesystem::path& file, std::string& reason);

}  // namespace video
