#pragma once

#include "game/shell/SalonTest.h"

#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Scene/MakeUpScene.h"
#include "data/Coin.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "widgets/IRCAdapter.h"

#include "engine/armature/Armature.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace makeuptest {

// The make-up scene on the headless view with the shipped catalogue, an empty competition record and no
// captures yet.
class MakeUpTest : public salontest::SalonTest<MakeUpScene> {
protected:
    engine::Armature* model() const { return page() ? page()->getModel() : nullptr; }
    ToolPageControl* tray() const { return page() ? page()->getToolPageControl() : nullptr; }
    Tool* tool(int pageNumber, int slot) const {
        return tray() ? tray()->getTool(pageNumber, slot) : nullptr;
    }

    // Display index of a model bone; -2 when the model lacks it.
    int display(const std::string& bone) const {
        engine::Bone* b = model() ? model()->getBone(bone) : nullptr;
        return b ? b->getDisplayManager()->getCurrentDisplayIndex() : -2;
    }
    // Presses on the tool in the tray, lifts it and draws through the points, one frame per point.
    void stroke(Tool* t, const std::vector<engine::Vec2>& points) {
        const engine::Vec2 start = worldOf(t->getNormalSprite());
        glView()->touchBeganAt(1, start);
        steps(1);
        engine::Vec2 at = start;
        const engine::Vec2 first = points.front();
        for (int i = 1; i <= 10; ++i) {
            at = start + (first - start) * (i / 10.0f);
            glView()->touchMovedAt(1, at);
            steps(1);
        }
        for (const engine::Vec2& p : points) {
            glView()->touchMovedAt(1, p);
            steps(1);
        }
        glView()->touchEndedAt(1, points.back());
        steps(1);
    }
    // A stroke whose painting point (the tool's response point, at its tip) passes through the corners, 8
    // points a frame, as a player steers the tip over the face. The finger lands on `from` (the tool in the
    // tray, or the face for a tool kept in hand), moves a little until the tool has come to it, and then
    // keeps the tip's offset from it.
    void paintFrom(const engine::Vec2& from, Tool* t, const std::vector<engine::Vec2>& corners) {
        engine::Vec2 finger = from;
        glView()->touchBeganAt(1, finger);
        steps(1);
        const engine::Vec2 stage =
            from + (corners.front() - from) * (from.distance(corners.front()) > 200 ? 0.5f : 0.0f);
        for (int i = 1; i <= 30; ++i) {
            finger =
                from + (stage - from) * (std::min(i, 10) / 10.0f) + engine::Vec2(i % 2 ? 2.0f : -2.0f, 0);
            glView()->touchMovedAt(1, finger);
            steps(1);
        }
        const engine::Vec2 offset = t->getReponsePos() - finger;
        std::vector<engine::Vec2> path;
        for (int i = 1; i <= 5; ++i)
            path.push_back(finger + offset + (corners.front() - finger - offset) * (i / 5.0f));
        for (size_t i = 1; i < corners.size(); ++i) {
            const int n = std::max(1, static_cast<int>(corners[i - 1].distance(corners[i]) / 8));
            for (int k = 1; k <= n; ++k)
                path.push_back(corners[i - 1] + (corners[i] - corners[i - 1]) * (static_cast<float>(k) / n));
        }
        for (const engine::Vec2& p : path) {
            finger = p - offset;
            glView()->touchMovedAt(1, finger);
            steps(1);
        }
        glView()->touchEndedAt(1, finger);
        steps(1);
    }
    void paintThrough(Tool* t, const std::vector<engine::Vec2>& corners) {
        paintFrom(worldOf(t->getNormalSprite()), t, corners);
    }
    // One stroke of the tool's tip across the middle of its coverage rectangle.
    void paintAcross(Tool* t) {
        const engine::Rect r = t->getPrecentRect();
        paintThrough(t, {{r.origin.x, r.getMidY()}, {r.getMaxX(), r.getMidY()}});
    }
    static bool reddish(const engine::Color4B& c) { return c.a > 0 && c.r > 100 && c.r > 2 * c.g; }
    // Pixels of a captured sprite's texture, drawn as they are into a fresh target.
    static std::unique_ptr<engine::Image> pixelsOf(engine::Sprite* sprite) {
        engine::Texture2D* texture = sprite->getTexture();
        const int w = static_cast<int>(texture->getContentSize().width);
        const int h = static_cast<int>(texture->getContentSize().height);
        auto* target = engine::RenderTexture::create(w, h, engine::Texture2D::PixelFormat::RGBA8888, 0);
        engine::Sprite* copy = engine::Sprite::createWithTexture(texture);
        copy->setAnchorPoint({0, 0});
        copy->setBlendFunc(engine::BlendFunc::DISABLE);
        auto* renderer = engine::Director::getInstance()->getRenderer();
        target->beginWithClear(0, 0, 0, 0);
        copy->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
        target->end();
        renderer->render();
        return std::unique_ptr<engine::Image>(target->newImage());
    }
    static int countReddish(engine::Sprite* sprite) {
        auto image = pixelsOf(sprite);
        int n = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                if (reddish(imagePixel(image.get(), x, y))) ++n;
        return n;
    }
    // Taps the grid's cell n (from 1) and steps a frame.
    void tapItem(long n) {
        const engine::Vec2 at = page()->getAdapter()->getItemWorldPos(n);
        tap(at.x, at.y);
        steps(1);
    }
    // The recorded index of an item type; -1 when none is recorded.
    long applied(const std::string& type) const {
        auto it = page()->getAppliedItems().find(type);
        return it == page()->getAppliedItems().end() ? -1 : it->second;
    }
    // Taps "btn_next" until the tray shows the page.
    void goToPage(int pageNumber) {
        for (int guard = 0; guard < 12 && tray()->getCurPageIndex() < pageNumber; ++guard) {
            auto* next = barButton("btn_next");
            if (!next) break;
            tapNode(next);
            seconds(1.0);
        }
    }
};

} // namespace makeuptest
