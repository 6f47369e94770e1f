/*
 * Draws a full-frame card with a title and a note, outside the game's own scene. draw takes the
 * language anew each time and calls build only for the first card or after a change of language;
 * otherwise it renders the kept node tree again.
 */
#include "AdCard.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace host {

namespace {
const engine::Color4B kCardColor(38, 42, 51, 255);

struct CardTexts {
    const char* font;
    const char* title;
    const char* note;
};
constexpr CardTexts kEnglish{"fonts/assets_ld/POETSENONE-REGULAR.ttf", "Advertisement",
                             "The game goes on when it closes."};
constexpr CardTexts kChinese{"fonts/ui_public/cuyuanjianti.ttf", "广告", "广告关闭后游戏继续。"};

// The game's language: the one it stored, else the device's.
std::string gameLanguage() {
    // An empty stored code means that no language was chosen; without an application object the
    // result stays empty and the card is in English.
    std::string code = engine::UserDefault::getInstance()->getStringForKey("languageCode", "");
    if (code.empty())
        if (auto* app = engine::Application::getInstance()) code = app->getCurrentLanguageCode();
    return code;
}
} // namespace

AdCard::AdCard() = default;
AdCard::~AdCard() = default;

void AdCard::build(engine::GLView* view, const std::string& language) {
    // Set before anything can fail, so a missing font is logged once per build and not on every
    // draw.
    _built = true;
    _language = language;
    // Every code other than exactly "zh" gets the English texts.
    const CardTexts& texts = language == "zh" ? kChinese : kEnglish;
    engine::Vec2 origin = view->getVisibleOrigin();
    engine::Size size = view->getVisibleSize();
    engine::Size design = view->getDesignResolutionSize();
    // Wider than the design on every side, so it covers the frame whatever the fit.
    auto* root = engine::LayerColor::create(kCardColor, design.width * 3, design.height * 3);
    root->setPosition(-design.width, -design.height);
    _root = root;
    // Children are placed from the root's lower left corner, which lies one design size below and
    // left of the origin, so that size is added back. For a 640 x 960 design that is fully visible
    // from (0, 0), the centre is (960, 1440) in the root and (320, 480) on screen.
    engine::Vec2 centre(design.width + origin.x + size.width / 2, design.height + origin.y + size.height / 2);
    std::string font = engine::FileUtils::getInstance()->fullPathForFilename(texts.font);
    auto* title = font.empty() ? nullptr : engine::Label::createWithTTF(texts.title, font, 44);
    auto* note = font.empty() ? nullptr : engine::Label::createWithTTF(texts.note, font, 24);
    // One missing label drops both, and the plain card still covers the frame.
    if (!title || !note) {
        engine::logMessage(engine::LogLevel::Warn, "host", "no font %s: the advertisement card has no text",
                           texts.font);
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
    const std::string language = gameLanguage();
    if (!_built || language != _language) build(view, language);
    auto* director = engine::Director::getInstance();
    view->makeCurrent();
    director->resetMatrixStack();
    director->setProjection();
    engine::Renderer* renderer = director->getRenderer();
    renderer->beginFrame();
    // The root is visited directly with an identity transform, as it belongs to no running scene;
    // render then draws what the visit gathered.
    _root->visit(renderer, engine::Mat4::IDENTITY, 0);
    renderer->render();
}

} // namespace host
