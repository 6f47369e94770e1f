#pragma once

#include "Component/runtimeLibs/tool_core/RuntimeFactory.h"

#include "engine/base/Ref.h"

class Tool;

// How a tool looks at one moment of its touch life. The tool manager creates a new effect by class name for
// every run and calls execute() once; handOver is true when the touch hit no tool and was given to the
// active tool.
class Effect : public engine::Ref {
    RUNTIME_DECLARE(Effect)

    Effect() = default;
    ~Effect() override = default;
    virtual bool init();
    virtual void execute(Tool* tool, bool handOver);
};
