#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/render/camera.h"
#include "engine/render/frame_plan.h"
#include "engine/render/gl_api.h"
#include "engine/render/shader_sources.h"
#include "engine/ui/ui_system.h"

namespace mh {

namespace {

// The sky's grid: columns and rows of cells over the screen; rows are the finer, as the
// colour changes fastest up from the horizon.
constexpr int kSkyCols = 32, kSkyRows = 48;
// The disc's square reaches this far from the sun's middle, where its light is below a
// step of an 8-bit colour.
constexpr float kSunDiscReach = 0.125f;  // tangent of about 7 degrees

GLuint compile(GLenum type, const char* src, std::string& log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log += buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A program from a vertex and a fragment shader's bodies, each after the dialect's preamble and
// the defines that pick its variant.
GLuint link(GlDialect dialect, const std::string& defines, const char* vsBody, const char* fsBody, std::string& log) {
  const std::string head = shaderPreamble(dialect) + defines;
  const std::string vs = head + vsBody, fs = head + fsBody;
  GLuint v = compile(GL_VERTEX_SHADER, vs.c_str(), log), f = compile(GL_FRAGMENT_SHADER, fs.c_str(), log);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log += buf;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A mesh in GL buffers, with the bounds the frame plan culls it by.
struct GpuMesh : MeshBounds {
  GLuint vao = 0, vbo = 0, ibo = 0;
  // In parts of `partTriangles` triangles each (0: one whole).
  void upload(const MeshData& m, GLenum usage = GL_STATIC_DRAW, size_t partTriangles = 0) {
    std::vector<IndexRun> runs;
    for (size_t at = 0; partTriangles && at < m.indices.size(); at += partTriangles * 3)
      runs.push_back({at, std::min(m.indices.size() - at, partTriangles * 3)});
    upload(m, usage, runs);
  }
  void upload(const MeshData& m, GLenum usage, const std::vector<IndexRun>& runs) {
    setBounds(m, runs);
    if (!vao) {
      glGenVertexArrays(1, &vao);
      glGenBuffers(1, &vbo);
      glGenBuffers(1, &ibo);
      glBindVertexArray(vao);
      glBindBuffer(GL_ARRAY_BUFFER, vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
      auto stride = static_cast<GLsizei>(sizeof(Vertex));
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, px)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), usage);
  }
  void drawPart(int part, GLsizei instances) const {
    if (part < 0) return drawInstanced(instances);
    const Part& p = parts[static_cast<size_t>(part)];
    glBindVertexArray(vao);
    glDrawElementsInstanced(GL_TRIANGLES, p.count, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(p.first) * sizeof(uint32_t)), instances);
  }
  void drawInstanced(GLsizei instances) const {
    glBindVertexArray(vao);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, instances);
  }
  void release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    vao = vbo = ibo = 0;
  }
};

// The frame plan's meshes are the renderer's own.
const GpuMesh& gpu(const MeshBounds* m) { return static_cast<const GpuMesh&>(*m); }

struct UiVertex {
  float x, y, u, v, lx, ly;
};

// Shapes the UI shader cuts from a quad.
enum UiShape {
  kRect = 0,
  kRounded,
  kCircle,
  kArrowLeft,
  kArrowRight,
  kArrowUp,
  kArrowDown,
  kRing,
  kPedal,
  kStar,
  kCoin,
  kText,
  kLock,
  kTick,
  kHome,
  kRestart,
  kPanel
};

int spriteShape(const std::string& sprite, bool isButton) {
  if (sprite.empty()) return isButton ? kRounded : kRect;
  if (sprite == "rect" || sprite == "square") return kRect;
  if (sprite == "round" || sprite == "circle" || sprite == "knob" || sprite == "dot") return kCircle;
  if (sprite == "arrow_left") return kArrowLeft;
  if (sprite == "arrow_right") return kArrowRight;
  if (sprite == "arrow_up") return kArrowUp;
  if (sprite == "arrow_down") return kArrowDown;
  if (sprite == "ring" || sprite == "wheel" || sprite == "steering") return kRing;
  if (sprite == "pedal") return kPedal;
  if (sprite == "star") return kStar;
  if (sprite == "coin") return kCoin;
  if (sprite == "lock" || sprite == "padlock") return kLock;
  if (sprite == "tick" || sprite == "check") return kTick;
  if (sprite == "home") return kHome;
  if (sprite == "restart") return kRestart;
  if (sprite == "panel") return kPanel;
  return kRounded;  // "rounded", "button" and names this renderer does not know
}

int fillCode(const std::string& m) {
  if (m == "horizontal") return 1;
  if (m == "vertical") return 2;
  if (m == "radial") return 3;
  return 0;
}

float zRotationDegrees(const GameObject& obj) {
  // Only turns about the screen's axis matter to a flat UI.
  Quat q = obj.transform().rotation();
  return std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) * kRad2Deg;
}

}  // namespace

