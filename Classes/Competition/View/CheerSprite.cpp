/*
 * Runs one cheer icon from its random start to its removal. Creation loads the image, picks the
 * start point, attaches a touch listener and starts the entry animation, which removes the icon by
 * itself unless it is a staying pop-in. A tap that did not turn into a drag ends it early:
 * shrinking, score text, callback, listener off. The callback is set separately after creation;
 * without one a tap still shows its text but reports to nobody.
 */
#include "Competition/View/CheerSprite.h"

#include "AppFramework/Create.h"
#include "Component/helper/AppHelper.h"
#include "audio/XNAudioUtil.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"

#include <new>
#include <utility>

CheerSprite* CheerSprite::create(const std::string& image, bool good, CheerShowType show, bool stay) {
    return appFramework::autoreleased(new (std::nothrow) CheerSprite(), [&](CheerSprite* sprite) {
        return sprite->init(image, good, show, stay);
    });
}

bool CheerSprite::init(const std::string& image, bool good, CheerShowType show, bool stay) {
    if (!initWithFile(image)) return false;
    // _stay must be set before initCheerSprite, which starts the animation that reads it.
    _stay = stay;
    initCheerSprite(image, good, show);
    return true;
}

void CheerSprite::initCheerSprite(const std::string&, bool good, CheerShowType show) {
    _good = good;
    engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    engine::Size size = getContentSize();
    // Keeps the icon's edges 50 points clear of the screen sides, the room that the zigzag's sway
    // of 50 uses up: an icon 100 wide on a screen 960 wide starts between x 100 and 860.
    _startX = AppHelper::randomF(size.width / 2 + 50, screen.width - 50 - size.width / 2, 2);
    if (show == CHEER_POP) {
        // Starts at nothing, since the pop animation scales it up from here.
        setScale(0);
        _startY = AppHelper::randomF(size.height / 2 + 150, screen.height - size.height / 2 - 150, 2);
    } else {
        _startY = show == CHEER_RISE ? 0 : screen.height;
    }
    setPosition(_startX, _startY);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    cheerSpriteRunAction(this, show);
}

void CheerSprite::cheerSpriteRunAction(engine::Sprite* target, CheerShowType show) {
    if (!target) return;
    float a = _startX + 50, b = _startX - 50;
    // A coin toss decides which side the zigzag swings to first.
    if (AppHelper::randomI(0, 1) == 1) std::swap(a, b);
    // The turning heights fall in 130 to 330, 360 to 560 and 590 to 790. The bands do not overlap,
    // so y1 < y2 < y3 and the differences between them, used as durations, stay positive.
    float y1 = 230 + AppHelper::randomF(-100, 100, 2);
    float y2 = 460 + AppHelper::randomF(-100, 100, 2);
    float y3 = 690 + AppHelper::randomF(-100, 100, 2);
    float height = engine::Director::getInstance()->getVisibleSize().height;
    // Seconds per point, chosen so that the four legs add up to 8 s whatever the screen height: at
    // height 1136 a first leg of 230 points takes about 1.6 s.
    float k = 8.0f / height;
    using engine::MoveTo;
    using engine::Vec2;
    if (show == CHEER_RISE) {
        target->runAction(engine::Sequence::create(
            MoveTo::create(k * y1, Vec2(a, y1)), MoveTo::create(k * (y2 - y1), Vec2(b, y2)),
            MoveTo::create(k * (y3 - y2), Vec2(a, y3)), MoveTo::create(k * (height - y3), Vec2(b, height)),
            engine::RemoveSelf::create()));
    } else if (show == CHEER_FALL) {
        target->runAction(engine::Sequence::create(
            MoveTo::create(k * y1, Vec2(a, height)), MoveTo::create(k * (y2 - y1), Vec2(b, y3)),
            MoveTo::create(k * (y3 - y2), Vec2(a, y2)), MoveTo::create(k * (height - y3), Vec2(b, y1)),
            engine::RemoveSelf::create()));
    } else {
        auto* pop = engine::Sequence::create(
            engine::Spawn::create(engine::ScaleTo::create(0.25f, 1.2f), engine::FadeIn::create(0.25f)),
            engine::ScaleTo::create(0.25f, 1.0f));
        // A staying icon waits for its tap; the other is gone after 0.5 + 1.25 + 0.2 = 1.95 s.
        if (_stay)
            target->runAction(pop);
        else
            target->runAction(
                engine::Sequence::create(pop, engine::DelayTime::create(1.25f),
                                         engine::EaseBackIn::create(engine::ScaleTo::create(0.2f, 0.0f)),
                                         engine::RemoveSelf::create()));
    }
}

bool CheerSprite::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Rect box(0, 0, getContentSize().width, getContentSize().height);
    // The box is transformed to world space, so the hit area follows the icon's current position
    // and scale.
    engine::Rect world = engine::RectApplyAffineTransform(box, getNodeToWorldAffineTransform());
    if (world.containsPoint(touch->getLocation())) {
        _moved = false;
        return true;
    }
    engine::log("miss------->>>");
    XNAudioUtil::getInstance()->playEffect(kMissSound, false);
    return false;
}

void CheerSprite::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Vec2 delta = touch->getDelta();
    if (delta.x > 15 || delta.y > 15) _moved = true;
}

void CheerSprite::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (_moved) return;
    removeCurrentCheerSprite(this);
    engine::Vec2 at = touch->getLocation() + engine::Vec2(0, 50);
    if (_good)
        AppHelper::showTextTip("+5", at, engine::Color3B(47, 228, 46), 70, engine::Vec2(0.5f, 0.5f),
                               engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM);
    else
        AppHelper::showTextTip("-3", at, engine::Color3B(250, 81, 81), 70, engine::Vec2(0.5f, 0.5f),
                               engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM);
    calculateScore(_good);
    // The icon lives on for the 0.2 s of its shrinking; without its listener a second tap in that
    // time cannot score again.
    getEventDispatcher()->removeEventListenersForTarget(this);
}

void CheerSprite::onTouchCancelled(engine::Touch*, engine::Event*) {}

void CheerSprite::calculateScore(bool good) {
    if (_clickResult) _clickResult(good);
}

void CheerSprite::removeCurrentCheerSprite(engine::Node* node) {
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::EaseBackIn::create(engine::ScaleTo::create(0.2f, 0.0f)),
                                             engine::RemoveSelf::create()));
}
