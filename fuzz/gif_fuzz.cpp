// GIF decoder: decode, composite every frame in order and out of order, and play the timeline.
#include "Component/extend/gif/GIFMovie.h"
#include "FuzzSupport.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzInstallLogSink();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<GIFMovie> movie(GIFMovie::createWithData(data, size));
    if (!movie) return 0;
    const int count = movie->getGifCount();
    const int limit = count < 64 ? count : 64;
    uint64_t sum = 0;
    // Reads the first, middle and last pixel, so a buffer shorter than its claimed length is hit
    // at its far end. For 24 pixels these are 0, 12 and 23.
    auto touch = [&sum](const Bitmap* bm) {
        if (!bm || !bm->isValid()) return;
        const Rgba* px = bm->getRGBA();
        const uint32_t n = bm->getPixelLenth();
        sum += px[0].red + px[n - 1].alpha + px[n / 2].green;
    };
    for (int i = 0; i < limit; ++i)
        touch(movie->getGifFrameByIndex(i).m_bm);
    // Walks backwards in steps of three, so 10 frames are asked for as 9, 6, 3, 0.
    for (int i = limit - 1; i >= 0; i -= 3)
        touch(movie->getGifFrameByIndex(i).m_bm);
    // One past the last index; the call only has to return.
    movie->getGifFrameByIndex(count);
    const uint32_t duration = movie->duration();
    for (uint32_t t : {0u, 49u, 50u, 51u, 120u, duration, duration + 1, 0xFFFFFFF0u}) {
        movie->setTime(t);
        touch(movie->bitmap());
        movie->appendTime(t / 3);
        touch(movie->bitmap());
    }
    // Using the sum keeps the pixel reads from being optimised away.
    return sum == 0xFFFFFFFFFFFFFFFFull ? 1 : 0;
}
