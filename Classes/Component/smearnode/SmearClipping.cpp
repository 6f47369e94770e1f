/*
 * Builds the two stencil-clipped canvases, one free-standing and one attached to a bone. Both run
 * their base canvas's init with an empty brush and then add the stencil, so a failed base init
 * never reaches the stencil step.
 */
#include "Component/smearnode/SmearClipping.h"

#include "Component/smearnode/SmearClippingBone.h"

#include <new>

using namespace engine;

namespace {
// Takes ownership of a freshly allocated canvas, which may be null. The arguments select the
// matching initWithStencil; on success the canvas is autoreleased, so a caller that keeps it must
// retain it or add it to a parent.
template <class T, class... Args> T* createCanvas(T* canvas, Args... args) {
    if (canvas && canvas->initWithStencil(args...)) {
        canvas->autorelease();
        return canvas;
    }
    delete canvas;
    return nullptr;
}
} // namespace

SmearClipping::~SmearClipping() = default;

SmearClipping* SmearClipping::create(Sprite* target, Sprite* stencil) {
    return createCanvas(new (std::nothrow) SmearClipping(), target, stencil);
}

SmearClipping* SmearClipping::create(const std::string& targetPath, const std::string& stencilPath) {
    Sprite* target = nullptr;
    Sprite* stencil = nullptr;
    return loadPictures(targetPath, stencilPath, &target, &stencil) ? create(target, stencil) : nullptr;
}

bool SmearClipping::initWithStencil(Sprite* target, Sprite* stencil) {
    // init rejects a null brush, so an empty sprite stands in; having no texture, it leaves the
    // brush unset.
    if (!SmearNode::init(target, Sprite::create())) return false;
    initStencil(stencil);
    return true;
}

SmearClippingBone::~SmearClippingBone() = default;

SmearClippingBone* SmearClippingBone::create(Bone* bone, Sprite* target, Sprite* stencil) {
    return createCanvas(new (std::nothrow) SmearClippingBone(), bone, target, stencil);
}

SmearClippingBone* SmearClippingBone::create(Bone* bone, const std::string& targetPath,
                                             const std::string& stencilPath) {
    Sprite* target = nullptr;
    Sprite* stencil = nullptr;
    return loadPictures(targetPath, stencilPath, &target, &stencil) ? create(bone, target, stencil) : nullptr;
}

bool SmearClippingBone::initWithStencil(Bone* bone, Sprite* target, Sprite* stencil) {
    if (!SmearBone::initWithBone(bone, target, Sprite::create())) return false;
    initStencil(stencil);
    return true;
}
