/*
 * Builds an armature from loaded data as a set of bones, each with a list of interchangeable
 * displays (skins, nested armatures, particle systems or custom nodes), and draws the current
 * display of each visible bone. On an update the animation advances first, then the bones turn
 * their record and tween data into transforms in the armature's space, then the current displays
 * follow their bones. Displays are not children of the armature: skins and nested armatures hold a
 * link back to their bone and compose their transforms through it, and drawing visits the displays
 * directly. Changing a display marks the bones dirty, and a changed z order marks the draw order
 * dirty; both are settled at the start of the next draw. Bones have to be updated parents first,
 * so the order in which they are made matters.
 */
#include "engine/armature/Armature.h"

#include "engine/actions/Action.h"

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cfloat>

namespace engine {

namespace {

const char* const kTag = "armature";
// Nested armatures deeper than this (an armature showing itself, say) are made empty.
constexpr int kMaxNesting = 8;
// Counts the named armatures whose init is under way, one inside another. An armature showing
// itself builds normally at counts 0 to 7; the ninth sees 8, comes out empty, and the recursion
// ends there.
int s_nesting = 0;

// Scale and rotation skews of a node that reproduce a record.
void placeNode(Node* node, const BaseData& data) {
    node->setPosition(data.x, data.y);
    node->setScaleX(data.scaleX);
    node->setScaleY(data.scaleY);
    node->setRotationSkewX(radiansToDegrees(data.skewX));
    // The record's skewY runs opposite to the node's, hence the sign. Skews of pi/2 and -pi/2
    // become 90 and 90 degrees, which is a plain quarter turn.
    node->setRotationSkewY(-radiansToDegrees(data.skewY));
}

// A display's transform in its bone's armature: the bone's node-to-armature transform, then its own.
const Mat4& onBone(const Bone* bone, const Mat4& own, Mat4& out) {
    // The result refers either to own or to out, so callers pass a member as out; a local one
    // would leave the returned reference dangling.
    if (!bone) return own;
    out = bone->getNodeToArmatureTransform() * own;
    return out;
}

// The bone's armature, when there is one, for the world transform of its displays.
Armature* armatureOf(const Bone* bone) {
    return bone ? bone->getArmature() : nullptr;
}

} // namespace

// ---- Skin ----

Skin* Skin::create() {
    auto* s = new (std::nothrow) Skin();
    return autoreleaseCreated(s, s && s->init());
}

Skin* Skin::create(const std::string& imageFile) {
    auto* s = new (std::nothrow) Skin();
    bool ok = s && s->initWithFile(imageFile);
    // The name is kept so that a skin added by hand can later be found by changeDisplayWithName.
    if (ok) s->_displayName = imageFile;
    return autoreleaseCreated(s, ok);
}

Skin* Skin::createWithSpriteFrameName(const std::string& frameName) {
    auto* s = new (std::nothrow) Skin();
    bool ok = s && s->initWithSpriteFrameName(frameName);
    if (ok) s->_displayName = frameName;
    return autoreleaseCreated(s, ok);
}

void Skin::setSkinData(const BaseData& data) {
    _skinData = data;
    placeNode(this, data);
}

const Mat4& Skin::getNodeToParentTransform() const {
    // The bone's transform comes on top of the skin's own placement, so the result maps into the
    // armature's space although the skin has no parent node. It is worked out on each call while a
    // bone is linked, so a moved bone needs no notice to its skin.
    return onBone(_bone, Sprite::getNodeToParentTransform(), _armatureTransform);
}

Mat4 Skin::getNodeToWorldTransform() const {
    Armature* armature = armatureOf(_bone);
    // A skin on a bone has no parent chain to climb, so the world transform goes through the
    // bone's armature.
    return armature ? armature->getNodeToWorldTransform() * getNodeToParentTransform()
                    : Sprite::getNodeToWorldTransform();
}

// ---- DecorativeDisplay ----

DecorativeDisplay* DecorativeDisplay::create() {
    auto* d = new (std::nothrow) DecorativeDisplay();
    if (d) d->autorelease();
    return d;
}

DecorativeDisplay::~DecorativeDisplay() = default;

void DecorativeDisplay::setDisplay(Node* display) {
    if (display == _display) return;
    _display = display;
}

// ---- DisplayManager ----

DisplayManager* DisplayManager::create(Bone* bone) {
    auto* m = new (std::nothrow) DisplayManager();
    if (!m) return nullptr;
    // The bone must not be null: making, logging and updating displays go through it unchecked.
    m->_bone = bone;
    m->autorelease();
    return m;
}

DisplayManager::~DisplayManager() {
    // Displays outlive no bone: let go of their links to it.
    for (DecorativeDisplay* d : _displays)
        attach(d, nullptr, d->getDisplayData().type);
}

// Passing the current size as the index makes addDisplay append, so the records keep their order.
// The bone's displayIndex counts from the first record, so this expects a list that is still
// empty.
void DisplayManager::initDisplayList(const BoneData& boneData) {
    for (const DisplayData& d : boneData.displayDataList)
        addDisplay(d, static_cast<int>(_displays.size()));
    changeDisplayWithIndex(boneData.displayIndex, false);
}

// Gives a new node for a record, or null for a custom display, whose node has to be supplied
// through the other addDisplay, and for particles that cannot be loaded.
Node* DisplayManager::makeDisplayNode(const DisplayData& data) {
    // Files next to the armature file first, then through the search paths.
    std::string name = data.displayName;
    Armature* armature = _bone->getArmature();
    const std::string folder =
        armature && armature->getArmatureData() ? armature->getArmatureData()->folder : "";
    // A cached sprite frame wins over a file of the same name. Its name must stay without the
    // folder, or the cache lookup below would miss it.
    bool isFrame =
        data.type == DisplayType::Sprite && SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!name.empty() && !folder.empty() && !isFrame && data.type != DisplayType::Armature &&
        FileUtils::getInstance()->isFileExist(folder + name))
        name = folder + name;
    switch (data.type) {
    case DisplayType::Sprite: {
        Skin* skin = nullptr;
        if (!name.empty()) {
            skin = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)
                       ? Skin::createWithSpriteFrameName(name)
                       : Skin::create(name);
            if (!skin)
                logMessage(LogLevel::Warn, kTag,
                           "Bone %s: display image %s cannot be loaded; an empty skin is shown",
                           _bone->getName().c_str(), name.c_str());
        }
        // A skin is made even when the image is missing, so the bone still has a node carrying the
        // record's placement.
        if (!skin) skin = Skin::create();
        skin->setSkinData(data.skinData);
        return skin;
    }
    case DisplayType::Armature: {
        // This leads back into Armature::init, where the nesting count stops endless recursion. An
        // unknown name still gives an armature, only one without bones.
        Armature* child = Armature::create(name, _bone);
        if (child) placeNode(child, data.skinData);
        return child;
    }
    case DisplayType::Particle: {
        ParticleSystemQuad* particles = ParticleSystemQuad::create(name);
        if (!particles)
            logMessage(LogLevel::Warn, kTag, "Bone %s: particle display %s cannot be loaded",
                       _bone->getName().c_str(), name.c_str());
        return particles;
    }
    case DisplayType::Custom:
        break;
    }
    return nullptr;
}

