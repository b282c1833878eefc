/*
 * Teaches the component registry to fill an AudioSource from template JSON. Each field gets a
 * function that parses its value and then calls the matching setter on the source, so a value that
 * fails to parse returns false and never reaches the setter. AudioListener is registered without
 * fields.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {
namespace {
// Naming V at the call, as in Setter<float>, picks the overload that takes that parameter type.
// The decayed type gives a plain local to parse into, even if V is a const reference.
template <class V>
std::function<bool(AudioSource&, const Json&, FieldContext&, std::string&)> Setter(void (AudioSource::*set)(V)) {
  return [set](AudioSource& s, const Json& j, FieldContext& ctx, std::string& err) {
    std::decay_t<V> v{};
    if (!FromJson(j, v, ctx, err)) return false;
    (s.*set)(v);
    return true;
  };
}
}  // namespace

void RegisterAudioComponents() {
  auto& reg = ComponentRegistry::Global();
  reg.Register<AudioSource>("AudioSource")
      .Custom("clip",
              [](AudioSource& s, const Json& j, FieldContext& ctx, std::string& err) {
                AudioClipPtr clip;
                if (!FromJson(j, clip, ctx, err)) return false;
                s.clip(clip);
                return true;
              })
      .Custom("volume", Setter<float>(&AudioSource::volume))
      .Custom("pitch", Setter<float>(&AudioSource::pitch))
      .Custom("loop", Setter<bool>(&AudioSource::loop))
      .Custom("mute", Setter<bool>(&AudioSource::mute))
      .Custom("spatialBlend", Setter<float>(&AudioSource::spatialBlend))
      .Custom("minDistance", Setter<float>(&AudioSource::minDistance))
      .Custom("maxDistance", Setter<float>(&AudioSource::maxDistance))
      .Custom("priority", Setter<int>(&AudioSource::priority))
      .Custom("ignoreListenerPause", Setter<bool>(&AudioSource::ignoreListenerPause))
      .Custom("ignoreListenerVolume", Setter<bool>(&AudioSource::ignoreListenerVolume))
      .Custom("playOnAwake", Setter<bool>(&AudioSource::playOnAwake))
      .Custom("bypassEffects", Setter<bool>(&AudioSource::bypassEffects))
      .Custom("dopplerLevel", Setter<float>(&AudioSource::dopplerLevel))
      .Custom("spread", Setter<float>(&AudioSource::spread))
      .Custom("enabled", [](AudioSource& s, const Json& j, FieldContext& ctx, std::string& err) {
        bool v = true;
        if (!FromJson(j, v, ctx, err)) return false;
        s.enabled(v);
        return true;
      })
      .Custom("rolloffMode", [](AudioSource& s, const Json& j, FieldContext&, std::string& err) {
        std::string name;
        if (j.is_string()) name = j.get<std::string>();
        // Text leaves the number at -1, which matches no mode. So "Linear" and 1 both select
        // Linear, while "linear", "1" and 1.0 (not an integer in JSON) all end in the error.
        const int64_t number = j.is_number_integer() ? j.get<int64_t>() : -1;
        if (name == "Logarithmic" || number == 0) {
          s.rolloffMode(AudioRolloffMode::Logarithmic);
        } else if (name == "Linear" || number == 1) {
          s.rolloffMode(AudioRolloffMode::Linear);
        } else {
          err = "unknown roll-off mode " + j.dump() + " (Logarithmic or Linear)";
          return false;
        }
        return true;
      });
  reg.Register<AudioListener>("AudioListener");
}

}  // namespace engine
