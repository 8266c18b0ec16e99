/*
 * Draws lit solids and coloured lines in the world, and flat or textured rectangles over them,
 * with three small shader programs. The constructor compiles the programs and uploads the meshes,
 * so a GL context must be current then and until the destructor has run. A frame goes BeginFrame,
 * a camera for the world draws, solids and lines, then BeginOverlay and its rectangles.
 * BeginOverlay switches depth testing off, and the next BeginFrame restores it. World draws share
 * viewProjection_, and the overlay uses the size BeginFrame stored.
 */
#include "frontend/painter.h"

#include <GL/glew.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/type_ptr.hpp>

namespace korvadine::frontend {

namespace {

// The inverse transpose keeps normals perpendicular to their faces when the model is scaled
// unevenly; it needs a model matrix that can be inverted, so no axis may be scaled to zero.
constexpr const char* kSolidVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
  gl_Position = uViewProjection * uModel * vec4(aPos, 1.0);
  vNormal = mat3(transpose(inverse(uModel))) * aNormal;
})";

// Brightness runs from 0.45 on faces turned away from the sun to 1 on those facing it. The normal
// is normalised again because scaling and interpolation change its length.
constexpr const char* kSolidFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  // One sun from above and aside, and a sky fill so no face goes black.
  vec3 sun = normalize(vec3(0.45, 0.8, 0.35));
  float lit = 0.45 + 0.55 * max(dot(normalize(vNormal), sun), 0.0);
  fragColor = vec4(uColor.rgb * lit, uColor.a);
})";

// Positions are already in world space, so there is no model matrix, and the colour travels with
// each vertex.
constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  gl_Position = uViewProjection * vec4(aPos, 1.0);
  vColor = aColor;
})";

constexpr const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

// Takes pixels with the origin at the lower left: on an 800 by 600 screen, (0, 0) becomes clip
// (-1, -1) and (400, 300) the centre.
constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
})";

// With uTextured at 0 the sampler is not read and the colour stands alone; at 1 the colour tints
// the texture.
constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uTextured;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec4 c = uColor;
  if (uTextured == 1) c *= texture(uTexture, vUv);
  fragColor = c;
})";

// Throws with the driver's log when the source does not compile, cut to what fits in 1024 bytes.
unsigned Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("a window shader does not compile: ") + log);
  }
  return shader;
}

unsigned Link(const char* vertex, const char* fragment) {
  const GLuint program = glCreateProgram();
  const GLuint v = Compile(GL_VERTEX_SHADER, vertex);
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // An attached shader is just marked for deletion here and goes away with the program, so nothing
  // else has to track it.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) throw std::runtime_error("a window shader program does not link");
  return program;
}

// The vertex layout the meshes share: position then normal, six floats. Upload's stride and
// offsets depend on it.
void Push(std::vector<float>& out, glm::vec3 p, glm::vec3 n) { out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

// A unit cube centred on the origin, six flat faces.
std::vector<float> CubeMesh() {
  std::vector<float> out;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      // n points out of the face, while u and v span it along the other two axes; for axis 0 they
      // are y and z. Three axes, two signs and six vertices make 36.
      glm::vec3 n(0), u(0), v(0);
      n[axis] = sign;
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      const glm::vec3 c = n * 0.5f;
      const glm::vec3 corners[4] = {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                                    c - u * 0.5f + v * 0.5f};
      // Two triangles share the diagonal from corner 0 to corner 2. Their winding flips with the
      // sign of the face, which does no harm while BeginFrame keeps culling off.
      for (int i : {0, 1, 2, 2, 3, 0}) Push(out, corners[i], n);
    }
  }
  return out;
}

constexpr float kPi = 3.14159265f;

// A unit-radius sphere.
std::vector<float> SphereMesh() {
  constexpr int kRings = 10, kSegments = 16;
  std::vector<float> out;
  // Ring 0 is the pole at +Y and ring 10 the one at -Y; segment 16 meets segment 0 again and
  // closes the seam.
  auto at = [](int ring, int segment) {
    const float theta = kPi * static_cast<float>(ring) / kRings;
    const float phi = 2 * kPi * static_cast<float>(segment) / kSegments;
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
  };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const glm::vec3 q[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
      // On a unit sphere the position is its own normal. At the poles two corners of the patch
      // coincide, so one of its triangles has no area.
      for (int i : {0, 1, 2, 2, 3, 0}) Push(out, q[i], q[i]);
    }
  }
  return out;
}

