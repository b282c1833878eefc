/*
 * Lists the sprite in LiveSet while enabled; the destructor removes it too, leaving no dead
 * pointer.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/LiveSet.h"

namespace engine {

SpriteRenderer::~SpriteRenderer() { LiveSet<SpriteRenderer>::Remove(this); }
void SpriteRenderer::OnEnable() { LiveSet<SpriteRenderer>::Add(this); }
void SpriteRenderer::OnDisable() { LiveSet<SpriteRenderer>::Remove(this); }

}  // namespace engine
