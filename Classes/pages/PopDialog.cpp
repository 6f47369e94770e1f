/*
 * Opens, animates and closes the single dialog that s_instance points to. showInNode creates it,
 * registers it, adds it to the parent, sets the callbacks and starts the opening; a button then
 * leads through onButtonClick to dialogClose, which flies the box away, runs the chosen callback
 * and removes the dialog. clearDialog is the short way out, without animation or callback.
 * s_instance does not own the dialog: its parent does, and the destructor resets the pointer.
 */
#include "pages/PopDialog.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "audio/XNAudioUtil.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/studio/Timeline.h"

#include <new>

namespace {
constexpr const char* kTag = "PopDialog";
constexpr const char* kBoxName = "rate_abs";
} // namespace

PopDialog* PopDialog::s_instance = nullptr;

void PopDialog::showInNode(engine::Node* parent, const std::string& animationName,
                           const std::function<void()>& yesCallback, engine::Node* originNode,
                           const std::function<void()>& noCallback, const std::string& layoutFile) {
    if (s_instance || !parent) return;
    PopDialog* dialog = create(layoutFile, originNode);
    if (!dialog) return;
    // Set before addChild, so a showInNode made while the dialog enters the stage already finds
    // one open.
    s_instance = dialog;
    parent->addChild(dialog, kZOrder);
    dialog->setYesBtnCall(yesCallback);
    dialog->setNoBtnCall(noCallback);
    dialog->dialogShow(animationName);
}

PopDialog* PopDialog::create(const std::string& layoutFile, engine::Node* originNode) {
    return appFramework::autoreleased(new (std::nothrow) PopDialog(), [&](PopDialog* dialog) {
        return dialog->init(layoutFile, originNode);
    });
}

void PopDialog::clearDialog() {
    if (!s_instance) return;
    PopDialog* dialog = s_instance;
    // Cleared before the removal, which may destroy the dialog; the static must not point to it
    // afterwards.
    s_instance = nullptr;
    dialog->removeFromParentAndCleanup(true);
}

PopDialog::~PopDialog() {
    // The comparison leaves the pointer alone if another dialog has been registered, or if
    // creation failed before this one was.
    if (s_instance == this) s_instance = nullptr;
}

bool PopDialog::init(const std::string& layoutFile, engine::Node* originNode) {
    // A dialog that could never be closed is not shown: it needs its layout and the box in it.
    if (layoutFile.empty()) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no layout file: no dialog");
        return false;
    }
    // True even when the layout yields no root node, so the box test below is what decides.
    if (!StudioLayer::initWithCSBFile(layoutFile)) return false;
    if (originNode) {
        const engine::Size& size = originNode->getContentSize();
        // The middle of the origin node, in world coordinates: for a 100 x 40 node the local point
        // (50, 20) is converted.
        _originPoint = originNode->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    } else {
        _originPoint = appFramework::CFVec2(320, 480, false, false);
    }
    _box = findViewByName<engine::Node>(_rootNode, kBoxName);
    if (!_box) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "%s has no \"%s\": no dialog", layoutFile.c_str(),
                           kBoxName);
        return false;
    }
    // The anchor in the middle makes the box grow and shrink about its centre.
    _box->setIgnoreAnchorPointForPosition(false);
    _box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

// The box springs to 1.2 and back to 1.0 in 0.3 s, with or without a timeline in the layout.
void PopDialog::dialogShow(const std::string& animationName) {
    if (_timeline) _timeline->play(animationName, false);
    if (_box)
        _box->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f),
                                                 engine::ScaleTo::create(0.1f, 1.0f),
                                                 engine::CallFunc::create([] {})));
}

// The callback waits for the 0.5 s flight, in which moving and shrinking run together.
void PopDialog::dialogClose(bool yes) {
    if (!_box) return;
    auto* close =
        engine::Spawn::create(engine::EaseBackIn::create(engine::MoveTo::create(0.5f, _originPoint)),
                              engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0.0f)));
    _box->runAction(engine::Sequence::create(close, engine::CallFunc::create([this, yes] {
                                                 // The callback is a member held by reference and may
                                                 // call clearDialog; without this the dialog, and the
                                                 // function being run, could be destroyed in
                                                 // mid-call.
                                                 engine::RefPtr<PopDialog> keep(this);
                                                 const std::function<void()>& callback =
                                                     yes ? _yesCallback : _noCallback;
                                                 if (callback) callback();
                                                 // Tested again because the callback may already have
                                                 // cleared the dialog. Until here the dialog counts
                                                 // as open, so a showInNode from inside the callback
                                                 // does nothing.
                                                 if (s_instance) {
                                                     PopDialog* open = s_instance;
                                                     s_instance = nullptr;
                                                     open->removeFromParentAndCleanup(true);
                                                 }
                                             })));
}

void PopDialog::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    if (auto* node = dynamic_cast<engine::Node*>(sender)) {
        const std::string& name = node->getName();
        if (name == "btn_rateit")
            dialogClose(true);
        else if (name == "btn_rateit_0" || name == "btn_cloes")
            dialogClose(false);
    }
    // Played for each released button, also for one whose name matches none of the above.
    XNAudioUtil::getInstance()->playEffect(kClickSound, false);
}