// Puts a node in a slot, or empties the slot when node is null. The old node is unlinked before
// setDisplay replaces it, while the slot still refers to it. Just skins and armatures hold a link
// to the bone; other nodes are placed by updateDisplay.
void DisplayManager::attach(DecorativeDisplay* display, Node* node, DisplayType type) {
    Node* old = display->getDisplay();
    if (old && old != node) {
        if (auto* skin = dynamic_cast<Skin*>(old)) skin->setBone(nullptr);
        if (auto* armature = dynamic_cast<Armature*>(old)) armature->setParentBone(nullptr);
    }
    if (node) {
        if (auto* skin = dynamic_cast<Skin*>(node)) skin->setBone(_bone);
        if (auto* armature = dynamic_cast<Armature*>(node)) armature->setParentBone(_bone);
    }
    display->setDisplay(node);
    display->getDisplayData().type = type;
}

// An index outside the list, negative ones included, appends: with two displays, 5 and -1 both
// give the new slot 2. The index is then corrected to the real slot so that the comparison with
// the current one holds.
void DisplayManager::addDisplay(const DisplayData& displayData, int index) {
    DecorativeDisplay* display = nullptr;
    if (index >= 0 && static_cast<size_t>(index) < _displays.size()) {
        display = _displays.at(static_cast<size_t>(index));
    } else {
        display = DecorativeDisplay::create();
        _displays.pushBack(display);
        index = static_cast<int>(_displays.size()) - 1;
    }
    // The record is copied before attach, which writes the type into that copy.
    display->getDisplayData() = displayData;
    attach(display, makeDisplayNode(displayData), displayData.type);
    if (index == _displayIndex) refreshCurrent();
}

