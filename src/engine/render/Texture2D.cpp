#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
constexpr const char* kTag = "Texture2D";
int ClampSize(int v) {
  if (v < 1 || v > 8192) {
    Debug::LogError(kTag, "Texture size " + std::to_string(v) + " is outside 1..8192; clamped");
    return std::clamp(v, 1, 8192);
  }
  return v;
}
// Never destroyed: textures owned by other statics (the default font's glyph pages, say) are
// destroyed at exit in an order we do not control and must still find the list alive.
std::vector<Texture2D*>& Live() {
  static auto* v = new std::vector<Texture2D*>;
  return *v;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : m_Width(ClampSize(width)), m_Height(ClampSize(height)), m_Format(format) {
  m_Pixels.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * static_cast<size_t>(bytesPerPixel()), 0);
  m_DirtyEnd = m_Height;
  Live().push_back(this);
}

Texture2D::~Texture2D() {
  ReleaseGL();
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Texture2D*>& Texture2D::all() { return Live(); }

std::shared_ptr<Texture2D> Texture2D::FromSprite(const std::string& path) {
  Resources* res = Resources::Current();
  auto file = res ? res->Resolve(path, AssetKind::Sprite) : std::nullopt;
  if (!file) {
    Debug::LogError(kTag, "No sprite \"" + path + "\"");
    return nullptr;
  }
  RgbaImage image;
  std::string why;
  if (!LoadRgbaImage(*file, image, why)) {
    Debug::LogError(kTag, "Can not read the image " + *file + ": " + why);
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(image.width, image.height);
  tex->m_Pixels.swap(image.pixels);
  tex->m_File = *file;
  return tex;
}

size_t Texture2D::byteSize() const {
  return static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * static_cast<size_t>(bytesPerPixel());
}

void Texture2D::EnsurePixels() {
  if (m_Pixels.size() == byteSize()) return;
  // A sprite's pixels went to the GPU and were let go: read them again.
  RgbaImage image;
  std::string why;
  if (!m_File.empty() && LoadRgbaImage(m_File, image, why) && image.width == m_Width && image.height == m_Height) {
    m_Pixels.swap(image.pixels);
    return;
  }
  if (!m_File.empty()) Debug::LogError(kTag, "Can not read the image " + m_File + " again (" + why + "); drawing it transparent");
  m_Pixels.assign(byteSize(), 0);
}

void Texture2D::SetPixels(const std::vector<uint8_t>& rgba) {
  if (rgba.size() != byteSize()) {
    Debug::LogError(kTag, "SetPixels got " + std::to_string(rgba.size()) + " bytes for a " + std::to_string(m_Width) +
                              "x" + std::to_string(m_Height) + " texture; ignored");
    return;
  }
  m_Pixels = rgba;
  m_File.clear();
  MarkChanged();
}

bool Texture2D::SwapPixels(std::vector<uint8_t>& rgba) {
  if (rgba.size() != byteSize()) {
    Debug::LogError(kTag, "SwapPixels got " + std::to_string(rgba.size()) + " bytes for a " + std::to_string(m_Width) +
                              "x" + std::to_string(m_Height) + " texture; ignored");
    return false;
  }
  EnsurePixels();
  m_Pixels.swap(rgba);
  m_File.clear();
  MarkChanged();
  return true;
}

void Texture2D::Resize(int width, int height) {
  m_File.clear();
  m_Width = ClampSize(width);
  m_Height = ClampSize(height);
  m_Pixels.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * static_cast<size_t>(bytesPerPixel()), 0);
  MarkChanged();
  m_Uploaded = 0;  // the GL copy has the old size: made anew
}

std::vector<uint8_t>& Texture2D::EditPixels() {
  EnsurePixels();
  m_File.clear();  // changed in code: the pixels are the texture's own from now on
  return m_Pixels;
}

void Texture2D::MarkRowsChanged(int first, int count) {
  int end = std::min(m_Height, first + std::max(0, count));
  first = std::max(0, first);
  if (first >= end) return;
  if (m_DirtyFirst >= m_DirtyEnd) {
    m_DirtyFirst = first;
    m_DirtyEnd = end;
  } else {
    m_DirtyFirst = std::min(m_DirtyFirst, first);
    m_DirtyEnd = std::max(m_DirtyEnd, end);
  }
  ++m_Version;
}

uint32_t Texture2D::Bind() {
  Renderer* r = Renderer::Current();
  if (!r || !r->glReady()) return 0;
  if (!m_Id) glGenTextures(1, &m_Id);
  if (m_Uploaded != m_Version) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_Uploaded == 0) {
      // First upload (or the context came back): make the storage, then fill all of it.
      const bool alpha = m_Format == TextureFormat::Alpha8;
      glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, m_Width, m_Height, 0, alpha ? GL_RED : GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      EnsurePixels();
      Upload(0, m_Height);
    } else if (m_DirtyFirst < m_DirtyEnd) {
      EnsurePixels();
      Upload(m_DirtyFirst, m_DirtyEnd);
    }
    m_DirtyFirst = m_DirtyEnd = 0;
    // A sprite's picture is only ever drawn: the GPU copy is the one that counts.
    if (!m_File.empty()) std::vector<uint8_t>().swap(m_Pixels);
    r->InvalidateFramebufferCache();
    m_Uploaded = m_Version;
  }
  return m_Id;
}

void Texture2D::Upload(int firstRow, int endRow) {
  // GL's first row is the bottom one: rows go up flipped, a band at a time, so a glyph added to
  // an atlas costs its own rows and no copy of the whole picture is ever made.
  constexpr int kBandRows = 64;
  const size_t row = static_cast<size_t>(m_Width) * static_cast<size_t>(bytesPerPixel());
  const GLenum format = m_Format == TextureFormat::Alpha8 ? GL_RED : GL_RGBA;
  std::vector<uint8_t> band(row * static_cast<size_t>(std::min(kBandRows, endRow - firstRow)));
  for (int y0 = firstRow; y0 < endRow; y0 += kBandRows) {
    const int rows = std::min(kBandRows, endRow - y0);
    for (int i = 0; i < rows; ++i) {
      std::copy_n(m_Pixels.data() + static_cast<size_t>(y0 + i) * row, row,
                  band.data() + static_cast<size_t>(rows - 1 - i) * row);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_Height - y0 - rows, m_Width, rows, format, GL_UNSIGNED_BYTE, band.data());
  }
}

void Texture2D::ReleaseGL() {
  if (!m_Id) return;
  Renderer* r = Renderer::Current();
  if (r && r->glReady()) glDeleteTextures(1, &m_Id);
  m_Id = 0;
  m_Uploaded = 0;
}

}  // namespace engine
