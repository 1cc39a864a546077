#pragma once
// Movie clips made by code, for `dkit video make-clip`, the video tests, the fuzz seeds and
// the benchmark: MPEG-4 Part 2 video where frame k is one flat grey level (so a reader can tell
// which frame it shows), with PCM or AAC sound, in Matroska or MP4. Deterministic bytes.
#include <string>

namespace video_fixtures {

struct ClipOptions {
    enum class Audio { Pcm, Aac, None };
    enum class Container { Mkv, Mp4 };
    int width = 64;
    int height = 48;
    int fps = 10;
    int frames = 10;
    Audio audio = Audio::Pcm;
    Container container = Container::Mkv;
    // One subtitle stream and nothing else (a file the player refuses).
    bool subtitleOnly = false;
    // No picture stream: sound only (`frames` at `fps` still give the length).
    bool soundOnly = false;
    // Sample frames per PCM sound packet (0: 1,024); long packets arrive as one long piece.
    int soundPacketFrames = 0;
};

// The grey level (0-255) of frame k of a clip of `frames` frames.
int greyLevel(int k, int frames);

// The clip's bytes; throws std::runtime_error when an encoder or muxer refuses.
std::string makeClip(const ClipOptions& options);

}  // namespace video_fixtures
