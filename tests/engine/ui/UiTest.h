#pragma once

#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace uitest {

// A widget touch event as a listener saw it: who and which phase.
struct Seen {
    std::string who;
    engine::ui::Widget::TouchEventType type;
    bool operator==(const Seen& o) const { return who == o.who && type == o.type; }
};

inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << s.who << ":" << static_cast<int>(s.type);
}

// Headless GL test with a running scene, finger helpers in design points and event recording.
class UiTest : public enginetest::ScreenTest {
protected:
    // Adds the node to the running scene and runs a frame so it is on the stage (nodes made earlier and not
    // yet added are gone after that frame).
    void stage(engine::Node* node) {
        show(node);
        drawFrame();
    }
    engine::GLView* glView() const { return engine::Director::getInstance()->getOpenGLView(); }
    void down(float x, float y, int finger = 1) { glView()->touchBeganAt(finger, engine::Vec2(x, y)); }
    void move(float x, float y, int finger = 1) { glView()->touchMovedAt(finger, engine::Vec2(x, y)); }
    void up(float x, float y, int finger = 1) { glView()->touchEndedAt(finger, engine::Vec2(x, y)); }
    void cancel(float x, float y, int finger = 1) { glView()->touchCancelledAt(finger, engine::Vec2(x, y)); }
    void steps(int frames) { engine::Director::getInstance()->step(frames); }
    // Records every touch event of the widget into seen().
    void record(engine::ui::Widget* w) {
        std::string name = w->getName();
        w->addTouchEventListener([this, name](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            _seen.push_back({name, type});
        });
    }
    std::vector<Seen>& seen() { return _seen; }
    // A file in the test's directory; returns its full path.
    std::string writeText(const std::string& name, const std::string& text) const {
        std::string path = tempDir() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A tenth of a second of silent 16-bit mono PCM as a WAV file.
    std::string writeWav(const std::string& name) const {
        const uint32_t rate = 22050, samples = rate / 10, bytes = samples * 2;
        std::string d;
        auto u32 = [&d](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                d += static_cast<char>((v >> (8 * i)) & 0xff);
        };
        auto u16 = [&d](uint16_t v) {
            d += static_cast<char>(v & 0xff);
            d += static_cast<char>(v >> 8);
        };
        d += "RIFF";
        u32(36 + bytes);
        d += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        d += "data";
        u32(bytes);
        d += std::string(bytes, '\0');
        return writeText(name, d);
    }

private:
    std::vector<Seen> _seen;
};

} // namespace uitest
