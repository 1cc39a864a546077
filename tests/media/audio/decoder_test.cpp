/*
 * Checks the WAV, Ogg and MP3 decoders and the PCM converter against small files built in memory.
 * A typical test opens the bytes with openMemory(), compares the format fields and total, then
 * drains the decoder with decodeAll() and compares the size or the samples with what went in.
 * Refusals are checked by the text left in getError(), so rewording a message can break a test. In
 * these checks total is a byte count for WAV and MP3 but a frame count for Ogg.
 */
#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "audio_test_support.h"
#include "media/audio/mp3_decoder.h"
#include "media/audio/ogg_decoder.h"
#include "media/audio/pcm_converter.h"
#include "media/audio/wav_decoder.h"

namespace {

using namespace audio;
using namespace audio_fixtures;

// Apart from the 46-byte file, the good files share 100 stereo 16-bit frames, 400 bytes, so a
// difference in the result comes from the chunks around them. Unneeded chunks must be stepped
// over, and a fmt chunk may be longer than its 16 basic bytes.
TEST(WavDecoder, WalksTheChunksOfWellFormedFilesAndRefusesBadOnes) {
    const std::string fmt16 = pcmFormatChunk(1, 2, 44100, 16);
    const std::string data = pcmData(2, 44100, 16, 100);
    struct Case {
        const char* name;
        std::string file;
        size_t expectedBytes;  // 0: the open fails
        const char* reason;
    };
    std::string truncated = makeRiff({{"fmt ", fmt16}, {"data", data}});
    // 359 of the 400 data bytes remain: 89 whole frames of 4 bytes and 3 bytes over. The decoder
    // has to drop the partial frame, hence 356 in the table.
    truncated.resize(truncated.size() - 41);  // cut inside a frame
    const Case cases[] = {
        {"46 bytes", makeRiff({{"fmt ", pcmFormatChunk(1, 1, 8000, 16)}, {"data", pcmData(1, 8000, 16, 1)}}), 2, ""},
        {"fact chunk", makeRiff({{"fmt ", fmt16}, {"fact", std::string(4, '\1')}, {"data", data}}), 400, ""},
        {"odd LIST chunk", makeRiff({{"fmt ", fmt16}, {"LIST", std::string(5, 'x')}, {"data", data}}), 400, ""},
        {"fmt of 18", makeRiff({{"fmt ", pcmFormatChunk(1, 2, 44100, 16, 2)}, {"data", data}}), 400, ""},
        {"fmt of 40", makeRiff({{"fmt ", pcmFormatChunk(1, 2, 44100, 16, 24)}, {"data", data}}), 400, ""},
        {"truncated data", truncated, 356, ""},
        {"lying RIFF size", makeRiff({{"fmt ", fmt16}, {"data", data}}, 100000), 400, ""},
        {"data before fmt", makeRiff({{"data", data}, {"fmt ", fmt16}}), 0, "before"},
        {"no data", makeRiff({{"fmt ", fmt16}}), 0, "no data"},
        {"tag 3", makeRiff({{"fmt ", pcmFormatChunk(3, 2, 44100, 32)}, {"data", data}}), 0, "tag 3 is not PCM"},
        {"12 bits", makeRiff({{"fmt ", pcmFormatChunk(1, 2, 44100, 12)}, {"data", data}}), 0, "12 bits"},
        {"not RIFF", "RIFX" + std::string(40, '\0'), 0, "not a RIFF/WAVE"},
        {"fmt short", makeRiff({{"fmt ", std::string(10, '\1')}, {"data", data}}), 0, "short"},
    };
    for (const Case& c : cases) {
        WavDecoder decoder;
        const bool opened = decoder.openMemory(c.file);
        EXPECT_EQ(opened, c.expectedBytes != 0) << c.name << ": " << decoder.getError();
        if (!opened) {
            EXPECT_NE(decoder.getError().find(c.reason), std::string::npos)
                << c.name << ": " << decoder.getError();
            continue;
        }
        EXPECT_EQ(decoder.total, static_cast<int64_t>(c.expectedBytes)) << c.name;
        const std::string expected = c.expectedBytes == 2 ? pcmData(1, 8000, 16, 1) : data;
        EXPECT_EQ(decodeAll(decoder), expected.substr(0, c.expectedBytes)) << c.name;
    }
}

TEST(PCMDecoder, RefusesRatesAndChannelCountsOutsideTheRangeAndNamesTheValue) {
    // Silence under a format declaring this rate and channel count (8-bit).
    auto declaring = [](int channels, uint32_t rate) {
        std::string format = pcmFormatChunk(1, channels, 8000, 8);
        // Overwrites the sample rate, the little-endian field at bytes 4 to 7 of the chunk, so 999
        // becomes E7 03 00 00. The other fields stay as built for 8000 Hz.
        for (int i = 0; i < 4; ++i) format[static_cast<size_t>(4 + i)] = static_cast<char>(rate >> (8 * i));
        return makeRiff({{"fmt ", format}, {"data", std::string(static_cast<size_t>(channels) * 4, '\x80')}});
    };
    const struct {
        std::string file;
        const char* reason;  // "": opens
    } cases[] = {
        {declaring(1, 2), "sample rate 2 Hz is outside 1,000..384,000 Hz"},
        {declaring(1, 999), "sample rate 999 Hz"},
        {declaring(1, 1000), ""},
        {declaring(1, 384000), ""},
        {declaring(1, 1000000), "sample rate 1000000 Hz"},
        {declaring(1, 0x80000000u), "sample rate 2147483648 Hz"},
        {declaring(8, 44100), ""},
        {declaring(9, 44100), "9 channels are outside 1..8"},
        {declaring(255, 44100), "255 channels"},
        {declaring(256, 44100), "256 channels"},
        {declaring(65535, 44100), "65535 channels"},
    };
    for (const auto& c : cases) {
        WavDecoder decoder;
        EXPECT_EQ(decoder.openMemory(c.file), *c.reason == 0) << c.reason;
        EXPECT_NE(decoder.getError().find(c.reason), std::string::npos) << decoder.getError();
    }
    OggDecoder ogg;
    EXPECT_FALSE(ogg.openMemory(makeOggDeclaring(0, 2)));
    EXPECT_EQ(ogg.getError(), "sample rate 2 Hz is outside 1,000..384,000 Hz");
    EXPECT_FALSE(ogg.openMemory(makeOggDeclaring(255, 0)));  // refused here or by the Vorbis reader
    // The converter refuses them as well (a 256-channel format once became 0 channels in SDL).
    PcmConverter converter;
    std::string error;
    // 256 and 257 have the low bytes 0 and 1, so a count narrowed to eight bits before the check
    // would turn 257 into plausible mono. The other two pairs fail on the rate, one below and one
    // far above the range.
    for (const auto& [channels, rate] : {std::pair{256, 44100}, {257, 44100}, {2, 2}, {2, 1 << 30}}) {
        EXPECT_FALSE(converter.setFormat(channels, rate, 16, error)) << channels << " " << rate;
    }
    EXPECT_TRUE(converter.setFormat(8, 1000, 16, error)) << error;
}

TEST(WavDecoder, ReadsTheExtensibleLayoutWithThePcmSubFormatAsPlainPcm) {
    const std::string samples = pcmData(2, 44100, 24, 1000);
    // The explicit length of 17 keeps the embedded zeros, the first of which would otherwise end
    // the string. RIFF pads a chunk of odd size by one byte, which the decoder must skip to find
    // the data.
    const std::string list = std::string("INFOISFT\x05\0\0\0kit\0\0", 17);
    WavDecoder plain;
    ASSERT_TRUE(plain.openMemory(makeWav(2, 44100, 24, 1000)));
    WavDecoder extensible;
    ASSERT_TRUE(extensible.openMemory(makeRiff({{"fmt ", extensibleFormatChunk(2, 44100, 24)}, {"LIST", list}, {"data", samples}})))
        << extensible.getError();
    EXPECT_EQ(extensible.channels, 2);
    EXPECT_EQ(extensible.bitsPerSample, 24);
    EXPECT_EQ(extensible.total, plain.total);
    EXPECT_EQ(decodeAll(extensible), decodeAll(plain));

    // The second entry alters byte 30, inside the 16-byte sub-format identifier that begins at
    // byte 24, and leaves its leading format tag intact, so comparing the tag alone is not enough.
    // The third has the extensible tag but an extension of only 2 bytes.
    const struct {
        std::string format;
        const char* reason;
    } refused[] = {
        {extensibleFormatChunk(2, 44100, 32, 3), "extensible format whose sub-format is not PCM"},
        {extensibleFormatChunk(2, 44100, 24).replace(30, 1, "\x11"), "sub-format is not PCM"},
        {pcmFormatChunk(0xFFFE, 2, 44100, 24, 2), "extensible \"fmt \" chunk short"},
    };
    for (const auto& c : refused) {
        WavDecoder decoder;
        EXPECT_FALSE(decoder.openMemory(makeRiff({{"fmt ", c.format}, {"data", samples}})));
        EXPECT_NE(decoder.getError().find(c.reason), std::string::npos) << decoder.getError();
    }
}

TEST(WavDecoder, ReadsEveryIntegerSampleSizeAndPositionsInMilliseconds) {
    for (int bits : {8, 16, 24, 32}) {
        WavDecoder decoder;
        ASSERT_TRUE(decoder.openMemory(makeWav(2, 22050, bits, 1000))) << bits;
        EXPECT_EQ(decoder.bitsPerSample, bits);
        EXPECT_EQ(decodeAll(decoder), pcmData(2, 22050, bits, 1000)) << bits;
    }
    WavDecoder decoder;
    // One second is 44100 x 4 = 176400 bytes. seek() and tell() work in bytes, so 1500 ms is
    // 264600, and a negative time is clamped to the start.
    ASSERT_TRUE(decoder.openMemory(makeWav(2, 44100, 16, 88200)));
    decoder.seek(176400);
    EXPECT_EQ(decoder.getPositionMs(), 1000);
    decoder.seekMs(1500);
    EXPECT_EQ(decoder.tell(), 264600);
    decoder.seekMs(-20);
    EXPECT_EQ(decoder.tell(), 0);
}

TEST(PCMDecoder, PicksTheDecoderByExtensionIgnoringCase) {
    const struct {
        const char16_t* name;
        const char* kind;
    } cases[] = {{u"hit.wav", "wav"}, {u"HIT.WAV", "wav"}, {u"a/b.Mp3", "mp3"},
                 {u"x.ogg", "ogg"},   {u"noext", "ogg"},   {u"dir.wav/x", "ogg"},
                 {u"x.wave", "ogg"}};
    // Only the extension of the last path component counts, so the ".wav" of a directory is
    // ignored. Names with no known extension fall to the Ogg decoder.
    for (const auto& c : cases) EXPECT_STREQ(makeDecoderForPath(c.name)->kind(), c.kind);
}

class OggDecoderTest : public testing::Test {
protected:
    // Built on first use and then shared by later calls. The loop starts after one second and runs
    // for two: 44100 + 88200 = 132300 puts its end exactly at the end of the stream.
    static const std::string& battle() {
        static const std::string bytes =
            makeOgg(2, 44100, 132300, {"LOOPSTART=44100", "LOOPLENGTH=88200"});
        return bytes;
    }
};

TEST_F(OggDecoderTest, LoopsExactlyAtTheTaggedLoopEnd) {
    OggDecoder linear;
    ASSERT_TRUE(linear.openMemory(battle())) << linear.getError();
    EXPECT_EQ(linear.total, 132300);
    EXPECT_EQ(linear.loopStart, 44100u);
    EXPECT_EQ(linear.loopLength, 88200u);
    const std::string whole = decodeAll(linear);
    ASSERT_EQ(whole.size(), 132300u * 4);

    OggDecoder looped;
    ASSERT_TRUE(looped.openMemory(battle()));
    const size_t loopBytes = 88200 * 4;
    const std::string out = decodeAll(looped, true, whole.size() + 2 * loopBytes + 1000, 10000);
    EXPECT_TRUE(out.compare(0, whole.size(), whole) == 0);
    // Without the one-second intro, 529200 - 176400 = 352800 bytes are left, the same as
    // loopBytes. Later passes must equal this byte for byte, so a sample lost or repeated at a
    // jump shows up.
    const std::string loopBody = whole.substr(44100 * 4);
    EXPECT_TRUE(out.compare(whole.size(), loopBytes, loopBody) == 0);
    EXPECT_TRUE(out.compare(whole.size() + loopBytes, loopBytes, loopBody) == 0);
    EXPECT_TRUE(out.compare(whole.size() + 2 * loopBytes, 1000, loopBody, 0, 1000) == 0);
}

TEST_F(OggDecoderTest, ReopeningAnUntaggedFileClearsTheLoopPoints) {
    OggDecoder decoder;
    ASSERT_TRUE(decoder.openMemory(battle()));
    // The same object is opened again without closing it. openMemory() has to reset the loop
    // points, or this file would inherit 44100 and 88200 from the first.
    ASSERT_TRUE(decoder.openMemory(makeOgg(1, 22050, 5000)));
    EXPECT_FALSE(decoder.hasLoopTags());
    EXPECT_EQ(decoder.total, 5000);
    EXPECT_EQ(decoder.channels, 1);
    EXPECT_EQ(decodeAll(decoder).size(), 10000u);
}

TEST_F(OggDecoderTest, LoopTagsPastTheEndAreDroppedAndBadTagsCountAsNone) {
    OggDecoder decoder;
    ASSERT_TRUE(decoder.openMemory(makeOgg(2, 44100, 4000, {"LOOPSTART=999999"})));
    EXPECT_FALSE(decoder.hasLoopTags());
    // Untagged, looping restarts at 0 without end: the output is bounded only by the limit.
    EXPECT_EQ(decodeAll(decoder, true, 40000).size(), 40000u);

    EXPECT_EQ(parseLoopTag("44100"), 44100u);
    EXPECT_EQ(parseLoopTag("4294967295"), 4294967295u);
    // Signs and leading spaces, which strtoul would accept, are refused, and so is trailing text.
    // 4294967296 is one past the 32-bit maximum, and the eleven-digit form of 1 is refused even
    // though its value would fit.
    for (const char* bad : {"", "-5", "+5", "12x", "4294967296", "00000000001", " 1"}) {
        EXPECT_EQ(parseLoopTag(bad), 0u) << bad;
    }
}

TEST_F(OggDecoderTest, JunkFailsToOpenWithVorbisfilesReason) {
    OggDecoder decoder;
    EXPECT_FALSE(decoder.openMemory(std::string(3000, 'j')));
    EXPECT_FALSE(decoder.isOpen());
    EXPECT_FALSE(decoder.getError().empty());
}

// A decoder whose reads always fail, or that never gives data even after a loop restart.
class BrokenDecoder : public WavDecoder {
public:
    // Replaces only the reading, so the file still opens normally and fill() has a valid format to
    // work with. -1 is a read error and 0 the end of the data; neither touches the buffer.
    int64_t read(uint8_t*, size_t) override { return failing ? -1 : 0; }
    bool failing = true;
};

TEST(PCMDecoder, AStreamThatKeepsFailingEndsInsteadOfSpinning) {
    for (bool failing : {true, false}) {
        BrokenDecoder decoder;
        decoder.failing = failing;
        ASSERT_TRUE(decoder.openMemory(makeWav(2, 44100, 16, 100)));
        uint8_t buffer[4096];
        size_t produced = 0;
        bool ended = false;
        // Looping is on, so running out of data calls for a restart. When that yields no byte
        // either, fill() has to give up: it still returns true, and the caller learns the outcome
        // from produced and ended.
        EXPECT_TRUE(decoder.fill(buffer, sizeof buffer, produced, ended, true));
        EXPECT_EQ(produced, 0u);
        EXPECT_TRUE(ended) << failing;
    }
}

TEST(MP3Decoder, DecodesExactLengthsAcrossVersionsAndSkipsTagsAndJunk) {
    const struct {
        int channels, rate;
        uint64_t frames;
        int bitRate;
    } cases[] = {{1, 22050, 30000, 64000}, {2, 24000, 30001, 96000}, {2, 44100, 50000, 128000}};
    for (const auto& c : cases) {
        const std::string bytes = makeMp3(c.channels, c.rate, c.frames, c.bitRate);
        ASSERT_EQ(bytes.compare(0, 3, "ID3"), 0);
        MP3Decoder decoder;
        ASSERT_TRUE(decoder.openMemory(bytes)) << decoder.getError();
        EXPECT_EQ(decoder.samplesPerSecond, c.rate);
        EXPECT_EQ(decoder.channels, c.channels);
        // None of the lengths is a multiple of the 576 or 1152 samples in an MP3 frame, so the
        // encoder's padding must be trimmed for total to match. 30001 stereo frames give 120004
        // bytes.
        EXPECT_EQ(decoder.total, static_cast<int64_t>(c.frames) * c.channels * 2) << c.rate;
        EXPECT_EQ(decodeAll(decoder).size(), c.frames * c.channels * 2) << c.rate;
    }
    const std::string plain = makeMp3(1, 22050, 20000, 64000);
    MP3Decoder reference;
    ASSERT_TRUE(reference.openMemory(plain));
    const std::string pcm = decodeAll(reference);

    // Junk between the tag and the first frame, and an ID3v1 tag at the end.
    const size_t tagEnd = 10 + ((plain[6] & 0x7F) << 21 | (plain[7] & 0x7F) << 14 |
                                (plain[8] & 0x7F) << 7 | (plain[9] & 0x7F));
    std::string junky = plain.substr(0, tagEnd) + std::string(300, '\x11') + plain.substr(tagEnd);
    std::string v1 = "TAG" + std::string(125, 'z');
    MP3Decoder decoder;
    ASSERT_TRUE(decoder.openMemory(junky + v1)) << decoder.getError();
    const std::string out = decodeAll(decoder);
    // Up to 2304 bytes, 1152 mono samples, may be lost in finding the first frame after the junk.
    // For 20000 samples that allows 37696 to 40000 bytes.
    EXPECT_GE(out.size(), pcm.size() - 2304);
    EXPECT_LE(out.size(), pcm.size());

    EXPECT_FALSE(decoder.openMemory(std::string(5000, '\0')));
    EXPECT_FALSE(decoder.getError().empty());
}

}  // namespace

namespace {
TEST(MP3Decoder, LoopsBackToTheStart) {
    audio::MP3Decoder decoder;
    ASSERT_TRUE(decoder.openMemory(audio_fixtures::makeMp3(2, 44100, 20000)));
    const std::string once = decodeAll(decoder);
    decoder.seek(0);
    // The 400 bytes beyond two passes force a second jump back to the start.
    const std::string twice = decodeAll(decoder, true, once.size() * 2 + 400);
    ASSERT_EQ(twice.size(), once.size() * 2 + 400);
    EXPECT_TRUE(twice.compare(once.size(), once.size(), once) == 0);
}
}  // namespace
