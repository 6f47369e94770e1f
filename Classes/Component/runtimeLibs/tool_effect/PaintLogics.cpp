/*
 * Logics that paint on, or erase from, canvases shown as the displays of armature bones.
 * dataRefresh resolves the armature and often the canvas, touchDown prepares target and brush, and
 * touchMove passes the finger's segment on to be drawn. A canvas the bone already shows is adopted
 * rather than replaced, so several logics can work on the same picture in turn. The clearResults
 * methods here empty the result list and leave the picture to the delayed wipe of wipeCanvas.
 */
#include "Component/runtimeLibs/tool_effect/PaintLogics.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_effect/LogicSupport.h"
#include "Component/smearnode/SmearBone.h"
#include "Component/smearnode/SmearClippingBone.h"
#include "depends/component/data/GameData.h"

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using namespace engine;
using namespace logicfx;

namespace {

constexpr const char* kStencil = "ui/guitar/guitar_shape/1_3.png";

// Arguments go by position, so the pattern needs one %s followed by one %ld. Text beyond 511
// characters is cut off.
std::string format(const char* pattern, const std::string& a, long n) {
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), pattern, a.c_str(), n);
    return buffer;
}

std::string format(const char* pattern, const std::string& a, const std::string& b, long n) {
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), pattern, a.c_str(), b.c_str(), n);
    return buffer;
}

void missingBone(const std::string& name) {
    logMessage(LogLevel::Warn, kTag, "逻辑要操作的骨骼不存在：%s", name.c_str());
}

// The bean's bone names: a brace list, or the whole text as one name when `single` and it is not empty.
void namesInto(const std::string& text, bool single, std::vector<std::string>& out) {
    // The list form is tried first: "{a,b}" adds two names, "arm" adds one if single is set, and
    // empty text adds none.
    if (!braceList(text, out) && single && !text.empty()) out.push_back(text);
}

} // namespace

// ---- Logic_1 / Logic_9 ----

void Logic_1::dataRefresh() {
    OperateLogic::dataRefresh();
    if (_bean) _armature = armatureOf(this, true);
}

void Logic_1::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    if (!_bean) return;
    Bone* bone = boneOf(_armature, _bean->boneName);
    // Looked up at the stroke and not at refresh, so a canvas put on the bone in the meantime is
    // still adopted. Once held, it is kept for later strokes.
    if (!_canvas) _canvas = canvasOf(bone);
    if (_canvas) {
        _canvas->setTarget(_bean->targetPath);
        _canvas->setPaint(_bean->brushPath, 0);
        addResult(_canvas.get());
    } else if (bone) {
        // This canvas receives its target and brush as creation arguments, which is why the
        // setters are called only in the other branch.
        _canvas = makeCanvas(bone, _bean->targetPath, _bean->brushPath);
    }
}

void Logic_1::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    if (_canvas) _canvas->draw(previous, current);
}

void Logic_1::clearResults() {
    _results.clear();
    // The results are already empty while the picture is still fading. A null canvas is accepted,
    // so clearing before the first stroke does nothing more.
    wipeCanvas(_canvas.get());
}

void Logic_9::touchEnd(const Vec2& position) {
    OperateLogic::touchEnd(position);
    // Paint lasts only as long as the stroke plus the fade, because the end of each stroke starts
    // a wipe.
    clearResults();
}

// ---- Logic_2 ----

Logic_2::~Logic_2() {
    Director::getInstance()->getScheduler()->unschedule(&Logic_2::schdulePaint, this);
}

void Logic_2::dataRefresh() {
    // Called in place of the base dataRefresh, which would put the particle at z order 50 instead
    // of 150.
    refreshParticle(150);
    if (!_bean) return;
    _armature = armatureOf(this, true);
    Bone* bone = boneOf(_armature, _bean->boneName);
    SmearBone* adopted = canvasOf(bone);
    // Loading the picture first tells whether the target is usable. If it is not, an adopted
    // canvas keeps its present target and no new canvas is made.
    if (!Director::getInstance()->getTextureCache()->addImage(_bean->targetPath)) {
        if (adopted) _canvas = adopted;
        return;
    }
    if (adopted) {
        // The target has to be in place before drawSelf; in the other branch makeCanvas has
        // already been given it.
        adopted->setTarget(_bean->targetPath);
        adopted->drawSelf();
        _canvas = adopted;
    } else if (bone) {
        _canvas = makeCanvas(bone, _bean->targetPath, _bean->brushPath);
        if (_canvas) _canvas->drawSelf();
    }
    if (_canvas) _canvas->antiAliasing();
}

