#pragma once

// What the salon scenes (make-up, wardrobe, spa, nails) share around their own page: the common button bar
// and the coin counter, the way back to the map, the item-unlock and reward-video listeners, voice lines, and
// the lock badges of an item grid's cells (reward video, coins bought with two taps, daily bonus, "new").
// The knowledge runs one way: the scene hands its page down; the base calls the scene only through the
// virtual hooks below.

#include "ads/TZRewardAdsDelegate.h"
#include "data/TZShopDelegate.h"
#include "pages/StudioLayer.h"

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class GridView;
class IRCAdapter;
class UIButtonLayer;
class VirtualCurrencyLayer;

namespace engine {
class EventCustom;
class Scene;
namespace ui {
class Button;
}
} // namespace engine

class SalonScene : public TZShopDelegate, public TZRewardAdsDelegate {
public:
    static constexpr const char* kClickSound = "sounds/ui/bt_common.mp3";
    static constexpr const char* kUnlockSound = "sounds/ui/video_unlock.mp3";
    static constexpr const char* kUnlockParticle = "particle/unlock.plist";
    static constexpr const char* kDailySuccess = "daliy_bounds_success";
    static constexpr const char* kNoVideo = "视频暂时无法播放，请稍后再试！";
    static constexpr const char* kNoNetwork = "对不起，网络连接失败，请检查你的网络设置！";
    // The tags of a tool's badges: no video to unlock it now, a reward video, a coin price.
    static constexpr int kTagLock = 20;
    static constexpr int kTagVideo = 30;
    static constexpr int kTagCoin = 40;

    virtual ~SalonScene();

    // The common bar's button of that name (searched from the bar's root), or none.
    engine::ui::Button* barButton(const std::string& name) const;
    UIButtonLayer* getButtonLayer() const { return _buttonLayer; }
    VirtualCurrencyLayer* getCurrencyLayer() const { return _currencyLayer; }

    // The grid refreshes so that its badges follow the catalogue and the video state.
    void dailyBonusSuccessNoti(engine::Ref* sender);
    void onRewardAdsStateChanged() override;
    void onLockItemLocalPurchased(const std::string& itemId) override;
    // A tool's logic has finished ("logic_done") while the scene listens; nothing by default.
    virtual void logicDone(engine::EventCustom* event) { (void)event; }

    // "sounds/voice/" and an entry drawn at random (empty entries stay silent but hold the voice channel).
    static void playVoice(const std::vector<std::string>& lines);
    // A voice list: the named lines, then `silent` empty entries.
    static std::vector<std::string> voiceLines(std::initializer_list<const char*> named, int silent);
    static void playEffect(const char* file);
    // The stored "addGuidance_<type>_<n>" flag: an unlocked item's "new" mark.
    static std::string guidanceKey(const std::string& type, long index);
    static void clearNewFlag(const std::string& type, long index);
    // A reward video can be asked for now: one is loaded and the network is up.
    static bool rewardVideoReady();

protected:
    SalonScene() = default;

    // The page this scene is; set by the subclass at the start of its init.
    void bindSalonPage(StudioLayer* page) { _salonPage = page; }
    StudioLayer* salonPage() const { return _salonPage; }
    // The item grid the listeners refresh, or none.
    virtual GridView* salonGrid() const = 0;

    // A page on the scene graph from a freshly made page, or none when it failed.
    static engine::Scene* sceneWith(engine::Node* page);

    // The bar from "btn_ui.csb" with the photo preview, capturing the page's background and content, with
    // the logo unless `withLogo` is false, running "default" once, in the UI sub-layer at z `z`.
    void initButtonLayer(int tag, const StudioLayer::ButtonCallback& onClick,
                         const std::function<void(bool)>& onPreview, int z = 100, bool withLogo = true);
    void initCurrencyLayer(int z, int tag);
    // Gives the bar button `from` the name `to` and the normal image "ui_public/public/button/<image>"; with
    // `clearOthers` its pressed and disabled images become empty.
    void renameBarButton(const std::string& from, const std::string& to, const std::string& image,
                         bool clearOthers = false);
    // During a guide route the map button becomes the guide's way back (to the theme or to the map).
    void renameMapButtonForGuide(bool clearOthers = false);
    // The guide's way-back buttons; true when `name` was one of them.
    bool guideBackClick(const std::string& name);
    // The back key: the first-run tutorial is over and the map opens.
    void backToMap();
    // The bar slides in the first time the page's entering transition ends.
    void playBarEntrance();

    // The daily-bonus observer and both listeners.
    void startListening();
    void stopListening();
    // "logic_done" reaches logicDone from listenLogicDone until stopLogicDone or the scene's end.
    void listenLogicDone();
    void stopLogicDone();

    // The unlock sound and particle at a world point, in the UI sub-layer.
    void unlockFeedback(const engine::Vec2& at);

    // A tap on a grid cell that carries a lock: the alert, the reward video (after 0.5 s), the two-tap coin
    // purchase or the daily-bonus pop-up on `dailyParent`. A "new" mark is cleared (then `onNewMark` runs)
    // and the tap goes on. True when the tap was used up by a lock; `retap` handles a bought item's tap
    // again.
    bool handleLockedCell(IRCAdapter* adapter, long index, engine::Node* dailyParent,
                          const std::function<void()>& retap, const std::function<void()>& onNewMark);

    // A reward video was asked for an item of the grid.
    virtual void videoRequested(const std::string& type, long index) {
        (void)type;
        (void)index;
    }
    // How long after the tap on a video cell the video is asked for.
    virtual float rewardVideoDelay() const { return 0.5f; }
    // A tap on a coin cell is the second tap on the same item, which buys it: the same cell number of the
    // same type (one grid shows each tool's type in turn, and cell n of another type is another item).
    virtual bool isSecondCoinTap(long lastIndex, const std::string& lastType, long index,
                                 const std::string& type) const {
        return lastIndex == index && lastType == type;
    }

    // The common part of a granted video: music, the "got" sound, the item owned and the grid refreshed.
    void grantItem(const std::string& type, long index);

    UIButtonLayer* _buttonLayer = nullptr;
    VirtualCurrencyLayer* _currencyLayer = nullptr;

private:
    void refreshGrid();
    StudioLayer* _salonPage = nullptr;
    // Held, so that a dispatcher cleared before the page goes cannot leave it dangling.
    engine::RefPtr<engine::EventListenerCustom> _logicDoneListener;
    bool _barEntered = false;
    // The type of the grid cell tapped last, for isSecondCoinTap.
    std::string _lastCellType;
};
