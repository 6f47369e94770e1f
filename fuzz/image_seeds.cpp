// Writes the seeds of the image target: small PNG images with and without alpha, and a JPEG.
#include "engine/renderer/Image.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    std::vector<unsigned char> px(8 * 6 * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<unsigned char>(i * 37 + (i % 4 == 3 ? 128 : 0));
    auto* image = new engine::Image();
    bool ok = image->initWithRawData(px.data(), px.size(), 8, 6) &&
              image->saveToFile(dir + "/rgba.png", false) && image->saveToFile(dir + "/rgb.png", true) &&
              image->saveToFile(dir + "/photo.jpg", true);
    image->release();
    return ok ? 0 : 1;
}
