/*
 * Reads the drawn frame back from GL and saves pixels as PNG files. readFrame returns rows top
 * first with full alpha, which is the layout writePng takes. When it has nothing to return, the
 * size is 0 by 0 and the vector empty, and writePng refuses those.
 */
#include "Screenshot.h"

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace host {

namespace {
constexpr const char* kTag = "screenshot";
}

std::vector<uint8_t> readFrame(engine::GLView* view, int* width, int* height) {
    *width = *height = 0;
    if (!view || !view->isOpenGLReady()) return {};
    int w = static_cast<int>(view->getFrameSize().width), h = static_cast<int>(view->getFrameSize().height);
    if (w <= 0 || h <= 0) return {};
    view->makeCurrent();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, view->defaultFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // Put back before the error check, so a failed read also leaves the caller's framebuffer
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR) {
        engine::logMessage(engine::LogLevel::Error, kTag, "cannot read the frame back");
        return {};
    }
    std::vector<uint8_t> topDown(bottomUp.size());
    size_t row = static_cast<size_t>(w) * 4;
    // GL hands rows over bottom first: with h = 960, output row 0 comes from row 959.
    for (int y = 0; y < h; ++y)
        std::copy_n(bottomUp.data() + (h - 1 - y) * row, row, topDown.data() + y * row);
    for (size_t i = 3; i < topDown.size(); i += 4)
        topDown[i] = 255; // the screen shows no transparency
    *width = w;
    *height = h;
    return topDown;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        engine::logMessage(engine::LogLevel::Error, kTag, "no frame to write to %s", path.c_str());
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // An error here lands in ec instead of being thrown, and the outcome rests on the save below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    auto* image = new engine::Image();
    bool ok = image->initWithRawData(rgba.data(), rgba.size(), width, height) &&
              image->saveToFile(path, true); // opaque: RGB
    // Reached on success and on failure, so the image's reference is given up either way.
    image->release();
    return ok;
}

} // namespace host
