#include "engine/render/UiRenderPass.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/GL.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr const char* kTag = "UiRenderPass";

UiRenderPass::Provider& DefaultProvider() {
  static UiRenderPass::Provider p;
  return p;
}

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out float vKind;
void main() {
  vUv = aUv;
  vColor = aColor;
  vKind = aKind;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The kind of picture travels with each quad, so flat fills and one-channel glyph pages share
// runs and draw calls with whatever picture is bound.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in float vKind;  // 0: colour picture, 1: one-channel (glyph atlases) drawn white with that alpha, 2: flat
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  vec4 t = vec4(1.0);
  if (vKind < 1.5) {
    t = texture(uTex, vUv);
    if (vKind > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  }
  oColor = t * vColor;
}
)";

constexpr float kColourPicture = 0.f, kAlphaPicture = 1.f, kFlat = 2.f;

struct Vertex {
  float x, y, u, v, r, g, b, a, kind;
};


}  // namespace

// [SECTION] GL objects

struct UiRenderPass::Gl {
  bool ready = false;
  bool failed = false;  // shaders refused once: do not retry every frame
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
  GLint uScreen = -1, uTex = -1;
  size_t vboBytes = 0;  // storage of vbo, grown when a frame needs more
  int iboQuads = 0;     // quads the index buffer (0 1 2, 0 2 3 for each) covers
  std::vector<Vertex> verts;
  std::vector<float> kinds;  // per quad of the list

  bool Init(bool gles) {
    std::string header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    program = BuildShaderProgram(header + kVertex, header + kFragment, kTag, "UI");
    if (!program) {
      failed = true;
      return false;
    }
    uScreen = glGetUniformLocation(program, "uScreen");
    uTex = glGetUniformLocation(program, "uTex");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    vboBytes = 0;
    iboQuads = 0;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);  // part of the vertex array's state
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ready = true;
    return true;
  }
  /// Puts `verts` (four a quad) into the vertex buffer and makes the index buffer cover them.
  /// The vertex array is bound.
  void Upload() {
    const size_t bytes = verts.size() * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > vboBytes) {
      vboBytes = std::max(bytes, vboBytes * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_STREAM_DRAW);
    }
    // Same storage every frame: nothing is allocated, and the driver has read the last
    // frame's vertices when its draw calls returned.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    const int quads = static_cast<int>(verts.size() / 4);
    if (quads > iboQuads) {
      iboQuads = std::max(quads, iboQuads * 2);
      std::vector<uint32_t> idx;
      idx.reserve(static_cast<size_t>(iboQuads) * 6);
      for (uint32_t q = 0; q < static_cast<uint32_t>(iboQuads); ++q) {
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
    }
  }
  void Release() {
    if (!ready) return;
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteTextures(1, &white);
    program = vao = vbo = ibo = white = 0;
    ready = false;
  }
};

// [SECTION] Pass

UiRenderPass::UiRenderPass(Engine& engine) : m_Engine(engine), m_Gl(std::make_unique<Gl>()) {}

UiRenderPass::~UiRenderPass() {
  // Freed only while the renderer still has its context; otherwise the context took them.
  Renderer* r = m_Engine.system<Renderer>();
  if (r && r->glReady()) m_Gl->Release();
}

void UiRenderPass::SetDefaultProvider(Provider provider) { DefaultProvider() = std::move(provider); }

UiRenderPass* UiRenderPass::Current() {
  Engine* e = Engine::Current();
  return e ? e->system<UiRenderPass>() : nullptr;
}

bool UiRenderPass::Draws(Engine& engine) {
  Renderer* r = engine.system<Renderer>();
  return engine.system<UiRenderPass>() && r && r->glReady();
}