// A cylinder of radius 1 along Y from -0.5 to 0.5, open at the ends.
std::vector<float> CylinderMesh() {
  constexpr int kSegments = 16;
  std::vector<float> out;
  for (int s = 0; s < kSegments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / kSegments;
    const float b = 2 * kPi * static_cast<float>(s + 1) / kSegments;
    const glm::vec3 na(std::cos(a), 0, std::sin(a)), nb(std::cos(b), 0, std::sin(b));
    const glm::vec3 q[4] = {na - glm::vec3(0, 0.5f, 0), nb - glm::vec3(0, 0.5f, 0), nb + glm::vec3(0, 0.5f, 0),
                            na + glm::vec3(0, 0.5f, 0)};
    // Each edge carries its own outward normal rather than the face's, so the light blends around
    // the 16 sides as on a round surface.
    const glm::vec3 n[4] = {na, nb, nb, na};
    for (int i : {0, 1, 2, 2, 3, 0}) Push(out, q[i], n[i]);
  }
  return out;
}

// glUniform writes to the program in use, so `program` must already be bound with glUseProgram.
void SetColor(unsigned program, const engine::Color& c) {
  glUniform4f(glGetUniformLocation(program, "uColor"), c.r, c.g, c.b, c.a);
}

// A vertex array over a buffer rewritten each draw: `vertices` vertices of two float attributes.
void DynamicStream(GLuint& vao, GLuint& vbo, int vertices, int first, int second) {
  // Bytes per vertex: 28 for a line point (3 + 4 floats), 16 for a quad point (2 + 2). The buffers
  // thus start at 56 and 96 bytes.
  const auto stride = static_cast<GLsizei>((first + second) * sizeof(float));
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // Null reserves the space without filling it; the draws write into it later.
  glBufferData(GL_ARRAY_BUFFER, vertices * stride, nullptr, GL_DYNAMIC_DRAW);
  // The vertex array remembers the buffer bound at this moment, so later draws may resize that
  // buffer without setting the attributes again.
  glVertexAttribPointer(0, first, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, second, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(static_cast<std::size_t>(first) * sizeof(float)));
  glEnableVertexAttribArray(1);
}

}  // namespace

Painter::Painter() {
  solidProgram_ = Link(kSolidVertex, kSolidFragment);
  flatProgram_ = Link(kFlatVertex, kFlatFragment);
  overlayProgram_ = Link(kOverlayVertex, kOverlayFragment);
  meshes_[static_cast<int>(Solid::Cube)] = Upload(CubeMesh());
  meshes_[static_cast<int>(Solid::Sphere)] = Upload(SphereMesh());
  meshes_[static_cast<int>(Solid::Cylinder)] = Upload(CylinderMesh());

  DynamicStream(lineVao_, lineVbo_, 2, 3, 4);  // a line: two points, each position and colour
  DynamicStream(quadVao_, quadVbo_, 6, 2, 2);  // a quad: two triangles, each point position and texture place
  // Unbound so that later attribute calls elsewhere cannot alter the quad's vertex array.
  glBindVertexArray(0);
}

// The deletes need the context still current, so the painter must go before the window that owns
// it.
Painter::~Painter() {
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &lineVbo_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteProgram(solidProgram_);
  glDeleteProgram(flatProgram_);
  glDeleteProgram(overlayProgram_);
}

// Copies the vertices into a buffer that is not rewritten. `data` must hold whole vertices of six
// floats: the cube's 216 floats give a count of 36.
Painter::Mesh Painter::Upload(const std::vector<float>& data) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
  m.count = static_cast<int>(data.size() / 6);
  return m;
}

