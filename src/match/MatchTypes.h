// MatchTypes: the engine types the match names in its headers.
#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"

/// A running tween of the match (weak: reads as inactive once the tween is over or killed).
using TweenRef = engine::TweenHandle;
