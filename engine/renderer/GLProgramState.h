#pragma once

#include "engine/base/Ref.h"

namespace engine {

// A shader program with its uniform values, shared by the nodes drawn with it.
class GLProgramState : public Ref {
public:
    ~GLProgramState() override = default;

protected:
    GLProgramState() = default;
};

} // namespace engine
