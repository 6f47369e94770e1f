#pragma once

#include "pages/StudioLayer.h"

#include <functional>
#include <vector>

class MatchTheme;
class Role;

// The case under way: the theme's name, the case's three requirement rows (icon, task, done mark and a go
// button into the module's scene on the match route), a tips line on the first row when the case names
// wanted items, and the standing skater in the competition outfit. With all three modules done the ready
// button opens the act chooser; the close button returns to the theme selection and keeps the case.
class MatchIntroduceLayer : public StudioLayer {
public:
    static constexpr const char* kLayout = "competition_intro.csb";
    static constexpr int kRows = 3;

    static MatchIntroduceLayer* show(engine::Node* parent, int theme, int caseIndex);
    // What the close button shows on the running scene: the theme selection, which knows this page and hands
    // itself over here when the game's library loads (the knowledge runs from the theme selection to here).
    using PageOpener = std::function<void(engine::Node* parent)>;
    static void setThemeSelection(PageOpener show);
    static MatchIntroduceLayer* create(int theme, int caseIndex);
    virtual bool init(int theme, int caseIndex);
    using StudioLayer::init;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void showMatchIntroduceInfo();
    void addModel();
    void modelDress();
    // The scene of module m (1 spa, 2 make-up, 3 dress-up, 4 nail, 5 and 6 practice); others are ignored.
    void pushSceneByIndex(int module);
    void close();

    void noviceGuide();
    void noviceGuideNoti(engine::Ref* sender);

    int getThemeId() const { return _themeId; }
    int getCaseIndex() const { return _caseIndex; }
    const std::vector<MatchTheme*>& getRows() const { return _rows; }
    Role* getRole() const { return _role; }
    int getDoneCount() const { return _doneCount; }

protected:
    MatchIntroduceLayer() = default;

private:
    void enableReady();
    // Rows shown on the page (at most three), or -1 for a case without rows.
    int shownRows() const;

    int _themeId = -1;
    int _caseIndex = 0;
    std::vector<MatchTheme*> _rows;
    Role* _role = nullptr;
    engine::Node* _coinCounter = nullptr;
    int _doneCount = 0;
    bool _guiding = false;
    bool _listening = false;
};
