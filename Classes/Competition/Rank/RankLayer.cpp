/*
 * Builds the rank list page, reacts to the player's position and plays the page's opening and
 * closing animations. init loads the layout and creates the scroll list, which is then filled with
 * one row per rank in the manager's order. Building the player's row also starts the scroll to it
 * and stores a better position, so rankNode is more than a plain factory when isPlayer is set. The
 * close button starts the "out" animation, at whose end the page removes itself.
 */
#include "Competition/Rank/RankLayer.h"

#include "AppFramework/Create.h"
#include "Competition/Rank/Rank.h"
#include "Competition/Rank/RankManager.h"
#include "audio/XNAudioUtil.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <vector>

namespace {

constexpr const char* kTag = "RankLayer";
constexpr const char* kOpenSound = "sounds/ui/done.mp3";
constexpr const char* kCloseSound = "sounds/ui/close.mp3";

void addParticles(engine::Node* parent, const char* file, int z) {
    if (!parent) return;
    engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create(file);
    if (!particles) return;
    particles->setPosition(parent->getContentSize().width / 2, parent->getContentSize().height / 2);
    parent->addChild(particles, z);
}

} // namespace

// With no parent, or when create yields no page, nothing is added and onClose is not run.
void RankLayer::show(engine::Node* parent, std::function<void()> onClose) {
    if (!parent) return;
    if (RankLayer* page = create(std::move(onClose))) parent->addChild(page, 100);
}

RankLayer* RankLayer::create(std::function<void()> onClose) {
    return appFramework::autoreleased(new (std::nothrow) RankLayer(),
                                      [&onClose](RankLayer* page) { return page->init(std::move(onClose)); });
}

// Only a failed layout load makes this fail. If just the list's frame is missing, the page still
// opens, with _listView left null.
bool RankLayer::init(std::function<void()> onClose) {
    if (!initWithCSBFile(kLayout)) return false;
    _onClose = std::move(onClose);
    initScrollView();
    return true;
}

void RankLayer::initScrollView() {
    auto* frame = findViewByName<engine::Node>(_rootNode, "rank_bg2");
    if (!frame) {
        engine::logMessage(engine::LogLevel::Error, kTag, "%s has no rank_bg2; no list", kLayout);
        return;
    }
    _listView = engine::ui::ScrollView::create();
    _listView->setContentSize(frame->getContentSize());
    _listView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    _listView->setScrollBarEnabled(false);
    _listView->setBounceEnabled(true);
    _listView->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    frame->addChild(_listView);
    _listView->setPosition(
        engine::Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));
    // Comes last because filling the list needs _listView with its final size.
    initAllRankNode();
}

engine::Size RankLayer::getRankNodeSize() {
    // A probe row used only for measuring and never added to a parent. Leaving isPlayer false
    // keeps it from touching _playerNode, the scroll or the stored best position.
    engine::Node* row = rankNode(0, "", 0, 0);
    auto* background = row ? findViewByName<engine::Node>(row, "rank_node") : nullptr;
    return background ? background->getContentSize() : engine::Size::ZERO;
}

void RankLayer::initAllRankNode() {
    std::vector<Rank*> rows;
    RankManager::getInstance()->getRankVectorByOrder(rows);
    const int n = static_cast<int>(rows.size());
    const float h = getRankNodeSize().height;
    const float width = _listView->getContentSize().width;
    // Room for n rows and n + 1 gaps, one above each row and one below the last. With h 90 and 3
    // rows this is (10 + 90) * 3 + 10 = 310.
    const float height = (kGap + h) * static_cast<float>(n) + kGap;
    // Set before the rows are built, because rankNode starts the scroll while it builds the
    // player's row.
    _listView->setInnerContainerSize(engine::Size(width, height));
    for (int i = 0; i < n; ++i) {
        Rank* rank = rows[i];
        engine::Node* row =
            rankNode(i + 1, rank->getName(), rank->getWinGameNum(), rank->getFansNum(), rank->isPlayer());
        if (!row) continue;
        _listView->addChild(row);
        // Rows run downwards while y counts from the bottom. With h 90 and a height of 310, the
        // first row sits at 310 - 10 - 45 = 255 and the third at 310 - 30 - 180 - 45 = 55, which
        // leaves a gap of 10 under it.
        row->setPosition(width / 2,
                         height - static_cast<float>(i + 1) * kGap - static_cast<float>(i) * h - h / 2);
    }
    if (_playerNode) {
        // The delayed call holds its own reference, so the row is still there when it fires. The
        // delay of one second equals the scroll time passed in rankNode.
        engine::RefPtr<engine::Node> player(_playerNode);
        runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f),
            engine::CallFunc::create([player] { addParticles(player.get(), kRowParticles, 0); })));
    }
    if (_newBest) addParticles(findViewByName<engine::Node>(_rootNode, "rank_bg1"), kBestParticles, 100);
}

