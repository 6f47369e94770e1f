#include "AdCard.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace host {

namespace {
constexpr const char* kFont = "fonts/assets_ld/POETSENONE-REGULAR.ttf";
const engine::Color4B kCardColor(38, 42, 51, 255);
} // namespace

AdCard::AdCard() = default;
AdCard::~AdCard() = default;

void AdCard::build(engine::GLView* view) {
    _built = true;
    engine::Vec2 origin = view->getVisibleOrigin();
    engine::Size size = view->getVisibleSize();
    engine::Size design = view->getDesignResolutionSize();
    // Wider than the design on every side, so it covers the frame whatever the fit.
    auto* root = engine::LayerColor::create(kCardColor, design.width * 3, design.height * 3);
    root->setPosition(-design.width, -design.height);
    _root = root;
    engine::Vec2 centre(design.width + origin.x + size.width / 2, design.height + origin.y + size.height / 2);
    std::string font = engine::FileUtils::getInstance()->fullPathForFilename(kFont);
    auto* title = font.empty() ? nullptr : engine::Label::createWithTTF("Advertisement", font, 44);
    auto* note =
        font.empty() ? nullptr : engine::Label::createWithTTF("The game goes on when it closes.", font, 24);
    if (!title || !note) {
        engine::logMessage(engine::LogLevel::Warn, "host", "no font %s: the advertisement card has no text",
                           kFont);
        return;
    }
    title->setPosition(centre.x, centre.y + 24);
    note->setPosition(centre.x, centre.y - 30);
    note->setTextColor(engine::Color4B(190, 196, 208, 255));
    root->addChild(title);
    root->addChild(note);
}

void AdCard::draw(engine::GLView* view) {
    if (!view || !view->isOpenGLReady()) return;
    if (!_built) build(view);
    auto* director = engine::Director::getInstance();
    view->makeCurrent();
    director->resetMatrixStack();
    director->setProjection();
    engine::Renderer* renderer = director->getRenderer();
    renderer->beginFrame();
    _root->visit(renderer, engine::Mat4::IDENTITY, 0);
    renderer->render();
}

} // namespace host
