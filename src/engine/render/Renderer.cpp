#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/LiveSet.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SolidSpheres.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/input/Input.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {
constexpr const char* kTag = "Renderer";

// [SECTION] Shader: one source, a version header for GLSL 330 core or GLSL ES 3.00.

constexpr const char* kVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

constexpr const char* kFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uLit;
uniform int uMode;          // 0 surface, 1 soft round (shadows, particles), 2 sky
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
void main() {
  if (uMode == 2) {
    float t = clamp(vUV.y, 0.0, 1.0);
    fragColor = vec4(mix(uSkyBottom, uSkyTop, t * t * (3.0 - 2.0 * t)), 1.0);
    return;
  }
  vec4 base = uColor * vColor;
  if (uUseTex == 1) base *= texture(uTex, vUV);
  if (uMode == 1) {
    float d = length(vUV * 2.0 - 1.0);
    base.a *= 1.0 - smoothstep(0.35, 1.0, d);
  }
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diff = max(dot(n, -uLightDir), 0.0);
    vec3 v = normalize(uCamPos - vWorld);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.18;
    base.rgb = base.rgb * (uAmbient + uLightColor * diff) + uLightColor * rim;
  }
  fragColor = base;
}
)";

struct Vertex {
  Vector3 pos;
  Vector3 normal;
  Vector2 uv;
  Color color;
};
static_assert(sizeof(Vertex) == 48);


/// Six planes (a, b, c, d) of a view-projection's frustum, pointing inwards.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4& m) {
    Matrix4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (auto& p : planes) p /= std::max(1e-8f, glm::length(Vector3(p)));
  }
  bool Visible(const Bounds& b) const {
    float r = glm::length(b.extents);
    for (const auto& p : planes) {
      if (glm::dot(Vector3(p), b.center) + p.w < -r) return false;
    }
    return true;
  }
};

Matrix4 NormalMatrix3x3Source(const Matrix4& model) { return glm::transpose(glm::inverse(model)); }

/// True when the object draws the sphere primitive: a closed convex solid, whose inside hides
/// other parts' triangles.
bool IsSolidSphere(const MeshRenderer& r) {
  const auto* filter = r.GetComponent<MeshFilter>();
  return filter && filter->showsPrimitive("sphere");
}

/// Appends `src` placed by `toDst` to `dst`, coloured `tint` (times its own vertex colours when
/// `keepVertexColours`), leaving out the triangles inside one of `solids` of `kind` other than
/// `self`, and the vertices only they used. Returns how many indices it added.
uint32_t AppendPlaced(Mesh& dst, const Mesh& src, const Matrix4& toDst, const Color& tint, bool keepVertexColours,
                      const SolidSpheres& solids, int self, int kind, std::vector<uint32_t>& remap) {
  const glm::mat3 nm = glm::mat3(NormalMatrix3x3Source(toDst));
  const auto before = static_cast<uint32_t>(dst.indices.size());
  constexpr uint32_t kUnused = ~0u;
  remap.assign(src.vertexCount(), kUnused);
  std::vector<Vector3> placed(src.vertexCount());
  for (size_t i = 0; i < src.vertexCount(); ++i) placed[i] = Vector3(toDst * Vector4(src.positions[i], 1.f));
  for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
    const uint32_t* tri = &src.indices[t];
    if (!solids.empty() && solids.Hides(placed[tri[0]], placed[tri[1]], placed[tri[2]], self, kind)) continue;
    for (int k = 0; k < 3; ++k) {
      uint32_t i = tri[k];
      if (remap[i] == kUnused) {
        remap[i] = static_cast<uint32_t>(dst.positions.size());
        dst.positions.push_back(placed[i]);
        dst.normals.push_back(math::Normalized(nm * (i < src.normals.size() ? src.normals[i] : Vector3(0, 1, 0))));
        dst.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : Vector2(0.f));
        Color v = keepVertexColours && i < src.colors.size() ? src.colors[i] : Color::White();
        dst.colors.push_back({tint.r * v.r, tint.g * v.g, tint.b * v.b, tint.a * v.a});
      }
      dst.indices.push_back(remap[i]);
    }
  }
  return static_cast<uint32_t>(dst.indices.size()) - before;
}

/// The box a part's level of detail follows: its mesh's largest half-size at the largest scale
/// of its world matrix, about its centre. Unlike its world bounds it does not grow and shrink
/// as the part turns (a ball's head rolling with it would switch levels all the time).
Bounds DetailBounds(const MeshRenderer& r) {
  const auto& mesh = r.mesh();
  if (!mesh || mesh->vertexCount() == 0) return r.bounds();
  const Matrix4& world = r.transform()->localToWorldMatrix();
  const glm::mat3 linear(world);
  const Bounds& local = mesh->bounds();
  float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  float half = std::max({local.extents.x, local.extents.y, local.extents.z}) * scale;
  return {Vector3(world * Vector4(local.center, 1.f)), Vector3(half)};
}

/// True when a world matrix squeezes everything onto a line or a point (two of its axes scaled
/// to nothing, as a menu model hidden during a match is): every triangle drawn with it has no
/// area and covers no pixel.
bool CoversNoPixel(const Matrix4& world) {
  auto none = [&](int c) { return world[c][0] == 0.f && world[c][1] == 0.f && world[c][2] == 0.f; };
  return none(0) + none(1) + none(2) >= 2;
}

}  // namespace

// [SECTION] Implementation state

struct Renderer::Impl {
  bool ready = false;
  bool gles = false;
  int w = 0, h = 0;
  RenderStats stats;
  bool nullDraws = false;
  bool modelBatching = true;

  GLuint program = 0;
  struct {
    GLint model, viewProj, normalMat, color, tex, useTex, lit, mode, lightDir, lightColor, ambient, camPos, skyTop,
        skyBottom;
  } u{};

