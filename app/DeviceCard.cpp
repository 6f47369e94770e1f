/*
 * Turns a short text message into a card and draws it over the finished frame. draw first has
 * parse split the message, then build makes a new node tree if the message differs from the one in
 * _built, and at last the tree is rendered without touching the pixels around it. Toasts and modal
 * cards share the body label but have their own layouts.
 */
#include "DeviceCard.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace host {

namespace {
constexpr const char* kLatinFont = "fonts/assets_ld/POETSENONE-REGULAR.ttf";
constexpr const char* kWideFont = "fonts/assets_ld/xiaoxin.ttf"; // Chinese as well as Latin

// The pack's Latin font for plain ASCII, its Chinese font for anything else.
std::string fontFor(const std::string& text) {
    // In UTF-8 every byte of a non-ASCII character is 0x80 or more, so one such byte selects the
    // wide font. The cast matters where char is signed, as those bytes would be negative and pass
    // the test. Empty text counts as ASCII.
    bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return engine::FileUtils::getInstance()->fullPathForFilename(ascii ? kLatinFont : kWideFont);
}

// Returns null when the font is not found or the label cannot be made, so callers must test it.
// The width wraps the text; the height of 0 leaves the label as tall as its lines need.
engine::Label* label(const std::string& text, float size, float width, const engine::Color4B& color) {
    std::string font = fontFor(text);
    auto* l = font.empty() ? nullptr
                           : engine::Label::createWithTTF(text, font, size, engine::Size(width, 0),
                                                          engine::TextHAlignment::CENTER);
    if (l) l->setTextColor(color);
    return l;
}
} // namespace

bool DeviceCard::parse(const std::string& shown, bool& modal, std::string& title, std::string& text) {
    // Only the first two line breaks divide the message, so the text may hold more of them. The
    // title may be empty: "toast", two line breaks and "Saved" give an empty title and the text
    // "Saved". The outputs are written only on success.
    size_t first = shown.find('\n');
    if (first == std::string::npos) return false;
    size_t second = shown.find('\n', first + 1);
    if (second == std::string::npos) return false;
    std::string kind = shown.substr(0, first);
    if (kind != "modal" && kind != "toast") return false;
    modal = kind == "modal";
    title = shown.substr(first + 1, second - first - 1);
    text = shown.substr(second + 1);
    return true;
}

DeviceCard::DeviceCard() = default;
DeviceCard::~DeviceCard() = default;

void DeviceCard::build(engine::GLView* view, bool modal, const std::string& title, const std::string& text) {
    engine::Vec2 origin = view->getVisibleOrigin();
    engine::Size visible = view->getVisibleSize();
    engine::Size design = view->getDesignResolutionSize();
    auto* root = engine::Node::create();
    // Replacing the reference lets go of the previous card's tree.
    _root = root;
    const float width = visible.width * 0.8f;
    const float centreX = origin.x + visible.width / 2;
    // The 48 taken off the width leaves 24 on each side of the text. The label is made first
    // because its wrapped height decides the height of the strip or card.
    engine::Label* body = label(text, modal ? 28 : 26, width - 48,
                                modal ? engine::Color4B(60, 40, 70, 255) : engine::Color4B::WHITE);
    if (!body && !text.empty())
        engine::logMessage(engine::LogLevel::Warn, "host", "no font for the card \"%s\"", title.c_str());
    float bodyHeight = body ? body->getContentSize().height : 0;
    if (!modal) {
        // A toast: a dark strip near the bottom; the game stays in view and takes its input.
        float height = bodyHeight + 36;
        auto* strip = engine::LayerColor::create(engine::Color4B(40, 40, 48, 230), width, height);
        strip->setPosition(centreX - width / 2, origin.y + visible.height * 0.14f);
        root->addChild(strip);
        if (body) {
            body->setPosition(width / 2, height / 2);
            strip->addChild(body);
        }
        return;
    }
    // A dialog, page or sheet: the game dimmed behind a light card; the card takes the input.
    auto* dim =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 140), design.width * 3, design.height * 3);
    dim->setPosition(-design.width, -design.height);
    root->addChild(dim);
    engine::Label* head = label(title, 40, width - 48, engine::Color4B(200, 60, 120, 255));
    float headHeight = head ? head->getContentSize().height : 0;
    // Margins of 40 above and below, and a gap of 24 only when there is a body. A title 50 high
    // and a body 100 high give 40 + 50 + 24 + 100 + 40 = 254.
    float height = 40 + headHeight + (body ? 24 + bodyHeight : 0) + 40;
    auto* card = engine::LayerColor::create(engine::Color4B(252, 246, 250, 255), width, height);
    card->setPosition(centreX - width / 2, origin.y + (visible.height - height) / 2);
    root->addChild(card);
    // y is the upper edge of the next label and moves down from the top margin. In a card of 254
    // it starts at 214, the title is centred at 189, y drops by 74 to 140, and the body is centred
    // at 90 with its lower edge on the bottom margin of 40.
    float y = height - 40;
    if (head) {
        head->setPosition(width / 2, y - headHeight / 2);
        card->addChild(head);
        y -= headHeight + 24;
    }
    if (body) {
        body->setPosition(width / 2, y - bodyHeight / 2);
        card->addChild(body);
    }
}

void DeviceCard::draw(engine::GLView* view, const std::string& shown) {
    bool modal = false;
    std::string title, text;
    // parse also fills the three variables, so it has to come before build; an empty message ends
    // here and draws nothing.
    if (!view || !view->isOpenGLReady() || !parse(shown, modal, title, text)) return;
    // The whole message is compared, so a change of kind, title or text alone brings a new card.
    if (shown != _built || !_root) {
        build(view, modal, title, text);
        _built = shown;
    }
    auto* director = engine::Director::getInstance();
    view->makeCurrent();
    director->resetMatrixStack();
    director->setProjection();
    view->bindDefaultFramebuffer(); // drawn over the frame: no clear
    // A scissor rectangle left on by the game's drawing would cut the card off.
    glDisable(GL_SCISSOR_TEST);
    engine::Renderer* renderer = director->getRenderer();
    _root->visit(renderer, engine::Mat4::IDENTITY, 0);
    renderer->render();
}

} // namespace host