struct GlRenderer::Impl {
  GlDialect dialect = GlDialect::Desktop;  // of the context it was made in
  GLuint depth = 0, sky = 0, sunDisc = 0, ui = 0, stretch = 0;
  GLuint particle[kParticleKinds] = {};  // by kind: see particleKind; built on first use
  // The shadow map's and the render scale's programs, built the first time a frame needs them.
  GLuint depthProgram() {
    if (!depth) depth = link(dialect, "", shaders::depth_vert, shaders::depth_frag, litError);
    return depth;
  }
  GLuint sunDiscProgram() {
    if (!sunDisc) sunDisc = link(dialect, "#define DISC 1\n", shaders::sky_vert, shaders::sky_frag, litError);
    return sunDisc;
  }
  GLuint stretchProgram() {
    if (!stretch) stretch = link(dialect, "", shaders::stretch_vert, shaders::stretch_frag, litError);
    return stretch;
  }
  GLuint particleProgram(int kind) {
    if (!particle[kind])
      particle[kind] = link(dialect, "#define KIND " + std::to_string(kind) + "\n", shaders::particle_vert,
                            shaders::particle_frag, litError);
    return particle[kind];
  }
  std::unordered_map<int, GLuint> lit;  // by variant: see litProgram
  std::unordered_map<int, GLuint> uis;  // by shape and fill: see uiProgram
  std::string litError;
  GLuint uiProgram(int shape, int fill) {
    int key = shape * 4 + fill;
    auto it = uis.find(key);
    if (it != uis.end()) return it->second;
    std::string defines = "#define SHAPE " + std::to_string(shape) + "\n#define FILL " + std::to_string(fill) + "\n";
    GLuint prog = link(dialect, defines, shaders::ui_vert, shaders::ui_frag, litError);
    uis[key] = prog;
    return prog;
  }
  // The lit program for a pattern, material, shadow filter and number of head lamps, built the
  // first time asked.
  GLuint litProgram(int pattern, int material, bool shadows, int taps, int lamps) {
    if (material == 1) lamps = 0;  // unlit: nothing to light
    int key = ((pattern * 10 + material) * 4 + (shadows ? 2 : 0) + (taps > 1 ? 1 : 0)) * (kMaxLamps + 1) + lamps;
    auto it = lit.find(key);
    if (it != lit.end()) return it->second;
    std::string defines = "#define PATTERN " + std::to_string(pattern) + "\n#define MATERIAL " +
                          std::to_string(material) + "\n#define SHADOWS " + (shadows ? "1" : "0") + "\n#define TAPS " +
                          std::to_string(taps) + "\n#define LAMPS " + std::to_string(lamps) + "\n";
    GLuint prog = link(dialect, defines, shaders::lit_vert, shaders::lit_frag, litError);
    lit[key] = prog;
    return prog;
  }
  GpuMesh prims[static_cast<int>(PrimitiveKind::Count)];
  GpuMesh farPrims[static_cast<int>(PrimitiveKind::Count)];       // coarse ones, where they differ
  GpuMesh farthestPrims[static_cast<int>(PrimitiveKind::Count)];  // coarser still, where they differ
  GpuMesh shadowPrims[static_cast<int>(PrimitiveKind::Count)];    // what stands for each in the sun's map
  struct CachedGround {
    GpuMesh mesh, horizon;
    int strips = 0, levels = 1;  // the mesh's parts: each strip in its levels of detail
    float cellX = 1;             // metres between the grid's columns
    std::vector<Mat4> trees, rocks, tufts;
    uint64_t revision = 0;
    bool used = false;
  };
  std::unordered_map<const void*, CachedGround> grounds;
  struct CachedModel {
    GpuMesh opaque, glass, glow;
    uint64_t revision = 0;
    bool used = false;
  };
  std::unordered_map<const void*, CachedModel> models;
  GLuint instanceVbo = 0;
  size_t instanceBytes = 0;
  GLuint particleVao = 0, particleQuad = 0, particleVbo = 0;
  size_t particleBytes = 0;
  std::vector<DrawParticle> particleScratch;  // this frame's, grouped by kind
  GLuint detailTex = 0;                       // made the first time a pattern that reads it is drawn
  // The ground's detail: four tiling noises made here, so no picture files are needed. Made
  // on texture unit 1, where the world pass keeps it.
  void makeDetail() {
    DetailTexture t = buildDetailTexture(256);
    glActiveTexture(GL_TEXTURE1);
    glGenTextures(1, &detailTex);
    glBindTexture(GL_TEXTURE_2D, detailTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.size, t.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);  // half the fetches of trilinear
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glActiveTexture(GL_TEXTURE0);
  }
  std::vector<uint8_t> readback;  // kept between pictures of one size
  GpuMesh lineMesh;
  GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
  GLsizei skyIndices = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint fontTex[2] = {0, 0};
  std::unique_ptr<Font> fonts[2];
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint fragmentQuery = 0;
  // 8 cm a texel over the 60 m it covers. The driver's threads draw it before any lit pixel
  // can be shaded, while the frame waits: its texels are time (1024 cost 3 to 4 ms more).
  int shadowSize = 0;
  // The world's own target when it is drawn below the screen's resolution.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, stretchVao = 0;
  int sceneW = 0, sceneH = 0;
  // The sun's map at `size` texels a side, made again when the size changes; false when the
  // driver refuses it.
  bool shadowMap(int size) {
    if (size == shadowSize && shadowTex) return true;
    if (!shadowTex) glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Past the map's edge the lit shader says lit itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize = ok ? size : 0;
    return ok;
  }
  // The world's target of w x h; false when the driver refuses it.
  bool sceneTarget(int w, int h) {
    if (sceneFbo && sceneW == w && sceneH == h) return true;
    releaseScene();
    glGenTextures(1, &sceneColor);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) releaseScene();
    sceneW = ok ? w : 0;
    sceneH = ok ? h : 0;
    return ok;
  }
  void releaseScene() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
  }
  // Offscreen target.
  GLuint msFbo = 0, msColor = 0, msDepth = 0, outFbo = 0, outColor = 0, outDepth = 0;
  int offW = 0, offH = 0, offSamples = 0;

  std::unordered_map<GLuint, std::unordered_map<std::string, GLint>> locs;
  GLint loc(GLuint prog, const char* name) {
    auto& m = locs[prog];
    auto it = m.find(name);
    if (it != m.end()) return it->second;
    GLint l = glGetUniformLocation(prog, name);
    m[name] = l;
    return l;
  }
  void setMat(GLuint p, const char* n, const Mat4& m) { glUniformMatrix4fv(loc(p, n), 1, GL_FALSE, m.m); }
  void setVec3(GLuint p, const char* n, Vec3 v) { glUniform3f(loc(p, n), v.x, v.y, v.z); }

  // Points the particle quad's instance attributes at particle `first` of their buffer (bound).
  void bindParticles(size_t first) {
    auto stride = static_cast<GLsizei>(sizeof(DrawParticle));
    size_t base = first * sizeof(DrawParticle);
    const size_t offsets[3] = {offsetof(DrawParticle, position), offsetof(DrawParticle, color),
                               offsetof(DrawParticle, spin)};
    const GLint sizes[3] = {4, 4, 2};
    for (GLuint a = 1; a <= 3; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a - 1], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsets[a - 1]));
      glVertexAttribDivisor(a, 1);
    }
  }

  // Points a mesh's instance attributes at `first` in the frame's instance buffer.
  void bindInstances(const GpuMesh& mesh, size_t first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    auto stride = static_cast<GLsizei>(sizeof(Instance));
    size_t base = first * sizeof(Instance);
    for (int i = 0; i < 6; ++i) {
      GLuint a = static_cast<GLuint>(4 + i);
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + static_cast<size_t>(i) * 16));
      glVertexAttribDivisor(a, 1);
    }
  }

  void releaseOffscreen() {
    GLuint fbs[2] = {msFbo, outFbo};
    GLuint rbs[4] = {msColor, msDepth, outColor, outDepth};
    glDeleteFramebuffers(2, fbs);
    glDeleteRenderbuffers(4, rbs);
    msFbo = msColor = msDepth = outFbo = outColor = outDepth = 0;
  }

  void uiQuad(const UiRect& r, float angle, Vec2 pivot, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    UiVertex q[6];
    float xs[2] = {r.x, r.x + r.w}, ys[2] = {r.y, r.y + r.h};
    float us[2] = {u0, u1}, vs[2] = {v0, v1};
    const int corner[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    float c = std::cos(angle * kDeg2Rad), s = std::sin(angle * kDeg2Rad);
    for (int i = 0; i < 6; ++i) {
      float x = xs[corner[i][0]], y = ys[corner[i][1]];
      float dx = x - pivot.x, dy = y - pivot.y;
      q[i] = {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c,        us[corner[i][0]],
              vs[corner[i][1]],          static_cast<float>(corner[i][0]), static_cast<float>(corner[i][1])};
    }
    glBufferData(GL_ARRAY_BUFFER, sizeof q, q, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }

  // The meshes the frame plan may draw: the primitives, and the draw list's models and grounds
  // from their caches, built where their data changed; those the list no longer holds go.
  PlanMeshes planMeshes;
  const PlanMeshes& meshesFor(const DrawList& list, GlStats& stats) {
    PlanMeshes& pm = planMeshes;
    for (int k = 0; k < static_cast<int>(PrimitiveKind::Count); ++k) {
      pm.primitives[k][0] = &prims[k];
      pm.primitives[k][1] = farPrims[k].vao ? &farPrims[k] : nullptr;
      pm.primitives[k][2] = farPrims[k].vao && farthestPrims[k].vao ? &farthestPrims[k] : nullptr;
      pm.shadows[k] = shadowPrims[k].count ? &shadowPrims[k] : nullptr;
    }

    pm.models.clear();
    for (auto& [k, mc] : models) mc.used = false;
    for (const auto& dm : list.models) {
      auto& c = models[dm.key];
      if (!c.opaque.vao || c.revision != dm.revision) {
        ModelParts parts = dm.build();
        c.opaque.upload(parts.opaque);
        c.glass.upload(parts.glass);
        c.glow.upload(parts.glow);
        c.revision = dm.revision;
      }
      c.used = true;
      pm.models.push_back({&c.opaque, c.glass.count ? &c.glass : nullptr, c.glow.count ? &c.glow : nullptr});
    }
    for (auto it = models.begin(); it != models.end();) {
      if (!it->second.used) {
        it->second.opaque.release();
        it->second.glass.release();
        it->second.glow.release();
        it = models.erase(it);
      } else {
        ++it;
      }
    }

    pm.grounds.clear();
    for (auto& [k, g] : grounds) g.used = false;
    for (const auto& gr : list.grounds) {
      auto& c = grounds[gr.key];
      if (!c.mesh.vao || c.revision != gr.revision) {
        GroundGrid grid = gr.grid();
        // In strips of 16 rows, so what is behind the camera or past the fog is left out, each
        // coarser the farther it is.
        GroundLods lods = buildGroundLods(gr.decorated ? buildGround(grid, gr.style) : buildGround(grid), grid.cols,
                                          grid.rows, 16, kGroundLevels);
        c.mesh.upload(lods.mesh, GL_STATIC_DRAW, lods.runs);
        c.strips = lods.strips;
        c.levels = std::max(1, lods.levels);
        c.cellX = grid.spacingX;
        c.trees.clear();
        c.rocks.clear();
        c.tufts.clear();
        if (gr.decorated) {
          GroundDecor decor = buildGroundDecor(grid, gr.style);
          c.horizon.upload(decor.horizon, GL_STATIC_DRAW, decor.horizonRuns);
          c.trees = std::move(decor.trees);
          c.rocks = std::move(decor.rocks);
          c.tufts = std::move(decor.tufts);
        } else {
          c.horizon.upload(MeshData{});
        }
        c.revision = gr.revision;
        ++stats.groundBuilds;
      }
      c.used = true;
      pm.grounds.push_back(
          {&c.mesh, c.horizon.count ? &c.horizon : nullptr, c.strips, c.levels, c.cellX, &c.trees, &c.rocks, &c.tufts});
    }
    for (auto it = grounds.begin(); it != grounds.end();) {
      if (!it->second.used) {
        it->second.mesh.release();
        it->second.horizon.release();
        it = grounds.erase(it);
      } else {
        ++it;
      }
    }
    return pm;
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  if (!impl_) return;
  Impl& d = *impl_;
  for (auto& p : d.prims) p.release();
  for (auto& p : d.farPrims) p.release();
  for (auto& p : d.farthestPrims) p.release();
  for (auto& p : d.shadowPrims) p.release();
  for (auto& [k, g] : d.grounds) {
    g.mesh.release();
    g.horizon.release();
  }
  for (auto& [k, m] : d.models) {
    m.opaque.release();
    m.glass.release();
    m.glow.release();
  }
  d.lineMesh.release();
  if (d.instanceVbo) glDeleteBuffers(1, &d.instanceVbo);
  if (d.particleVao) glDeleteVertexArrays(1, &d.particleVao);
  GLuint pbufs[2] = {d.particleQuad, d.particleVbo};
  glDeleteBuffers(2, pbufs);
  if (d.detailTex) glDeleteTextures(1, &d.detailTex);
  for (GLuint p : d.particle)
    if (p) glDeleteProgram(p);
  for (auto& [k, prog] : d.lit)
    if (prog) glDeleteProgram(prog);
  for (auto& [k, prog] : d.uis)
    if (prog) glDeleteProgram(prog);
  GLuint progs[4] = {d.depth, d.sky, d.sunDisc, d.stretch};
  for (GLuint p : progs)
    if (p) glDeleteProgram(p);
  if (d.skyVao) glDeleteVertexArrays(1, &d.skyVao);
  GLuint skyBufs[2] = {d.skyVbo, d.skyIbo};
  glDeleteBuffers(2, skyBufs);
  if (d.uiVao) glDeleteVertexArrays(1, &d.uiVao);
  if (d.uiVbo) glDeleteBuffers(1, &d.uiVbo);
  glDeleteTextures(2, d.fontTex);
  if (d.shadowTex) glDeleteTextures(1, &d.shadowTex);
  if (d.shadowFbo) glDeleteFramebuffers(1, &d.shadowFbo);
  if (d.fragmentQuery) glDeleteQueries(1, &d.fragmentQuery);
  d.releaseOffscreen();
  d.releaseScene();
  if (d.stretchVao) glDeleteVertexArrays(1, &d.stretchVao);
}

bool GlRenderer::init(std::string* error) {
  Impl& d = *impl_;
  std::string log;
  d.dialect = currentGlDialect();
  // The plain lit program now, so a broken shader shows at start-up; the others on first use.
  GLuint plain = d.litProgram(0, kLit, true, 1, 0);
  log += d.litError;
  d.sky = link(d.dialect, "#define DISC 0\n", shaders::sky_vert, shaders::sky_frag, log);
  glGenVertexArrays(1, &d.stretchVao);
  d.ui = d.uiProgram(1, 0);  // the rounded button: the UI's variants are built on first use
  log += d.litError;
  if (!plain || !d.sky || !d.ui) {
    if (error) *error = "shader build failed: " + log;
    return false;
  }
  for (int k = 0; k < static_cast<int>(PrimitiveKind::Count); ++k)
    d.prims[k].upload(buildPrimitive(static_cast<PrimitiveKind>(k)));
  for (PrimitiveKind k : {PrimitiveKind::Sphere, PrimitiveKind::Capsule, PrimitiveKind::Rock, PrimitiveKind::Tree})
    d.farPrims[static_cast<int>(k)].upload(buildFarPrimitive(k));
  d.farthestPrims[static_cast<int>(PrimitiveKind::Rock)].upload(buildFarthestPrimitive(PrimitiveKind::Rock));
  for (int k = 0; k < static_cast<int>(PrimitiveKind::Count); ++k) {
    auto kind = static_cast<PrimitiveKind>(k);
    if (kind != PrimitiveKind::Tree && kind != PrimitiveKind::Rock) d.shadowPrims[k].upload(buildShadowPrimitive(kind));
  }
  // The sky's grid, corners in the screen's own -1..1, then room for the sun's square.
  {
    std::vector<float> corners;
    for (int r = 0; r <= kSkyRows; ++r)
      for (int c = 0; c <= kSkyCols; ++c)
        corners.insert(corners.end(),
                       {static_cast<float>(c) / kSkyCols * 2 - 1, static_cast<float>(r) / kSkyRows * 2 - 1});
    corners.resize(corners.size() + 8);
    std::vector<uint32_t> cells;
    for (int r = 0; r < kSkyRows; ++r)
      for (int c = 0; c < kSkyCols; ++c) {
        auto at = [](int rr, int cc) { return static_cast<uint32_t>(rr * (kSkyCols + 1) + cc); };
        cells.insert(cells.end(), {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r, c), at(r + 1, c + 1), at(r + 1, c)});
      }
    // The sun's square: two triangles over the last four corners.
    auto disc = static_cast<uint32_t>((kSkyRows + 1) * (kSkyCols + 1));
    cells.insert(cells.end(), {disc, disc + 1, disc + 2, disc, disc + 2, disc + 3});
    d.skyIndices = static_cast<GLsizei>(cells.size()) - 6;
    glGenVertexArrays(1, &d.skyVao);
    glGenBuffers(1, &d.skyVbo);
    glGenBuffers(1, &d.skyIbo);
    glBindVertexArray(d.skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.skyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.skyIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cells.size() * sizeof(uint32_t)), cells.data(),
                 GL_STATIC_DRAW);
  }
  glGenBuffers(1, &d.instanceVbo);

  // Particles: one corner quad, and a buffer of centres, sizes and colours per instance.
  glGenVertexArrays(1, &d.particleVao);
  glGenBuffers(1, &d.particleQuad);
  glGenBuffers(1, &d.particleVbo);
  glBindVertexArray(d.particleVao);
  const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, d.particleQuad);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
  d.bindParticles(0);

  glGenVertexArrays(1, &d.uiVao);
  glGenBuffers(1, &d.uiVbo);
  glBindVertexArray(d.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
  auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));

  for (int b = 0; b < 2; ++b) {
    d.fonts[b] = Font::load(Font::defaultPath(b == 1), error);
    if (!d.fonts[b]) return false;
    glGenTextures(1, &d.fontTex[b]);
    glBindTexture(GL_TEXTURE_2D, d.fontTex[b]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, d.fonts[b]->atlasWidth(), d.fonts[b]->atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, d.fonts[b]->atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  if (!d.shadowMap(RenderQuality{}.shadowMapSize)) {
    if (error) *error = "the shadow map framebuffer is incomplete";
    return false;
  }
  return true;
}

bool GlRenderer::bindOffscreen(int w, int h, int samples, std::string* error) {
  Impl& d = *impl_;
  samples = samples > 1 ? samples : 0;
  if (d.outFbo && (d.offW != w || d.offH != h || d.offSamples != samples)) d.releaseOffscreen();
  if (!d.outFbo) {
    auto makeRb = [&](GLuint& rb, GLenum fmt, int s) {
      glGenRenderbuffers(1, &rb);
      glBindRenderbuffer(GL_RENDERBUFFER, rb);
      if (s)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, fmt, w, h);
      else
        glRenderbufferStorage(GL_RENDERBUFFER, fmt, w, h);
    };
    glGenFramebuffers(1, &d.outFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.outFbo);
    makeRb(d.outColor, GL_RGBA8, 0);
    makeRb(d.outDepth, GL_DEPTH_COMPONENT24, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.outColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.outDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples) {
      glGenFramebuffers(1, &d.msFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo);
      makeRb(d.msColor, GL_RGBA8, samples);
      makeRb(d.msDepth, GL_DEPTH_COMPONENT24, samples);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.msColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.msDepth);
      ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!ok) {
      d.releaseOffscreen();
      if (error) *error = "cannot make an offscreen framebuffer of " + std::to_string(w) + "x" + std::to_string(h);
      return false;
    }
    d.offW = w;
    d.offH = h;
    d.offSamples = samples;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo ? d.msFbo : d.outFbo);
  return true;
}

