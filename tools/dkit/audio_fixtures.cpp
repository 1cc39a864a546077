/*
 * Builds sound files in memory, both well-formed ones and ones with wrong or extreme headers, and
 * returns them as lists of relative paths and bytes. One formula, signalSample, supplies the
 * samples for the WAV, Ogg and MP3 builders, so a decoded frame can be checked against a known
 * value. RIFF and MIDI files are put together from chunk strings, while Ogg and MP3 go through
 * encoders. Nothing here writes to disk; the caller does that with the returned lists.
 */
#include "audio_fixtures.h"
#include "content_writers.h"
#include "memory_file.h"

#include "ffmpeg_encoders.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/atomic_save.h"

namespace audio_fixtures {

namespace {

// Stores the low byte first, as RIFF fields need, and ignores bits above 16. The MIDI builders
// write their numbers high byte first and so don't use it.
void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

// Depends on nothing but its arguments, so the value at any position can be worked out again
// without building the file. Channel 0 differs from the others in its base tone, which makes
// swapped channels visible.
int16_t signalSample(uint64_t frame, int channel, int rate) {
    const double t = static_cast<double>(frame) / rate;
    const double base = channel == 0 ? 440.0 : 660.0;
    // The amplitudes add up to 0.5, so a sample stays within about half of the 16-bit range and
    // can't overflow. The 3 Hz part stretches the repeat to a full second; the other two tones
    // alone would repeat every tenth of a second, and a position wrong by that much would look
    // right.
    const double value = 0.3 * std::sin(2 * M_PI * base * t) + 0.15 * std::sin(2 * M_PI * 1250.0 * t) +
                         0.05 * std::sin(2 * M_PI * 3.0 * t);
    return static_cast<int16_t>(std::lround(value * 32767.0));
}

std::string pcmData(int channels, int rate, int bits, uint64_t frames) {
    std::string out;
    out.reserve(static_cast<size_t>(frames * channels * bits / 8));
    for (uint64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const int32_t s = signalSample(f, c, rate);
            switch (bits) {
            // 8-bit WAV samples are unsigned, so 0 is stored as 128 and -256 as 127.
            case 8: out.push_back(static_cast<char>((s >> 8) + 128)); break;
            case 16: put16(out, static_cast<uint16_t>(s)); break;
            case 24: {
                // The low byte carries the frame number, so all three bytes hold data and a lost
                // or misplaced low byte shows. Sample 1 at frame 2 gives 258. Shifting right by 8
                // gives the 16-bit sample back.
                const int32_t v = s * 256 + (static_cast<int32_t>(f) & 0xFF);
                out.push_back(static_cast<char>(v & 0xFF));
                put16(out, static_cast<uint32_t>(v >> 8) & 0xFFFF);
                break;
            }
            // Any other width is written as 32 bits, with the sample in the upper half and zeros
            // below.
            default: put32(out, static_cast<uint32_t>(s) << 16); break;
            }
        }
    }
    return out;
}

// Returns just the chunk's body; makeRiff adds the id and the size. The body is 16 bytes plus the
// extra zeros, so an extra of 2 gives the 18-byte form with an empty extension.
std::string pcmFormatChunk(int tag, int channels, int rate, int bits, size_t extra) {
    std::string body;
    // Bytes per frame: two channels of 16 bits give 4, and at 44,100 Hz the byte rate is then
    // 176,400.
    const int align = channels * bits / 8;
    put16(body, static_cast<uint32_t>(tag));
    put16(body, static_cast<uint32_t>(channels));
    put32(body, static_cast<uint32_t>(rate));
    put32(body, static_cast<uint32_t>(rate * align));
    put16(body, static_cast<uint32_t>(align));
    put16(body, static_cast<uint32_t>(bits));
    body.append(extra, '\0');
    return body;
}

// Writes the chunks in the order given and doesn't check their contents, so broken files can be
// built as easily as good ones. riffSizeDelta moves the size in the header away from the true one;
// 0 keeps it correct.
std::string makeRiff(const std::vector<std::pair<std::string, std::string>>& chunks,
                     int64_t riffSizeDelta) {
    std::string body = "WAVE";
    for (const auto& [id, data] : chunks) {
        body += id;
        put32(body, static_cast<uint32_t>(data.size()));
        body += data;
        // RIFF chunks start at even offsets, so an odd one gets a pad byte that its size doesn't
        // count: "abc" has size 3 and takes up 4 bytes. Without the pad a reader would look for
        // the next id one byte too far on.
        if (data.size() % 2 == 1) body.push_back('\0');
    }
    std::string out = "RIFF";
    // The size counts from "WAVE" onward, which is 8 bytes less than the file's length.
    put32(out, static_cast<uint32_t>(static_cast<int64_t>(body.size()) + riffSizeDelta));
    return out + body;
}

std::string makeWav(int channels, int rate, int bits, uint64_t frames) {
    return content_writers::makeWav(channels, rate, bits, pcmData(channels, rate, bits, frames));
}

// The comments follow a fixed encoder tag in the stream's tag list, which is how the loop fixtures
// get their LOOPSTART and LOOPLENGTH. Samples are scaled to floats by dividing by 32,768.
std::string makeOgg(int channels, int rate, uint64_t frames,
                    const std::vector<std::string>& comments) {
    std::vector<std::string> tags = {"ENCODER=kit fixtures"};
    tags.insert(tags.end(), comments.begin(), comments.end());
    return content_writers::makeOgg(
        channels, rate, frames,
        [rate](uint64_t frame, int channel) { return signalSample(frame, channel, rate) / 32768.0f; }, tags);
}

// Encodes 3,000 frames of 8,000 Hz mono and passes on separate values to declare in the header.
// The fixtures below vary one of the two at a time and pass 0 for the other.
std::string makeOggDeclaring(int declaredChannels, uint32_t declaredRate) {
    return content_writers::makeOgg(
        1, 8000, 3000, [](uint64_t frame, int channel) { return signalSample(frame, channel, 8000) / 32768.0f; },
        {"ENCODER=kit fixtures"}, 1234, 0.3f, declaredChannels, declaredRate);
}

// Builds the 40-byte extensible format: the 16 plain bytes, a 2-byte extension size and the 22
// bytes it announces. The real sample type is in subFormatTag, since the leading tag only marks
// the form; the ext_float fixture passes 3 for floating point.
std::string extensibleFormatChunk(int channels, int rate, int bits, uint16_t subFormatTag) {
    std::string body = pcmFormatChunk(0xFFFE, channels, rate, bits);
    put16(body, 22);                                  // extra bytes
    put16(body, static_cast<uint32_t>(bits));         // valid bits
    put32(body, channels == 2 ? 3u : 0u);             // speaker mask
    put16(body, subFormatTag);
    // The length is given explicitly because the literal contains zero bytes, at which a plain C
    // string would end. Together with the tag before it, it makes up the 16-byte sub-format id.
    body.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return body;
}

namespace {

using fixture_io::MemoryFile;
using fixture_io::seekMemory;
using fixture_io::writeMemory;

// FFmpeg calls report failure with negative codes; zero and positive results pass.
void check(int code, const char* what) {
    if (code < 0) throw std::runtime_error(std::string("MP3 fixture: ") + what + " failed");
}

}  // namespace

// Encodes the test signal with LAME through FFmpeg and muxes it into memory. The order is fixed by
// the library: open the encoder, write the header, send frames, flush, write the trailer, and only
// then free.
std::string makeMp3(int channels, int rate, uint64_t frames, int bitRate) {
    const ffmpeg_encoders::Functions& av = ffmpeg_encoders::functions();
    const AVCodec* codec = av.avcodec_find_encoder_by_name("libmp3lame");
    if (codec == nullptr) throw std::runtime_error("MP3 fixture: no MP3 encoder");
    AVCodecContext* context = av.avcodec_alloc_context3(codec);
    // The planar format keeps each channel in a buffer of its own, which is why the samples are
    // filled through data[c] instead of being interleaved.
    context->sample_fmt = AV_SAMPLE_FMT_S16P;
    context->sample_rate = rate;
    av.av_channel_layout_default(&context->ch_layout, channels);
    context->bit_rate = bitRate;
    check(av.avcodec_open2(context, codec, nullptr), "opening the encoder");

    MemoryFile file;
    AVFormatContext* format = nullptr;
    check(av.avformat_alloc_output_context2(&format, nullptr, "mp3", nullptr), "the muxer");
    const int ioSize = 4096;
    auto* ioBuffer = static_cast<uint8_t*>(av.av_malloc(ioSize));
    // The muxer writes into the memory file through callbacks, so that object must outlive it. The
    // seek callback allows it to go back to bytes already written.
    format->pb = av.avio_alloc_context(ioBuffer, ioSize, 1, &file, nullptr, writeMemory, seekMemory);
    av.av_dict_set(&format->metadata, "title", "kit fixture", 0);
    AVStream* stream = av.avformat_new_stream(format, nullptr);
    // Copied after the encoder is opened, so that values filled in by opening it reach the stream.
    av.avcodec_parameters_from_context(stream->codecpar, context);
    stream->time_base = AVRational{1, rate};
    check(av.avformat_write_header(format, nullptr), "writing the header");

    AVFrame* frame = av.av_frame_alloc();
    AVPacket* packet = av.av_packet_alloc();
    // One frame sent can yield no packet or several, so this takes packets until the encoder has
    // none ready. It is used after each frame and again after the flush.
    auto drain = [&] {
        while (av.avcodec_receive_packet(context, packet) == 0) {
            // Writing the header may change the stream's time base from the one requested, so the
            // timestamps are converted before muxing.
            av.av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av.av_interleaved_write_frame(format, packet), "writing a frame");
        }
    };
    const uint64_t frameSize = static_cast<uint64_t>(context->frame_size);
    for (uint64_t done = 0; done < frames; done += frameSize) {
        // The last frame can be short. With a frame size of 1,152, a sound of 8,820 samples takes
        // seven full frames and one of 756.
        const int n = static_cast<int>(std::min(frameSize, frames - done));
        // Unreferencing resets the fields as well as the buffer, so the format, rate, layout and
        // size must be set again before a new buffer is requested.
        av.av_frame_unref(frame);
        frame->format = context->sample_fmt;
        frame->sample_rate = rate;
        av.av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        frame->nb_samples = n;
        check(av.av_frame_get_buffer(frame, 0), "a frame buffer");
        for (int c = 0; c < channels; ++c) {
            auto* samples = reinterpret_cast<int16_t*>(frame->data[c]);
            for (int i = 0; i < n; ++i) samples[i] = signalSample(done + i, c, rate);
        }
        // Timestamps count samples from the start of the sound.
        frame->pts = static_cast<int64_t>(done);
        check(av.avcodec_send_frame(context, frame), "encoding");
        drain();
    }
    // A null frame tells the encoder that the input has ended. Without this and the drain after
    // it, packets still held back would be missing from the end of the file.
    check(av.avcodec_send_frame(context, nullptr), "flushing");
    drain();
    check(av.av_write_trailer(format), "writing the trailer");
    av.av_frame_free(&frame);
    av.av_packet_free(&packet);
    // Freeing the I/O context doesn't free its buffer, and the library may have replaced the
    // original one, so the pointer is taken from the context and not from ioBuffer.
    av.av_freep(&format->pb->buffer);
    av.avio_context_free(&format->pb);
    av.avformat_free_context(format);
    av.avcodec_free_context(&context);
    return file.bytes;
}