  // The GL state cache: every change goes through these, so redundant calls are skipped.
  struct Cache {
    GLuint program = ~0u, vao = ~0u, tex = ~0u, fbo = ~0u;
    int blend = -1, depthTest = -1, depthWrite = -1, cull = -1, offset = -1, scissor = -1;
  } cache;

  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    GLsizei count = 0;
    std::weak_ptr<const Mesh> owner;
  };
  std::unordered_map<uint64_t, GpuMesh> meshes;
  GLuint dynVao = 0, dynVbo = 0;
  size_t dynCapacity = 0;
  std::vector<Vertex> scratch;

  struct Tex {
    GLuint id = 0;
    int w = 0, h = 0;
  };
  std::unordered_map<std::string, Tex> textures;
  GLuint white = 0;

  // Static geometry merged per (layer, lit, double-sided). Each member's triangles stay one
  // run of the indices with the member's bounds, so the members out of view are left out.
  struct Piece {
    uint32_t firstIndex = 0, indexCount = 0;
    Bounds bounds;
  };
  struct Batch {
    int layer = 0;
    bool lit = true;
    bool doubleSided = false;
    std::shared_ptr<Mesh> mesh;
    Bounds bounds;
    std::vector<Piece> pieces;
  };
  std::vector<Batch> batches;
  std::unordered_set<const MeshRenderer*> batched;
  uint64_t batchSignature = 0;

  // Moving models of several parts (a part with parts under it, such as a character): the
  // opaque untextured parts that share a top part and lighting, on layers that every camera and
  // the light treat alike, merged into one mesh in the top part's space and drawn with its
  // matrix. Rebuilt only when a part's place under the
  // top, its mesh or level of detail, or its colour changes; the top moving costs nothing.
  struct GroupKey {
    const Transform* top;
    uint64_t seenBy;  // the layer's bit of every camera of the frame and of the light (layerViews)
    bool lit, doubleSided;
    bool operator==(const GroupKey& o) const {
      return top == o.top && seenBy == o.seenBy && lit == o.lit && doubleSided == o.doubleSided;
    }
  };
  struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const {
      return std::hash<const void*>()(k.top) ^ (std::hash<uint64_t>()(k.seenBy) << 2) ^ (k.lit ? 1u : 0u) ^
             (k.doubleSided ? 2u : 0u);
    }
  };
  uint64_t layerViews[32] = {};
  struct Group {
    int layer = 0;  // a member's layer: the cameras and the light see the others' alike
    std::vector<MeshRenderer*> members;
    std::vector<std::shared_ptr<const Mesh>> parts;  // each member's mesh at its level of detail
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    uint64_t signature = 0;
  };
  std::unordered_map<GroupKey, Group, GroupKeyHash> groups;
  std::unordered_map<GroupKey, std::vector<MeshRenderer*>, GroupKeyHash> found;  // UpdateGroups' lists
  std::unordered_set<const MeshRenderer*> grouped;
  // Scratch of the merges (kept for their memory).
  SolidSpheres solids;
  std::vector<int> solidOf;
  std::vector<Matrix4> rels;
  std::vector<uint32_t> remap;
  // The cameras of this frame, for choosing a group part's level of detail before drawing.
  struct View {
    Camera* cam;
    Vector3 pos, forward;
    float pixelsPerUnit;
    bool orthographic;
  };
  std::vector<View> views;

  std::vector<OverlayQuad> overlay;
  std::unordered_set<GLenum> reportedErrors;
  // This frame's renderers that can cover a pixel (the list kept for its memory).
  std::vector<MeshRenderer*> frameRenderers;

  // Per camera.
  Matrix4 viewProj{1.f};
  Vector3 camPos{0.f}, camRight{1, 0, 0}, camUp{0, 1, 0}, camForward{0, 0, 1};
  // Pixels one world unit spans at depth 1 (perspective) or anywhere (orthographic).
  float pixelsPerUnit = 1.f;
  bool orthographic = false;
  /// About how many pixels a box of these bounds spans from its centre on this camera.
  float ScreenRadius(const Bounds& b) const {
    if (!modelBatching) return 1e6f;
    float r = std::max({b.extents.x, b.extents.y, b.extents.z});
    if (orthographic) return r * pixelsPerUnit;
    float depth = glm::dot(b.center - camPos, camForward);
    return depth <= r ? 1e6f : r * pixelsPerUnit / depth;
  }
  const Light* light = nullptr;

  // [State]
  void UseProgram(GLuint p) {
    if (cache.program == p) return;
    glUseProgram(cache.program = p);
    ++stats.stateChanges;
  }
  void BindVao(GLuint v) {
    if (cache.vao == v) return;
    glBindVertexArray(cache.vao = v);
    ++stats.stateChanges;
  }
  void BindTex(GLuint t) {
    if (cache.tex == t) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cache.tex = t);
    ++stats.stateChanges;
  }
  void BindFbo(GLuint f) {
    if (cache.fbo == f) return;
    glBindFramebuffer(GL_FRAMEBUFFER, cache.fbo = f);
    ++stats.stateChanges;
  }
  void Toggle(int& slot, bool on, GLenum cap) {
    if (slot != static_cast<int>(on)) {
      slot = on;
      on ? glEnable(cap) : glDisable(cap);
      ++stats.stateChanges;
    }
  }
  void Blend(BlendMode m) {
    int v = static_cast<int>(m);
    if (cache.blend == v) return;
    cache.blend = v;
    ++stats.stateChanges;
    if (m == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (m == BlendMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
  }
  void Depth(bool test, bool write) {
    Toggle(cache.depthTest, test, GL_DEPTH_TEST);
    if (cache.depthWrite != static_cast<int>(write)) {
      cache.depthWrite = write;
      glDepthMask(write ? GL_TRUE : GL_FALSE);
      ++stats.stateChanges;
    }
  }
  void Cull(bool on) { Toggle(cache.cull, on, GL_CULL_FACE); }
  void Offset(bool on) { Toggle(cache.offset, on, GL_POLYGON_OFFSET_FILL); }
  void Scissor(bool on) { Toggle(cache.scissor, on, GL_SCISSOR_TEST); }

  bool Init(bool es);
  void Release();
  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  void UploadTo(GpuMesh& g, const Mesh& m);
  GLuint Texture(const std::string& sprite, bool repeat = false);
  GLuint MaterialTexture(const Material& m) {
    if (m.renderTexture) return m.renderTexture->IsCreated() ? m.renderTexture->colorTextureId() : white;
    return Texture(m.texture, m.repeat);
  }
  void DrawDynamic(const std::vector<Vertex>& verts);
  void SetObject(const Matrix4& model, const Color& color, bool lit, int mode, GLuint tex);
  void SetLight(int layer);
  void UpdateBatches(const std::vector<MeshRenderer*>& renderers);
  void UpdateGroups(const std::vector<MeshRenderer*>& renderers);
  void DrawGroups(Camera& cam, const Frustum& frustum);
  void DrawCamera(Camera& cam, const std::vector<MeshRenderer*>& renderers);
  void DrawShadows(Camera& cam, const std::vector<MeshRenderer*>& renderers);
  void DrawTransparent(Camera& cam, const std::vector<MeshRenderer*>& renderers, const Frustum& frustum);
  void DrawParticles(const ParticleSystem& ps);
  void DrawTrail(const TrailRenderer& tr);
  void DrawSprite(const SpriteRenderer& sr);
  void DrawSky();
  void DrawOverlayQuads();
  void Draw(GLenum mode, GLsizei count, bool indexed, int64_t triangles, size_t firstIndex = 0) {
    if (!nullDraws) {
      if (indexed) glDrawElements(mode, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)));
      else glDrawArrays(mode, 0, count);
    }
    ++stats.drawCalls;
    stats.triangles += triangles;
  }
};

