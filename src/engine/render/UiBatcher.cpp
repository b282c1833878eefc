#include "engine/render/UiBatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// How far back a quad looks for a run of its picture: enough for a page's few pictures, and a
// bound on the work for a UI that has thousands of runs.
constexpr int kLookBack = 64;

}  // namespace

void UiBatcher::Box::Grow(const Box& o) {
  x0 = std::min(x0, o.x0);
  y0 = std::min(y0, o.y0);
  x1 = std::max(x1, o.x1);
  y1 = std::max(y1, o.y1);
}

void UiBatcher::Clear() {
  m_Groups.clear();
  m_GroupOf.clear();
  m_Order.clear();
  m_Runs.clear();
}

void UiBatcher::Add(uint32_t texture, const Vector2 (&corners)[4]) {
  Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (int i = 1; i < 4; ++i) box.Grow({corners[i].x, corners[i].y, corners[i].x, corners[i].y});
  if (!std::isfinite(box.x0) || !std::isfinite(box.y0) || !std::isfinite(box.x1) || !std::isfinite(box.y1)) {
    // Whatever such a quad covers, it stays where it was among everything else.
    constexpr float inf = std::numeric_limits<float>::infinity();
    box = {-inf, -inf, inf, inf};
  }
  int into = -1;
  const int n = static_cast<int>(m_Groups.size());
  if (!m_Reorder) {
    if (n > 0 && m_Groups[n - 1].texture == texture) into = n - 1;
  } else {
    for (int g = n - 1; g >= 0 && g >= n - kLookBack; --g) {
      const Group& grp = m_Groups[g];
      if (texture == kNoTexture || grp.texture == texture || grp.texture == kNoTexture) {
        into = g;
        break;
      }
      // Everything of this run is drawn after `into` would be: the quad can not pass it.
      if (grp.box.Touches(box)) break;
    }
  }
  if (into < 0) {
    m_Groups.push_back({texture, box, 0});
    into = n;
  }
  Group& grp = m_Groups[into];
  if (grp.texture == kNoTexture) grp.texture = texture;
  grp.box.Grow(box);
  ++grp.count;
  m_GroupOf.push_back(into);
}

void UiBatcher::Finish() {
  m_Runs.clear();
  int first = 0;
  for (const Group& g : m_Groups) {
    m_Runs.push_back({g.texture, first, g.count});
    first += g.count;
  }
  // Within a run quads keep the order they came in.
  m_Order.assign(m_GroupOf.size(), 0);
  m_Next.clear();
  for (const Run& r : m_Runs) m_Next.push_back(r.first);
  for (int i = 0; i < static_cast<int>(m_GroupOf.size()); ++i) m_Order[m_Next[m_GroupOf[i]]++] = i;
}

}  // namespace engine