// Writes seven bits per byte, highest group first, with the top bit set on all but the last byte.
// 480 becomes 83 60 in hex; 0 still gives one byte.
std::string variableLength(uint32_t value) {
    std::string out(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return out;
}

// Appends the delay in ticks since the previous event and then the raw message. The caller
// supplies the status byte each time; running status isn't used. Returning the track lets calls be
// chained in playing order.
MidiTrack& MidiTrack::event(uint32_t delta, std::initializer_list<uint8_t> data) {
    bytes += variableLength(delta);
    for (uint8_t b : data) bytes.push_back(static_cast<char>(b));
    return *this;
}

MidiTrack& MidiTrack::meta(uint32_t delta, uint8_t type, const std::string& data) {
    bytes += variableLength(delta);
    bytes.push_back(static_cast<char>(0xFF));
    bytes.push_back(static_cast<char>(type));
    bytes += variableLength(static_cast<uint32_t>(data.size())) + data;
    return *this;
}

// The value is the length of a quarter note in microseconds, stored in three bytes with the high
// byte first: 500,000 becomes 07 A1 20. Bits above 24 are lost.
MidiTrack& MidiTrack::tempo(uint32_t delta, uint32_t microseconds) {
    const std::string data{static_cast<char>(microseconds >> 16), static_cast<char>(microseconds >> 8),
                           static_cast<char>(microseconds)};
    return meta(delta, 0x51, data);
}

// The leading F0 is written here but the closing F7 isn't: the caller has to include it in the
// data, where the length counts it.
MidiTrack& MidiTrack::sysex(uint32_t delta, const std::string& data) {
    bytes += variableLength(delta);
    bytes.push_back(static_cast<char>(0xF0));
    bytes += variableLength(static_cast<uint32_t>(data.size())) + data;
    return *this;
}

MidiTrack& MidiTrack::endOfTrack(uint32_t delta) {
    return meta(delta, 0x2F, "");
}

// A declared length of 0 or more is written as given, even when it is wrong; a negative one means
// the true size. The bytes themselves are the same either way.
std::string MidiTrack::chunk(int64_t declaredLength) const {
    std::string out = "MTrk";
    const auto length = static_cast<uint32_t>(declaredLength >= 0 ? declaredLength : static_cast<int64_t>(bytes.size()));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(length >> shift));
    return out + bytes;
}