void GlRenderer::readOffscreen(std::vector<uint8_t>& rgba) {
  Impl& d = *impl_;
  if (d.msFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.outFbo);
    glBlitFramebuffer(0, 0, d.offW, d.offH, 0, 0, d.offW, d.offH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.outFbo);
  auto w = static_cast<size_t>(d.offW), h = static_cast<size_t>(d.offH);
  d.readback.resize(w * h * 4);  // allocates only when the size changes
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, d.offW, d.offH, GL_RGBA, GL_UNSIGNED_BYTE, d.readback.data());
  rgba.resize(d.readback.size());
  for (size_t y = 0; y < h; ++y) std::memcpy(&rgba[y * w * 4], &d.readback[(h - 1 - y) * w * 4], w * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::finish() { glFinish(); }

namespace {

// One frame's passes over the renderer's resources, in the order draw() runs them: each sets
// the GL state it needs.
struct FramePasses {
  GlRenderer::Impl& d;
  const DrawList& list;
  const FramePlan& plan;
  const GlSettings& set;
  GlStats& stats;
  int width, height;   // the target's pixels
  int sceneW, sceneH;  // the world's (fewer below full resolution)
  GLuint target;       // the framebuffer the frame goes to
  bool scaled;         // the world is drawn into the renderer's scene target first
  int taps;            // the shadow filter's lookups
  int lampCount;
  std::vector<GLuint> ready;  // lit programs whose frame uniforms are set

  // With checkErrors, the first GL error of the frame and the pass it came in.
  void checkpoint(const char* pass) {
    if (!set.checkErrors || !stats.glError.empty()) return;
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%04x", e);
      stats.glError = std::string(pass) + ": GL error " + code;
    }
  }
  // A software driver shades nothing until the frame is flushed, while this thread works
  // through the vertices of all of it; flushing each stage hands the finished stages to the
  // driver's threads, so their pixels are drawn while this thread goes on.
  void handOver() {
    if (set.overlap) glFlush();
  }
  static Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

  void uploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    size_t bytes = plan.instances.size() * sizeof(Instance);
    if (bytes > d.instanceBytes) {
      d.instanceBytes = std::max(bytes, d.instanceBytes * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceBytes), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), plan.instances.data());
  }

  // The sun's depth, from what casts into its map.
  void shadowPass() {
    if (!plan.shadows) return;
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    const GLuint depth = d.depthProgram();
    glUseProgram(depth);
    d.setMat(depth, "uLightViewProj", plan.lightViewProj);
    for (const Batch& b : plan.batches) {
      if (!b.shadowCount) continue;
      const GpuMesh& mesh = gpu(b.shadowMesh);
      d.bindInstances(mesh, static_cast<size_t>(b.shadowFirst));
      mesh.drawPart(b.part, b.shadowCount);
      stats.shadowTriangles += mesh.triangles(b.part) * b.shadowCount;
      ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    checkpoint("shadow map");
  }

  // The world's target, cleared to the fog's colour.
  void beginWorld() {
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? d.sceneFbo : target);
    glViewport(0, 0, sceneW, sceneH);
    glClearColor(plan.fogColor.x, plan.fogColor.y, plan.fogColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // The sky's grid and the sun's disc, where the depth and blend state let them.
  void skyPass() {
    const Lighting& lit = list.light;
    const Vec3 toSun = plan.toSun;
    glDisable(GL_CULL_FACE);
    Mat4 inv = plan.viewProj.inverse();
    auto useSky = [&](GLuint p) {
      glUseProgram(p);
      d.setMat(p, "uInvViewProj", inv);
      d.setVec3(p, "uToSun", toSun);
      d.setVec3(p, "uFogColor", plan.fogColor);
      d.setVec3(p, "uSkyColor", rgb(lit.skyColor));
      d.setVec3(p, "uSunColor", rgb(lit.sunColor));
      glUniform1f(d.loc(p, "uSunGlow"), lit.sunGlow);
    };
    useSky(d.sky);
    glBindVertexArray(d.skyVao);
    glDrawElements(GL_TRIANGLES, d.skyIndices, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    // The disc, where the sun is in front: its square's corners a little off the sun's
    // direction, put on the screen. One behind the eye means the sun is far out of view.
    if (!(lit.sunGlow > 0)) return;
    Vec3 side = cross(toSun, std::fabs(toSun.y) > 0.99f ? Vec3::forward() : Vec3::up()).normalized();
    Vec3 lift = cross(side, toSun);
    float square[8];
    for (int k = 0; k < 4; ++k) {
      float sx = k == 1 || k == 2 ? 1.0f : -1.0f, sy = k >= 2 ? 1.0f : -1.0f;
      Vec3 dir = toSun + (side * sx + lift * sy) * kSunDiscReach;
      float clip[4];
      for (int row = 0; row < 4; ++row)
        clip[row] =
            plan.viewProj.at(row, 0) * dir.x + plan.viewProj.at(row, 1) * dir.y + plan.viewProj.at(row, 2) * dir.z;
      if (clip[3] <= 1e-4f) return;
      square[k * 2] = clip[0] / clip[3];
      square[k * 2 + 1] = clip[1] / clip[3];
    }
    glBindBuffer(GL_ARRAY_BUFFER, d.skyVbo);
    glBufferSubData(GL_ARRAY_BUFFER,
                    static_cast<GLintptr>(static_cast<size_t>((kSkyRows + 1) * (kSkyCols + 1)) * 2 * sizeof(float)),
                    sizeof square, square);
    const GLuint disc = d.sunDiscProgram();
    if (!disc) return;
    useSky(disc);
    GLboolean blending = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(d.skyIndices) * sizeof(uint32_t)));
    if (!blending) glDisable(GL_BLEND);
    ++stats.drawCalls;
  }

  // The sky first, under everything (only for measuring: it shades every pixel).
  void skyFirstPass() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    skyPass();
    checkpoint("sky");
  }

  // The sky after the world, only where the depth is still clear: the far plane passes at LEQUAL.
  void skyLastPass() {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    skyPass();
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    checkpoint("sky");
  }

  GLuint useLit(int pattern, int material, bool receive) {
    const Lighting& lit = list.light;
    GLuint p = d.litProgram(pattern, material, plan.shadows && receive, taps, lampCount);
    if (!d.detailTex && (pattern == 3 || pattern == 5 || pattern == 6)) d.makeDetail();  // mud, ground, water
    glUseProgram(p);
    if (std::find(ready.begin(), ready.end(), p) != ready.end()) return p;
    ready.push_back(p);
    d.setMat(p, "uViewProj", plan.viewProj);
    d.setMat(p, "uLightViewProj", plan.lightViewProj);
    d.setVec3(p, "uToSun", plan.toSun);
    d.setVec3(p, "uEye", list.view.eye);
    d.setVec3(p, "uFogColor", plan.fogColor);
    glUniform1f(d.loc(p, "uFogDensity"), plan.fogDensity);
    glUniform1f(d.loc(p, "uTime"), list.time);
    d.setVec3(p, "uSunColor", rgb(lit.sunColor));
    d.setVec3(p, "uAmbientSky", rgb(lit.ambientSky));
    d.setVec3(p, "uAmbientGround", rgb(lit.ambientGround));
    static const char* const kPos[] = {"uLampPos[0]", "uLampPos[1]", "uLampPos[2]", "uLampPos[3]"};
    static const char* const kDir[] = {"uLampDir[0]", "uLampDir[1]", "uLampDir[2]", "uLampDir[3]"};
    static const char* const kRange[] = {"uLampRange[0]", "uLampRange[1]", "uLampRange[2]", "uLampRange[3]"};
    for (int i = 0; i < lampCount; ++i) {
      const DrawLamp& l = list.lamps[static_cast<size_t>(i)];
      d.setVec3(p, kPos[i], l.position);
      d.setVec3(p, kDir[i], l.direction);
      glUniform2f(d.loc(p, kRange[i]), l.range, l.strength);
    }
    glUniform1i(d.loc(p, "uShadowMap"), 0);
    glUniform1i(d.loc(p, "uDetail"), 1);
    return p;
  }

  // The view flips Z, so outward faces wind clockwise on screen.
  void drawBatch(const Batch& b) {
    if (!b.mainCount) return;
    useLit(b.pattern, b.material, b.receive);
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    if (b.twoSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    const GpuMesh& mesh = gpu(b.mesh);
    d.bindInstances(mesh, static_cast<size_t>(b.mainFirst));
    mesh.drawPart(b.part, b.mainCount);
    stats.mainTriangles += mesh.triangles(b.part) * b.mainCount;
    ++stats.drawCalls;
  }

  // Everything solid, in the plan's order, each stage handed to the driver as it is done.
  void worldPass() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, d.detailTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    for (size_t i = 0; i < plan.drawOrder.size(); ++i) {
      const Batch& b = plan.batches[plan.drawOrder[i]];
      if (i > 0 && b.order != plan.batches[plan.drawOrder[i - 1]].order) handOver();
      if (!b.blend) drawBatch(b);
    }
    glEnable(GL_CULL_FACE);
    handOver();
    checkpoint("world");
  }

  // Polylines as ribbons facing the camera, unlit, one instance after the plan's.
  void linePass() {
    if (list.lines.empty()) return;
    int drawn = 0;
    MeshData rib = buildRibbons(list.lines, list.view.eye, list.view.fovY, drawn);
    stats.lines += drawn;
    if (!rib.indices.empty()) {
      d.lineMesh.upload(rib, GL_STREAM_DRAW);
      glDisable(GL_CULL_FACE);
      Instance one;
      Mat4 id = Mat4::identity();
      std::memcpy(one.model, id.m, sizeof one.model);
      one.color[0] = one.color[1] = one.color[2] = one.color[3] = 1;
      one.params[0] = one.params[1] = one.params[2] = 0;
      one.params[3] = kUnlit;
      glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
      size_t at = plan.instances.size();
      if ((at + 1) * sizeof(Instance) > d.instanceBytes) {
        // Grow, keeping what the batches already point at.
        std::vector<Instance> all = plan.instances;
        all.push_back(one);
        d.instanceBytes = all.size() * sizeof(Instance) * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data());
      } else {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(Instance)), sizeof(Instance), &one);
      }
      useLit(0, kUnlit, false);
      d.bindInstances(d.lineMesh, at);
      d.lineMesh.drawInstanced(1);
      ++stats.drawCalls;
      glEnable(GL_CULL_FACE);
    }
    checkpoint("lines");
  }

  // See-through meshes over everything solid, farthest first within each.
  void seeThroughPass() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Batch& b : plan.batches)
      if (b.blend) drawBatch(b);
    glEnable(GL_CULL_FACE);
    checkpoint("see-through");
  }

  // Soft puffs and sparks facing the camera, not writing depth; each kind in a draw of its
  // own, the solid ones first, in the order they came within a kind.
  void particlePass() {
    if (set.particles && !list.particles.empty()) {
      glDisable(GL_CULL_FACE);
      std::vector<DrawParticle>& sorted = d.particleScratch;
      sorted.clear();
      int first[kParticleKinds + 1] = {};
      static constexpr int kDrawOrder[kParticleKinds] = {3, 2, 0, 1};  // clods, confetti, puffs, sparks
      for (int k : kDrawOrder) {
        first[k] = static_cast<int>(sorted.size());
        for (const DrawParticle& p : list.particles)
          if (particleKind(p.glow) == k) sorted.push_back(p);
      }
      glBindVertexArray(d.particleVao);
      glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
      size_t pbytes = sorted.size() * sizeof(DrawParticle);
      if (pbytes > d.particleBytes) {
        d.particleBytes = std::max(pbytes, d.particleBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.particleBytes), nullptr, GL_STREAM_DRAW);
      }
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(pbytes), sorted.data());
      const ViewSetup& v = list.view;
      Vec3 right = v.rotation * Vec3::right(), up = v.rotation * Vec3::up();
      for (int i = 0; i < kParticleKinds; ++i) {
        int k = kDrawOrder[i];
        int end = i + 1 < kParticleKinds ? first[kDrawOrder[i + 1]] : static_cast<int>(sorted.size());
        if (end <= first[k]) continue;
        GLuint q = d.particleProgram(k);
        if (!q) continue;
        glUseProgram(q);
        d.setMat(q, "uViewProj", plan.viewProj);
        d.setVec3(q, "uRight", right);
        d.setVec3(q, "uUp", up);
        d.setVec3(q, "uEye", v.eye);
        d.setVec3(q, "uFogColor", plan.fogColor);
        glUniform1f(d.loc(q, "uFogDensity"), plan.fogDensity);
        d.bindParticles(static_cast<size_t>(first[k]));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, end - first[k]);
        ++stats.drawCalls;
      }
      stats.particles = static_cast<int>(sorted.size());
      glEnable(GL_CULL_FACE);
    }
    checkpoint("particles");
  }

  // The world drawn below full resolution, stretched over the screen before the UI goes over
  // it at the screen's own.
  void stretchPass() {
    if (!scaled) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    const GLuint stretch = d.stretchProgram();
    glUseProgram(stretch);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.sceneColor);
    glUniform1i(d.loc(stretch, "uScene"), 0);
    glBindVertexArray(d.stretchVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    checkpoint("stretch");
  }

  void uiPass();
};

