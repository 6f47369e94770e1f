#pragma once

namespace engine {

// Source text of the built-in programs (GLSL ES 1.00). Vertex shaders take the attributes "a_position",
// "a_color" and "a_texCoord" and pass the colour and the texture coordinate on as the varyings
// `v_fragmentColor` and `v_texCoord`. Sprite vertices reach the GPU already in world space, so the
// shaders without model-view-projection multiply by the projection "u_PMatrix" only; those with it use
// "u_MVPMatrix". The sprite's own texture is the sampler "u_texture" (unit 0).
namespace shaders {
extern const char* const positionTextureColor_vert;       // with "u_MVPMatrix"
extern const char* const positionTextureColor_noMVP_vert; // with "u_PMatrix"
extern const char* const positionTextureColor_frag;
// Discards fragments whose alpha is not above "u_alpha_value" (the stencil of a clipping node).
extern const char* const positionTextureColorAlphaTest_frag;
extern const char* const positionColor_noMVP_vert;
extern const char* const positionColor_frag;
} // namespace shaders

} // namespace engine
