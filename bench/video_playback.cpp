// Movie playback's hot paths: decoding, colour conversion and resampling of a generated 640 x
// 480, 30 fps MPEG-4 clip with AAC sound (20 s) as the decode thread does it, against a bare
// FFmpeg loop (demux, decode, convert to BGRA) over the same file; and painting a 640 x 480
// picture into a 1280 x 960 movie window.
//
// The share of one core is measured as the player runs (libavcodec's own thread count; the
// process's CPU time, every decoder thread counted). The comparison with the bare loop runs
// both with single-threaded decoders and counts the calling thread's CPU time only: frame
// threads add waking and handing over that differ from run to run on a loaded machine and say
// nothing about our own costs. The two loops run interleaved, in alternating order, and the
// median of the rounds' ratios is the figure.
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QStyleFactory>
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "toolkit_bench_support.h"
#include "media/picture_io.h"
#include "media/video/video_source.h"
#include "median_time.h"
#include "ratio_reporter.h"
#include "toolkit/base_window.h"
#include "toolkit/media_window.h"
#include "toolkit/toolkit_start.h"
#include "video_fixtures.h"

namespace {

constexpr double kClipSeconds = benchSize(20.0, 0.5);
std::filesystem::path folder;
std::filesystem::path clipFile;

constexpr int kCompareRounds = benchSize(9, 1);

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The decode thread's work over the whole clip: pictures to BGRA, sound to float stereo, the
// storage of both given back as the player gives it back. `threads` as DecodeOptions. The
// pictures decoded, or -1.
int playerDecode(int threads) {
    std::string reason;
    auto source = video::VideoSource::openFile(clipFile, reason, {}, video::DecodeOptions{threads});
    if (source == nullptr) return -1;
    int pictures = 0;
    for (;;) {
        video::DecodeResult decoded = source->decode();
        switch (decoded.kind) {
        case video::DecodeResult::Kind::End:
            return pictures;
        case video::DecodeResult::Kind::Error:
            return -1;
        case video::DecodeResult::Kind::Video:
            ++pictures;
            benchmark::DoNotOptimize(decoded.frame.pixels.data());
            source->recycle(std::move(decoded.frame));
            break;
        case video::DecodeResult::Kind::Audio:
            benchmark::DoNotOptimize(decoded.sound.samples.data());
            source->recycle(std::move(decoded.sound));
            break;
        }
    }
}

// A bare loop over the same file: demux, decode both streams, convert pictures to BGRA (no
// resampling). The pictures decoded, or -1.
int bareDecode(int threads) {
    {
        int pictures = 0;
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, clipFile.c_str(), nullptr, nullptr) < 0) return -1;
        if (avformat_find_stream_info(format, nullptr) < 0) {
            avformat_close_input(&format);
            return -1;
        }
        AVCodecContext* contexts[2] = {nullptr, nullptr};
        int streams[2] = {av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0),
                          av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)};
        for (int i = 0; i < 2; ++i) {
            const AVCodecParameters* parameters = format->streams[streams[i]]->codecpar;
            contexts[i] = avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id));
            avcodec_parameters_to_context(contexts[i], parameters);
            contexts[i]->thread_count = threads;
            avcodec_open2(contexts[i], contexts[i]->codec, nullptr);
        }
        SwsContext* scaler = nullptr;
        std::vector<uint8_t> bgra;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&](int i) {
            while (avcodec_receive_frame(contexts[i], frame) >= 0) {
                if (i == 0) {
                    scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                                  static_cast<AVPixelFormat>(frame->format), frame->width,
                                                  frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                                  nullptr);
                    bgra.resize(static_cast<size_t>(frame->width) * frame->height * 4);
                    uint8_t* planes[1] = {bgra.data()};
                    const int strides[1] = {frame->width * 4};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                    ++pictures;
                }
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            for (int i = 0; i < 2; ++i)
                if (packet->stream_index == streams[i]) {
                    avcodec_send_packet(contexts[i], packet);
                    drain(i);
                }
            av_packet_unref(packet);
        }
        for (int i = 0; i < 2; ++i) {
            avcodec_send_packet(contexts[i], nullptr);
            drain(i);
            avcodec_free_context(&contexts[i]);
        }
        benchmark::DoNotOptimize(bgra.data());
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avformat_close_input(&format);
        return pictures;
    }
}

// Single-threaded decoders in both.
void BM_PlayerDecode(benchmark::State& state) {
    for (auto _ : state)
        if (playerDecode(1) < 0) state.SkipWithError("the clip does not decode");
}