// Panels, icons, sliders, scroll bars and text over the frame, at the target's resolution.
void FramePasses::uiPass() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Set here, not inherited from the world's last pass: the stretch pass turns blending off,
  // and unblended text is a row of solid boxes (its coverage is alpha).
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(d.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
  GLuint u = 0;
  std::vector<GLuint> uiReady;  // programs whose frame uniforms are set

  auto setShape = [&](int shape, Color c, const UiRect& r, float radius, int fill, float amount) {
    GLuint p = d.uiProgram(shape, fill);
    if (p != u) {
      u = p;
      glUseProgram(u);
      if (std::find(uiReady.begin(), uiReady.end(), u) == uiReady.end()) {
        uiReady.push_back(u);
        glUniform2f(d.loc(u, "uScreen"), static_cast<float>(width), static_cast<float>(height));
        glUniform1i(d.loc(u, "uFont"), 0);
      }
    }
    glUniform4f(d.loc(u, "uColor"), c.r, c.g, c.b, c.a);
    glUniform2f(d.loc(u, "uSize"), r.w, r.h);
    glUniform1f(d.loc(u, "uRadius"), radius);
    glUniform1f(d.loc(u, "uFillAmount"), amount);
    ++stats.uiDraws;
  };

  bool scissor = false;
  for (const UiElement& e : list.ui) {
    const GameObject& o = *e.object;
    if (e.rect.w <= 0 || e.rect.h <= 0) continue;
    if (e.masked) {
      if (e.clip.w <= 0 || e.clip.h <= 0) continue;
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      glScissor(static_cast<GLint>(std::floor(e.clip.x)), static_cast<GLint>(std::floor(e.clip.y)),
                static_cast<GLsizei>(std::ceil(e.clip.w)), static_cast<GLsizei>(std::ceil(e.clip.h)));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    float angle = zRotationDegrees(o);
    Vec2 pivot = e.rect.center();
    if (const RectTransform* rt = o.getComponent<RectTransform>())
      pivot = {e.rect.x + e.rect.w * rt->pivot.x, e.rect.y + e.rect.h * rt->pivot.y};

    const Button* button = o.getComponent<Button>();
    if (const Image* im = o.getComponent<Image>(); im && im->enabled() && im->color.a > 0) {
      Color c = im->color;
      if (button && button->enabled()) {
        // The usual button tints: darker while held, faded when it cannot be used.
        if (!button->interactable)
          c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
        else if (button->pressed())
          c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
      }
      int fill = fillCode(im->fillMethod);
      float amount = clamp01(im->fillAmount);
      if (!(fill && amount <= 0)) {
        int shape = spriteShape(im->sprite, button != nullptr);
        setShape(shape, c, e.rect, (shape == kPanel ? 18.0f : 12.0f) * e.scale, fill, amount);
        d.uiQuad(e.rect, angle, pivot);
      }
    }
    if (const Slider* s = o.getComponent<Slider>(); s && s->enabled()) {
      float th = std::max(4.0f, e.rect.h * 0.35f);
      UiRect track{e.rect.x, e.rect.y + (e.rect.h - th) * 0.5f, e.rect.w, th};
      setShape(kRounded, {0.1f, 0.1f, 0.1f, 0.75f}, track, th * 0.5f, 0, 1);
      d.uiQuad(track, angle, pivot);
      float f = s->normalizedValue();
      setShape(kRounded, {0.98f, 0.72f, 0.2f, 1}, track, th * 0.5f, 1, f);
      d.uiQuad(track, angle, pivot);
      float knob = e.rect.h;
      UiRect k{e.rect.x + f * e.rect.w - knob * 0.5f, e.rect.y, knob, knob};
      setShape(kCircle, s->interactable ? Color{0.97f, 0.97f, 0.95f, 1} : Color{0.6f, 0.6f, 0.6f, 1}, k, 0, 0, 1);
      d.uiQuad(k, angle, pivot);
    }
    if (const Scrollbar* sb = o.getComponent<Scrollbar>(); sb && sb->enabled()) {
      setShape(kRounded, {0.1f, 0.1f, 0.1f, 0.55f}, e.rect, 6 * e.scale, 0, 1);
      d.uiQuad(e.rect, angle, pivot);
      float size = clamp(sb->size, 0.05f, 1.0f), val = clamp01(sb->value);
      UiRect hdl = e.rect;
      if (sb->direction == "horizontal") {
        hdl.w = e.rect.w * size;
        hdl.x = e.rect.x + (e.rect.w - hdl.w) * val;
      } else {
        hdl.h = e.rect.h * size;
        hdl.y = e.rect.y + (e.rect.h - hdl.h) * val;
      }
      setShape(kRounded, {0.92f, 0.9f, 0.85f, 0.95f}, hdl, 6 * e.scale, 0, 1);
      d.uiQuad(hdl, angle, pivot);
    }
    if (const Text* t = o.getComponent<Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0) {
      int b = t->bold ? 1 : 0;
      float px =
          labelPixelSize(*d.fonts[b], t->text, t->fontSize, t->bestFit, t->minFontSize, e.scale, e.rect.w, e.rect.h);
      int align = t->alignment == "left" ? -1 : t->alignment == "right" ? 1 : 0;
      auto quads = d.fonts[b]->layout(t->text, px, e.rect.x, e.rect.y, e.rect.w, e.rect.h, align);
      if (quads.empty()) continue;
      glBindTexture(GL_TEXTURE_2D, d.fontTex[b]);
      auto drawGlyphs = [&](float ox, float oy, Color c) {
        std::vector<UiVertex> verts;
        verts.reserve(quads.size() * 6);
        float cs = std::cos(angle * kDeg2Rad), sn = std::sin(angle * kDeg2Rad);
        auto put = [&](float x, float y, float uu, float vv) {
          float dx = x + ox - pivot.x, dy = y + oy - pivot.y;
          verts.push_back({pivot.x + dx * cs - dy * sn, pivot.y + dx * sn + dy * cs, uu, vv, 0, 0});
        };
        for (const auto& q : quads) {
          put(q.x0, q.y0, q.u0, q.v0);
          put(q.x1, q.y0, q.u1, q.v0);
          put(q.x1, q.y1, q.u1, q.v1);
          put(q.x0, q.y0, q.u0, q.v0);
          put(q.x1, q.y1, q.u1, q.v1);
          put(q.x0, q.y1, q.u0, q.v1);
        }
        setShape(kText, c, e.rect, 0, 0, 1);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
      };
      // A soft drop shadow keeps light text legible over the 3D view and bright panels.
      float off = std::max(1.0f, px * 0.05f);
      drawGlyphs(off, -off, {0, 0, 0, 0.45f * t->color.a});
      drawGlyphs(0, 0, t->color);
    }
  }
  // Left on, the scissor would also clip the next frame's clear.
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
  checkpoint("ui");
}

}  // namespace

