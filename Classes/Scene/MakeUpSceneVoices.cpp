// The make-up scene's reward videos and voice lines.

#include "Scene/MakeUpScene.h"
#include "Scene/MakeUpSceneShared.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "audio/XNAudioUtil.h"
#include "widgets/IRCAdapter.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

using engine::LogLevel;
using engine::logMessage;
using namespace makeupscene;

// Reward videos and unlocks

// Reward results arrive on the engine thread. A grant goes to what it was asked for: a tool's video names the
// tool's category with index 0, a grid item's video its type and cell.
void MakeUpScene::onRewardAdsPlayed(const std::string&, int result, bool skipped,
                                    const std::string& rewardName, int rewardIndex, int) {
    logMessage(LogLevel::Info, kTag, "makeup======reward=====>");
    if ((result == 1 || result == 5) && !skipped) {
        logMessage(LogLevel::Info, kTag, "makeup======reward2222=====>");
        // Ownership and the grid refresh come before the tap is replayed below, so itemClick works
        // on an item already bought.
        grantItem(rewardName, rewardIndex);
        // Index 0 marks a tool's video, and the sort must match too, so a result for another
        // category leaves this tool's badge alone.
        if (_rewardTool && rewardIndex == 0 && _rewardTool->getConfigData("sort") == rewardName) {
            engine::Node* badge = _rewardTool->getChildByTag(kTagVideo);
            // The badge's tag may have switched from video to lock while the video ran, so both
            // are tried.
            if (!badge) badge = _rewardTool->getChildByTag(kTagLock);
            if (badge) {
                // The badge leaves the list before it leaves the tool, so the next state change no
                // longer updates it.
                _rewardBadges.eraseObject(badge);
                badge->removeFromParent();
            }
            _rewardTool = nullptr;
        } else if (rewardIndex != 0 && getAdapter() && getAdapter()->getType() == rewardName) {
            itemClick(_gridView, rewardIndex);
        }
    } else {
        // A failed or skipped video grants nothing; the next touch on the badge asks again.
        _rewardTool = nullptr;
    }
    // Runs on failure and skip as well, because the music was paused when the video was asked for.
    XNAudioUtil::getInstance()->resumeBackgroundMusic();
}

void MakeUpScene::videoRequested(const std::string&, long) {
    // handleLockedCell calls this before a grid item's video. Forgetting the tool keeps that
    // video's result from being taken for the tool's.
    _rewardTool = nullptr;
}

void MakeUpScene::onRewardAdsStateChanged() {
    // The base refreshes the grid's cells; the tool badges are outside the grid and are updated
    // separately here.
    SalonScene::onRewardAdsStateChanged();
    for (engine::Node* badge : _rewardBadges)
        updateToolRewardLock(badge);
}

void MakeUpScene::updateToolRewardLock(engine::Node* badge) {
    auto* sprite = dynamic_cast<engine::Sprite*>(badge);
    if (!sprite) return;
    const bool ready = rewardVideoReady();
    sprite->setTexture(ready ? kGetFree : kLockImage);
    // The tag has to change together with the picture, since onRewardAdsPlayed finds the badge by
    // tag.
    sprite->setTag(ready ? kTagVideo : kTagLock);
}

// Voices

const std::vector<std::string>& MakeUpScene::toolVoices() {
    // Built on the first call and kept, so the returned reference stays valid. Ten named lines and
    // ten silent entries mean that about half the calls speak.
    static const std::vector<std::string> voices = voiceLines(
        {"it_fits_me_perfectly.mp3", "splendid.mp3", "gorgeous.mp3", "you_always_choose_best_for_me.mp3",
         "it_looks_perfect_on_me.mp3", "my_favourite_color.mp3", "classy.mp3", "i_look_different_now.mp3",
         "love_it_so_much.mp3", "wow_stunning.mp3"},
        10);
    return voices;
}

void MakeUpScene::toolPrecentAddVoice(Tool*) {
    playVoice(toolVoices());
}

const std::vector<std::string>& MakeUpScene::pickVoices() {
    // "classy.mp3" is listed twice, so it is drawn 2 times in 20 on average, against 1 in 20 for
    // the other names.
    static const std::vector<std::string> voices =
        voiceLines({"it_looks_perfect_on_me.mp3", "this_is_made_for_me.mp3", "classy.mp3", "charming.mp3",
                    "perfect.mp3", "elegant.mp3", "classy.mp3", "love_it_so_much.mp3", "stunning.mp3",
                    "you_always_choose_best_for_me.mp3"},
                   10);
    return voices;
}

const std::vector<std::string>& MakeUpScene::eyeVoices() {
    // Seven named lines among 17 entries: a line is heard in about 7 of 17 calls.
    static const std::vector<std::string> voices = voiceLines(
        {"nice_choice.mp3", "it_fits_me_perfectly.mp3", "i_look_different_now.mp3", "i'm_looking_good.mp3",
         "what_a_look.mp3", "you_always_choose_best_for_me.mp3", "my_favourite_color.mp3"},
        10);
    return voices;
}

void MakeUpScene::itemClickAddVoice(const std::string& type) {
    // An empty type speaks too. "eye" is left to itemClickeyeVoice, so calling both for one tap
    // plays at most one line.
    if (type == "hair" || type == "earrings" || type == "necklace" || type == "headwear" || type.empty())
        playVoice(pickVoices());
}

void MakeUpScene::itemClickeyeVoice(const std::string& type) {
    if (type == "eye") playVoice(eyeVoices());
}
