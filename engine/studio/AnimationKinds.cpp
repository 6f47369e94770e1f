// Layout node kinds for the animation runtimes: armatures, skeletons and particle systems.
#include "engine/armature/Armature.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/studio/LayoutReader.h"

#include <nlohmann/json.hpp>

namespace engine::studio {

using nlohmann::json;

// Adds three kinds to the reader's registry. resetNodeKinds calls this after the built-ins, so a
// name repeated here would replace the built-in one. A factory that returns nullptr makes build
// skip the node together with its children. The list after each factory only tells checkProperties
// which extra properties to accept without a warning.
void registerAnimationNodeKinds(LayoutReader& reader) {
    reader.registerNodeKind(
        "Armature",
        [](const json& obj, const ReadContext& ctx) -> Node* {
            std::string file, name, movement;
            if (!ctx.readString(obj, "file", &file) || !ctx.readString(obj, "armature", &name)) {
                ctx.warn("an Armature node needs \"file\" and \"armature\"");
                return nullptr;
            }
            Armature* armature = Armature::createWithFile(file, name);
            // A missing or empty animation name is no error: the armature is returned without
            // being started.
            if (armature && ctx.readString(obj, "animation", &movement) && !movement.empty()) {
                bool loop = false;
                int loopArg = -1; // the movement's own setting unless the layout says
                // Three outcomes: an absent or non-boolean loop keeps -1, true gives 1 and false
                // gives 0.
                if (ctx.readBool(obj, "loop", &loop)) loopArg = loop ? 1 : 0;
                armature->getAnimation()->play(movement, -1, loopArg);
            }
            return armature;
        },
        {"file", "armature", "animation", "loop"});

    reader.registerNodeKind(
        "Skeleton",
        [](const json& obj, const ReadContext& ctx) -> Node* {
            std::string file, atlas, animation;
            float scale = 1.0f;
            if (!ctx.readString(obj, "file", &file) || !ctx.readString(obj, "atlas", &atlas)) {
                ctx.warn("a Skeleton node needs \"file\" and \"atlas\"");
                return nullptr;
            }
            // The result can be ignored because an absent or non-numeric value leaves the scale at
            // 1.
            ctx.readFloat(obj, "skeletonScale", &scale);
            SkeletonAnimation* skeleton = SkeletonAnimation::createWithFile(file, atlas, scale);
            if (skeleton && ctx.readString(obj, "animation", &animation) && !animation.empty()) {
                // Loops unless the layout says false, whereas an Armature falls back on its
                // movement's own setting.
                bool loop = true;
                ctx.readBool(obj, "loop", &loop);
                skeleton->setAnimation(0, animation, loop);
            }
            return skeleton;
        },
        {"file", "atlas", "skeletonScale", "animation", "loop"});

    reader.registerNodeKind("Particle",
                            [](const json& obj, const ReadContext& ctx) -> Node* {
                                std::string file;
                                if (!ctx.readString(obj, "file", &file)) {
                                    ctx.warn("a Particle node needs \"file\"");
                                    return nullptr;
                                }
                                // A null result from create needs no check here, since build
                                // treats it as a skipped node.
                                return ParticleSystemQuad::create(file);
                            },
                            {"file"});
}

} // namespace engine::studio
