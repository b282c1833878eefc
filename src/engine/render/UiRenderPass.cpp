#include "engine/render/UiRenderPass.h"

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
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaTex;  // 1: a one-channel picture (glyph atlases), white with that alpha
out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uAlphaTex == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  oColor = t * vColor;
}
)";

struct Vertex {
  float x, y, u, v, r, g, b, a;
};


}  // namespace

// [SECTION] GL objects

struct UiRenderPass::Gl {
  bool ready = false;
  bool failed = false;  // shaders refused once: do not retry every frame
  GLuint program = 0, vao = 0, vbo = 0, white = 0;
  GLint uScreen = -1, uTex = -1, uAlphaTex = -1;
  std::vector<Vertex> verts;

  bool Init(bool gles) {
    std::string header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    program = BuildShaderProgram(header + kVertex, header + kFragment, kTag, "UI");
    if (!program) {
      failed = true;
      return false;
    }
    uScreen = glGetUniformLocation(program, "uScreen");
    uTex = glGetUniformLocation(program, "uTex");
    uAlphaTex = glGetUniformLocation(program, "uAlphaTex");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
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
  void Release() {
    if (!ready) return;
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteTextures(1, &white);
    program = vao = vbo = white = 0;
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
  glUseProgram(g.program);
  glUniform2f(g.uScreen, sw > 0 ? sw : 1.f, sh > 0 ? sh : 1.f);
  glUniform1i(g.uTex, 0);
  glUniform1i(g.uAlphaTex, 0);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glActiveTexture(GL_TEXTURE0);

  GLuint current = 0;
  bool currentAlpha = false, uniformAlpha = false;
  auto flush = [&] {
    if (g.verts.empty()) return;
    glBindTexture(GL_TEXTURE_2D, current);
    if (currentAlpha != uniformAlpha) glUniform1i(g.uAlphaTex, (uniformAlpha = currentAlpha) ? 1 : 0);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.verts.size() * sizeof(Vertex)), g.verts.data(),
                 GL_STREAM_DRAW);
    if (!r.nullDraws()) glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g.verts.size()));
    ++m_Stats.drawCalls;
    g.verts.clear();
  };
  for (const UiQuad& q : list.quads) {
    GLuint tex = g.white;
    bool alpha = false;
    if (q.renderTexture) {
      if (q.renderTexture->IsCreated()) tex = q.renderTexture->colorTextureId();
    } else if (q.texture) {
      GLuint id = q.texture->Bind();  // already uploaded above: only gives the name
      if (id) {
        tex = id;
        alpha = q.texture->format() == TextureFormat::Alpha8;
      }
    }
    if (tex != current) {
      flush();
      current = tex;
      currentAlpha = alpha;
    }
    auto v = [&](int i) {
      return Vertex{q.pos[i].x, q.pos[i].y, q.uv[i].x, q.uv[i].y, q.color.r, q.color.g, q.color.b, q.color.a};
    };
    g.verts.insert(g.verts.end(), {v(0), v(1), v(2), v(0), v(2), v(3)});
    ++m_Stats.quads;
  }
  flush();
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // The renderer's state cache no longer matches what is bound.
  r.InvalidateFramebufferCache();
}

}  // namespace engine
