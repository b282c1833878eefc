#include "engine/render/Renderer.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/RenderSettings.h"

namespace engine {

struct Renderer::Impl {
  bool ready = false;
  bool gles = false;
  int w = 0, h = 0;
  RenderStats stats;
};

Renderer::Renderer() : m(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

Renderer* Renderer::Current() {
  Engine* e = Engine::current();
  return e ? e->system<Renderer>() : nullptr;
}

bool Renderer::InitGL(bool gles) {
  m->gles = gles;
  m->ready = true;
  return true;
}
void Renderer::ReleaseGL() { m->ready = false; }
bool Renderer::glReady() const { return m->ready; }
void Renderer::SetDrawableSize(int w, int h) {
  m->w = w;
  m->h = h;
}
int Renderer::drawableWidth() const { return m->w; }
int Renderer::drawableHeight() const { return m->h; }
void Renderer::InvalidateFramebufferCache() {}
const RenderStats& Renderer::stats() const { return m->stats; }

void Renderer::Render() {
  if (!m->ready) return;
  auto t0 = std::chrono::steady_clock::now();
  m->stats = {};
  Color c = RenderSettings::clearColor();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, m->w, m->h);
  glClearColor(c.r, c.g, c.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  m->stats.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<uint8_t> Renderer::ReadPixels(int x, int y, int w, int h) {
  std::vector<uint8_t> out;
  if (!m->ready || w <= 0 || h <= 0) return out;
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

}  // namespace engine
