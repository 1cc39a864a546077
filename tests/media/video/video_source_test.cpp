// Opening and decoding movies: the streams chosen, every picture in order with its grey level
// and time, the sound's length, rewinding, and files the player refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/video/video_source.h"
#include "video_fixtures.h"
#include "../../../bench/peak_memory.h"

namespace {

using video::DecodeResult;
using video::VideoSource;
using video_fixtures::ClipOptions;

// The result of one whole decode. firstSoundMs stays -1 if no sound arrived; ended false with an
// empty error means the loop bound ran out first.
struct Decoded {
    std::vector<video::VideoFrame> frames;
    size_t soundFrames = 0;
    int64_t firstSoundMs = -1;
    bool ended = false;
    std::string error;
};

// Decodes to the end (bounded, so a fault cannot loop forever).
Decoded decodeAll(VideoSource& source) {
    Decoded out;
    for (int i = 0; i < 10000; ++i) {
        DecodeResult result = source.decode();
        if (result.kind == DecodeResult::Kind::Video) {
            out.frames.push_back(std::move(result.frame));
        } else if (result.kind == DecodeResult::Kind::Audio) {
            if (out.firstSoundMs < 0) out.firstSoundMs = result.sound.timeMs;
            out.soundFrames += result.sound.frames();
        } else {
            // Neither picture nor sound: the stream ended or failed. The error text is copied in
            // both cases, so a test can print it when ended is false.
            out.ended = result.kind == DecodeResult::Kind::End;
            out.error = result.error;
            return out;
        }
    }
    return out;
}

// The mean grey of a BGRA picture.
int meanGrey(const video::VideoFrame& frame) {
    // The sum needs 64 bits: a 4096 x 4096 picture at level 255 adds up to about 4.28 billion,
    // more than a 32-bit int holds. Green alone stands for the grey, one byte in every four, so a
    // 64 x 48 picture of 12,288 bytes gives 3,072 samples.
    int64_t sum = 0;
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4) sum += frame.pixels[i + 1];
    return static_cast<int>(sum / (static_cast<int64_t>(frame.width) * frame.height));
}

std::unique_ptr<VideoSource> openClip(const ClipOptions& options, std::string& reason) {
    return VideoSource::openMemory(video_fixtures::makeClip(options), reason);
}

// Storage given back is converted into again: every picture is whole (its own grey level, not
// the last one's) and the sound adds up, while no new picture buffer is made after the first.
TEST(VideoSource, RecycledStorageIsReusedAndWhollyOverwritten) {
    std::string reason;
    auto source = openClip(ClipOptions{}, reason);
    ASSERT_NE(source, nullptr) << reason;
    // Address of the first picture's bytes, kept only for comparison. Moving a vector hands over
    // its buffer, so a later picture with the same address was converted into the same storage.
    const uint8_t* firstStorage = nullptr;
    int pictures = 0;
    size_t soundFrames = 0;
    for (int i = 0; i < 10000; ++i) {
        DecodeResult result = source->decode();
        if (result.kind == DecodeResult::Kind::Video) {
            SCOPED_TRACE(pictures);
            // Checked before the picture is given back, since recycle() takes its storage. MPEG-4
            // is lossy, hence the tolerance of 6 levels.
            EXPECT_NEAR(meanGrey(result.frame), video_fixtures::greyLevel(pictures, 10), 6);
            EXPECT_EQ(result.frame.pixels[3], 255);
            if (firstStorage == nullptr) firstStorage = result.frame.pixels.data();
            EXPECT_EQ(result.frame.pixels.data(), firstStorage);
            ++pictures;
            // Given back before the next decode(), so just one picture is out at a time. Holding
            // two would need a second buffer and break the address check above.
            source->recycle(std::move(result.frame));
        } else if (result.kind == DecodeResult::Kind::Audio) {
            soundFrames += result.sound.frames();
            source->recycle(std::move(result.sound));
        } else {
            EXPECT_EQ(result.kind, DecodeResult::Kind::End) << result.error;
            break;
        }
    }
    EXPECT_EQ(pictures, 10);
    EXPECT_NEAR(static_cast<double>(soundFrames), 44100.0, 2048.0);
    // More spares than are kept, and empty ones, are taken without harm.
    for (int i = 0; i < 20; ++i) source->recycle(video::VideoFrame{0, 0, 0, std::vector<uint8_t>(16)});
    source->recycle(video::VideoFrame{});
    source->recycle(video::AudioChunk{});
}