void Logic_2::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    if (!_canvas && _bean) _canvas = canvasOf(boneOf(_armature, _bean->boneName));
    if (_canvas) {
        _canvas->setPaint(_bean->brushPath, 1);
        _canvas->setPaintHardness(0.08f);
        // Both ends start at the touch point, so a tick that comes before the first move does not
        // draw the last segment of the previous stroke.
        _strokeFrom = _strokeTo = position;
        Director::getInstance()->getScheduler()->schedule(&Logic_2::schdulePaint, this, 0.05f, false);
    }
    // Posted whether or not a canvas was found, as is logic_done in touchEnd, so a listener gets
    // both ends of a stroke.
    post("logic_begin", _tool, _bean ? _bean->boneName : std::string());
}

void Logic_2::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    if (_canvas) {
        _strokeFrom = previous;
        _strokeTo = current;
    }
}

// Draws the segment touchMove stored last. A finger at rest therefore goes over the same place
// about twenty times a second, and of several moves between two ticks only the latest is drawn.
void Logic_2::schdulePaint(float) {
    if (_canvas) _canvas->draw(_strokeFrom, _strokeTo);
}

void Logic_2::touchEnd(const Vec2& position) {
    OperateLogic::touchEnd(position);
    Director::getInstance()->getScheduler()->unschedule(&Logic_2::schdulePaint, this);
    post("logic_done", _tool, _bean ? _bean->boneName : std::string());
}

// ---- Logic_10 / Logic_12 ----

void Logic_10::refreshCanvas(const std::string& targetPath) {
    OperateLogic::dataRefresh();
    if (!_bean) return;
    _armature = armatureOf(this, true);
    if (!_armature) return;
    Bone* bone = boneOf(_armature, _bean->boneName);
    if (!bone) {
        missingBone(_bean->boneName);
        return;
    }
    // Only remembered here; an adopted canvas takes it over at the next touchDown or retarget.
    _targetPath = targetPath;
    // The canvas on the bone takes precedence over the one held from an earlier refresh, and a new
    // one is made only when there is neither.
    if (SmearBone* adopted = canvasOf(bone))
        _canvas = adopted;
    else if (!_canvas)
        _canvas = makeCanvas(bone, _targetPath, _bean->brushPath);
}

void Logic_10::retarget() {
    if (_canvas) _canvas->setTarget(_targetPath);
}

void Logic_10::dataRefresh() {
    if (!_bean) return OperateLogic::dataRefresh();
    // "cream/1" has one fixed picture whatever the index. Otherwise the path is put together:
    // parent folder "p", target "lip" and index 3 give "p/lip/3.png".
    std::string target = _bean->targetPath == "cream/1"
                             ? std::string("content/cake/cream/1_1.png")
                             : format("%s/%s/%ld.png", GameData::getInstance()->getLogicParentTypeFile(),
                                      _bean->targetPath, _index);
    refreshCanvas(target);
}

void Logic_10::updateIndex(long index) {
    // Stored even without a bean, so the next dataRefresh builds its path from it. With a bean,
    // target "lip" and index 4 give "makeup/lip/4.png", which reaches the canvas at the next
    // touchDown or retarget.
    _index = index;
    if (_bean) _targetPath = format("makeup/%s/%ld.png", _bean->targetPath, index);
}

void Logic_10::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    if (!_canvas) return;
    // Set again for each stroke, since the index may have changed and another logic may have given
    // the shared canvas a different target.
    _canvas->setTarget(_targetPath);
    _canvas->setPaintType(0);
    addResult(_canvas.get());
}

void Logic_10::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    if (_canvas) _canvas->draw(previous, current);
}

void Logic_10::clearResults() {
    _results.clear();
    wipeCanvas(_canvas.get());
}

