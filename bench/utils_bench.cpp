// Game utilities: reading a configuration table and decoding an animated GIF.
#include "../tests/game/utils/GifTestWriter.h"
#include "Component/extend/gif/GIFMovie.h"
#include "engine/base/Log.h"
#include "utils/CSVParse.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A catalogue-shaped table: header plus n rows with CR LF line ends and two quoted cells, one a list.
std::string catalogueTable(int rows) {
    std::string s = "id,mode,sort,type,coin,icon_url,res,tool,weight,score\r\n";
    for (int i = 0; i < rows; ++i) {
        std::string id = std::to_string(1000 + i);
        s += id + ",1," + std::to_string(i % 7) + "," + std::to_string(i % 6) + ",-" +
             std::to_string(i % 90) + ",icon/item_" + id + ".png,\"res/item_" + id + ".png\",\"{1,2,3}\"," +
             std::to_string(i % 10) + ",5\r\n";
    }
    return s;
}

void BM_CSVParse10000Rows(benchmark::State& state) {
    engine::setLogStderrLevel(engine::LogLevel::Warn);
    const std::string table = catalogueTable(10000);
    for (auto _ : state) {
        auto* csv = new CSVParse();
        csv->loadData(table.data(), table.size());
        benchmark::DoNotOptimize(csv->getDatas(10000, "score"));
        csv->release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
    state.counters["rows/s"] =
        benchmark::Counter(10001.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CSVParse10000Rows)->Unit(benchmark::kMillisecond);

// 100 frames on a 256 x 256 canvas: a full first frame, then 96 x 96 tiles moving across it with every
// disposal method and a transparent index.
std::vector<uint8_t> hundredFrameGif() {
    giftest::Image img;
    img.width = 256;
    img.height = 256;
    for (int i = 0; i < 256; ++i)
        img.globalColors.push_back(giftest::rgb(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)));
    img.frames.push_back(giftest::solidFrame(0, 0, 256, 256, 3));
    for (int f = 1; f < 100; ++f) {
        giftest::Frame fr = giftest::solidFrame((f * 17) % 160, (f * 29) % 160, 96, 96, 0);
        for (size_t p = 0; p < fr.pixels.size(); ++p)
            fr.pixels[p] = uint8_t((p + size_t(f) * 13) % 251);
        fr.disposal = f % 4;
        fr.transparent = f % 3 == 0 ? 5 : -1;
        fr.delayCs = 4;
        img.frames.push_back(fr);
    }
    return giftest::encode(img);
}

// What a cached sprite pays at creation: decode and composite every frame once.
void BM_GifDecode100Frames(benchmark::State& state) {
    engine::setLogStderrLevel(engine::LogLevel::Warn);
    const std::vector<uint8_t> bytes = hundredFrameGif();
    for (auto _ : state) {
        std::unique_ptr<GIFMovie> movie(GIFMovie::createWithData(bytes.data(), bytes.size()));
        for (int i = 0; i < movie->getGifCount(); ++i)
            benchmark::DoNotOptimize(movie->getGifFrameByIndex(i).m_bm->getRGBA());
    }
    state.counters["frames/s"] =
        benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["gif_bytes"] = double(bytes.size());
}
BENCHMARK(BM_GifDecode100Frames)->Unit(benchmark::kMillisecond);

// What a sprite that keeps its decoder pays per frame change: one incremental composite.
void BM_GifPlaybackStep(benchmark::State& state) {
    const std::vector<uint8_t> bytes = hundredFrameGif();
    std::unique_ptr<GIFMovie> movie(GIFMovie::createWithData(bytes.data(), bytes.size()));
    movie->setTime(0);
    movie->bitmap();
    for (auto _ : state) {
        movie->appendTime(50);
        benchmark::DoNotOptimize(movie->bitmap());
    }
}
BENCHMARK(BM_GifPlaybackStep)->Unit(benchmark::kMicrosecond);

} // namespace
