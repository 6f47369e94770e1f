#include "Component/smearnode/support/GLProgramUtility.h"

#include <string>

namespace smearShaders {

const char* const kSmearShaderName = "SmearShaderName";
const char* const kSmearClippingShaderName = "SmearClippingShaderName";
const char* const kSmearSegmentShaderName = "SmearSegmentShaderName";

// Declarations every canvas program shares.
namespace {
const char kCommon[] = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D s_texture_paint;
uniform vec2 v_texSize_paint;
uniform sampler2D s_texture_target;
uniform vec2 v_texSize_target;
uniform vec2 v_texCoord_target;
uniform float f_alpha_value_paint;
uniform float f_alpha_value_target;
uniform int b_solid_enable;
uniform int b_paint_anti_aliasing;
uniform vec4 v_color_target;
uniform int b_color_enable;
)";

// The brush texel b decides where a stamp lands; c is what it leaves: the target's texel under the brush, or
// the flat target colour. With solid off the output is the erase factor in alpha.
const char kBrushAndTarget[] = R"(
uniform float f_solid_rate;
bool brushAndTarget(out vec4 b, out vec4 c) {
    b = texture2D(s_texture_paint, v_texCoord);
    if (b.a <= f_alpha_value_paint) return false;
    c = v_color_target;
    if (b_color_enable == 0) {
        c = texture2D(s_texture_target, (v_texCoord_target + v_texCoord * v_texSize_paint) / v_texSize_target);
        if (c.a < f_alpha_value_target) return false;
    }
    return true;
}
vec4 smearOutput(vec4 c) {
    if (b_solid_enable != 0) return c;
    return vec4(0.0, 0.0, 0.0, f_solid_rate);
}
)";

const char kCanvasMain[] = R"(
void main() {
    vec4 b;
    vec4 c;
    if (!brushAndTarget(b, c)) discard;
    c = v_fragmentColor * c;
    if (b_paint_anti_aliasing == 1) c = c * b.a;
    gl_FragColor = smearOutput(c);
}
)";

// Only where the stencil's alpha is above the threshold (or, inverted, not).
const char kClippingMain[] = R"(
uniform sampler2D s_texture_stencil;
uniform vec2 v_texSize_stencil;
uniform vec2 v_texCoord_stencil;
uniform float f_alpha_threshold;
uniform int b_stencil_inverted;
void main() {
    vec4 b;
    vec4 c;
    if (!brushAndTarget(b, c)) discard;
    float s = texture2D(s_texture_stencil, (v_texCoord_stencil + v_texCoord * v_texSize_paint) / v_texSize_stencil).a;
    if (b_stencil_inverted == 0 && s <= f_alpha_threshold) discard;
    if (b_stencil_inverted == 1 && s > f_alpha_threshold) discard;
    if (b_paint_anti_aliasing == 1) c = c * b.a;
    c = c * v_fragmentColor;
    gl_FragColor = smearOutput(c);
}
)";

// Only where the segment picture has the key colour (premultiplied, within 1/255) and is not transparent.
// It has no erase output.
const char kSegmentMain[] = R"(
uniform sampler2D s_texture_segment;
uniform vec2 v_texSize_segment;
uniform vec4 v_color_segment;
void main() {
    vec4 b = texture2D(s_texture_paint, v_texCoord);
    if (b.a <= f_alpha_value_paint) discard;
    vec2 corner = v_texCoord_target + v_texCoord * v_texSize_paint;
    vec4 g = texture2D(s_texture_segment, corner / v_texSize_segment);
    vec3 k = v_color_segment.rgb * g.a;
    if (abs(g.r - k.r) > 0.00392 || abs(g.g - k.g) > 0.00392 || abs(g.b - k.b) > 0.00392) discard;
    if (g.a == 0.0) discard;
    vec4 c = v_color_target;
    if (b_color_enable == 0) c = texture2D(s_texture_target, clamp(corner / v_texSize_target, 0.0, 1.0));
    if (b_paint_anti_aliasing == 1) c = c * b.a;
    gl_FragColor = c * g.a * v_fragmentColor;
}
)";

// Initialised in this order before the pointers below.
const std::string kCanvasSource = std::string(kCommon) + kBrushAndTarget + kCanvasMain;
const std::string kClippingSource = std::string(kCommon) + kBrushAndTarget + kClippingMain;
const std::string kSegmentSource = std::string(kCommon) + kSegmentMain;
} // namespace

const char* const smear_frag = kCanvasSource.c_str();
const char* const smearClipping_frag = kClippingSource.c_str();
const char* const smearSegment_frag = kSegmentSource.c_str();

} // namespace smearShaders
