#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "audio/XNAudioUtil.h"

#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"

using namespace engine;

namespace {
const Vec2 kParked(-100, -100);
}

OperateLogic::~OperateLogic() {
    // Ticks scheduled on the logic die with it.
    if (Scheduler* scheduler = Director::getInstance()->getScheduler())
        scheduler->unscheduleAllForTarget(this);
    // The particle belongs to the node it was added to; the reference kept here only keeps the pointer valid.
    safeRelease(_particle);
}

bool OperateLogic::init() {
    return true;
}

void OperateLogic::setData(ToolBean* bean) {
    _bean = bean;
    dataRefresh();
}

void OperateLogic::setToolAndNode(Tool* tool, Node* node) {
    _tool = tool;
    _node = node;
}

void OperateLogic::dataRefresh() {
    refreshParticle(50);
}

void OperateLogic::refreshParticle(int z) {
    if (!_bean || _bean->particle.empty()) return;
    if (_particle) {
        _particle->removeFromParent();
        safeRelease(_particle);
    }
    _particle = ParticleSystemQuad::create(_bean->particle);
    if (!_particle) return;
    _particle->retain();
    _particle->setVisible(false);
    _particle->setPosition(kParked);
    if (_node) _node->addChild(_particle, z);
}

void OperateLogic::touchDown(const Vec2&) {
    XNAudioUtil* audio = XNAudioUtil::getInstance();
    if (_soundId != 0) audio->stopEffectBySoundId(_soundId);
    _soundId = audio->playEffect(_bean ? _bean->soundLoop : std::string(), true);
    if (_particle && _tool) {
        _particle->setVisible(true);
        _particle->setPosition(_tool->getActionPos());
    }
}

void OperateLogic::touchMove(const Vec2&, const Vec2&) {
    if (_particle && _tool) _particle->setPosition(_tool->getActionPos());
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
    if (node && !_results.contains(node)) _results.pushBack(node);
}

void OperateLogic::clearResults() {}