engine::Node* RankLayer::rankNode(int position, const std::string& name, int wins, int fans, bool isPlayer) {
    engine::Node* row = AppHelper::loadCSB(kRowLayout, "");
    if (!row) {
        engine::logMessage(engine::LogLevel::Error, kTag, "row layout %s missing", kRowLayout);
        return nullptr;
    }
    auto* number = findViewByName<engine::ui::Text>(row, "text_rank");
    auto* medal = findViewByName<engine::Sprite>(row, "rank_pic");
    // The first three places show a medal instead of a number: position 2 loads
    // "ui_public/rank/rank2.png", position 4 shows the text "4". Each branch sets both
    // visibilities, so the layout's own state does not matter.
    if (position > 3) {
        if (number) {
            number->setVisible(true);
            number->setString(std::to_string(position));
        }
        if (medal) medal->setVisible(false);
    } else {
        if (number) number->setVisible(false);
        if (medal) {
            medal->setVisible(true);
            medal->setTexture("ui_public/rank/rank" + std::to_string(position) + ".png");
        }
    }
    if (auto* text = findViewByName<engine::ui::Text>(row, "text_name")) text->setString(name);
    if (auto* text = findViewByName<engine::ui::Text>(row, "text_number"))
        text->setString(std::to_string(wins));
    if (auto* text = findViewByName<engine::ui::Text>(row, "text_fans"))
        text->setString(std::to_string(fans));
    if (isPlayer) {
        if (auto* background = findViewByName<engine::Sprite>(row, "rank_node"))
            background->setTexture("ui_public/rank/myrank.png");
        _playerNode = row;
        RankManager* manager = RankManager::getInstance();
        // A smaller number is the better rank: with 12 stored, position 9 is saved and celebrated,
        // while 12 again changes nothing.
        if (position < manager->getLastRank()) {
            _newBest = true;
            manager->setCurRankNum(position);
        }
        // Positions up to 7 leave the list at its top. Beyond that the position is taken as a
        // share of kScrollDivisor: 20 gives 20 / 73 * 100, about 27.4 percent.
        const float percent = position <= 7 ? 0.0f : static_cast<float>(position) / kScrollDivisor * 100.0f;
        if (_listView) _listView->scrollToPercentVertical(percent, 1.0f, true);
    }
    return row;
}

void RankLayer::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    XNAudioUtil::getInstance()->playEffect(kOpenSound, false);
    if (!_timeline) return;
    _timeline->play("in", false);
    // "in" plays once and then hands over to the looping "standby"; the callback is cleared first
    // so that it does not stay set during the loop.
    _timeline->setLastFrameCallFunc([this] {
        _timeline->clearLastFrameCallFunc();
        _timeline->play("standby", true);
    });
}

void RankLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node || node->getName() != "btn_close") return;
    // With a timeline, close() only starts "out", so _onClose runs while the page is still
    // visible. Without one the page has already left its parent here, and the deferred release in
    // close() is what keeps _onClose usable.
    close();
    if (_onClose) _onClose();
}

void RankLayer::close() {
    // Locked so that no further tap lands while "out" plays; finish unlocks again, and both ways
    // through this method lead to it.
    AppHelper::lockScreen(this);
    XNAudioUtil::getInstance()->playEffect(kCloseSound, false);
    auto finish = [this] {
        AppHelper::unlockScreen(this);
        // The page stays alive to the end of the frame: this runs inside its own button or timeline call.
        retain();
        autorelease();
        removeFromParent();
    };
    if (!_timeline) {
        finish();
        return;
    }
    _timeline->play("out", false);
    // finish is captured by value because close() has returned by the time the last frame is
    // reached.
    _timeline->setLastFrameCallFunc([this, finish] {
        _timeline->clearLastFrameCallFunc();
        finish();
    });
}