// The track count comes from the number of chunks and must fit in 16 bits. A header length above 6
// is filled up with zeros, while a smaller one changes just the declared number and the six bytes
// of fields are still written.
std::string makeMidi(uint16_t format, uint16_t division, const std::vector<std::string>& chunks,
                     uint32_t headerLength) {
    std::string out = "MThd";
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(headerLength >> shift));
    const uint16_t values[3] = {format, static_cast<uint16_t>(chunks.size()), division};
    for (uint16_t v : values) {
        out.push_back(static_cast<char>(v >> 8));
        out.push_back(static_cast<char>(v & 0xFF));
    }
    if (headerLength > 6) out.append(headerLength - 6, '\0');
    for (const std::string& chunk : chunks) out += chunk;
    return out;
}

// A three-track song with a tempo change, a loop marker, system exclusive messages and overlapping
// voices, for tests of timing, looping and seeking.
std::string makeTownMidi() {
    const uint32_t quarter = 480;
    MidiTrack tempoTrack;
    // Eight quarters at 500 ms take 4 s, then 60 at 600 ms take 36 s, so the song lasts 40 s. The
    // other tracks also run to quarter 68; a change to the note count has to be matched here.
    tempoTrack.tempo(0, 500000).meta(0, 0x03, "town").tempo(8 * quarter, 600000).endOfTrack(60 * quarter);

    // Melody: set-up messages at 0, then from 2 s (4 quarters at 120 bpm) a note each quarter.
    MidiTrack melody;
    // The explicit string lengths matter: the first two messages contain zero bytes, which would
    // otherwise cut them short.
    melody.event(0, {0xC0, 0})
        .sysex(0, std::string("\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 10))
        .sysex(0, std::string("\x43\x10\x4C\x00\x00\x7E\x00\xF7", 8))
        .sysex(0, std::string("\x7E\x7F\x09\x01\xF7", 5))
        .event(4 * quarter, {0xB0, 7, 100});
    const int notes = 64;
    for (int i = 0; i < notes; ++i) {
        melody.event(0, {0x90, static_cast<uint8_t>(60 + i % 12), 100});
        melody.event(quarter / 2, {0x80, static_cast<uint8_t>(60 + i % 12), 0});
        // Falls with the eighth note's release, at quarter 11.5 (tick 5,520). Given the tempo
        // change at quarter 8, that is 6.1 s into the song.
        if (i == 7) melody.event(0, {0xB0, 111, 0});  // the loop starts after the intro
        // The second half-quarter of delay brings the next note onto the beat. The controller
        // value changes with each note, so a seek that restores the wrong state can be told from a
        // correct one.
        melody.event(quarter / 2, {0xB0, 1, static_cast<uint8_t>(i % 128)});
    }
    melody.endOfTrack();

    // Bass: long notes, so some are held at any moment.
    MidiTrack bass;
    bass.event(0, {0xC1, 32}).event(0, {0xB1, 10, 40});
    bass.event(4 * quarter, {0x91, 36, 90});
    for (int i = 0; i < notes / 2; ++i) {
        // The pitches go through five steps, and note at i = 0 is 36, which matches the note
        // started before the loop.
        const uint8_t note = static_cast<uint8_t>(36 + (i % 5) * 2);
        const uint8_t next = static_cast<uint8_t>(36 + ((i + 1) % 5) * 2);
        bass.event(2 * quarter, {0x81, note, 0});
        // The next note starts on the tick where the last one ends. The condition stops the final
        // pass from starting a note that nothing would release.
        if (i + 1 < notes / 2) bass.event(0, {0x91, next, 90});
    }
    bass.endOfTrack();
    return makeMidi(1, quarter, {tempoTrack.chunk(), melody.chunk(), bass.chunk()});
}

// Each track plays a single note of 480 ticks, with start, channel and pitch taken from its index.
// Track 500 starts at tick 20 on channel index 4 with note 116.
std::string manyTrackMidi(int tracks) {
    std::vector<std::string> chunks;
    chunks.reserve(static_cast<size_t>(tracks));
    for (int t = 0; t < tracks; ++t) {
        MidiTrack track;
        track.event(static_cast<uint32_t>(t % 480), {static_cast<uint8_t>(0x90 | (t % 16)), static_cast<uint8_t>(t % 128), 64})
            .event(480, {static_cast<uint8_t>(0x80 | (t % 16)), static_cast<uint8_t>(t % 128), 0})
            .endOfTrack();
        chunks.push_back(track.chunk());
    }
    return makeMidi(1, 480, chunks);
}

std::vector<FixtureFile> projectFiles() {
    std::string truncated = makeWav(2, 44100, 16, 1000);
    // The samples alone would take 4,000 bytes, so after this cut the sizes written in the header
    // promise far more than the file holds.
    truncated.resize(40);
    std::string notMidi = makeTownMidi();
    // Spoils the "MThd" signature and nothing else, so a reader must refuse the file for its first
    // four bytes.
    notMidi[3] = 'x';
    const std::string field = makeMp3(2, 44100, 44100 * 6);
    // A WAV whose "fmt " declares this format over `dataBytes` bytes of silence.
    auto declaring = [](int channels, uint32_t rate, int bits, size_t dataBytes) {
        // The chunk is built for 8,000 Hz and the rate field at bytes 4 to 7 is then overwritten.
        // This allows rates such as 0x80000000, too large for the int parameter, while the byte
        // rate keeps its value for 8,000 Hz.
        std::string format = pcmFormatChunk(1, channels, 8000, bits);
        for (int i = 0; i < 4; ++i) format[static_cast<size_t>(4 + i)] = static_cast<char>((rate >> (8 * i)) & 0xFF);
        // Silence is 0x80 for unsigned 8-bit samples and 0 for the signed widths.
        return makeRiff({{"fmt ", format}, {"data", std::string(dataBytes, bits == 8 ? '\x80' : '\0')}});
    };
    MidiTrack zeroTime;  // tempo 0: every event at time 0
    zeroTime.tempo(0, 0).event(0, {0x90, 60, 100}).event(480, {0x80, 60, 0}).endOfTrack();
    // Several names are shared on purpose of lookup: hit has three extensions and field is in two
    // folders, so renaming one changes what a bare name can find. The loop in battle.ogg starts
    // after 44,100 frames and ends at 132,300, the last frame; rain.ogg loops over its whole
    // length. The 17-byte LIST chunks are odd in size, so the data chunk after them is found only
    // by skipping the pad byte.
    return {
        {"Audio/BGM/boss/battle.ogg", makeOgg(2, 44100, 132300, {"LOOPSTART=44100", "LOOPLENGTH=88200"})},
        {"Audio/BGM/plain.ogg", makeOgg(2, 44100, 88200)},
        {"Audio/BGM/town.mid", makeTownMidi()},
        {"Audio/BGM/field.mp3", field},
        {"Audio/BGS/field.mp3", field},
        {"Audio/BGM/low.mp3", makeMp3(1, 22050, 22050 * 3 + 1, 64000)},
        {"Audio/BGS/rain.ogg", makeOgg(1, 22050, 22050 * 2, {"LOOPSTART=0", "LOOPLENGTH=44100"})},
        {"Audio/SE/hit.wav", makeWav(2, 44100, 16, 8820)},
        {"Audio/SE/hit.mp3", makeMp3(2, 44100, 8820)},
        {"Audio/SE/hit.ogg", makeOgg(2, 44100, 8820)},
        {"Audio/SE/sub/deep.wav", makeWav(1, 22050, 16, 4410)},
        {"Audio/SE/list.wav", makeRiff({{"fmt ", pcmFormatChunk(1, 2, 44100, 16)},
                                        {"LIST", std::string("INFOISFT\x05\0\0\0kit\0\0", 17)},
                                        {"data", pcmData(2, 44100, 16, 4410)}})},
        {"Audio/SE/fact.wav", makeRiff({{"fmt ", pcmFormatChunk(1, 1, 22050, 8, 2)},
                                        {"fact", std::string("\x50\x11\0\0", 4)},
                                        {"data", pcmData(1, 22050, 8, 4432)}})},
        {"Audio/SE/long.wav", makeWav(2, 22050, 16, 22050 * 5)},
        {"Scripts/sound.txt",
         "trace(playBGM(\"battle\")); trace(playBGM(\"town\", 0)); playSound(\"long\", 1); "
         "trace(\"after\"); playBGM();\n"},
        {"bad/truncated.wav", truncated},
        {"bad/notmidi.mid", notMidi},
        {"bad/junk.ogg", std::string(3000, '\x5A')},
        // Declared formats the players refuse, and files that strain the readers.
        {"hostile/rate_2hz.wav", declaring(1, 2, 16, 4096)},
        {"hostile/rate_2g.wav", declaring(1, 0x80000000u, 16, 4096)},
        {"hostile/ch256.wav", declaring(256, 44100, 8, 256 * 8)},
        {"hostile/ch65535.wav", declaring(65535, 44100, 8, 65535)},
        {"hostile/rate_2hz.ogg", makeOggDeclaring(0, 2)},
        {"hostile/ext24.wav", makeRiff({{"fmt ", extensibleFormatChunk(2, 44100, 24)},
                                        {"LIST", std::string("INFOISFT\x05\0\0\0kit\0\0", 17)},
                                        {"data", pcmData(2, 44100, 24, 4410)}})},
        {"hostile/plain24.wav", makeWav(2, 44100, 24, 4410)},
        {"hostile/ext_float.wav", makeRiff({{"fmt ", extensibleFormatChunk(2, 44100, 32, 3)},
                                            {"data", pcmData(2, 44100, 32, 100)}})},
        {"hostile/tracks20000.mid", manyTrackMidi(20000)},
        {"hostile/zero_loop.mid", makeMidi(0, 480, {zeroTime.chunk()})},
    };
}

// Small inputs, sorted into a folder for each reader. They cover ordinary files along with odd
// headers, so that altered copies of them reach many branches of the parsers.
std::vector<FixtureFile> seedFiles() {
    MidiTrack small;
    small.tempo(0, 400000).event(0, {0xC0, 5}).sysex(0, std::string("\x7E\x7F\x09\x01\xF7", 5));
    // The second event is a loop marker on the tick where the note starts, so the order of events
    // at equal times matters here.
    small.event(10, {0x90, 60, 100}).event(0, {0xB0, 111, 0}).event(240, {0x80, 60, 0});
    small.meta(5, 0x08, "name").event(200, {0x90, 64, 90}).event(480, {0x80, 64, 0}).endOfTrack();
    MidiTrack other;
    other.event(100, {0x91, 40, 70}).event(1000, {0x81, 40, 0}).endOfTrack();
    MidiTrack zeroTime;
    zeroTime.tempo(0, 0).event(0, {0x90, 60, 100}).event(480, {0x80, 60, 0}).endOfTrack();
    // In timecode.mid the division's top bit selects time code: E7 means 25 frames a second and 28
    // (hex) means 40 ticks a frame, so a tick lasts 1 ms and the note sounds from 100 to 1100 ms.
    // In rate_2hz.wav the samples are made for 8,000 Hz and just the header says 2. The three-byte
    // LIST chunk in pcm24_list.wav again needs a pad byte.
    return {
        {"seeds/wav_decode/pcm16.wav", makeWav(2, 44100, 16, 500)},
        {"seeds/wav_decode/pcm8_fact.wav", makeRiff({{"fmt ", pcmFormatChunk(1, 1, 8000, 8, 2)},
                                                      {"fact", std::string(4, '\1')},
                                                      {"data", pcmData(1, 8000, 8, 700)}})},
        {"seeds/wav_decode/pcm24_list.wav", makeRiff({{"fmt ", pcmFormatChunk(1, 1, 22050, 24)},
                                                       {"LIST", "abc"},
                                                       {"data", pcmData(1, 22050, 24, 300)}})},
        {"seeds/wav_decode/rate_2hz.wav", makeRiff({{"fmt ", pcmFormatChunk(1, 1, 2, 16)},
                                                     {"data", pcmData(1, 8000, 16, 200)}})},
        {"seeds/wav_decode/channels_256.wav", makeRiff({{"fmt ", pcmFormatChunk(1, 256, 44100, 8)},
                                                         {"data", std::string(2048, '\x80')}})},
        {"seeds/wav_decode/extensible24.wav", makeRiff({{"fmt ", extensibleFormatChunk(2, 44100, 24)},
                                                         {"data", pcmData(2, 44100, 24, 300)}})},
        {"seeds/ogg_decode/rate_2hz.ogg", makeOggDeclaring(0, 2)},
        {"seeds/ogg_decode/channels_255.ogg", makeOggDeclaring(255, 0)},
        {"seeds/ogg_decode/loop.ogg", makeOgg(1, 8000, 3000, {"LOOPSTART=1000", "LOOPLENGTH=1500"})},
        {"seeds/mp3_decode/mono.mp3", makeMp3(1, 22050, 3000, 32000)},
        {"seeds/midi_load/format0.mid", makeMidi(0, 96, {small.chunk()})},
        {"seeds/midi_load/format1.mid", makeMidi(1, 96, {small.chunk(), other.chunk()})},
        {"seeds/midi_load/timecode.mid", makeMidi(0, 0xE728, {other.chunk()})},
        {"seeds/midi_load/many_tracks.mid", makeMidi(1, 96, std::vector<std::string>(350, other.chunk()))},
        {"seeds/midi_load/tempo_zero.mid", makeMidi(0, 96, {zeroTime.chunk()})},
    };
}

}  // namespace audio_fixtures