bool Renderer::Impl::Init(bool es) {
  gles = es;
  std::string header = es ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n" : "#version 330 core\n";
  program = BuildShaderProgram(header + kVertexBody, header + kFragmentBody, kTag, "Scene");
  if (!program) return false;
  auto loc = [&](const char* n) { return glGetUniformLocation(program, n); };
  u = {loc("uModel"),   loc("uViewProj"),   loc("uNormalMat"), loc("uColor"),    loc("uTex"),
       loc("uUseTex"),  loc("uLit"),        loc("uMode"),      loc("uLightDir"), loc("uLightColor"),
       loc("uAmbient"), loc("uCamPos"),     loc("uSkyTop"),    loc("uSkyBottom")};
  glUseProgram(program);
  glUniform1i(u.tex, 0);

  glGenVertexArrays(1, &dynVao);
  glGenBuffers(1, &dynVbo);
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  auto attribs = [] {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  };
  attribs();
  glBindVertexArray(0);

  const uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);

  glFrontFace(GL_CW);  // left-handed meshes: front faces are clockwise on screen
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);
  glPolygonOffset(-1.f, -4.f);
  cache = {};
  ready = true;
  return true;
}

void Renderer::Impl::Release() {
  if (!ready) return;
  for (auto& [id, g] : meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  meshes.clear();
  for (auto& [path, t] : textures) {
    if (t.id) glDeleteTextures(1, &t.id);
  }
  textures.clear();
  for (RenderTexture* rt : RenderTexture::all()) rt->Release();
  for (Texture2D* t : Texture2D::all()) t->ReleaseGL();
  overlay.clear();
  batches.clear();
  batched.clear();
  batchSignature = 0;
  groups.clear();
  grouped.clear();
  glDeleteVertexArrays(1, &dynVao);
  glDeleteBuffers(1, &dynVbo);
  glDeleteTextures(1, &white);
  glDeleteProgram(program);
  dynVao = dynVbo = white = program = 0;
  dynCapacity = 0;
  ready = false;
}

void Renderer::Impl::UploadTo(GpuMesh& g, const Mesh& m) {
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  scratch.resize(m.vertexCount());
  for (size_t i = 0; i < m.vertexCount(); ++i) {
    scratch[i] = {m.positions[i], i < m.normals.size() ? m.normals[i] : Vector3(0, 1, 0),
                  i < m.uvs.size() ? m.uvs[i] : Vector2(0.f), i < m.colors.size() ? m.colors[i] : Color::White()};
  }
  BindVao(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(Vertex)), scratch.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  g.version = m.version();
  g.count = static_cast<GLsizei>(m.indices.size());
  // The driver has its own copy now. A large staging copy is not kept: it would stay as big as
  // the largest mesh ever uploaded (a stage's merged geometry) for the whole run.
  if (scratch.capacity() > 4096) std::vector<Vertex>().swap(scratch);
}

Renderer::Impl::GpuMesh* Renderer::Impl::Upload(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh || mesh->indices.empty()) return nullptr;
  GpuMesh& g = meshes[mesh->id()];
  if (g.owner.expired()) g.owner = mesh;
  if (g.version != mesh->version() || !g.vao) {
    // Checked once per version: a broken mesh made in code is skipped, never drawn out of bounds.
    if (!mesh->IsValid()) {
      if (g.version != mesh->version()) Debug::LogError(kTag, "A mesh with indices past its vertices is not drawn");
      g.version = mesh->version();
      g.count = 0;
      return nullptr;
    }
    UploadTo(g, *mesh);
  }
  return g.count > 0 ? &g : nullptr;
}

GLuint Renderer::Impl::Texture(const std::string& sprite, bool repeat) {
  if (sprite.empty()) return white;
  // A tiled and a clamped use of one image are two textures. Asked for every textured object
  // every frame: the clamped name is looked up as it is, without a copy.
  std::string repeatKey;
  if (repeat) repeatKey = sprite + "#repeat";
  const std::string& key = repeat ? repeatKey : sprite;
  auto it = textures.find(key);
  if (it != textures.end()) return it->second.id ? it->second.id : white;
  Tex& t = textures[key];
  Resources* res = Resources::Current();
  auto file = res ? res->Resolve(sprite, AssetKind::Sprite) : std::nullopt;
  if (!file) {
    Debug::LogError(kTag, "No sprite \"" + sprite + "\"; drawing it plain");
    return white;
  }
  RgbaImage image;
  std::string why;
  if (!LoadRgbaImage(*file, image, why)) {
    Debug::LogError(kTag, "Can not read the image " + *file + ": " + why + "; drawing it plain");
    return white;
  }
  // GL's first row is the bottom one.
  const size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> px(image.pixels.size());
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.pixels.data() + static_cast<size_t>(y) * row, row,
                px.data() + static_cast<size_t>(image.height - 1 - y) * row);
  }
  glGenTextures(1, &t.id);
  BindTex(t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  t.w = image.width;
  t.h = image.height;
  return t.id;
}

