#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class GLProgram;
class GLProgramState;
class Node;
class Texture2D;
} // namespace engine

// Program set-up of the smear canvases.
namespace GLProgramUtility {
// The program name followed by the object's address ("%s%p").
std::string generatedUniqueGLProgramKey(const std::string& name, const void* object);
// Compiles a new program every call and adds it to the program cache under the key (replacing an earlier
// one). A GL error is logged. None when the program cannot be built.
engine::GLProgram* loadGLProgram(const char* vertexSource, const char* fragmentSource,
                                 const std::string& key);
// The node's program state, or none when it has no program.
engine::GLProgramState* getGLProgramState(engine::Node* node);
void bindUniformInt(engine::Node* node, const std::string& name, int value);
void bindUniformFloat(engine::Node* node, const std::string& name, float value);
void bindUniformVec2(engine::Node* node, const std::string& name, const engine::Vec2& value);
void bindUniformVec4(engine::Node* node, const std::string& name, const engine::Vec4& value);
void bindUniformTexture(engine::Node* node, const std::string& name, engine::Texture2D* texture);
} // namespace GLProgramUtility

// Fragment programs of the canvases and their program names.
namespace smearShaders {
extern const char* const kSmearShaderName;         // "SmearShaderName"
extern const char* const kSmearClippingShaderName; // "SmearClippingShaderName"
extern const char* const kSmearSegmentShaderName;  // "SmearSegmentShaderName"
extern const char* const smear_frag;
extern const char* const smearClipping_frag;
extern const char* const smearSegment_frag;
} // namespace smearShaders
