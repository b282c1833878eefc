/*
 * Gives cameras an off-screen framebuffer made of a colour texture and an optional depth
 * renderbuffer. An object starts as a size only; Create makes the GL side when the renderer is
 * ready, and Release drops it but keeps the size, so the two can alternate. Each live object is
 * also in a shared list, through which the renderer releases them all.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
constexpr const char* kTag = "RenderTexture";
std::vector<RenderTexture*>& Live() {
  // Built on first use, so it exists before any render texture adds itself.
  static std::vector<RenderTexture*> v;
  return v;
}
int ClampSize(int v) {
  if (v < 1 || v > 8192) {
    Debug::LogError(kTag, "Render texture size " + std::to_string(v) + " is outside 1..8192; clamped");
    return std::clamp(v, 1, 8192);
  }
  return v;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : m_Width(ClampSize(width)), m_Height(ClampSize(height)), m_DepthBits(depthBits) {
  if (m_DepthBits != 0 && m_DepthBits != 16 && m_DepthBits != 24) {
    Debug::LogWarning(kTag, "Depth bits must be 0, 16 or 24; using 24");
    m_DepthBits = 24;
  }
  // The list holds bare pointers, so the destructor has to take this one out again.
  Live().push_back(this);
}

RenderTexture::~RenderTexture() {
  Release();
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<RenderTexture*>& RenderTexture::all() { return Live(); }

bool RenderTexture::Create() {
  // Repeated calls are cheap, which lets the renderer call this before each use.
  if (m_Fbo) return true;
  Renderer* r = Renderer::Current();
  if (!r || !r->glReady()) return false;
  glGenTextures(1, &m_Color);
  glBindTexture(GL_TEXTURE_2D, m_Color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &m_Fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Color, 0);
  if (m_DepthBits > 0) {
    glGenRenderbuffers(1, &m_Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, m_DepthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, m_Width,
                          m_Height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The raw GL calls above bypass the renderer's state cache. Without this it would skip binds it
  // believes are still in place.
  r->InvalidateFramebufferCache();
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Debug::LogError(kTag, "Render texture framebuffer is incomplete (status " + std::to_string(status) + ")");
    // Release also clears m_Fbo, so IsCreated stays false and a later Create tries again.
    Release();
    return false;
  }
  return true;
}

void RenderTexture::Release() {
  // Leaves the live list alone, so the renderer can call this while walking it.
  if (!m_Fbo && !m_Color && !m_Depth) return;
  Renderer* r = Renderer::Current();
  if (r && r->glReady()) {
    if (m_Fbo) glDeleteFramebuffers(1, &m_Fbo);
    if (m_Color) glDeleteTextures(1, &m_Color);
    if (m_Depth) glDeleteRenderbuffers(1, &m_Depth);
    r->InvalidateFramebufferCache();
  }
  // Also done when no GL is ready: the names mean nothing without their context and must not be
  // used in a later one.
  m_Fbo = m_Color = m_Depth = 0;
}

std::vector<uint8_t> RenderTexture::ReadPixels() const {
  std::vector<uint8_t> out;
  Renderer* r = Renderer::Current();
  if (!m_Fbo || !r || !r->glReady()) return out;
  // Four bytes per pixel: 256 x 128 gives 131072. The product is formed in size_t so large sizes
  // do not overflow int.
  out.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  r->InvalidateFramebufferCache();
  return out;
}

}  // namespace engine
