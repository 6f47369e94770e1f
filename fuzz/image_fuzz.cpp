// PNG and JPEG through the engine's image decoder; a decoded image has the size it claims.
#include "FuzzSupport.h"

#include "engine/renderer/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzInstallLogSink();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* image = new engine::Image();
    if (image->initWithImageData(data, size)) {
        if (image->getWidth() <= 0 || image->getHeight() <= 0) abort();
        if (image->getDataLen() < static_cast<size_t>(image->getWidth()) * image->getHeight()) abort();
        const unsigned char* px = image->getData();
        volatile unsigned char sink = px[0] ^ px[image->getDataLen() - 1];
        (void)sink;
    }
    image->release();
    return 0;
}
