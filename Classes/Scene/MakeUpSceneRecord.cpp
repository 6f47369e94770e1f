// The make-up scene's record of applied items and the captures of the finished face.

#include "Scene/MakeUpScene.h"
#include "Scene/MakeUpSceneShared.h"

#include "Competition/Data/MatchRequireDataManager.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "guide/CommonGuideManager.h"

#include "engine/armature/Armature.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>

using namespace makeupscene;

// The record

void MakeUpScene::eraseRecords(int page, int firstSlot, int lastSlot) {
    // Before the tool control exists there are no slots to look up, so nothing is erased. Entries
    // are keyed by a tool's target sort, and a slot without a tool is skipped.
    if (!_toolPageControl) return;
    for (int slot = firstSlot; slot <= lastSlot; ++slot)
        if (Tool* tool = _toolPageControl->getTool(page, slot)) _appliedItems.erase(tool->getTargetSort());
}

// Records the current tool's choice. On pages 3, 5, 8 and 9 the listed slots exclude one another,
// so their entries go first: with slots 1 and 2 of page 3 on record, applying slot 3 leaves just
// slot 3's sort from that group.
void MakeUpScene::addData() {
    if (!_currentTool) return;
    const int p = _curPage;
    if (p == 8 || p == 9)
        eraseRecords(p, 1, 8);
    else if (p == 3)
        eraseRecords(3, 1, 3);
    else if (p == 5)
        eraseRecords(5, 1, 5);
    const std::string category = _currentTool->getTargetSort();
    _appliedItems.erase(category);
    // An index of 0 is stored as well; saveData passes over it.
    _appliedItems[category] = _chosenIndex;
    if (auto* particle = engine::ParticleSystemQuad::create(kFinishParticle)) {
        particle->setPosition(screenCentre());
        addChild(particle, 100);
    }
}

// Page 3 also clears the first slot of pages 1 and 2, and page 6 also clears page 5, so pages 1, 2
// and 5 have no case of their own and change nothing when they are current.
void MakeUpScene::removerData() {
    switch (_curPage) {
    case 3:
        eraseRecords(1, 1, 1);
        eraseRecords(2, 1, 1);
        eraseRecords(3, 1, 1);
        break;
    case 4:
        eraseRecords(4, 1, 2);
        break;
    case 6:
        eraseRecords(5, 1, 5);
        eraseRecords(6, 2, 7);
        break;
    case 7:
        eraseRecords(7, 1, 1);
        break;
    case 8:
    case 9:
        eraseRecords(_curPage, 1, 8);
        break;
    default:
        break;
    }
}

void MakeUpScene::saveData() {
    if (_appliedItems.empty()) return;
    // Each applied item is handed over once, however often the scene saves.
    _makeupIds.clear();
    auto* catalogue = IRCManager::getInstance();
    for (const auto& [category, index] : _appliedItems) {
        if (index == 0) continue;
        if (CSVItem* item = catalogue->findCSVItem(category, static_cast<int>(index)))
            _makeupIds.push_back(std::atoi(item->getID().c_str()));
    }
    // Stays false when the record holds nothing but zero indexes or items the catalogue does not
    // find, so a non-empty record can still report no make-up.
    bool done = false;
    if (!_makeupIds.empty()) {
        MatchRequireDataManager::getInstance()->setMakeupData(_makeupIds);
        CommonGuideManager::getInstance()->setPlayModule(SceneEnter::SCENE_MAKEUP);
        done = true;
    }
    MatchRequireDataManager::getInstance()->setMakeup(done);
}

// The captures

void MakeUpScene::saveMakeup() {
    // A capture taken in the middle of a blink would lack the open eyes' make-up.
    unschedule("closeEyeAnimation");
    unschedule("openEyeAnimation");
    // A display index of 0 or more means the closed-eye bone is showing something. The eyes must
    // be open before the two captures below are taken.
    if (_model && _model->getBone("f_close_eye") &&
        _model->getBone("f_close_eye")->getDisplayManager()->getCurrentDisplayIndex() >= 0)
        openEyes();
    engine::Sprite* captures[2] = {saveMakeUpSprite(_saveBoneNames, 0, 0),
                                   saveMakeUpSprite(_saveBoneNamesBrow, 0, 0)};
    engine::Sprite* results[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        // A failed capture leaves its result null, and that null is still passed to GameData
        // below.
        if (!captures[i]) continue;
        captures[i]->setFlippedY(true);
        engine::RenderTexture* rt = AppHelper::captureNodeImage(captures[i], engine::Vec2(-220, -185), 0.2f);
        if (!rt) continue;
        results[i] = engine::Sprite::createWithTexture(rt->getTexture());
        // The captured colours are already multiplied by alpha. A white pixel at alpha 0.5 is held
        // as 0.5; multiplying it again would give 0.25 and darken soft edges.
        results[i]->setBlendFunc({engine::gl::ONE, engine::gl::ONE_MINUS_SRC_ALPHA});
    }
    GameData::getInstance()->setMakeUpSprite(results[0]);
    GameData::getInstance()->setMakeUpSpriteBrow(results[1]);
}
