/*
 * Paints, erases and retargets make-up canvases as the finger and the chosen index change. The
 * index painters build an image path from the index and hand it to the canvas together with the
 * brush at touch-down, and updateIndex keeps that path current between strokes. The multi-bone
 * erasers instead loop over _canvases and post events that carry the bean's bone name. The remover
 * first resolves its waiting bone names, so its list shrinks as canvases turn up.
 */
#include "Component/effect/MakeUpLogics.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_effect/LogicSupport.h"
#include "utils/StringHelper.h"

#include "engine/base/Log.h"

#include <cstdio>

using namespace engine;
using namespace logicfx;

namespace {

// The shared touch-down of the index painters.
void paintTarget(OperateLogic* logic, SmearBone* canvas, const std::string& target) {
    // Without a canvas the stroke is not recorded as a result either. Setting the target at each
    // touch-down lets an index change that has not reached the canvas take effect with the next
    // stroke.
    if (!canvas) return;
    canvas->setTarget(target);
    canvas->setPaint(logic->getData() ? logic->getData()->brushPath : std::string(), 0);
    logic->addResult(canvas);
}

std::string typed(const std::string& folder, int type, long index) {
    char buffer[512];
    // For folder "eye", type 2 and index 5 this gives "makeup/eye/2/5.png".
    std::snprintf(buffer, sizeof(buffer), "makeup/%s/%d/%ld.png", folder.c_str(), type, index);
    return buffer;
}

std::string cream(long index) {
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "%s/%ld.png", "content/cake/cream", index);
    return buffer;
}

} // namespace

void Logic_10_Type::dataRefresh() {
    if (!_bean) return OperateLogic::dataRefresh();
    refreshCanvas(typed(_bean->targetPath, _type, _index));
}

void Logic_10_Type::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    paintTarget(this, _canvas.get(), _targetPath);
}

void Logic_10_Type::updateIndex(long index) {
    _index = index;
    // setType only stores its number, so a new type enters the path here or in dataRefresh.
    // Without a bean the old path stays.
    if (_bean) _targetPath = typed(_bean->targetPath, _type, index);
    retarget();
}

void MyLogic_4::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    paintTarget(this, _canvas.get(), _targetPath);
}

void MyLogic_4::updateIndex(long index) {
    Logic_10::updateIndex(index);
    retarget();
}

void MyLogic_4_s::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    paintTarget(this, _canvas.get(), _targetPath);
}

void MyLogic_4_s::updateIndex(int index) {
    Logic_10::updateIndex(static_cast<long>(index));
    retarget();
}

void MyLogic_4_s_alpha::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    paintTarget(this, _canvas.get(), _targetPath);
}

// An int argument lands here and retargets at once; a long one goes to Logic_10's form, and the
// canvas follows at touchDown.
void MyLogic_4_s_alpha::updateIndex(int index) {
    Logic_10::updateIndex(static_cast<long>(index));
    retarget();
}

void MyLogic_6::dataRefresh() {
    // The bean must exist even though its target path is ignored here.
    if (!_bean) return OperateLogic::dataRefresh();
    _targetFolder = "content/cake/cream";
    logMessage(LogLevel::Debug, kTag, "Mylogic_6=======>m_index%ld", _index);
    const std::string target = cream(_index);
    logMessage(LogLevel::Debug, kTag, "tagetPath======> %s", target.c_str());
    refreshCanvas(target);
}

void MyLogic_6::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    paintTarget(this, _canvas.get(), _targetPath);
}

void MyLogic_6::updateIndex(long index) {
    _index = index;
    _targetPath = cream(index);
    retarget();
}

void MyLogic_e1::touchEnd(const Vec2& position) {
    OperateLogic::touchEnd(position);
    clearResults();
}

void MyLogic_e1::clearResults() {
    Logic_1::clearResults();
}

void MyLogic_11::touchEnd(const Vec2& position) {
    OperateLogic::touchEnd(position);
    const std::string brush = _bean ? _bean->brushPath : std::string();
    // The brush is set on the canvases before the event goes out, so a listener finds them ready
    // for the next stroke.
    for (SmearBone* canvas : _canvases)
        canvas->setPaint(brush, 1);
    post("logic_done", _tool, _bean ? _bean->boneName : std::string());
}

void Logic_11_Remover::addScibbleNodeByName() {
    // Walks backwards so that erasing entry i does not shift the entries still to be visited. With
    // a plain name at 0 and a group at 1, the group is handled and kept, then the name is erased
    // once its canvas is found.
    for (size_t i = _pendingBones.size(); i-- > 0;) {
        const std::string entry = _pendingBones[i];
        if (!entry.empty() && entry[0] == '{') {
            // Cleared per group, so after the loop _groupedBones holds the group nearest the front
            // of the list.
            _groupedBones.clear();
            if (!StringHelper::splitWithForm(entry, _groupedBones) && _bean)
                _groupedBones.push_back(_bean->boneName);
            for (const std::string& name : _groupedBones)
                addScibbleNode(canvasOf(boneOf(_armature, name)));
            continue;
        }
        logMessage(LogLevel::Debug, kTag, "bone name = %s", entry.c_str());
        // A name whose bone has no canvas yet stays pending and is tried again at the next
        // touch-down.
        if (SmearBone* canvas = canvasOf(boneOf(_armature, entry))) {
            addScibbleNode(canvas);
            _pendingBones.erase(_pendingBones.begin() + static_cast<long>(i));
        }
    }
}

void Logic_11_Remover::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    // Comes before the brush loop so that a canvas joining _canvases now gets its brush for this
    // same stroke.
    addScibbleNodeByName();
    const std::string brush = _bean ? _bean->brushPath : std::string();
    for (SmearBone* canvas : _canvases)
        canvas->setPaint(brush, _paintType);
    post("logic_begin", _tool, _bean ? _bean->boneName : std::string());
}