void Painter::BeginFrame(int width, int height, const engine::Color& clear) {
  // A size of zero is raised to 1, since the overlay shader divides by it.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  glViewport(0, 0, width_, height_);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  // The overlay of the last frame left depth writes off, and a clear honours the mask.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // The meshes do not keep one winding and the cylinder is open at its ends, so back faces have to
  // be drawn.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Uses the camera set before the call. With blending on, translucent solids look right when drawn
// after what lies behind them.
void Painter::DrawSolid(Solid solid, const glm::mat4& model, const engine::Color& color) {
  const Mesh& m = meshes_[static_cast<int>(solid)];
  glUseProgram(solidProgram_);
  glUniformMatrix4fv(glGetUniformLocation(solidProgram_, "uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection_));
  glUniformMatrix4fv(glGetUniformLocation(solidProgram_, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
  SetColor(solidProgram_, color);
  // A translucent solid is tested against depth but does not write it, so it does not hide things
  // drawn later behind it. Writing is switched back on after the draw.
  glDepthMask(color.a < 1 ? GL_FALSE : GL_TRUE);
  glBindVertexArray(m.vao);
  glDrawArrays(GL_TRIANGLES, 0, m.count);
  glDepthMask(GL_TRUE);
}

// Fills exactly the two vertices, 56 bytes, that the line buffer is kept at between calls.
void Painter::DrawLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Color& c) {
  const float data[14] = {from.x, from.y, from.z, c.r, c.g, c.b, c.a, to.x, to.y, to.z, c.r, c.g, c.b, c.a};
  glUseProgram(flatProgram_);
  glUniformMatrix4fv(glGetUniformLocation(flatProgram_, "uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection_));
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof data, data);
  glDrawArrays(GL_LINES, 0, 2);
}

// Takes separate segments, two points each, not a connected strip, and draws them in one call.
void Painter::DrawLines(const std::vector<engine::Vec3>& points, const engine::Color& c) {
  if (points.size() < 2) return;
  std::vector<float> data;
  data.reserve(points.size() * 7);
  for (const engine::Vec3& p : points) data.insert(data.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
  glUseProgram(flatProgram_);
  glUniformMatrix4fv(glGetUniformLocation(flatProgram_, "uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection_));
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  // Reallocates the buffer to the batch's size, which may be far more than the two points it
  // normally holds.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
  // Rounds down to whole pairs: five points draw two segments and leave the last point out.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(points.size() / 2 * 2));
  // DrawLine writes two points into the buffer's start.
  glBufferData(GL_ARRAY_BUFFER, 2 * 7 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
}

// Must follow BeginFrame, which sets the size used here. A program keeps its uniforms, so the
// screen size and texture unit are sent once for the rectangles that follow. With depth testing
// off, later rectangles cover earlier ones.
void Painter::BeginOverlay() {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(overlayProgram_);
  glUniform2f(glGetUniformLocation(overlayProgram_, "uScreen"), static_cast<float>(width_),
              static_cast<float>(height_));
  glUniform1i(glGetUniformLocation(overlayProgram_, "uTexture"), 0);
}

// Draws with the program, colour and texture already set, so DrawRect and DrawTexture prepare
// those first. The 24 floats are six points of position and texture place.
void Painter::Quad(engine::Vec2 min, engine::Vec2 max) {
  // Texture rows run top to bottom, so v = 0 is the rect's top edge.
  const float data[24] = {min.x, max.y, 0, 0, max.x, max.y, 1, 0, max.x, min.y, 1, 1,
                          max.x, min.y, 1, 1, min.x, min.y, 0, 1, min.x, max.y, 0, 0};
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof data, data);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void Painter::DrawRect(engine::Vec2 min, engine::Vec2 max, const engine::Color& color) {
  glUseProgram(overlayProgram_);
  glUniform1i(glGetUniformLocation(overlayProgram_, "uTextured"), 0);
  SetColor(overlayProgram_, color);
  Quad(min, max);
}

// The texture goes to unit 0, the one BeginOverlay gave the sampler. White draws it unchanged, and
// a lower alpha fades it.
void Painter::DrawTexture(unsigned texture, engine::Vec2 min, engine::Vec2 max, const engine::Color& color) {
  glUseProgram(overlayProgram_);
  glUniform1i(glGetUniformLocation(overlayProgram_, "uTextured"), 1);
  SetColor(overlayProgram_, color);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  Quad(min, max);
}

// Expects width * height * 4 bytes, with the first row shown at the top by Quad. The caller
// releases the texture with FreeTexture.
unsigned Painter::MakeTexture(int width, int height, const std::uint8_t* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // One level is uploaded and GL's default minifying filter expects mipmaps, so without this the
  // texture would count as incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping stops linear filtering from blending in the opposite edge at the border.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// GL ignores the name 0 here, so freeing a texture that was not made does nothing.
void Painter::FreeTexture(unsigned texture) {
  const GLuint t = texture;
  glDeleteTextures(1, &t);
}

}  // namespace korvadine::frontend
