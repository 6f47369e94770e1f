/*
 * Puts the process-wide director, clock, file lookup and settings into a known state for as long
 * as one object lives. The constructor sets paths and settings first, then creates the view, and
 * registers the scenes last, once the view, screen size and search paths they may rely on are in
 * place. The destructor resets the director and detaches the view before giving it up. Because
 * that state is shared, two stages must not overlap.
 */
#pragma once

// The director on the headless view with the built pack, as the game launches it, for the benchmarks that
// run the game's scenes.

#include "AppDelegateScenes.h"
#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "BenchDir.h"
#include "depends/component/data/GameData.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

class GameStage {
public:
    explicit GameStage(const std::string& prefix) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        _dir = makeTempDir(prefix);
        engine::Clock::getInstance()->setManual(1767225600, 0);
        director = engine::Director::getInstance();
        director->reset();
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(_dir + "/");
        engine::UserDefault::setDatabasePath("");
        engine::UserDefault::destroyInstance();
        files->setDefaultResourceRootPath(RINK_ASSET_DIR);
        view = engine::HeadlessGLView::create(engine::Size(640, 960));
        // Callers must test `view`: on this return it stays null, with no scenes registered and no
        // search paths set.
        if (!view) return;
        view->retain();
        view->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
        director->setOpenGLView(view);
        appFramework::resetScreenFit();
        appFramework::SCREEN_SIZE = engine::Size(640, 960);
        auto* localization = appFramework::Localization::getInstance();
        localization->clearSearchPath();
        localization->setSearchPaths({"/csb", "/content"});
        GameData::getInstance()->setFirstToHome(true);
        registerGameScenes();
    }
    ~GameStage() {
        director->reset();
        director->setOpenGLView(nullptr);
        if (view) view->release();
        engine::UserDefault::destroyInstance();
        // With an error code, a failed delete does not throw out of the destructor.
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    engine::Director* director;
    engine::HeadlessGLView* view = nullptr;

private:
    std::string _dir;
};

} // namespace bench
