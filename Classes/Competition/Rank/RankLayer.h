#pragma once

#include "pages/StudioLayer.h"

#include <functional>
#include <string>

namespace engine::ui {
class ScrollView;
}

// The rank list pop-up: every row of the rank table by fans, the first three with medals, the player's row
// highlighted and scrolled into view. A position better than the best stored one is stored and celebrated.
// The player's row is the table's row 1, whatever its name text says.
class RankLayer : public StudioLayer {
public:
    // Creates the page and adds it to the parent at z 100.
    static void show(engine::Node* parent, std::function<void()> onClose);
    static RankLayer* create(std::function<void()> onClose);

    void onEnter() override { StudioLayer::onEnter(); }
    void onEnterTransitionDidFinish() override;
    void onExit() override { StudioLayer::onExit(); }
    // Consumed while the page is open; only "btn_close" closes it.
    bool onBackKeyDown() override { return true; }
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    using StudioLayer::init;
    virtual bool init(std::function<void()> onClose);

    void initScrollView();
    void initAllRankNode();
    // One row; isPlayer marks the player's own row.
    engine::Node* rankNode(int position, const std::string& name, int wins, int fans, bool isPlayer = false);
    engine::Size getRankNodeSize();
    // Plays "out" with the screen locked and removes the page at its end.
    void close();

    engine::ui::ScrollView* getListView() const { return _listView; }
    engine::Node* getPlayerNode() const { return _playerNode; }
    bool isNewBest() const { return _newBest; }

    static constexpr const char* kLayout = "rank.csb";
    static constexpr const char* kRowLayout = "rank_node.csb";
    static constexpr const char* kRowParticles = "particle/rank.plist";
    static constexpr const char* kBestParticles = "particle/boxopen.plist";
    static constexpr float kGap = 10;
    // The scroll's divisor: a fixed field size, not the number of rows.
    static constexpr float kScrollDivisor = 73;

protected:
    RankLayer() = default;

private:
    engine::ui::ScrollView* _listView = nullptr;
    std::function<void()> _onClose;
    engine::Node* _playerNode = nullptr;
    bool _newBest = false;
};
