#pragma once
// Animation-side components: the animator's parameter store, particles, trails, constraints and the 2D
// skeletal player.
#include "engine/animation/Animator.h"
#include "engine/animation/Constraints.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/TrailRenderer.h"