void DisplayManager::addDisplay(Node* node, int index) {
    if (!node) return;
    DecorativeDisplay* display = nullptr;
    if (index >= 0 && static_cast<size_t>(index) < _displays.size()) {
        display = _displays.at(static_cast<size_t>(index));
    } else {
        display = DecorativeDisplay::create();
        _displays.pushBack(display);
        index = static_cast<int>(_displays.size()) - 1;
    }
    // The type is worked out from the node's class and handed to attach at the end; until then the
    // slot still holds the type of the display being replaced, which the placement check below
    // reads.
    DisplayType type = DisplayType::Custom;
    if (auto* skin = dynamic_cast<Skin*>(node)) {
        type = DisplayType::Sprite;
        // A skin takes over the placement of the picture it replaces.
        if (display->getDisplayData().type == DisplayType::Sprite)
            skin->setSkinData(display->getDisplayData().skinData);
        display->getDisplayData().displayName = skin->getDisplayName();
    } else if (dynamic_cast<ParticleSystem*>(node)) {
        type = DisplayType::Particle;
    } else if (dynamic_cast<Armature*>(node)) {
        type = DisplayType::Armature;
    }
    if (node->getParent())
        logMessage(LogLevel::Warn, kTag, "Bone %s: a display that has a parent is drawn twice",
                   _bone->getName().c_str());
    attach(display, node, type);
    if (index == _displayIndex) refreshCurrent();
}

// The current index keeps pointing at the same display: with 3 current, removing 1 makes it 2.
// Removing the current display itself leaves -1, so nothing is shown. An index outside the list is
// ignored.
void DisplayManager::removeDisplay(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _displays.size()) return;
    DecorativeDisplay* display = _displays.at(static_cast<size_t>(index));
    attach(display, nullptr, display->getDisplayData().type);
    _displays.erase(static_cast<size_t>(index));
    if (index == _displayIndex) {
        _displayIndex = -1;
        refreshCurrent();
    } else if (index < _displayIndex) {
        --_displayIndex;
    }
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayByIndex(int index) const {
    // The current index is -1 when no display is shown, so null here is an ordinary result that
    // the render node getters pass on.
    if (index < 0 || static_cast<size_t>(index) >= _displays.size()) return nullptr;
    return _displays.at(static_cast<size_t>(index));
}

DecorativeDisplay* DisplayManager::getCurrentDecorativeDisplay() const {
    return getDecorativeDisplayByIndex(_displayIndex);
}

void DisplayManager::changeDisplayWithIndex(int index, bool force) {
    // -1 is accepted and hides the bone's display. The size is cast to int because in an unsigned
    // comparison -1 would count as a huge index.
    if (index < -1 || index >= static_cast<int>(_displays.size())) {
        logMessage(LogLevel::Warn, kTag, "Bone %s has no display %d", _bone->getName().c_str(), index);
        return;
    }
    // The flag is stored even when the index stays the same, so a call can change it without
    // switching displays. A rejected index leaves both as they were.
    _forceChangeDisplay = force;
    if (index == _displayIndex) return;
    _displayIndex = index;
    refreshCurrent();
}

void DisplayManager::changeDisplayWithName(const std::string& name, bool force) {
    // With duplicate names the first display in the list is taken.
    for (size_t i = 0; i < _displays.size(); ++i)
        if (_displays.at(i)->getDisplayData().displayName == name) {
            changeDisplayWithIndex(static_cast<int>(i), force);
            return;
        }
    logMessage(LogLevel::Warn, kTag, "Bone %s has no display named %s", _bone->getName().c_str(),
               name.c_str());
}

void DisplayManager::refreshCurrent() {
    // The blend function belongs to the bone and reaches a display when it becomes current. The
    // bones are then marked dirty because updateDisplay places just the current display, so the
    // new one may still have an old placement.
    if (Node* node = getDisplayRenderNode()) _bone->applyBlendFunc(node);
    if (Armature* armature = _bone->getArmature()) armature->setBonesDirty();
}