TEST(VideoSource, DecodesEveryPictureInOrderWithItsSound) {
    struct Case {
        const char* name;
        ClipOptions::Audio audio;
        ClipOptions::Container container;
        const char* container_name;
        // Null means the clip has no sound stream.
        const char* audioCodec;
    };
    const Case cases[] = {
        {"mkv with pcm", ClipOptions::Audio::Pcm, ClipOptions::Container::Mkv, "matroska,webm", "pcm_s16le"},
        {"mp4 with aac", ClipOptions::Audio::Aac, ClipOptions::Container::Mp4, "mov,mp4,m4a,3gp,3g2,mj2", "aac"},
        {"video only", ClipOptions::Audio::None, ClipOptions::Container::Mkv, "matroska,webm", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipOptions options;
        options.audio = c.audio;
        options.container = c.container;
        std::string reason;
        auto source = openClip(options, reason);
        ASSERT_NE(source, nullptr) << reason;
        const video::MovieInfo& info = source->info();
        EXPECT_EQ(info.container, c.container_name);
        // Ten pictures at ten per second last 1,000 ms.
        EXPECT_EQ(info.durationMs, 1000);
        ASSERT_TRUE(info.video.has_value());
        EXPECT_EQ(info.video->codec, "mpeg4");
        EXPECT_EQ(info.video->width, 64);
        EXPECT_EQ(info.video->height, 48);
        EXPECT_DOUBLE_EQ(info.video->framesPerSecond, 10.0);
        // This has to be an ASSERT: if sound turned up in the video-only case, the codec check
        // below would compare a string with a null pointer.
        ASSERT_EQ(info.audio.has_value(), c.audioCodec != nullptr);
        if (info.audio) {
            EXPECT_EQ(info.audio->codec, c.audioCodec);
            EXPECT_EQ(info.audio->sampleRate, 44100);
            EXPECT_EQ(info.audio->channels, 2);
        }

        const Decoded decoded = decodeAll(*source);
        EXPECT_TRUE(decoded.ended) << decoded.error;
        ASSERT_EQ(decoded.frames.size(), 10u);
        for (int k = 0; k < 10; ++k) {
            const video::VideoFrame& frame = decoded.frames[static_cast<size_t>(k)];
            EXPECT_EQ(frame.width, 64);
            EXPECT_EQ(frame.height, 48);
            // Four bytes a pixel with no padding between rows: 12,288 bytes.
            EXPECT_EQ(frame.pixels.size(), 64u * 48u * 4u);
            // Times count from the start of the movie, 100 ms a picture: picture 7 is due at 700.
            EXPECT_EQ(frame.timeMs, k * 100);
            EXPECT_NEAR(meanGrey(frame), video_fixtures::greyLevel(k, 10), 6) << "frame " << k;
            EXPECT_EQ(frame.pixels[3], 255);  // opaque
        }
        if (c.audioCodec != nullptr) {
            // One second of stereo at 44,100 Hz (AAC adds its encoder's priming at most).
            EXPECT_NEAR(static_cast<double>(decoded.soundFrames), 44100.0, 2048.0);
            // An AAC frame holds 1,024 samples, about 23 ms at 44,100 Hz, so sound starting one
            // frame late still passes. The -1 of a clip without sound would pass too, but the
            // length check above has ruled that out.
            EXPECT_LE(decoded.firstSoundMs, 30);
        } else {
            EXPECT_EQ(decoded.soundFrames, 0u);
        }
        // The end stays the end.
        EXPECT_EQ(source->decode().kind, DecodeResult::Kind::End);

        // Rewinding is tried after the end was reached, so it must also clear the ended state. All
        // ten pictures have to come again, the first at time 0 with its own grey level.
        ASSERT_TRUE(source->rewind());
        const Decoded again = decodeAll(*source);
        ASSERT_EQ(again.frames.size(), 10u);
        EXPECT_EQ(again.frames[0].timeMs, 0);
        EXPECT_NEAR(meanGrey(again.frames[0]), video_fixtures::greyLevel(0, 10), 6);
    }
}

TEST(VideoSource, RefusesFilesThePlayerCannotPlay) {
    ClipOptions subtitles;
    subtitles.subtitleOnly = true;
    ClipOptions huge;
    // Only the width is over the limit: 4100 x 16 is just 65,600 pixels. The limit therefore holds
    // for each side and not only for the area.
    huge.width = 4100;
    huge.height = 16;
    huge.frames = 1;
    huge.audio = ClipOptions::Audio::None;
    const std::string clip = video_fixtures::makeClip(ClipOptions{});
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"a subtitle stream only", video_fixtures::makeClip(subtitles), "no video or sound stream"},
        {"a picture over 4096", video_fixtures::makeClip(huge), "the picture is larger than 4096 x 4096"},
        {"empty", "", nullptr},
        {"junk", std::string(5000, '\x5A'), nullptr},
        {"the first bytes of a clip", clip.substr(0, 40), nullptr},
        {"a concat list naming a file outside", "ffconcat version 1.0\nfile /etc/passwd\n",
         "not a movie container this player accepts"},
        {"a playlist naming a network address", "#EXTM3U\n#EXTINF:1,\nhttp://127.0.0.1/a.ts\n",
         "not a movie container this player accepts"},
        {"an SDP description", "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=video 5004 RTP/AVP 96\n",
         "not a movie container this player accepts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_EQ(VideoSource::openMemory(c.bytes, reason), nullptr);
        EXPECT_FALSE(reason.empty());
        // A null reason leaves the wording open; such a case must still be refused with some text.
        if (c.reason != nullptr) {
            EXPECT_EQ(reason, c.reason);
        }
    }
}

