/*
 * Sets texts, pictures and touch state on nodes looked up by name, and plays closing animations.
 * The text and touch setters test the node's real type with dynamic_cast, which also turns a null
 * node into no action, so pages can pass lookup results unchecked.
 */
#include "rewards/PageHelpers.h"

#include "AppFramework/Localization.h"
#include "depends/component/data/GameData.h"

#include "engine/studio/Timeline.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace rewardpages {

void setLanguageText(engine::Node* node, const std::string& text) {
    auto* label = dynamic_cast<engine::ui::Text*>(node);
    if (!label) return;
    label->setFontName(SingleTon<GameData>::getInstance()->getLanguageFont());
    label->setString(text);
}

void setLanguageString(engine::Node* node, int stringId) {
    setLanguageText(node, appFramework::Localization::getInstance()->getString(stringId));
}

void setText(engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(node))
        label->setString(text);
    else if (auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(node))
        atlas->setString(text);
}

void setImage(engine::Node* node, const std::string& file) {
    if (node) engine::studio::applyImage(node, file);
}

// The callback is set before play so that the last frame finds it. It holds plain pointers, so
// node and timeline must both live until then; the callback is cleared before the removal, which
// may free them.
void playThenRemove(engine::studio::Timeline* timeline, const std::string& animation, engine::Node* node) {
    if (!node) return;
    if (!timeline) {
        node->removeFromParent();
        return;
    }
    timeline->setLastFrameCallFunc([timeline, node] {
        timeline->clearLastFrameCallFunc();
        node->removeFromParent();
    });
    timeline->play(animation, false);
}

void setTouchable(engine::Node* node, bool on) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) widget->setTouchEnabled(on);
}

} // namespace rewardpages