void Logic_12::dataRefresh() {
    if (!_bean) return OperateLogic::dataRefresh();
    // Uses the same path pattern as updateIndex, so a refresh and a change of index lead to the
    // same picture.
    refreshCanvas(format("makeup/%s/%ld.png", _bean->targetPath, _index));
}

// ---- Logic_11 / Logic_Eraser ----

void Logic_11::dataRefresh() {
    OperateLogic::dataRefresh();
    if (!_bean) return;
    _armature = armatureOf(this, true);
    // A plain name without braces is not a list and adds no bone here; Logic_Eraser does accept
    // one.
    if (braceList(_bean->boneName, _pendingBones)) addScibbleNodeByName();
}

void Logic_11::addScibbleNode(SmearBone* canvas) {
    if (canvas && !_canvases.contains(canvas)) _canvases.pushBack(canvas);
}

void Logic_11::addScibbleNodeByName() {
    // Runs backwards because erasing entry i moves only entries already visited; three names are
    // taken as 2, 1, 0. A name whose bone shows no canvas yet stays pending.
    for (size_t i = _pendingBones.size(); i-- > 0;) {
        const std::string name = _pendingBones[i];
        logMessage(LogLevel::Debug, kTag, "bone name = %s", name.c_str());
        if (SmearBone* canvas = canvasOf(boneOf(_armature, name))) {
            addScibbleNode(canvas);
            _pendingBones.erase(_pendingBones.begin() + static_cast<long>(i));
        }
    }
}

void Logic_11::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    // Tries the pending names again, as their bones may have been given a canvas since the
    // refresh.
    addScibbleNodeByName();
    for (SmearBone* canvas : _canvases)
        canvas->setPaint(_bean ? _bean->brushPath : std::string(), 1);
    post("logic_begin", _tool, _bean ? _bean->boneName : std::string());
}

void Logic_11::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    for (SmearBone* canvas : _canvases)
        canvas->draw(previous, current);
}

void Logic_11::touchEnd(const Vec2& position) {
    OperateLogic::touchEnd(position);
    post("logic_done", _tool, _bean ? _bean->boneName : std::string());
}

void Logic_Eraser::dataRefresh() {
    OperateLogic::dataRefresh();
    if (!_bean) return;
    _armature = armatureOf(this, true);
    namesInto(_bean->boneName, true, _pendingBones);
    addScibbleNodeByName();
}

void Logic_Eraser::addScibbleNodeByName() {
    for (size_t i = _pendingBones.size(); i-- > 0;) {
        const std::string name = _pendingBones[i];
        logMessage(LogLevel::Debug, kTag, "bone name = %s", name.c_str());
        Bone* bone = boneOf(_armature, name);
        // The name stays in the list, so a later call can still find the bone.
        if (!bone) continue;
        SmearBone* canvas = canvasOf(bone);
        if (!canvas) {
            // Logic_11 waits for somebody else's canvas, whereas a missing one is made here. Only
            // a new canvas gets drawSelf and paint type 1; an adopted one keeps the picture it
            // has.
            canvas = makeCanvas(bone, _bean->targetPath, _bean->brushPath);
            if (!canvas) continue;
            canvas->drawSelf();
            canvas->setPaintType(1);
        }
        addScibbleNode(canvas);
        _pendingBones.erase(_pendingBones.begin() + static_cast<long>(i));
    }
}

// ---- Logic_SmearBones ----

void Logic_SmearBones::dataRefresh() {
    OperateLogic::dataRefresh();
    if (!_bean) return;
    _armature = armatureOf(this, true);
    namesInto(_bean->boneName, true, _boneNames);
    namesInto(_bean->targetPath, true, _targetPaths);
}