void UiRenderPass::Render() {
  m_Stats = {};
  Renderer* r = m_Engine.system<Renderer>();
  if (!r || !r->glReady()) {
    // The context went (or never came): its objects went with it.
    m_Gl->ready = false;
    m_Gl->failed = false;
    return;
  }
  if (!m_Gl->ready) {
    if (m_Gl->failed || !m_Gl->Init(r->usingGles())) return;
  }
  const Provider& provider = m_Provider ? m_Provider : DefaultProvider();
  if (!provider) return;
  auto t0 = std::chrono::steady_clock::now();
  double cpu0 = ThreadCpuMs();
  m_List.Clear();
  provider(m_Engine, m_List);
  if (!m_List.quads.empty()) Draw(m_List);
  m_List.Clear();
  m_Stats.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  m_Stats.submitCpuMs = ThreadCpuMs() - cpu0;
}

void UiRenderPass::Draw(const UiDrawList& list) {
  Renderer& r = *m_Engine.system<Renderer>();
  Gl& g = *m_Gl;
  float sw = static_cast<float>(r.drawableWidth()), sh = static_cast<float>(r.drawableHeight());
  if (Input* in = m_Engine.system<Input>()) {
    sw = static_cast<float>(in->screenWidth());
    sh = static_cast<float>(in->screenHeight());
  }
  // Pictures that are not on the GPU yet go up first: making them binds their own objects.
  for (const UiQuad& q : list.quads) {
    if (q.renderTexture && !q.renderTexture->IsCreated()) q.renderTexture->Create();
    else if (!q.renderTexture && q.texture) q.texture->Bind();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, r.drawableWidth(), r.drawableHeight());
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Every quad's picture and kind; the batcher then finds the runs drawn together.
  m_Batcher.Clear();
  m_Batcher.SetReordering(m_Batching);
  g.kinds.clear();
  for (const UiQuad& q : list.quads) {
    GLuint tex = 0;
    float kind = kFlat;
    if (q.renderTexture) {
      if (q.renderTexture->IsCreated()) {
        tex = q.renderTexture->colorTextureId();
        kind = kColourPicture;
      }
    } else if (q.texture) {
      tex = q.texture->Bind();  // already uploaded above: only gives the name
      if (tex) kind = q.texture->format() == TextureFormat::Alpha8 ? kAlphaPicture : kColourPicture;
    }
    if (kind == kFlat) tex = UiBatcher::kNoTexture;
    g.kinds.push_back(kind);
    m_Batcher.Add(tex, q.pos);
  }
  m_Batcher.Finish();
  // One buffer for the whole frame, quads in drawing order.
  g.verts.clear();
  g.verts.reserve(list.quads.size() * 4);
  for (int i : m_Batcher.order()) {
    const UiQuad& q = list.quads[static_cast<size_t>(i)];
    const float kind = g.kinds[static_cast<size_t>(i)];
    auto v = [&](int c) {
      return Vertex{q.pos[c].x, q.pos[c].y, q.uv[c].x, q.uv[c].y, q.color.r, q.color.g, q.color.b, q.color.a, kind};
    };
    g.verts.insert(g.verts.end(), {v(0), v(1), v(2), v(3)});
  }
  m_Stats.quads = static_cast<int>(list.quads.size());

  glUseProgram(g.program);
  glUniform2f(g.uScreen, sw > 0 ? sw : 1.f, sh > 0 ? sh : 1.f);
  glUniform1i(g.uTex, 0);
  glBindVertexArray(g.vao);
  g.Upload();
  glActiveTexture(GL_TEXTURE0);
  GLuint bound = ~0u;
  for (const UiBatcher::Run& run : m_Batcher.runs()) {
    const GLuint tex = run.texture == UiBatcher::kNoTexture ? g.white : run.texture;
    if (tex != bound) glBindTexture(GL_TEXTURE_2D, bound = tex);
    if (!r.nullDraws()) {
      glDrawElements(GL_TRIANGLES, run.count * 6, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(run.first) * 6 * sizeof(uint32_t)));
    }
    ++m_Stats.drawCalls;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // The renderer's state cache no longer matches what is bound.
  r.InvalidateFramebufferCache();
}

}  // namespace engine
