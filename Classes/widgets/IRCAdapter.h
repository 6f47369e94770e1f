#pragma once

#include "widgets/IAPAdapter.h"

#include <functional>
#include <string>

// Adapter of the item grids of the make-up, nail and dress-up scenes: on every cell the badge of the item's
// lock kind from the item catalogue (reward video, coins with the price, gift, game, daily), on an unlocked
// item the player has not looked at yet a pointing hand, and the selection sprite. Cells are the items of the
// current type (catalogue sort) by their 1-based number.
class IRCAdapter : public IAPAdapter {
public:
    enum TouchEventType { DOWN = 0, UP = 1, CANCEL = 2 };
    using TouchEventCall = std::function<void(engine::Node*, TouchEventType)>;

    // Badge tags on a cell (the selection sprite is IAPAdapter::kSelectionTag).
    static constexpr int kLockTag = 20;
    static constexpr int kRewardTag = 30;
    static constexpr int kCoinTag = 40;
    static constexpr int kGiftTag = 50;
    static constexpr int kGameTag = 60;
    static constexpr int kDailyTag = 70;
    static constexpr int kNewItemTag = 100;

    // Empty image names mean no such badge.
    static IRCAdapter* createWithFiles(GridView* grid, const std::string& lockImage,
                                       const std::string& rewardImage, const std::string& coinImage,
                                       const std::string& giftImage, const std::string& gameImage,
                                       const std::string& dailyImage, const std::string& selectionImage);
    ~IRCAdapter() override;

    void itemDown(engine::Node* cell) override;
    void itemUp(engine::Node* cell) override;
    void itemCancel(engine::Node* cell) override;
    void itemView(engine::Node* cell, long index) override;
    void itemRefresh(engine::Node* cell, long index) override;

    // The analytics token a release of the cell sends, by the badge it shows.
    static const char* releaseToken(engine::Node* cell);

    // 0-based; none outside the cells.
    engine::Node* getItem(long k) const;
    // 1-based; -1 for none or a node that is not a cell.
    long getIndexByNode(engine::Node* node) const;
    // World position of the centre of cell n (1-based); the origin (logged) outside 1 .. cell count.
    engine::Vec2 getItemWorldPos(long n) const;
    // The remembered choice of the current type, or -1.
    long getChooseIndex() const { return getRememberedChoice(_type); }
    engine::Vector<engine::Node*> getItems() const { return _cells; }

    virtual long getLastSelected() const { return _lastSelected; }
    virtual void setLastSelected(long index) { _lastSelected = index; }
    virtual TouchEventCall getTouchEventCall() const { return _touchEventCall; }
    virtual void setTouchEventCall(const TouchEventCall& call) { _touchEventCall = call; }
    virtual std::string getRewardPath() const { return _rewardImage; }
    virtual void setRewardPath(const std::string& path) { _rewardImage = path; }
    virtual std::string getCoinPath() const { return _coinImage; }
    virtual void setCoinPath(const std::string& path) { _coinImage = path; }
    virtual std::string getGiftPath() const { return _giftImage; }
    virtual void setGiftPath(const std::string& path) { _giftImage = path; }
    virtual std::string getGamePath() const { return _gameImage; }
    virtual void setGamePath(const std::string& path) { _gameImage = path; }
    virtual std::string getdaliyPath() const { return _dailyImage; }
    virtual void setdaliyPath(const std::string& path) { _dailyImage = path; }
    virtual int getLockZorder() const { return _lockZ; }
    virtual void setLockZorder(int z) { _lockZ = z; }
    virtual int getRewardZorder() const { return _rewardZ; }
    virtual void setRewardZorder(int z) { _rewardZ = z; }
    virtual int getCoinZorder() const { return _coinZ; }
    virtual void setCoinZorder(int z) { _coinZ = z; }
    virtual int getGiftZorder() const { return _giftZ; }
    virtual void setGiftZorder(int z) { _giftZ = z; }
    virtual int getGameZorder() const { return _gameZ; }
    virtual void setGameZorder(int z) { _gameZ = z; }
    virtual int getDaliyZorder() const { return _dailyZ; }
    virtual void setDaliyZorder(int z) { _dailyZ = z; }
    virtual int getSelectedZorder() const { return _selectedZ; }
    virtual void setSelectedZorder(int z) { _selectedZ = z; }
    virtual engine::Vec2 getLockPosition() const { return _lockPos; }
    virtual void setLockPosition(const engine::Vec2& p) { _lockPos = p; }
    virtual engine::Vec2 getRewardPosition() const { return _rewardPos; }
    virtual void setRewardPosition(const engine::Vec2& p) { _rewardPos = p; }
    virtual engine::Vec2 getCoinPosition() const { return _coinPos; }
    virtual void setCoinPosition(const engine::Vec2& p) { _coinPos = p; }
    virtual engine::Vec2 getGiftPosition() const { return _giftPos; }
    virtual void setGiftPosition(const engine::Vec2& p) { _giftPos = p; }
    virtual engine::Vec2 getGamePosition() const { return _gamePos; }
    virtual void setGamePosition(const engine::Vec2& p) { _gamePos = p; }
    virtual engine::Vec2 getDaliyPosition() const { return _dailyPos; }
    virtual void setDaliyPosition(const engine::Vec2& p) { _dailyPos = p; }
    virtual engine::Vec2 getSelectedPosition() const { return _selectedPos; }
    virtual void setSelectedPosition(const engine::Vec2& p) { _selectedPos = p; }

protected:
    IRCAdapter(GridView* grid, const std::string& lockImage, const std::string& selectionImage);

private:
    // Adds a badge sprite at a position given as a fraction of the cell's size; none when the image does not
    // load.
    engine::Node* addBadge(engine::Node* cell, const std::string& image, const engine::Vec2& at, int tag,
                           int z, float scale);
    void addRewardOrLock(engine::Node* cell, bool rewardReady);
    void addCoinBadge(engine::Node* cell, long index);
    void addNewItemHand(engine::Node* cell, long index);
    void addSelection(engine::Node* cell);
    void touchEvent(engine::Node* cell, TouchEventType type);

    long _lastSelected = 0;
    TouchEventCall _touchEventCall;
    std::string _rewardImage;
    std::string _coinImage;
    std::string _giftImage;
    std::string _gameImage;
    std::string _dailyImage;
    int _lockZ = 10, _rewardZ = 10, _coinZ = 10, _giftZ = 10, _gameZ = 10, _dailyZ = 10;
    int _selectedZ = 15;
    engine::Vec2 _lockPos{0.75f, 0.25f}, _rewardPos{0.75f, 0.25f};
    engine::Vec2 _coinPos{0.75f, 0.2f}, _giftPos{0.75f, 0.2f}, _gamePos{0.75f, 0.2f}, _dailyPos{0.75f, 0.2f};
    engine::Vec2 _selectedPos{0.5f, 0.5f};
    bool _videoBadgeAlways = true;
};