void GlRenderer::draw(const DrawList& list, int width, int height) {
  Impl& d = *impl_;
  stats_ = {};
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const GlSettings& set = settings_;
  const RenderQuality& q = quality_;
  if (set.checkErrors)
    while (glGetError() != GL_NO_ERROR) {
    }

  // The world at a share of the screen's pixels, stretched over it before the UI.
  const float scale = std::clamp(q.renderScale, 0.25f, 1.0f);
  int sceneW = width, sceneH = height;
  if (scale < 1 && width > 0 && height > 0) {
    sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  }
  const bool scaled = (sceneW != width || sceneH != height) && d.sceneTarget(sceneW, sceneH);
  if (!scaled) {
    sceneW = width;
    sceneH = height;
  }
  const int shadowSize = q.shadowMapSize <= 0 ? 0 : std::clamp(q.shadowMapSize, 128, 4096);

  PlanOptions options;
  options.width = width;
  options.height = height;
  options.sceneHeight = sceneH;
  options.culling = set.culling;
  options.decor = set.decor;
  options.sceneryDensity = q.sceneryDensity;
  options.shadows =
      set.shadows && shadowSize > 0 && (!list.meshes.empty() || !list.models.empty()) && d.shadowMap(shadowSize);
  const FramePlan plan = planFrame(list, d.meshesFor(list, stats_), options);
  stats_.meshes = plan.meshes;
  stats_.culled = plan.culled;
  stats_.shadowCasters = plan.shadowCasters;
  stats_.grounds = plan.grounds;

  FramePasses f{d,
                list,
                plan,
                set,
                stats_,
                width,
                height,
                sceneW,
                sceneH,
                static_cast<GLuint>(bound),
                scaled,
                q.shadowFiltering == 9 ? 9 : 1,
                static_cast<int>(std::min(list.lamps.size(), static_cast<size_t>(kMaxLamps))),
                {}};
  f.uploadInstances();
  f.shadowPass();
  f.beginWorld();
  if (!set.skyLast) f.skyFirstPass();

    // Only desktop GL counts samples (ES 3.0 tells only whether any passed).
#ifdef __EMSCRIPTEN__
  [[maybe_unused]] const bool countFragments = false;
#else
  const bool countFragments = set.countFragments && d.dialect == GlDialect::Desktop;
  if (countFragments) {
    if (!d.fragmentQuery) glGenQueries(1, &d.fragmentQuery);
    glBeginQuery(GL_SAMPLES_PASSED, d.fragmentQuery);
  }
#endif
  f.worldPass();
  f.linePass();
  if (set.skyLast) f.skyLastPass();
  f.seeThroughPass();
  f.particlePass();
  glDepthMask(GL_TRUE);
#ifndef __EMSCRIPTEN__
  if (countFragments) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 shaded = 0;
    glGetQueryObjectui64v(d.fragmentQuery, GL_QUERY_RESULT, &shaded);
    stats_.fragments = static_cast<long>(shaded);
  }
#endif
  f.stretchPass();
  if (set.ui) {
    f.handOver();
    f.uiPass();
  } else {
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
  }
}

}  // namespace mh