Node* DisplayManager::getDisplayRenderNode() const {
    DecorativeDisplay* d = getCurrentDecorativeDisplay();
    return d ? d->getDisplay() : nullptr;
}

DisplayType DisplayManager::getDisplayRenderNodeType() const {
    DecorativeDisplay* d = getCurrentDecorativeDisplay();
    // An empty slot reports Custom as well, so check the render node for null before relying on
    // the type.
    return d && d->getDisplay() ? d->getDisplayData().type : DisplayType::Custom;
}

Size DisplayManager::getContentSize() const {
    Node* node = getDisplayRenderNode();
    return node ? node->getContentSize() : Size::ZERO;
}

Rect DisplayManager::getBoundingBox() const {
    Node* node = getDisplayRenderNode();
    return node ? node->getBoundingBox() : Rect::ZERO;
}

// Brings the current display in line with its bone, so the bone's transform must already be up to
// date. A dt of 0 places the display without advancing time.
void DisplayManager::updateDisplay(float dt) {
    Node* node = getDisplayRenderNode();
    if (!node) return;
    switch (getDisplayRenderNodeType()) {
    case DisplayType::Sprite:
        break; // a skin reads its bone's transform when drawn
    case DisplayType::Particle: {
        BaseData placement;
        // Particles have no link to the bone, so its matrix is split back into position, scale and
        // skews and written to the node, replacing what was set there.
        placement.fromMatrix(_bone->getNodeToArmatureTransform());
        placeNode(node, placement);
        // A running node gets its own scheduled updates; stepping it here too would play it at
        // double speed.
        if (!node->isRunning()) node->update(dt);
        break;
    }
    case DisplayType::Armature: {
        auto* child = static_cast<Armature*>(node);
        // A nested armature that is not running has its animation driven from here. A running one
        // advances by itself, so just its bones are refreshed, with no time added.
        if (!child->isRunning())
            child->update(dt);
        else
            child->updateBones(0);
        break;
    }
    case DisplayType::Custom: {
        // Unlike particles, a custom node keeps its own position, scale and rotation; the bone's
        // transform is handed over as an additional one.
        Mat4 m = _bone->getNodeToArmatureTransform();
        node->setAdditionalTransform(&m);
        break;
    }
    }
}

// ---- Bone ----

Bone* Bone::create(const std::string& name) {
    auto* b = new (std::nothrow) Bone();
    bool ok = b && b->init();
    if (ok) {
        b->setName(name);
        // The forwarding methods below use the manager unchecked, so a bone must be made through
        // create.
        b->_displayManager = DisplayManager::create(b);
    }
    return autoreleaseCreated(b, ok);
}

Bone::~Bone() = default;

Mat4 Bone::getNodeToWorldTransform() const {
    // The bone's matrix is as of the last updateWorldTransform; without an armature it stands for
    // the world transform itself.
    return _armature ? _armature->getNodeToWorldTransform() * _nodeToArmature : _nodeToArmature;
}

void Bone::addDisplay(const DisplayData& displayData, int index) {
    _displayManager->addDisplay(displayData, index);
}

void Bone::addDisplay(Node* display, int index) {
    _displayManager->addDisplay(display, index);
}

void Bone::removeDisplay(int index) {
    _displayManager->removeDisplay(index);
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    _displayManager->changeDisplayWithIndex(index, force);
}

void Bone::changeDisplayWithName(const std::string& name, bool force) {
    _displayManager->changeDisplayWithName(name, force);
}

Node* Bone::getDisplayRenderNode() const {
    return _displayManager->getDisplayRenderNode();
}

DisplayType Bone::getDisplayRenderNodeType() const {
    return _displayManager->getDisplayRenderNodeType();
}

Armature* Bone::getChildArmature() const {
    return dynamic_cast<Armature*>(getDisplayRenderNode());
}

void Bone::setBlendFunc(const BlendFunc& blend) {
    _blendFunc = blend;
    // Until this is set, displays keep their own blend functions.
    _hasBlendFunc = true;
    if (Node* node = getDisplayRenderNode()) applyBlendFunc(node);
}

void Bone::applyBlendFunc(Node* display) const {
    // Sprites and particle systems take the blend function; other displays, nested armatures among
    // them, are left alone.
    if (!_hasBlendFunc || !display) return;
    if (auto* sprite = dynamic_cast<Sprite*>(display))
        sprite->setBlendFunc(_blendFunc);
    else if (auto* particles = dynamic_cast<ParticleSystem*>(display))
        particles->setBlendFunc(_blendFunc);
}

