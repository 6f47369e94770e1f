#pragma once

// Logics that paint into, or erase from, the canvases shown as the model's bone displays.

#include "Component/runtimeLibs/tool_effect/OperateLogic.h"
#include "Component/smearnode/SmearBone.h"
#include "Component/smearnode/SmearClippingBone.h"

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Armature;
class Bone;
class Sprite;
} // namespace engine

// Paints the bean's target through its brush on one bone's canvas (made at the first touch-down).
class Logic_1 : public OperateLogic {
    RUNTIME_DECLARE(Logic_1)
    void dataRefresh() override;
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    void clearResults() override;
    SmearBone* getCanvas() const { return _canvas.get(); }

protected:
    engine::Armature* _armature = nullptr;
    engine::RefPtr<SmearBone> _canvas;
};

// Logic_1 whose stroke fades away at release.
class Logic_9 : public Logic_1 {
    RUNTIME_DECLARE(Logic_9)
    void touchEnd(const engine::Vec2& position) override;
};

// Erases a pre-filled canvas slowly: every 0.05 s the last move's segment again, at hardness 0.08.
class Logic_2 : public OperateLogic {
    RUNTIME_DECLARE(Logic_2)
    ~Logic_2() override;
    void dataRefresh() override;
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    void touchEnd(const engine::Vec2& position) override;
    void schdulePaint(float dt);
    SmearBone* getCanvas() const { return _canvas.get(); }

protected:
    engine::Vec2 _strokeFrom, _strokeTo;
    engine::Armature* _armature = nullptr;
    engine::RefPtr<SmearBone> _canvas;
};

// The base logic with an item index the make-up scene switches.
class Logic_MakeUp : public OperateLogic {
    RUNTIME_DECLARE(Logic_MakeUp)
    virtual void updateIndex(long index) { _index = index; }
    long getIndex() const { return _index; }

protected:
    long _index = 1;
};

// Paints an indexed make-up picture on one bone's canvas.
class Logic_10 : public Logic_MakeUp {
    RUNTIME_DECLARE(Logic_10)
    void dataRefresh() override;
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    void clearResults() override;
    void updateIndex(long index) override;
    SmearBone* getCanvas() const { return _canvas.get(); }
    const std::string& getTargetPath() const { return _targetPath; }

protected:
    // The refresh steps with a target text of the class's own: the bone must exist, its canvas is adopted or
    // made from that target.
    void refreshCanvas(const std::string& targetPath);
    // Retargets an existing canvas at once.
    void retarget();

    engine::Armature* _armature = nullptr;
    engine::RefPtr<SmearBone> _canvas;
    std::string _targetPath;
    std::string _targetFolder;
};

// Logic_10 with the picture "makeup/<target>/<index>.png".
class Logic_12 : public Logic_10 {
    RUNTIME_DECLARE(Logic_12)
    void dataRefresh() override;
};

// Erases on the canvases that other logics made on several bones.
class Logic_11 : public OperateLogic {
    RUNTIME_DECLARE(Logic_11)
    void dataRefresh() override;
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    void touchEnd(const engine::Vec2& position) override;
    void addScibbleNodeByName();
    void addScibbleNode(SmearBone* canvas);
    engine::Vector<SmearBone*>& getCanvases() { return _canvases; }
    std::vector<std::string>& getPendingBones() { return _pendingBones; }

protected:
    engine::Armature* _armature = nullptr;
    engine::Vector<SmearBone*> _canvases;
    std::vector<std::string> _pendingBones;
};

// Fills the canvases of its bones at refresh and erases them with the brush.
class Logic_Eraser : public Logic_11 {
    RUNTIME_DECLARE(Logic_Eraser)
    void dataRefresh() override;
    void addScibbleNodeByName();
};

// Erases pre-filled canvases on several bones, each with its own target.
class Logic_SmearBones : public OperateLogic {
    RUNTIME_DECLARE(Logic_SmearBones)
    void dataRefresh() override;
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    void clearResults() override;
    void drawBones();
    void setShouldDrawSelfAtBegin(bool) { _drawSelfAtBegin = false; }

protected:
    engine::Armature* _armature = nullptr;
    std::vector<std::string> _boneNames;
    std::vector<std::string> _targetPaths;
    std::map<std::string, engine::RefPtr<SmearBone>> _canvasByBone;
    bool _drawSelfAtBegin = true;
};

// Paints through a stencil picture.
class Logic_SmearClippingBone : public OperateLogic {
    RUNTIME_DECLARE(Logic_SmearClippingBone)
    void dataRefresh() override;
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    void clearResults() override;
    virtual void updateIndex(long index);
    void setStencil(engine::Sprite* stencil);
    void setTarget(const std::string& path);
    void setTarget(const engine::Color4B& colour);
    SmearClippingBone* getCanvas() const { return _canvas.get(); }

protected:
    engine::Armature* _armature = nullptr;
    engine::RefPtr<SmearClippingBone> _canvas;
    std::string _targetPath;
    bool _targetIsColour = false;
};
