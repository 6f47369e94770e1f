/*
 * The base effect: init() accepts and execute() just logs a debug line.
 */
#include "Component/runtimeLibs/tool_core/Effect.h"

#include "engine/base/Log.h"

bool Effect::init() {
    return true;
}

void Effect::execute(Tool*, bool) {
    engine::logMessage(engine::LogLevel::Debug, "Effect", "Effect execute!");
}
