/*
 * Treats each nail at most once as the tool is dragged over it. Nails arrive through addNailNodes;
 * touchMove looks for one near the finger and passes it to treat, which the clipper and the buffer
 * implement in their own way. Both mark the nail done, call the manager's toolExit, and run the
 * after-effect from a delayed action on the nail itself. The logic_done event names the nail by
 * its address.
 */
#include "Component/runtimeLibs/tool_effect/NailLogics.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_effect/LogicSupport.h"
#include "audio/XNAudioUtil.h"

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdio>

using namespace engine;
using namespace logicfx;

void NailCareLogic::addNailNodes(Node* nail) {
    // A nail handed over again keeps its done mark instead of becoming treatable once more. The
    // list holds plain pointers without retaining them, so a nail has to stay alive as long as
    // strokes can reach it.
    if (!nail || std::find(_nails.begin(), _nails.end(), nail) != _nails.end()) return;
    _nails.push_back(nail);
    _nailDone[nail] = false;
}

bool NailCareLogic::isNailDone(Node* nail) const {
    auto it = _nailDone.find(nail);
    // A nail that was never handed over counts as done.
    return it == _nailDone.end() || it->second;
}

void NailCareLogic::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    if (!_tool) return;
    _tool->getNormalSprite()->runAction(FadeOut::create(0.2f));
    _tool->getUseSprite()->runAction(RotateTo::create(0.2f, -45));
}

void NailCareLogic::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    for (Node* nail : _nails) {
        const Size size = nail->getContentSize();
        const Vec2 centre = nail->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
        // The limit itself is outside: with the centre at (100, 100), a finger at (118, 124) is
        // exactly 30 away and is skipped, while (117, 124) is about 29.4 away and counts.
        if (centre.distance(current) >= 30) continue;
        if (!isNailDone(nail)) treat(nail);
        // Leaves the loop for a done nail too, so at most one nail is considered per move, and the
        // earlier one in the list wins where two are in range.
        return;
    }
}

void NailCareLogic::runAfterEffect() {
    if (!_tool) return;
    ToolManager* manager = ToolManager::getInstance();
    manager->executeEffect(_tool, _tool->getAfterState(), manager->getAfterNames(), true);
}

void NailCareLogic::postDone(Node* nail) {
    char name[32];
    // A 64-bit address takes at most 20 characters with a sign, so the buffer is large enough.
    std::snprintf(name, sizeof(name), "%ld", static_cast<long>(reinterpret_cast<intptr_t>(nail)));
    post("logic_done", _tool, name);
}

Logic_ClipNail::~Logic_ClipNail() {
    Director::getInstance()->getScheduler()->unschedule(&Logic_ClipNail::runClipAction, this);
}

void Logic_ClipNail::treat(Node* nail) {
    // Marked at once, so a second pass during the treatment cannot start another one.
    _nailDone[nail] = true;
    ToolManager::getInstance()->toolExit(false);
    // Counts overlapping treatments: with nails started at 0 s and 1 s, the callback at 1.5 s
    // lowers 2 to 1 and the frames go on, and the one at 2.5 s stops them.
    ++_treating;
    Director::getInstance()->getScheduler()->schedule(&Logic_ClipNail::runClipAction, this, 0.2f, false);
    XNAudioUtil::getInstance()->playEffect("sounds/tool/use_nail.mp3", true);
    const size_t place = static_cast<size_t>(std::find(_nails.begin(), _nails.end(), nail) - _nails.begin());
    // Keeps the logic alive until the callback has run. The nail needs no such reference, since it
    // runs the action itself.
    RefPtr<Logic_ClipNail> self(this);
    nail->runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([self, nail, place] {
                                         self->runAfterEffect();
                                         if (ParticleSystemQuad* drop =
                                                 ParticleSystemQuad::create("particle/nail_drop.plist")) {
                                             drop->setScale(7.0f);
                                             const Size size = nail->getContentSize();
                                             drop->setPosition(Vec2(size.width * 5 / 12, size.height / 2));
                                             static const float kAngles[] = {20, 5, 0, -13, -35};
                                             // The angle follows the nail's position in the list,
                                             // so the third nail gets 0; from the sixth on the
                                             // particle keeps its own rotation.
                                             if (place < 5) drop->setRotation(kAngles[place]);
                                             nail->addChild(drop, 2);
                                         }
                                         if (--self->_treating <= 0) {
                                             // runClipAction may have reset the count to 0 when
                                             // the tool left, in which case the decrement gives -1
                                             // and has to be undone.
                                             self->_treating = 0;
                                             Director::getInstance()->getScheduler()->unschedule(
                                                 &Logic_ClipNail::runClipAction, self.get());
                                         }
                                         XNAudioUtil::getInstance()->stopAllEffect();
                                         self->postDone(nail);
                                     })));
}

void Logic_ClipNail::runClipAction(float) {
    // A tool that has left the stage (its scene is gone mid-treatment) stops the clipper frames.
    if (!_tool || !_tool->isRunning()) {
        _treating = 0;
        Director::getInstance()->getScheduler()->unschedule(&Logic_ClipNail::runClipAction, this);
        return;
    }
    char path[96];
    // Alternates between two pictures: frame counts 0, 1, 2 give file numbers 1, 2, 1.
    std::snprintf(path, sizeof(path), "content/Nail/tools/nail_clippers_u%d.png", _clipFrame % 2 + 1);
    _tool->getUseSprite()->setTexture(path);
    ++_clipFrame;
}

void Logic_BuffingNail::treat(Node* nail) {
    ToolManager::getInstance()->toolExit(false);
    if (_tool) _tool->setVisible(false);
    // Sent at the start of the treatment, unlike the clipper's, while the after-effect waits for
    // the 1.8 s to pass.
    postDone(nail);
    _nailDone[nail] = true;
    RefPtr<Logic_BuffingNail> self(this);
    nail->runAction(Sequence::create(DelayTime::create(1.8f), CallFunc::create([self] {
                                         if (self->_tool) self->_tool->setVisible(true);
                                         self->runAfterEffect();
                                     })));
}