// Tween offsets and skews are added to the bone's record and scales are multiplied: x 10 with
// scale 2 and a tween of x 5 with scale 0.5 give x 15 and scale 1. The parent's matrix is read as
// it stands, so the parent must have been updated earlier in the same pass.
void Bone::updateWorldTransform() {
    BaseData local;
    if (_boneData) local = *_boneData;
    local.x += _tweenData.x;
    local.y += _tweenData.y;
    local.skewX += _tweenData.skewX;
    local.skewY += _tweenData.skewY;
    local.scaleX *= _tweenData.scaleX;
    local.scaleY *= _tweenData.scaleY;
    Mat4 m = local.toMatrix();
    _nodeToArmature = _parentBone ? _parentBone->_nodeToArmature * m : m;
    int z = local.zOrder + _tweenData.zOrder;
    _worldInfo.fromMatrix(_nodeToArmature);
    // The z order is not part of the matrix and is compared separately, so the draw order is
    // sorted again just when a bone's z has changed.
    if (_worldInfo.zOrder != z) {
        _worldInfo.zOrder = z;
        if (_armature) _armature->setDrawOrderDirty();
    }
}

// ---- Armature ----

Armature* Armature::create() {
    return create("");
}

Armature* Armature::create(const std::string& name) {
    return create(name, nullptr);
}

Armature* Armature::create(const std::string& name, Bone* parentBone) {
    auto* a = new (std::nothrow) Armature();
    if (a) a->_parentBone = parentBone;
    return autoreleaseCreated(a, a && a->init(name));
}

Armature* Armature::createWithFile(const std::string& armatureFile, const std::string& name) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // A file already added is not read again. Null means the file could not be added; a name it
    // does not contain still gives an empty armature.
    if (!manager->isFileAdded(armatureFile) && !manager->addArmatureFileInfo(armatureFile)) return nullptr;
    return create(name);
}

Armature::~Armature() {
    // Bones and the animation can be held elsewhere and outlive the armature. With their links
    // cleared, the bones take their paths for having no armature.
    for (Bone* b : _bones)
        b->setArmature(nullptr);
    if (_animation) _animation->_armature = nullptr;
}

// Fails just when the node itself cannot be initialised; an unknown name or too deep a nesting is
// logged and leaves an armature without bones.
bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    setName(name);
    _animation = ArmatureAnimation::create(this);
    scheduleUpdate();
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!name.empty()) {
        _armatureData = manager->getArmatureData(name);
        if (!_armatureData)
            logMessage(LogLevel::Error, kTag, "Armature %s not found; an empty armature is made",
                       name.c_str());
        _animation->setAnimationData(manager->getAnimationData(name));
    }
    if (!_armatureData) return true;
    if (s_nesting >= kMaxNesting) {
        logMessage(LogLevel::Error, kTag, "Armature %s nests too deep; an empty armature is made",
                   name.c_str());
        _armatureData.reset();
        return true;
    }
    ++s_nesting;
    for (const BoneData& data : _armatureData->bones) {
        Bone* bone = Bone::create(data.name);
        bone->setBoneData(&data);
        bone->setArmature(this);
        // The parent is looked up among the bones made so far, so its record has to come before
        // those of its children. The same order lets updateBones compute parents first.
        bone->setParentBone(getBone(data.parentName));
        _boneDic.insert(data.name, bone);
        _bones.push_back(bone);
    }
    // Displays after all bones exist, so that nested armatures and skins see a complete armature.
    for (Bone* bone : _bones)
        bone->getDisplayManager()->initDisplayList(*bone->getBoneData());
    // The count has to stay raised until the displays are made, since nested armatures are created
    // there.
    --s_nesting;
    // Places bones and displays at once, so transforms and bounds can be read before the first
    // frame.
    updateBones(0);
    return true;
}

Bone* Armature::getBone(const std::string& name) const {
    return name.empty() ? nullptr : _boneDic.at(name);
}

void Armature::update(float dt) {
    // The animation goes first so that the bones are computed from this frame's tween data.
    if (_animation) _animation->update(dt);
    updateBones(dt);
}

