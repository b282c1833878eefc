// Registers the audio component types ("AudioSource", "AudioListener") and their template
// fields with the component registry. Call once at start-up, before templates load.
//
// AudioSource fields: clip (resource path), volume, pitch, loop, mute, spatialBlend, minDistance,
// maxDistance, rolloffMode ("Logarithmic" | "Linear"), priority, ignoreListenerPause,
// ignoreListenerVolume, playOnAwake, bypassEffects, dopplerLevel, spread, enabled.
#pragma once

namespace engine {

void RegisterAudioComponents();

}  // namespace engine
