/*
 * Supplies what the logics have in common: a looping sound and a particle that accompany the
 * stroke from touchDown to touchEnd, and a list of result nodes. Call setToolAndNode before
 * setData, because setData refreshes at once and a new particle is attached only to a node already
 * known.
 */
#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

#include "Component/runtimeLibs/tool_core/ToolBean.h"
#include "audio/XNAudioUtil.h"

#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"

using namespace engine;

namespace {
const Vec2 kParked(-100, -100);
}

OperateLogic::~OperateLogic() {
    // Ticks scheduled on the logic die with it.
    if (Scheduler* scheduler = Director::getInstance()->getScheduler())
        scheduler->unscheduleAllForTarget(this);
}

bool OperateLogic::init() {
    return true;
}

void OperateLogic::setData(ToolBean* bean) {
    _bean = bean;
    dataRefresh();
}

void OperateLogic::setToolAndNode(Tool* tool, Node* node, ActionPoint actionPoint) {
    _tool = tool;
    _node = node;
    _actionPoint = std::move(actionPoint);
}

void OperateLogic::dataRefresh() {
    refreshParticle(50);
}

void OperateLogic::refreshParticle(int z) {
    if (!_bean || _bean->particle.empty()) return;
    if (_particle) {
        _particle->removeFromParent();
        _particle = nullptr;
    }
    _particle = ParticleSystemQuad::create(_bean->particle);
    if (!_particle) return;
    _particle->setVisible(false);
    _particle->setPosition(kParked);
    if (_node) _node->addChild(_particle, z);
}

void OperateLogic::touchDown(const Vec2&) {
    XNAudioUtil* audio = XNAudioUtil::getInstance();
    // A second touchDown without a touchEnd would otherwise overwrite the id and leave the first
    // loop with nothing to stop it by. An id of 0 means no loop is held.
    if (_soundId != 0) audio->stopEffectBySoundId(_soundId);
    _soundId = audio->playEffect(_bean ? _bean->soundLoop : std::string(), true);
    // Without an action point function the particle stays hidden for the whole stroke.
    if (_particle && _actionPoint) {
        _particle->setVisible(true);
        _particle->setPosition(_actionPoint());
    }
}

void OperateLogic::touchMove(const Vec2&, const Vec2&) {
    if (_particle && _actionPoint) _particle->setPosition(_actionPoint());
}

void OperateLogic::touchEnd(const Vec2&) {
    XNAudioUtil::getInstance()->stopEffectBySoundId(_soundId);
    _soundId = 0;
    if (_particle) {
        _particle->setVisible(false);
        _particle->setPosition(kParked);
    }
}

void OperateLogic::touchClick(const Vec2&) {
    XNAudioUtil::getInstance()->playEffect(_bean ? _bean->soundClick : std::string(), false);
}

void OperateLogic::addResult(Node* node) {
    // Painting logics add the same canvas at each touchDown, so repeats are dropped here.
    if (node && !_results.contains(node)) _results.pushBack(node);
}

void OperateLogic::clearResults() {}