void Renderer::Impl::DrawDynamic(const std::vector<Vertex>& verts) {
  if (verts.empty()) return;
  BindVao(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  size_t bytes = verts.size() * sizeof(Vertex);
  if (bytes > dynCapacity) {
    dynCapacity = std::max(bytes, dynCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver never waits for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
  Draw(GL_TRIANGLES, static_cast<GLsizei>(verts.size()), false, static_cast<int64_t>(verts.size() / 3));
}

void Renderer::Impl::SetObject(const Matrix4& model, const Color& color, bool lit, int mode, GLuint tex) {
  glUniformMatrix4fv(u.model, 1, GL_FALSE, &model[0][0]);
  ++stats.uniformUploads;
  glm::mat3 nm = glm::mat3(NormalMatrix3x3Source(model));
  glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, &nm[0][0]);
  ++stats.uniformUploads;
  glUniform4f(u.color, color.r, color.g, color.b, color.a);
  ++stats.uniformUploads;
  glUniform1i(u.lit, lit ? 1 : 0);
  ++stats.uniformUploads;
  glUniform1i(u.mode, mode);
  ++stats.uniformUploads;
  glUniform1i(u.useTex, tex != white ? 1 : 0);
  ++stats.uniformUploads;
  BindTex(tex);
}

void Renderer::Impl::SetLight(int layer) {
  Color a = RenderSettings::ambientLight();
  glUniform3f(u.ambient, a.r, a.g, a.b);
  ++stats.uniformUploads;
  if (light && ((static_cast<uint32_t>(light->m_CullingMask) >> static_cast<uint32_t>(layer)) & 1u)) {
    Vector3 d = math::Normalized(light->direction());
    glUniform3f(u.lightDir, d.x, d.y, d.z);
    ++stats.uniformUploads;
    float k = light->m_Intensity;
    glUniform3f(u.lightColor, light->m_Color.r * k, light->m_Color.g * k, light->m_Color.b * k);
    ++stats.uniformUploads;
  } else {
    glUniform3f(u.lightDir, 0.f, -1.f, 0.f);
    ++stats.uniformUploads;
    glUniform3f(u.lightColor, 0.f, 0.f, 0.f);
    ++stats.uniformUploads;
  }
}

// [SECTION] Static batching

void Renderer::Impl::UpdateBatches(const std::vector<MeshRenderer*>& renderers) {
  // A signature of everything the merged geometry depends on; rebuilt only when it changes.
  uint64_t sig = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { sig = (sig ^ v) * 1099511628211ull; };
  std::vector<MeshRenderer*> members;
  for (MeshRenderer* r : renderers) {
    if (!r->m_IsStatic) continue;
    const auto& mat = r->sharedMaterial();
    const auto& mesh = r->mesh();
    if (!mesh || mat->transparent() || !mat->texture.empty() || mat->renderTexture) continue;
    members.push_back(r);
    Color c = r->GetColor();
    mix(reinterpret_cast<uintptr_t>(r));
    mix(r->transform()->version());
    mix(mesh->id() * 31 + mesh->version());
    mix(static_cast<uint64_t>(r->gameObject()->layer()) * 2 + (mat->lit ? 1 : 0) + (mat->doubleSided ? 4 : 0));
    uint32_t bits[4];
    std::memcpy(bits, &c, sizeof bits);
    for (uint32_t b : bits) mix(b);
  }
  if (sig == batchSignature) return;
  batchSignature = sig;
  ++stats.merges;
  // The batch meshes are kept (same id, new version), so a moving static object, such as a
  // shrinking floor, re-uploads in place instead of making new GL buffers each frame.
  for (auto& b : batches) {
    b.mesh->positions.clear();
    b.mesh->normals.clear();
    b.mesh->uvs.clear();
    b.mesh->colors.clear();
    b.mesh->indices.clear();
    b.pieces.clear();
  }
  batched.clear();
  // A static sphere hides what lies inside it on its layer (the same cameras draw both; a
  // member is left out only out of view, and then so is all that is inside it).
  solids.Clear();
  solidOf.assign(members.size(), -1);
  for (size_t i = 0; i < members.size(); ++i) {
    if (IsSolidSphere(*members[i])) {
      solidOf[i] = solids.Add(*members[i]->mesh(), members[i]->transform()->localToWorldMatrix(), members[i]->gameObject()->layer());
    }
  }
  for (size_t mi = 0; mi < members.size(); ++mi) {
    MeshRenderer* r = members[mi];
    auto mat = r->sharedMaterial();
    int layer = r->gameObject()->layer();
    auto it = std::find_if(batches.begin(), batches.end(), [&](const Batch& b) {
      return b.layer == layer && b.lit == mat->lit && b.doubleSided == mat->doubleSided;
    });
    if (it == batches.end()) {
      batches.push_back({layer, mat->lit, mat->doubleSided, std::make_shared<Mesh>(), {}, {}});
      it = batches.end() - 1;
    }
    Mesh& dst = *it->mesh;
    auto first = static_cast<uint32_t>(dst.indices.size());
    uint32_t count = AppendPlaced(dst, *r->mesh(), r->transform()->localToWorldMatrix(), r->GetColor(), false, solids,
                                  solidOf[mi], layer, remap);
    if (count > 0) it->pieces.push_back({first, count, r->bounds()});
    batched.insert(r);
  }
  batches.erase(std::remove_if(batches.begin(), batches.end(), [](const Batch& b) { return b.mesh->indices.empty(); }),
                batches.end());
  for (auto& b : batches) {
    b.mesh->MarkChanged();
    b.bounds = b.mesh->bounds();
  }
}

// [SECTION] Grouped models

namespace {
Matrix4 LocalMatrix(const Transform& t) {
  return glm::translate(Matrix4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(Matrix4(1.f), t.localScale());
}
bool Groupable(const MeshRenderer& r, const Material& mat) {
  return !r.m_IsStatic && !mat.transparent() && mat.texture.empty() && !mat.renderTexture;
}
}  // namespace

void Renderer::Impl::UpdateGroups(const std::vector<MeshRenderer*>& renderers) {
  views.clear();
  for (Camera* cam : Camera::allCameras()) {
    RenderTexture* rt = cam->targetTexture().get();
    float th = static_cast<float>(rt ? rt->height() : h) * std::clamp(cam->m_Rect.w, 0.f, 1.f);
    Transform* ct = cam->transform();
    views.push_back({cam, ct->position(), ct->forward(), cam->projectionMatrix()[1][1] * th * 0.5f, cam->orthographic()});
  }
  // Which of this frame's cameras see each layer, and whether the light lights it: parts on
  // layers alike in both may share a merged mesh (a model's body on the balls' layer, its other
  // parts on the default one).
  for (int layer = 0; layer < 32; ++layer) {
    uint64_t bits = 0;
    if (views.size() < 62) {
      for (size_t i = 0; i < views.size(); ++i) bits |= static_cast<uint64_t>(views[i].cam->SeesLayer(layer)) << i;
      if (light && ((static_cast<uint32_t>(light->m_CullingMask) >> static_cast<uint32_t>(layer)) & 1u)) bits |= 1ull << 62;
    } else {
      bits = (1ull << 63) | static_cast<uint64_t>(layer);  // too many cameras to tell: each layer its own
    }
    layerViews[layer] = bits;
  }
  grouped.clear();
  // The lists are kept from frame to frame (their memory with them); a key nobody had last
  // frame is dropped.
  for (auto it = found.begin(); it != found.end();) {
    if (it->second.empty()) {
      it = found.erase(it);
    } else {
      it->second.clear();
      ++it;
    }
  }
  for (MeshRenderer* r : renderers) {
    if (!modelBatching) break;
    const auto& mat = r->sharedMaterial();
    if (!Groupable(*r, *mat) || !r->mesh()) continue;
    // The top part: up through every parent that has a renderer of its own.
    const Transform* top = r->transform();
    for (const Transform* p = top->parent(); p && p->gameObject()->GetComponent<MeshRenderer>(); p = p->parent()) top = p;
    found[{top, layerViews[static_cast<size_t>(std::clamp(r->gameObject()->layer(), 0, 31))], mat->lit, mat->doubleSided}]
        .push_back(r);
  }
  for (auto it = groups.begin(); it != groups.end();) {
    auto f = found.find(it->first);
    if (f == found.end() || f->second.size() < 2) it = groups.erase(it);
    else ++it;
  }
  for (auto& [key, members] : found) {
    if (members.size() < 2) continue;  // a lone part draws as it is
    Group& g = groups[key];
    g.members.assign(members.begin(), members.end());
    // A part alone on its layer (a model's body on the balls' layer) goes last, as when it was
    // drawn after the merged parts by itself: where two parts' surfaces meet, the same one shows.
    const std::vector<MeshRenderer*>& all = members;
    auto aloneOnItsLayer = [&all](const MeshRenderer* r) {
      int layer = r->gameObject()->layer();
      return std::count_if(all.begin(), all.end(), [layer](const MeshRenderer* o) { return o->gameObject()->layer() == layer; }) == 1;
    };
    std::stable_partition(g.members.begin(), g.members.end(), [&](const MeshRenderer* r) { return !aloneOnItsLayer(r); });
    g.layer = g.members.front()->gameObject()->layer();
    g.parts.clear();
    uint64_t sig = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { sig = (sig ^ v) * 1099511628211ull; };
    auto mixFloats = [&](const float* f, int n) {
      for (int i = 0; i < n; ++i) {
        uint32_t b;
        std::memcpy(&b, &f[i], sizeof b);
        mix(b);
      }
    };
    for (MeshRenderer* r : g.members) {
      // The most detail any camera that sees the part needs.
      Bounds b = DetailBounds(*r);
      float radius = 0.f;
      for (const View& v : views) {
        if (!v.cam->SeesLayer(g.layer)) continue;
        float ext = std::max({b.extents.x, b.extents.y, b.extents.z});
        float depth = glm::dot(b.center - v.pos, v.forward);
        radius = std::max(radius, v.orthographic ? ext * v.pixelsPerUnit : depth <= ext ? 1e6f : ext * v.pixelsPerUnit / depth);
      }
      auto mesh = r->meshForScreenRadius(radius);
      g.parts.push_back(mesh);
      mix(reinterpret_cast<uintptr_t>(r));
      mix(mesh->id() * 31 + mesh->version());
      Color c = r->GetColor();
      mixFloats(&c.r, 4);
      for (const Transform* t = r->transform(); t != key.top; t = t->parent()) {
        Vector3 p = t->localPosition(), sc = t->localScale();
        Quaternion q = t->localRotation();
        mixFloats(&p.x, 3);
        mixFloats(&sc.x, 3);
        float qf[4] = {q.x, q.y, q.z, q.w};
        mixFloats(qf, 4);
      }
    }
    for (MeshRenderer* r : g.members) grouped.insert(r);
    if (sig == g.signature) continue;
    g.signature = sig;
    ++stats.merges;
    Mesh& dst = *g.mesh;
    dst.positions.clear();
    dst.normals.clear();
    dst.uvs.clear();
    dst.colors.clear();
    dst.indices.clear();
    const size_t n = g.members.size();
    rels.assign(n, Matrix4(1.f));
    solids.Clear();
    solidOf.assign(n, -1);
    for (size_t m = 0; m < n; ++m) {
      for (const Transform* t = g.members[m]->transform(); t != key.top; t = t->parent()) rels[m] = LocalMatrix(*t) * rels[m];
      if (IsSolidSphere(*g.members[m])) solidOf[m] = solids.Add(*g.parts[m], rels[m]);
    }
    for (size_t m = 0; m < n; ++m) {
      AppendPlaced(dst, *g.parts[m], rels[m], g.members[m]->GetColor(), true, solids, solidOf[m], 0, remap);
    }
    dst.MarkChanged();
  }
}

void Renderer::Impl::DrawGroups(Camera& cam, const Frustum& frustum) {
  for (auto& [key, g] : groups) {
    if (!cam.SeesLayer(g.layer)) continue;
    const Matrix4& world = key.top->localToWorldMatrix();
    const Bounds& local = g.mesh->bounds();
    Vector3 mn(1e30f), mx(-1e30f);
    for (int i = 0; i < 8; ++i) {
      Vector3 corner = local.center + local.extents * Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
      Vector3 w = Vector3(world * Vector4(corner, 1.f));
      mn = glm::min(mn, w);
      mx = glm::max(mx, w);
    }
    if (!frustum.Visible(Bounds::FromMinMax(mn, mx))) continue;
    GpuMesh* gpu = Upload(g.mesh);
    if (!gpu) continue;
    SetLight(g.layer);
    SetObject(world, Color::White(), key.lit, 0, white);
    Cull(!key.doubleSided);
    BindVao(gpu->vao);
    Draw(GL_TRIANGLES, gpu->count, true, gpu->count / 3);
    stats.objects += static_cast<int>(g.members.size());
  }
}

// [SECTION] Drawing

void Renderer::Impl::DrawSky() {
  Color top = RenderSettings::skyTop(), bottom = RenderSettings::skyHorizon();
  glUniform3f(u.skyTop, top.r, top.g, top.b);
  ++stats.uniformUploads;
  glUniform3f(u.skyBottom, bottom.r, bottom.g, bottom.b);
  ++stats.uniformUploads;
  Matrix4 id(1.f);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &id[0][0]);
  ++stats.uniformUploads;
  SetObject(id, Color::White(), false, 2, white);
  // Drawn after the opaque geometry, on the far plane, with the depth test: only the pixels
  // nothing covers are shaded (the rasteriser tests depth before shading).
  Depth(true, false);
  Blend(BlendMode::Opaque);
  Cull(false);
  Color w = Color::White();
  std::vector<Vertex> v = {
      {{-1, -1, 1}, {0, 0, -1}, {0, 0}, w}, {{-1, 1, 1}, {0, 0, -1}, {0, 1}, w}, {{1, 1, 1}, {0, 0, -1}, {1, 1}, w},
      {{-1, -1, 1}, {0, 0, -1}, {0, 0}, w}, {{1, 1, 1}, {0, 0, -1}, {1, 1}, w}, {{1, -1, 1}, {0, 0, -1}, {1, 0}, w},
  };
  DrawDynamic(v);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  ++stats.uniformUploads;
}

void Renderer::Impl::DrawShadows(Camera& cam, const std::vector<MeshRenderer*>& renderers) {
  if (light && !light->m_Shadows) return;
  // Grounds: the tops of static geometry; a shadow lands on the highest one below the caster.
  std::vector<Bounds> grounds;
  for (MeshRenderer* r : renderers) {
    if (r->m_IsStatic && r->mesh()) grounds.push_back(r->bounds());
  }
  if (grounds.empty()) return;
  std::vector<Vertex> verts;
  for (MeshRenderer* r : renderers) {
    if (!r->m_CastShadows || !cam.SeesLayer(r->gameObject()->layer()) || !r->mesh()) continue;
    Bounds b = r->bounds();
    float bottom = b.min().y;
    float groundY = -1e30f;
    for (const auto& g : grounds) {
      Vector3 mn = g.min(), mx = g.max();
      if (b.center.x < mn.x || b.center.x > mx.x || b.center.z < mn.z || b.center.z > mx.z) continue;
      if (mx.y <= bottom + 0.05f) groundY = std::max(groundY, mx.y);
    }
    if (groundY < -1e29f) continue;  // nothing below (falling off the stage)
    float height = bottom - groundY;
    float fade = math::Clamp01(1.f - height / 4.f);
    if (fade <= 0.f) continue;
    float radius = std::max(b.extents.x, b.extents.z) * (1.25f + 0.15f * height);
    Color c{0.f, 0.f, 0.05f, 0.45f * fade};
    float y = groundY + 0.01f;
    Vector3 p0(b.center.x - radius, y, b.center.z - radius), p1(b.center.x + radius, y, b.center.z - radius),
        p2(b.center.x + radius, y, b.center.z + radius), p3(b.center.x - radius, y, b.center.z + radius);
    Vector3 n(0, 1, 0);
    verts.insert(verts.end(), {{p0, n, {0, 0}, c}, {p3, n, {0, 1}, c}, {p2, n, {1, 1}, c},
                               {p0, n, {0, 0}, c}, {p2, n, {1, 1}, c}, {p1, n, {1, 0}, c}});
  }
  if (verts.empty()) return;
  SetObject(Matrix4(1.f), Color::White(), false, 1, white);
  Depth(true, false);
  Blend(BlendMode::Transparent);
  Cull(false);
  Offset(true);
  DrawDynamic(verts);
  Offset(false);
}

void Renderer::Impl::DrawParticles(const ParticleSystem& ps) {
  const auto& parts = ps.particles();
  if (parts.empty()) return;
  auto mat = ps.material();
  std::vector<Vertex> verts;
  verts.reserve(parts.size() * 6);
  const Matrix4& world = ps.transform()->localToWorldMatrix();
  bool local = !ps.m_SimulateInWorldSpace;
  Vector3 n = -camForward;
  // Far particles first, so soft edges blend over the ones behind.
  std::vector<std::pair<float, size_t>> order;
  order.reserve(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    Vector3 p = local ? Vector3(world * Vector4(parts[i].position, 1.f)) : parts[i].position;
    order.emplace_back(glm::dot(p - camPos, camForward), i);
  }
  if (mat->blend == BlendMode::Transparent) {
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  }
  for (auto& [depth, i] : order) {
    const Particle& p = parts[i];
    Vector3 c = local ? Vector3(world * Vector4(p.position, 1.f)) : p.position;
    Vector3 r = camRight * (p.size * 0.5f), up = camUp * (p.size * 0.5f);
    Color col = p.color;
    verts.insert(verts.end(), {{c - r - up, n, {0, 0}, col}, {c - r + up, n, {0, 1}, col}, {c + r + up, n, {1, 1}, col},
                               {c - r - up, n, {0, 0}, col}, {c + r + up, n, {1, 1}, col}, {c + r - up, n, {1, 0}, col}});
  }
  GLuint tex = MaterialTexture(*mat);
  // Untextured particles are soft round dots.
  SetObject(Matrix4(1.f), mat->color(), false, tex == white ? 1 : 0, tex);
  Blend(mat->blend == BlendMode::Opaque ? BlendMode::Transparent : mat->blend);
  DrawDynamic(verts);
}

void Renderer::Impl::DrawTrail(const TrailRenderer& tr) {
  std::vector<TrailPoint> pts = tr.points();
  if (tr.emitting()) {
    Vector3 head = tr.transform()->position();
    if (pts.empty() || math::Distance(pts.back().position, head) > 1e-4f) pts.push_back({head, pts.empty() ? 0.0 : pts.back().time});
  }
  if (pts.size() < 2) return;
  double newest = pts.back().time, span = std::max(1e-3f, tr.m_Time);
  std::vector<Vertex> verts;
  std::vector<std::pair<Vector3, Vector3>> edges;  // left, right per point
  std::vector<Color> colors;
  size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    Vector3 prev = pts[i == 0 ? 0 : i - 1].position, next = pts[i + 1 < n ? i + 1 : n - 1].position;
    Vector3 dir = math::Normalized(next - prev);
    Vector3 toCam = math::Normalized(camPos - pts[i].position);
    Vector3 side = math::Normalized(glm::cross(dir, toCam));
    // 0 at the newest point, 1 at the oldest.
    float t = static_cast<float>(std::clamp((newest - pts[i].time) / span, 0.0, 1.0));
    if (i + 1 == n) t = 0.f;
    float width = math::Lerp(tr.m_StartWidth, tr.m_EndWidth, t);
    edges.emplace_back(pts[i].position - side * (width * 0.5f), pts[i].position + side * (width * 0.5f));
    colors.push_back(Color::Lerp(tr.m_StartColor, tr.m_EndColor, t));
  }
  Vector3 nrm = -camForward;
  for (size_t i = 0; i + 1 < n; ++i) {
    float v0 = static_cast<float>(i) / static_cast<float>(n - 1), v1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
    Vertex a{edges[i].first, nrm, {0, v0}, colors[i]}, b{edges[i].second, nrm, {1, v0}, colors[i]};
    Vertex c{edges[i + 1].first, nrm, {0, v1}, colors[i + 1]}, d{edges[i + 1].second, nrm, {1, v1}, colors[i + 1]};
    verts.insert(verts.end(), {a, c, d, a, d, b});
  }
  auto mat = tr.material();
  GLuint tex = MaterialTexture(*mat);
  SetObject(Matrix4(1.f), mat->color(), false, 0, tex);
  Blend(mat->blend == BlendMode::Opaque ? BlendMode::Transparent : mat->blend);
  Cull(false);
  DrawDynamic(verts);
}

void Renderer::Impl::DrawSprite(const SpriteRenderer& sr) {
  Transform* t = sr.transform();
  Vector3 c = t->position();
  Vector3 scale = t->lossyScale();
  Vector3 right, up;
  if (sr.m_Billboard) {
    right = camRight;
    up = camUp;
  } else {
    right = t->right();
    up = t->up();
  }
  right *= sr.m_Size.x * 0.5f * scale.x;
  up *= sr.m_Size.y * 0.5f * scale.y;
  float u0 = sr.m_FlipX ? 1.f : 0.f, u1 = 1.f - u0, v0 = sr.m_FlipY ? 1.f : 0.f, v1 = 1.f - v0;
  Vector3 n = glm::cross(up, right);
  Color col = sr.m_Color;
  std::vector<Vertex> verts = {{c - right - up, n, {u0, v0}, col}, {c - right + up, n, {u0, v1}, col},
                               {c + right + up, n, {u1, v1}, col}, {c - right - up, n, {u0, v0}, col},
                               {c + right + up, n, {u1, v1}, col}, {c + right - up, n, {u1, v0}, col}};
  SetObject(Matrix4(1.f), Color::White(), false, 0, Texture(sr.m_Sprite));
  Blend(BlendMode::Transparent);
  Cull(false);
  DrawDynamic(verts);
}

void Renderer::Impl::DrawTransparent(Camera& cam, const std::vector<MeshRenderer*>& renderers, const Frustum& frustum) {
  struct Item {
    int order;
    float depth;
    int kind;  // 0 mesh, 1 sprite, 2 particles, 3 trail
    const void* ptr;
    float screenRadius = 0.f;
  };
  std::vector<Item> items;
  auto depthOf = [&](const Vector3& p) { return glm::dot(p - camPos, camForward); };
  for (MeshRenderer* r : renderers) {
    if (!r->sharedMaterial()->transparent() || !cam.SeesLayer(r->gameObject()->layer())) continue;
    Bounds b = r->bounds();
    if (!frustum.Visible(b)) continue;
    items.push_back({r->m_SortingOrder, depthOf(b.center), 0, r, ScreenRadius(DetailBounds(*r))});
  }
  for (SpriteRenderer* s : LiveSet<SpriteRenderer>::items()) {
    if (cam.SeesLayer(s->gameObject()->layer())) items.push_back({s->m_SortingOrder, depthOf(s->transform()->position()), 1, s});
  }
  for (ParticleSystem* p : LiveSet<ParticleSystem>::items()) {
    if (p->particleCount() > 0 && cam.SeesLayer(p->gameObject()->layer())) {
      items.push_back({0, depthOf(p->transform()->position()), 2, p});
    }
  }
  for (TrailRenderer* t : LiveSet<TrailRenderer>::items()) {
    if (cam.SeesLayer(t->gameObject()->layer())) items.push_back({0, depthOf(t->transform()->position()), 3, t});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;  // back to front
  });
  Depth(true, false);
  for (const Item& it : items) {
    switch (it.kind) {
      case 0: {
        auto* r = static_cast<const MeshRenderer*>(it.ptr);
        const auto& mat = r->sharedMaterial();
        GpuMesh* g = Upload(r->meshForScreenRadius(it.screenRadius));
        if (!g) break;
        SetLight(r->gameObject()->layer());
        SetObject(r->transform()->localToWorldMatrix(), r->GetColor(), mat->lit, 0, MaterialTexture(*mat));
        Blend(mat->blend);
        Cull(!mat->doubleSided);
        BindVao(g->vao);
        Draw(GL_TRIANGLES, g->count, true, g->count / 3);
        ++stats.objects;
        break;
      }
      case 1:
        DrawSprite(*static_cast<const SpriteRenderer*>(it.ptr));
        break;
      case 2:
        DrawParticles(*static_cast<const ParticleSystem*>(it.ptr));
        break;
      case 3:
        DrawTrail(*static_cast<const TrailRenderer*>(it.ptr));
        break;
    }
  }
}