TEST(VideoSource, AnOversizedPictureIsRefusedBeforeItIsDecoded) {
    // 8,190 x 2,050: over 4,096 x 4,096 pixels, and each decoded picture would take 25 MB.
    ClipOptions huge;
    huge.width = 8190;
    huge.height = 2050;
    huge.frames = 1;
    huge.audio = ClipOptions::Audio::None;
    const std::string clip = video_fixtures::makeClip(huge);
    // The peak is reset after the clip is made, because encoding a picture this size takes memory
    // of its own that would hide what opening it costs.
    resetPeak();
    const size_t before = peakResidentBytes();
    std::string reason;
    EXPECT_EQ(VideoSource::openMemory(clip, reason), nullptr);
    EXPECT_EQ(reason, "the picture is larger than 4096 x 4096");
    // Zero means the platform gave no figure. The skip comes after the refusal checks, so those
    // run everywhere.
    if (before == 0) GTEST_SKIP() << "no peak memory figure";
    // 12 MB is about half of one decoded picture, so decoding even one would go over it.
    EXPECT_LT(peakResidentBytes() - before, size_t{12} << 20) << peakResidentBytes() - before;
}

TEST(VideoSource, TruncatedClipEndsEarlyWithoutHarm) {
    const std::string clip = video_fixtures::makeClip(ClipOptions{});
    // One cut loses half of the clip, the other only its last seven bytes.
    for (size_t keep : {clip.size() / 2, clip.size() - 7}) {
        SCOPED_TRACE(keep);
        std::string reason;
        auto source = VideoSource::openMemory(clip.substr(0, keep), reason);
        if (source == nullptr) continue;  // a cut index may already refuse it
        const Decoded decoded = decodeAll(*source);
        // Either a clean end or an error is accepted. What fails is neither, which is how
        // decodeAll reports that its 10,000 steps ran out.
        EXPECT_TRUE(decoded.ended || !decoded.error.empty());
        EXPECT_LE(decoded.frames.size(), 10u);
    }
    std::string reason;
    auto half = VideoSource::openMemory(clip.substr(0, clip.size() / 2), reason);
    // The loop above accepts a refused clip, so on its own it could pass without decoding
    // anything. Here the half clip must open and must give fewer than ten pictures.
    ASSERT_NE(half, nullptr) << reason;
    EXPECT_LT(decodeAll(*half).frames.size(), 10u);
}

TEST(VideoSource, FilesAndTheStopFlag) {
    const auto folder = std::filesystem::temp_directory_path() / "kit_video_source_test";
    std::filesystem::create_directories(folder);
    const auto file = folder / "clip.mkv";
    {
        // The inner block closes the stream, which flushes it, before the file is opened for
        // reading.
        std::ofstream out(file, std::ios::binary);
        const std::string clip = video_fixtures::makeClip(ClipOptions{});
        out.write(clip.data(), static_cast<std::streamsize>(clip.size()));
    }
    std::string reason;
    auto source = VideoSource::openFile(file, reason);
    ASSERT_NE(source, nullptr) << reason;
    EXPECT_EQ(decodeAll(*source).frames.size(), 10u);
    const auto described = video::probe(file, reason);
    ASSERT_TRUE(described.has_value());
    EXPECT_EQ(described->container, "matroska,webm");

    EXPECT_EQ(VideoSource::openFile(folder / "missing.mkv", reason), nullptr);
    EXPECT_EQ(reason, "no such file");
    // A folder exists but is not a movie file; only the refusal is checked, not its wording.
    EXPECT_EQ(VideoSource::openFile(folder, reason), nullptr);

    // A stop requested while opening ends the open.
    reason.clear();
    // The same file opened without trouble above, so the null result here comes from the stop
    // request alone.
    EXPECT_EQ(VideoSource::openFile(file, reason, [] { return true; }), nullptr);
    EXPECT_FALSE(reason.empty());
    // A stop requested while decoding ends the decode with an error.
    bool stop = false;
    // The callback refers to the local flag, so the flag must outlive the source. Being declared
    // first, it is destroyed last.
    auto stoppable = VideoSource::openFile(file, reason, [&stop] { return stop; });
    ASSERT_NE(stoppable, nullptr) << reason;
    stop = true;
    const Decoded decoded = decodeAll(*stoppable);
    // Pictures may still come out before the stop is noticed, so the check is for fewer than ten,
    // not for none.
    EXPECT_LT(decoded.frames.size(), 10u);
    std::filesystem::remove_all(folder);
}

}  // namespace