void BM_BareFfmpegDecode(benchmark::State& state) {
    for (auto _ : state)
        if (bareDecode(1) < 0) state.SkipWithError("the clip does not decode");
}

BENCHMARK(BM_PlayerDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareFfmpegDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

// CPU seconds of one call of fn on `clock`; negative when fn fails.
template <class Fn>
double cpuSecondsOf(clockid_t clock, Fn fn) {
    const double start = cpuSeconds(clock);
    const int pictures = fn();
    const double spent = cpuSeconds(clock) - start;
    return pictures > 0 ? spent : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Comparison {
    double player = 0;  // median CPU seconds
    double bare = 0;
    double ratio = 0;   // median of the rounds' player / bare
};

// The two loops with single-threaded decoders, interleaved: each round runs both, the order
// switching every round, so a change in the machine's load falls on both alike.
Comparison compareWithBareLoop() {
    std::vector<double> player, bare, ratios;
    for (int round = 0; round < kCompareRounds; ++round) {
        double p = 0, b = 0;
        if (round % 2 == 0) {
            p = cpuSecondsOf(CLOCK_THREAD_CPUTIME_ID, [] { return playerDecode(1); });
            b = cpuSecondsOf(CLOCK_THREAD_CPUTIME_ID, [] { return bareDecode(1); });
        } else {
            b = cpuSecondsOf(CLOCK_THREAD_CPUTIME_ID, [] { return bareDecode(1); });
            p = cpuSecondsOf(CLOCK_THREAD_CPUTIME_ID, [] { return playerDecode(1); });
        }
        if (p <= 0 || b <= 0) return {};
        player.push_back(p);
        bare.push_back(b);
        ratios.push_back(p / b);
    }
    return {median(player), median(bare), median(ratios)};
}

class BenchMainWindow : public toolkit::BaseWindow {
public:
    BenchMainWindow() { registerWindowClass("BenchMainWindow", "", 0, toolkit::IDC_ARROW); }
    ~BenchMainWindow() override {
        media.destroy();
        destroy();
    }
    toolkit::MediaWindow media;
};

// Median of one complete paint of a 1280 x 960 movie window showing a 640 x 480 picture (ms);
// 0 when the clip does not play.
double windowPaintMs() {
    picture_io::setProjectFolder(folder);
    BenchMainWindow main;
    main.createWindow();
    main.media.create(main.getHWND());
    main.getHWND()->resize(1280, 960);
    main.media.setBounds(0, 0, 1280, 960);
    main.getHWND()->show();
    if (main.media.open(u"clip.mp4") < 0) return 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((main.media.getPlayer() == nullptr || main.media.getPlayer()->currentFrame() == nullptr) &&
           std::chrono::steady_clock::now() < limit) {
        QCoreApplication::processEvents();
        main.media.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (main.media.getPlayer() == nullptr || main.media.getPlayer()->currentFrame() == nullptr) return 0;
    main.media.onKeyDown(27, 0);  // held still; the overlay is what is painted then
    main.media.getControlWindow().setVisible(false);
    QImage canvas(1280, 960, QImage::Format_ARGB32_Premultiplied);
    const double us = medianMicroseconds(200, [&] { main.media.getHWND()->render(&canvas); });
    main.media.close();
    return us / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    ToolkitBenchApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    folder = std::filesystem::temp_directory_path() / ("kit_bench_video_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    clipFile = folder / "clip.mp4";
    video_fixtures::ClipOptions options;
    options.width = 640;
    options.height = 480;
    options.fps = 30;
    options.frames = static_cast<int>(kClipSeconds * 30);
    options.audio = video_fixtures::ClipOptions::Audio::Aac;
    options.container = video_fixtures::ClipOptions::Container::Mp4;
    const std::string bytes = video_fixtures::makeClip(options);
    std::ofstream(clipFile, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // As the player runs: libavcodec's thread count, the process's CPU time (every decoder
    // thread); the median of three.
    std::vector<double> asPlayed;
    for (int round = 0; round < benchSize(3, 1); ++round)
        asPlayed.push_back(cpuSecondsOf(CLOCK_PROCESS_CPUTIME_ID, [] { return playerDecode(0); }));
    const double played = median(asPlayed);
    const Comparison compared = compareWithBareLoop();
    reportTime("CPU per second of clip (share of one core)", played / kClipSeconds * 100, 25, "%");
    reportTime("the player / the bare loop (median of the rounds)", compared.ratio, 1.15, "x");
    reportTime("painting a 640 x 480 picture into 1280 x 960 (median)", windowPaintMs(), 5, "ms");
    std::filesystem::remove_all(folder);
    return figureStatus();
}