void Logic_SmearBones::drawBones() {
    // Also guards the fallback to the first target below, which needs at least one entry.
    if (!_bean || _targetPaths.empty()) return;
    for (size_t i = 0; i < _boneNames.size(); ++i) {
        const std::string& name = _boneNames[i];
        // Targets are paired with bones by position only when the counts match: three bones and
        // three targets pair up, but with three bones and two targets all three bones use the
        // first.
        const std::string& target =
            _targetPaths.size() == _boneNames.size() ? _targetPaths[i] : _targetPaths[0];
        // A canvas found at one stroke is reused at the next without asking the bone again. Bones
        // that had none are looked up anew each time.
        auto found = _canvasByBone.find(name);
        SmearBone* canvas = found != _canvasByBone.end() ? found->second.get() : nullptr;
        if (!canvas) {
            Bone* bone = boneOf(_armature, name);
            if (!bone) continue;
            canvas = canvasOf(bone);
            if (!canvas) {
                canvas = makeCanvas(bone, target, _bean->brushPath);
                if (!canvas) continue;
                // An adopted canvas is left out, so the strokes already on it are kept.
                if (_drawSelfAtBegin) canvas->drawSelf();
            }
            _canvasByBone[name] = canvas;
        }
        canvas->setTarget(target);
        canvas->setPaint(_bean->brushPath, 1);
        addResult(canvas);
    }
}

void Logic_SmearBones::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    drawBones();
}

void Logic_SmearBones::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    for (const std::string& name : _boneNames) {
        auto found = _canvasByBone.find(name);
        // Bones that were missing or could not be given a canvas have no entry and are passed
        // over.
        if (found != _canvasByBone.end()) found->second->draw(previous, current);
    }
}

void Logic_SmearBones::clearResults() {
    _results.clear();
    for (const std::string& name : _boneNames) {
        auto found = _canvasByBone.find(name);
        if (found != _canvasByBone.end()) wipeCanvas(found->second.get());
    }
}

// ---- Logic_SmearClippingBone ----

void Logic_SmearClippingBone::dataRefresh() {
    OperateLogic::dataRefresh();
    if (!_bean) return;
    // A refresh goes back to the bean's picture, even if a colour was set before.
    _targetIsColour = false;
    _armature = armatureOf(this, true);
    if (!_armature) return;
    Bone* bone = boneOf(_armature, _bean->boneName);
    if (!bone) {
        missingBone(_bean->boneName);
        return;
    }
    _targetPath = _bean->targetPath;
    // Only a clipping canvas is adopted; an ordinary SmearBone on the bone does not pass this
    // cast.
    if (auto* adopted = dynamic_cast<SmearClippingBone*>(bone->getDisplayRenderNode())) {
        _canvas = adopted;
    } else if (!_canvas) {
        // kStencil is just the initial shape, which setStencil can replace later.
        _canvas = SmearClippingBone::create(bone, _targetPath, kStencil);
        if (_canvas) {
            _canvas->antiAliasing();
            _canvas->drawSelf();
        }
    }
    if (_canvas) _canvas->setPaint(_bean->brushPath, 0);
}

void Logic_SmearClippingBone::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    if (!_canvas) return;
    // With a colour set, putting the path back here would undo it at the next stroke.
    if (!_targetIsColour) _canvas->setTarget(_targetPath);
    _canvas->setPaint(_bean->brushPath, 0);
    _canvas->setPaintType(0);
    addResult(_canvas.get());
}

void Logic_SmearClippingBone::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    if (_canvas) _canvas->draw(previous, current);
}

void Logic_SmearClippingBone::clearResults() {
    _results.clear();
    wipeCanvas(_canvas.get());
}

void Logic_SmearClippingBone::updateIndex(long) {
    // The index plays no part; the stored path is applied again, unless a colour is in use.
    if (_canvas && !_targetIsColour) _canvas->setTarget(_targetPath);
}

void Logic_SmearClippingBone::setStencil(Sprite* stencil) {
    if (_canvas) _canvas->setStencil(stencil);
}

void Logic_SmearClippingBone::setTarget(const std::string& path) {
    _targetIsColour = false;
    // Kept as well as applied, because touchDown sets the target again from this field.
    _targetPath = path;
    if (_canvas) _canvas->setTarget(path);
}

void Logic_SmearClippingBone::setTarget(const Color4B& colour) {
    // This flag is what stops touchDown and updateIndex from replacing the colour with the stored
    // path. The path overload and dataRefresh lower it again.
    _targetIsColour = true;
    if (_canvas) _canvas->setTarget(colour);
}
