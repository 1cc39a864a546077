// The Ogg Vorbis writer, apart so that users of the picture and WAV writers need no encoder.
#include "content_writers.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace content_writers {

// Sets up the encoder, writes the three header packets, feeds the samples in blocks and drains
// finished packets into pages after each block. Throws when the encoder refuses the channels, rate
// or quality.
std::string makeOgg(int channels, int rate, uint64_t frames, const std::function<float(uint64_t, int)>& sample,
                    const std::vector<std::string>& comments, long serial, float quality,
                    int declaredChannels, uint32_t declaredRate) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis encoder refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const std::string& text : comments) vorbis_comment_add(&comment, text.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));
    std::string out;
    ogg_page page;
    // The page only points into the stream's buffers, so its bytes are copied out before the next
    // libogg call.
    auto writePage = [&] {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // The identification header: "\x01vorbis", version (4 bytes), channels (1), rate (4, LE).
    std::string identification(reinterpret_cast<const char*>(header.packet), static_cast<size_t>(header.bytes));
    // Offset 11 follows from 1 type byte, 6 letters and 4 version bytes; the rate fills 12 to 15.
    // A declared rate of 8000 (0x1F40) is stored as 40 1F 00 00. Only the header changes: the
    // audio is still encoded with the real values.
    if (declaredChannels != 0) identification[11] = static_cast<char>(declaredChannels);
    for (int i = 0; declaredRate != 0 && i < 4; ++i)
        identification[static_cast<size_t>(12 + i)] = static_cast<char>((declaredRate >> (8 * i)) & 0xFF);
    // The packet now points into the local string, which has to live until ogg_stream_packetin has
    // copied it.
    header.packet = reinterpret_cast<unsigned char*>(identification.data());
    // Vorbis requires this header order. The flush after the third one closes its page even if it
    // is not full, because audio must begin on a fresh page.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
    auto drain = [&] {
        ogg_packet packet;
        // One call of blockout yields at most one block, so this loops until the encoder needs
        // more samples. Each block passes through the bitrate manager, which hands out the
        // finished packets; pageout then gives only full pages.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage();
            }
        }
    };
    const uint64_t chunk = 1024;
    // 2,500 frames are fed as 1,024, 1,024 and 452. With 0 frames the loop is skipped and only the
    // end mark follows.
    for (uint64_t done = 0; done < frames; done += chunk) {
        const int n = static_cast<int>(std::min(chunk, frames - done));
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        // The encoder wants one array per channel, not interleaved samples.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i) buffer[c][i] = sample(done + static_cast<uint64_t>(i), c);
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    // One end-of-data mark: the last granule position then gives the exact length.
    vorbis_analysis_wrote(&dsp, 0);
    // The end mark releases the blocks still held back, and the flush after it writes the last
    // page, full or not.
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
    // Cleared in reverse order of setup, as the block refers to the dsp state and that to the
    // info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace content_writers