// Two passes: every bone's transform is finished before a display reads it. The first pass relies
// on parents standing before their children in the list.
void Armature::updateBones(float dt) {
    for (Bone* bone : _bones)
        bone->updateWorldTransform();
    for (Bone* bone : _bones)
        bone->getDisplayManager()->updateDisplay(dt);
    _bonesDirty = false;
}

void Armature::sortDrawOrder() {
    // A copy is sorted because updateBones needs the original parent-first order. The stable sort
    // keeps that order among equal z: bones with z 0, 2, 0, 1 are drawn first, third, fourth,
    // second.
    _drawOrder = _bones;
    std::stable_sort(_drawOrder.begin(), _drawOrder.end(), [](const Bone* a, const Bone* b) {
        return a->getWorldInfo()->zOrder < b->getWorldInfo()->zOrder;
    });
    _drawOrderDirty = false;
}

void Armature::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Bones come before sorting, since updating them can change a z order and mark the draw order
    // dirty.
    if (_bonesDirty) updateBones(0);
    if (_drawOrderDirty) sortDrawOrder();
    // Displays are drawn at the armature's place in the queue, whatever their own global z.
    bool grouped = _globalZOrder != 0;
    if (grouped) renderer->pushGroup(_globalZOrder);
    for (Bone* bone : _drawOrder) {
        Node* node = bone->getDisplayRenderNode();
        if (!node || !bone->isVisible() || !bone->getDisplayManager()->isVisible()) continue;
        const BaseData* tween = bone->getTweenData();
        float alpha = tween->isUseColorInfo ? tween->a / 255.0f : 1.0f;
        // The armature's, bone's and tween's opacities multiply, with the fraction cut off: 200,
        // 128 and 100 give 39.
        uint8_t opacity = static_cast<uint8_t>(_displayedOpacity * (bone->getOpacity() / 255.0f) * alpha);
        Color3B color = _displayedColor;
        const Color3B& bc = bone->getColor();
        color.r = static_cast<uint8_t>(color.r * bc.r / 255);
        color.g = static_cast<uint8_t>(color.g * bc.g / 255);
        color.b = static_cast<uint8_t>(color.b * bc.b / 255);
        if (tween->isUseColorInfo) {
            // Tween colours are ints that may leave the byte range, so they are clamped before
            // scaling: a red of 100 with a tween of 300 stays 100 and does not wrap.
            color.r = static_cast<uint8_t>(color.r * std::clamp(tween->r, 0, 255) / 255);
            color.g = static_cast<uint8_t>(color.g * std::clamp(tween->g, 0, 255) / 255);
            color.b = static_cast<uint8_t>(color.b * std::clamp(tween->b, 0, 255) / 255);
        }
        // Displays are not children, so the armature's opacity and colour have to be handed to
        // them on each draw.
        node->updateDisplayedOpacity(opacity);
        node->updateDisplayedColor(color);
        // The dirty flag is forced because a moving bone changes a skin's transform without
        // touching the skin's own properties.
        node->visit(renderer, transform, flags | FLAGS_TRANSFORM_DIRTY);
    }
    if (grouped) renderer->popGroup();
}

Rect Armature::getBoundingBox() const {
    bool any = false;
    Rect box;
    for (Bone* bone : _bones) {
        if (!bone->getDisplayRenderNode() || !bone->isVisible()) continue;
        Rect r = bone->getDisplayManager()->getBoundingBox();
        // The first box replaces the default one; merging with that would stretch the bounds to
        // the origin.
        box = any ? box.unionWithRect(r) : r;
        any = true;
    }
    // The boxes are joined in the armature's space and then taken through its own placement. The
    // parent bone's transform is left out here, even for a nested armature.
    return RectApplyAffineTransform(box, Node::getNodeToParentTransform().toAffine());
}

const Mat4& Armature::getNodeToParentTransform() const {
    // A nested armature follows its bone just as a skin does, so its transform leads into the
    // outer armature's space.
    return onBone(_parentBone, Node::getNodeToParentTransform(), _parentedTransform);
}

Mat4 Armature::getNodeToWorldTransform() const {
    Armature* outer = armatureOf(_parentBone);
    // Climbs from armature to armature until one has no outer armature and uses the ordinary node
    // chain.
    return outer ? outer->getNodeToWorldTransform() * getNodeToParentTransform()
                 : Node::getNodeToWorldTransform();
}

} // namespace engine
