/*
 * Draws lines at once from client memory, in a single colour that stays set between calls and
 * starts as opaque white. The public functions flatten their points into x, y pairs for
 * drawLines(), which sets program, matrix, colour and blending before it draws. A GL context must
 * be current.
 */
#include "engine/renderer/DrawPrimitives.h"

#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"

#include <GLES2/gl2.h>

#include <vector>

namespace engine {
namespace DrawPrimitives {

namespace {
Color4F g_color(1, 1, 1, 1);

void drawLines(const std::vector<float>& xy, GLenum mode) {
    GLProgram* p = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    if (!p || xy.size() < 4) return;
    Director* d = Director::getInstance();
    // The whole transform goes into the projection uniform, so the model-view matrix is multiplied
    // in here.
    Mat4 mvp = d->getRenderer()->currentProjection() * d->getMatrix(MatrixStackType::ModelView);
    glUseProgram(p->getProgram());
    glUniformMatrix4fv(p->builtInPMatrix(), 1, GL_FALSE, mvp.m);
    p->appliedProjection = 0; // the renderer must send its own next time
    // With no buffer bound, GL reads the vertices straight from xy, which must live until
    // glDrawArrays returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    // With its array disabled, one constant colour serves all vertices. It is multiplied by alpha
    // to suit the GL_ONE blending: red 1 at alpha 0.5 is sent as 0.5.
    glVertexAttrib4f(GLProgram::VERTEX_ATTRIB_COLOR, g_color.r * g_color.a, g_color.g * g_color.a,
                     g_color.b * g_color.a, g_color.a);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, xy.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(mode, 0, static_cast<GLsizei>(xy.size() / 2));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
}
} // namespace

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    g_color = Color4F(Color4B(r, g, b, a));
}

void setDrawColor4F(float r, float g, float b, float a) {
    g_color = Color4F(r, g, b, a);
}

void drawLine(const Vec2& origin, const Vec2& destination) {
    drawLines({origin.x, origin.y, destination.x, destination.y}, GL_LINES);
}

void drawPoly(const Vec2* vertices, unsigned count, bool closePolygon) {
    if (!vertices || count < 2) return;
    std::vector<float> xy;
    xy.reserve(count * 2);
    for (unsigned i = 0; i < count; ++i)
        xy.insert(xy.end(), {vertices[i].x, vertices[i].y});
    drawLines(xy, closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP);
}

} // namespace DrawPrimitives
} // namespace engine
