// Layout files: the node tree, the timeline and the older widget form of one input.
#include "EngineFuzz.h"

#include "engine/base/Ref.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzzWriteInput("page.csb", data, size);
    auto* reader = engine::studio::LayoutReader::getInstance();
    if (engine::Node* root = reader->createNode(file)) {
        // The extra reference holds the tree while the timeline plays on it; the timeline is
        // released first, before its target.
        root->retain();
        if (engine::studio::Timeline* timeline = reader->createTimeline(file)) {
            timeline->retain();
            timeline->startWithTarget(root);
            timeline->gotoFrameAndPlay(0, true);
            // 90 steps of 1/30 make three seconds of play.
            for (int i = 0; i < 90; ++i)
                timeline->step(1.0f / 30);
            timeline->release();
        }
        root->release();
    }
    if (engine::ui::Widget* widget = reader->createWidget(file)) {
        // The widget form is only built, not played.
        widget->retain();
        widget->release();
    }
    // Empties the pool after each input, so objects do not build up over a long run.
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
