#pragma once

// The make-up painting logics: index painters on one bone's canvas, a stroke that fades at release, and the
// multi-bone erasers (the remover among them).

#include "Component/runtimeLibs/tool_effect/PaintLogics.h"
#include "Component/smearnode/SmearNode.h"

// "makeup/<target>/<type>/<index>.png": the eyelash painters with a style number.
class Logic_10_Type : public Logic_10 {
    RUNTIME_DECLARE(Logic_10_Type)
    void dataRefresh() override;
    void touchDown(const engine::Vec2& position) override;
    void updateIndex(long index) override;
    virtual int getType() const { return _type; }
    virtual void setType(int type) { _type = type; }

protected:
    int _type = 1;
};

// Retargets its canvas at once when the index changes.
class MyLogic_4 : public Logic_10 {
    RUNTIME_DECLARE(MyLogic_4)
    void touchDown(const engine::Vec2& position) override;
    void updateIndex(long index) override;
};

// The long form retargets at the next touch-down, the int form at once.
class MyLogic_4_s : public Logic_10 {
    RUNTIME_DECLARE(MyLogic_4_s)
    using Logic_10::updateIndex;
    void touchDown(const engine::Vec2& position) override;
    virtual void updateIndex(int index);
};

class MyLogic_4_s_alpha : public Logic_10 {
    RUNTIME_DECLARE(MyLogic_4_s_alpha)
    using Logic_10::updateIndex;
    void touchDown(const engine::Vec2& position) override;
    virtual void updateIndex(int index);
};

// "content/cake/cream/<index>.png", whatever the bean's target says.
class MyLogic_6 : public Logic_10 {
    RUNTIME_DECLARE(MyLogic_6)
    void dataRefresh() override;
    void touchDown(const engine::Vec2& position) override;
    void updateIndex(long index) override;
};

// A stroke that fades away when the finger lifts.
class MyLogic_e1 : public Logic_1 {
    RUNTIME_DECLARE(MyLogic_e1)
    void touchEnd(const engine::Vec2& position) override;
    void clearResults() override;
};

// A multi-bone eraser that re-arms its brush at release.
class MyLogic_11 : public Logic_11 {
    RUNTIME_DECLARE(MyLogic_11)
    void touchEnd(const engine::Vec2& position) override;
};

// The make-up remover: group entries of its pending bones are resolved again at every touch-down; it erases,
// or paints when the scene says so.
class Logic_11_Remover : public Logic_11 {
    RUNTIME_DECLARE(Logic_11_Remover)
    void touchDown(const engine::Vec2& position) override;
    virtual SmearNode::PaintType getPaintType() const { return _paintType; }
    virtual void setPaintType(SmearNode::PaintType type) { _paintType = type; }
    void addScibbleNodeByName();
    const std::vector<std::string>& getGroupedBones() const { return _groupedBones; }

protected:
    std::vector<std::string> _groupedBones;
    SmearNode::PaintType _paintType = SmearNode::ERASE;
};