void Renderer::Impl::DrawCamera(Camera& cam, const std::vector<MeshRenderer*>& renderers) {
  RenderTexture* rt = cam.targetTexture().get();
  int tw = w, th = h;
  if (rt) {
    if (!rt->Create()) return;
    cache.fbo = ~0u;  // Create may have bound things
    BindFbo(rt->framebufferId());
    tw = rt->width();
    th = rt->height();
  } else {
    BindFbo(0);
  }
  Vector4 r = glm::clamp(cam.m_Rect, Vector4(0.f), Vector4(1.f));
  GLint vx = static_cast<GLint>(r.x * static_cast<float>(tw)), vy = static_cast<GLint>(r.y * static_cast<float>(th));
  GLsizei vw = std::max(1, static_cast<GLsizei>(r.z * static_cast<float>(tw)));
  GLsizei vh = std::max(1, static_cast<GLsizei>(r.w * static_cast<float>(th)));
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  Scissor(true);
  ++stats.cameras;

  UseProgram(program);
  Matrix4 view = cam.worldToCameraMatrix();
  viewProj = cam.projectionMatrix() * view;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  ++stats.uniformUploads;
  Transform* ct = cam.transform();
  camPos = ct->position();
  camRight = ct->right();
  camUp = ct->up();
  camForward = ct->forward();
  orthographic = cam.orthographic();
  pixelsPerUnit = cam.projectionMatrix()[1][1] * static_cast<float>(vh) * 0.5f;
  glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
  ++stats.uniformUploads;

  // Depth writes must be on for the clear to reach the depth buffer.
  Depth(true, true);
  switch (cam.m_ClearFlags) {
    case CameraClearFlags::SolidColor: {
      Color bg = cam.m_BackgroundColor;
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills the rest after the opaque geometry
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  Frustum frustum(viewProj);
  // Opaque: merged static geometry, then everything else.
  Depth(true, true);
  Blend(BlendMode::Opaque);
  for (const Batch& b : batches) {
    if (!cam.SeesLayer(b.layer) || !frustum.Visible(b.bounds)) continue;
    GpuMesh* g = Upload(b.mesh);
    if (!g) continue;
    SetLight(b.layer);
    SetObject(Matrix4(1.f), Color::White(), b.lit, 0, white);
    Cull(!b.doubleSided);
    BindVao(g->vao);
    // The members in view, in their order. Runs of them share a draw call; a few triangles out
    // of view between two runs are drawn along rather than paying for another call (under
    // llvmpipe a call costs about what 60 to 90 triangles do).
    constexpr uint32_t kBridgeIndices = 3 * 64;
    uint32_t first = 0, end = 0;
    bool open = false;
    for (const Piece& p : b.pieces) {
      if (!frustum.Visible(p.bounds)) continue;
      if (open && p.firstIndex - end > kBridgeIndices) {
        Draw(GL_TRIANGLES, static_cast<GLsizei>(end - first), true, (end - first) / 3, first);
        open = false;
      }
      if (!open) first = p.firstIndex;
      open = true;
      end = p.firstIndex + p.indexCount;
      ++stats.objects;
    }
    if (open) Draw(GL_TRIANGLES, static_cast<GLsizei>(end - first), true, (end - first) / 3, first);
  }
  DrawGroups(cam, frustum);
  for (MeshRenderer* mr : renderers) {
    if (batched.count(mr) || grouped.count(mr) || !cam.SeesLayer(mr->gameObject()->layer())) continue;
    const auto& mat = mr->sharedMaterial();
    if (mat->transparent()) continue;
    Bounds bounds = mr->bounds();
    if (!frustum.Visible(bounds)) continue;
    GpuMesh* g = Upload(mr->meshForScreenRadius(ScreenRadius(DetailBounds(*mr))));
    if (!g) continue;
    SetLight(mr->gameObject()->layer());
    SetObject(mr->transform()->localToWorldMatrix(), mr->GetColor(), mat->lit, 0, MaterialTexture(*mat));
    Cull(!mat->doubleSided);
    BindVao(g->vao);
    Draw(GL_TRIANGLES, g->count, true, g->count / 3);
    ++stats.objects;
  }
  if (cam.m_ClearFlags == CameraClearFlags::Skybox) DrawSky();
  DrawShadows(cam, renderers);
  DrawTransparent(cam, renderers, frustum);
  Depth(true, true);
  Blend(BlendMode::Opaque);
  Scissor(false);
}

void Renderer::Impl::DrawOverlayQuads() {
  if (overlay.empty()) return;
  const int before = stats.drawCalls;
  BindFbo(0);
  glViewport(0, 0, w, h);
  UseProgram(program);
  float sw = static_cast<float>(w), sh = static_cast<float>(h);
  if (Input* in = Input::Current()) {
    sw = static_cast<float>(in->screenWidth());
    sh = static_cast<float>(in->screenHeight());
  }
  // Screen pixels to clip space.
  Matrix4 proj = glm::orthoLH_NO(0.f, sw, 0.f, sh, -1.f, 1.f);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &proj[0][0]);
  ++stats.uniformUploads;
  Depth(false, false);
  Blend(BlendMode::Transparent);
  Cull(false);
  Scissor(false);
  std::vector<Vertex> verts;
  GLuint current = ~0u;
  auto flush = [&] {
    if (verts.empty()) return;
    SetObject(Matrix4(1.f), Color::White(), false, 0, current);
    DrawDynamic(verts);
    verts.clear();
  };
  for (const OverlayQuad& q : overlay) {
    GLuint tex = white;
    if (q.renderTexture) tex = q.renderTexture->IsCreated() ? q.renderTexture->colorTextureId() : white;
    else if (q.texture) {
      tex = q.texture->Bind();
      cache.tex = ~0u;  // Bind changed the binding
      if (!tex) tex = white;
    }
    if (tex != current) {
      flush();
      current = tex;
    }
    Vector3 n(0, 0, -1);
    Vertex a{{q.min.x, q.min.y, 0}, n, {q.uvMin.x, q.uvMin.y}, q.color};
    Vertex b{{q.min.x, q.max.y, 0}, n, {q.uvMin.x, q.uvMax.y}, q.color};
    Vertex c{{q.max.x, q.max.y, 0}, n, {q.uvMax.x, q.uvMax.y}, q.color};
    Vertex d{{q.max.x, q.min.y, 0}, n, {q.uvMax.x, q.uvMin.y}, q.color};
    verts.insert(verts.end(), {a, b, c, a, c, d});
  }
  flush();
  stats.overlayDrawCalls = stats.drawCalls - before;
  overlay.clear();
}

// [SECTION] Renderer

Renderer::Renderer() : m(std::make_unique<Impl>()) {}
Renderer::~Renderer() {
  // The context normally went first (ReleaseGL); GL objects can not be freed without it.
  m->ready = false;
}

Renderer* Renderer::Current() {
  Engine* e = Engine::Current();
  return e ? e->system<Renderer>() : nullptr;
}

bool Renderer::InitGL(bool gles) {
  if (m->ready) m->Release();
  return m->Init(gles);
}
void Renderer::ReleaseGL() { m->Release(); }
bool Renderer::glReady() const { return m->ready; }
bool Renderer::usingGles() const { return m->gles; }
void Renderer::SetDrawableSize(int w, int h) {
  m->w = std::max(1, w);
  m->h = std::max(1, h);
}
int Renderer::drawableWidth() const { return m->w; }
int Renderer::drawableHeight() const { return m->h; }
void Renderer::InvalidateFramebufferCache() { m->cache = {}; }
const RenderStats& Renderer::stats() const { return m->stats; }
void Renderer::SetNullDraws(bool on) { m->nullDraws = on; }
bool Renderer::nullDraws() const { return m->nullDraws; }
void Renderer::SetModelBatching(bool on) { m->modelBatching = on; }
void Renderer::Finish() {
  if (m->ready) glFinish();
}

void Renderer::Render() {
  if (!m->ready) return;
  auto t0 = std::chrono::steady_clock::now();
  double cpu0 = ThreadCpuMs();
  m->stats = {};
  Impl& s = *m;
  // The screen shows the clear colour wherever no camera draws.
  s.BindFbo(0);
  s.Scissor(false);
  s.Depth(true, true);
  glViewport(0, 0, s.w, s.h);
  Color c = RenderSettings::clearColor();
  glClearColor(c.r, c.g, c.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The brightest enabled directional light lights the scene.
  s.light = nullptr;
  for (const Light* l : Light::allLights()) {
    if (!s.light || l->m_Intensity > s.light->m_Intensity) s.light = l;
  }
  // The driver shades and sets up every triangle it is given, even one of no area: objects
  // that cover no pixel are left out of everything, batches and groups included.
  std::vector<MeshRenderer*>& renderers = s.frameRenderers;
  renderers.clear();
  for (MeshRenderer* r : LiveSet<MeshRenderer>::items()) {
    if (!CoversNoPixel(r->transform()->localToWorldMatrix())) renderers.push_back(r);
  }
  s.UpdateBatches(renderers);
  s.UpdateGroups(renderers);
  for (Camera* cam : Camera::allCameras()) {
    // Cameras drawing into textures go first, so the screen's cameras could show them.
    if (cam->targetTexture()) s.DrawCamera(*cam, renderers);
  }
  for (Camera* cam : Camera::allCameras()) {
    if (!cam->targetTexture()) s.DrawCamera(*cam, renderers);
  }
  s.DrawOverlayQuads();
  s.BindFbo(0);
  s.BindVao(0);
  glViewport(0, 0, s.w, s.h);

  // Meshes nobody holds any more give their GL buffers back.
  if (s.meshes.size() > 64) {
    for (auto it = s.meshes.begin(); it != s.meshes.end();) {
      if (it->second.owner.expired()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        if (s.cache.vao == it->second.vao) s.cache.vao = ~0u;
        it = s.meshes.erase(it);
      } else {
        ++it;
      }
    }
  }
  // A GL error means a bug here or a driver that refuses something: say so once per kind.
  for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
    if (s.reportedErrors.insert(err).second) {
      Debug::LogError(kTag, "OpenGL reported error 0x" + [err] {
        char b[16];
        std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(err));
        return std::string(b);
      }() + " while drawing the frame");
    }
  }
  m->stats.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  m->stats.submitCpuMs = ThreadCpuMs() - cpu0;
}

void Renderer::DrawOverlay(const OverlayQuad& quad) {
  if (m->ready) m->overlay.push_back(quad);
}

void Renderer::EndFrame() { m->overlay.clear(); }

std::vector<uint8_t> Renderer::ReadPixels(int x, int y, int w, int h) {
  std::vector<uint8_t> out;
  if (!m->ready || w <= 0 || h <= 0) return out;
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  m->BindFbo(0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

}  // namespace engine
