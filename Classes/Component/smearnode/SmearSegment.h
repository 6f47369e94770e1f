#pragma once

#include "Component/smearnode/SmearNode.h"

#include "engine/renderer/Image.h"

// A canvas whose stamps land only inside the region of a segment picture that has the key colour. It keeps
// the decoded segment picture for colour look-ups. Its brush is empty until setPaint.
class SmearSegment : public SmearNode {
public:
    static SmearSegment* createWithSegment(const std::string& segmentPath, const std::string& targetPath);
    ~SmearSegment() override;

    virtual bool initWithSegment(const std::string& segmentPath, const std::string& targetPath);
    virtual void setSegment(const std::string& path);
    virtual void setSegmentColor(const engine::Color4F& color);
    virtual void setTargetColor(const engine::Color4F& color);
    virtual void setTargetColor(const engine::Color4B& color);
    virtual engine::Sprite* getSegment() const { return _segmentSprite.get(); }
    virtual void setSegment(engine::Sprite* sprite);

    using SmearNode::setTarget;
    void setTarget(engine::Texture2D* texture) override;
    void initShader() override;
    void onEnter() override;
    void onExit() override;

    // The segment picture's colour under a world point; (0, 0, 0, 0) outside the picture.
    engine::Color4F getPixelColor(const engine::Vec2& point) const;
    void bindSegmentTexture();
    void bindSegmentColor(const engine::Color4F& color);

protected:
    SmearSegment() = default;

    engine::RefPtr<engine::Image> _segmentImage;
    engine::RefPtr<engine::Sprite> _segmentSprite;
};
