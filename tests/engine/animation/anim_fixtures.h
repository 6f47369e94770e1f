#pragma once

// Small fixture files for the animation runtime tests: text files and flat-coloured PNG images written into a
// test's temporary folder, which becomes the only search path while the fixture lives.

#include "support/GLTest.h"

#include "engine/base/Color.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace animtest {

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A PNG whose pixel (x, y) (row 0 at the top) has the colour pick(x, y).
inline bool writePng(const std::string& path, int w, int h,
                     const std::function<engine::Color4B(int, int)>& pick) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = pick(x, y);
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    engine::Image image;
    return image.initWithRawData(px.data(), px.size(), w, h) && image.saveToFile(path, false);
}

inline bool writeSolidPng(const std::string& path, int w, int h, const engine::Color4B& c) {
    return writePng(path, w, h, [&](int, int) { return c; });
}

const engine::Color4B kRed(255, 0, 0, 255);
const engine::Color4B kGreen(0, 255, 0, 255);
const engine::Color4B kBlue(0, 0, 255, 255);
const engine::Color4B kBlack(0, 0, 0, 255);

// A GL test whose temporary folder is the search path.
class AnimFileTest : public enginetest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({tempDir() + "/"});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->purgeCachedEntries();
        GLTest::TearDown();
    }
    std::string path(const std::string& name) const { return tempDir() + "/" + name; }
    void write(const std::string& name, const std::string& text) const { writeText(path(name), text); }
};

} // namespace animtest
