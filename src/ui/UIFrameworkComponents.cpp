/*
 * Describes the UI components to the component registry so that JSON data can set their fields by
 * name. Each Register call gives a builder, and the chained calls add field names, member pointers
 * and enum value names to it. Tween classes pass through the Tween helper, which adds the settings
 * they share and hands the builder back for the fields of the class itself. Custom fields check
 * the JSON by hand; on a bad value they fill err and return false before the component is changed.
 */
#include "ui/UIFrameworkComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "ui/Localize.h"
#include "ui/PlaySound.h"
#include "ui/PlayTween.h"
#include "ui/UIClickTweens.h"
#include "ui/UIGuideMask.h"
#include "ui/UIPageInterface.h"
#include "ui/UITweens.h"

namespace {

using engine::ComponentTypeBuilder;

// Converts a pointer to a member of a base class B into a pointer to the same member seen from T.
// For an inherited field, &T::delay has the type of the class that declares it, and a template
// parameter written as M T::* cannot be deduced from that. Callers name only T; M and B are
// deduced, and the return statement makes the implicit base-to-derived conversion.
template <class T, class M, class B>
M T::*As(M B::*member) {
  return member;
}

template <class T>
ComponentTypeBuilder<T> Tween(const std::string& name) {
  // The builder is kept in b because the chain below is a statement of its own and callers go on
  // adding fields to what is returned.
  auto b = engine::ComponentRegistry::Global().Register<T>(name);
  b.EnumField("method", As<T>(&T::method),
              {"Linear", "EaseIn", "EaseOut", "EaseInOut", "BounceIn", "BounceOut", "BackIn", "BackOut", "ElasticIn",
               "ElasticOut", "SineIn", "SineOut"})
      .EnumField("style", As<T>(&T::style), {"Once", "Loop", "PingPong"})
      .Field("withoutCurve", As<T>(&T::withoutCurve))
      .Field("ignoreTimeScale", As<T>(&T::ignoreTimeScale))
      .Field("delay", As<T>(&T::delay))
      .Field("duration", As<T>(&T::duration))
      .Field("steeperCurves", As<T>(&T::steeperCurves))
      .Field("tweenGroup", As<T>(&T::tweenGroup))
      .Field("tweenName", As<T>(&T::tweenName))
      .Custom("animationCurve", [](T& t, const engine::Json& j, engine::FieldContext&, std::string& err) {
        // [[time, value, inTangent, outTangent], ...]
        if (!j.is_array()) {
          // Leaving here keeps the curve the component already had.
          err = "expected a list of [time, value, inTangent, outTangent]";
          return false;
        }
        // Keys are gathered in a local list first, so one bad key rejects the whole curve and
        // leaves t as it was: in [[0,0,0,1],[1,1,0]] the first key is read, the second has only
        // three numbers, and nothing is stored.
        std::vector<UICurveKey> keys;
        for (const auto& k : j) {
          // The size test must stay ahead of the k[0] to k[3] tests: || stops at the first true
          // operand, so a short key is never indexed past its end.
          if (!k.is_array() || k.size() != 4 || !k[0].is_number() || !k[1].is_number() || !k[2].is_number() ||
              !k[3].is_number()) {
            err = "a key is [time, value, inTangent, outTangent]";
            return false;
          }
          keys.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
        }
        // Keys are handed over in list order, with no sorting by time. An empty list gets here as
        // well and gives a curve built from no keys.
        t.animationCurve = UIAnimationCurve(std::move(keys));
        return true;
      });
  return b;
}

}  // namespace

// The strings are what the data files depend on. A C++ member can be renamed freely while its
// string stays, but a changed string no longer matches data that uses the old one.
void RegisterUIFrameworkComponents() {
  // Taken by reference so that the entries land in the one global registry, the same one Tween
  // fetches for itself.
  auto& reg = engine::ComponentRegistry::Global();
  reg.Register<UIPageInterface>("UIPageInterface")
      .EnumField("mPageMode", &UIPageInterface::mPageMode, {"Camera2D", "World3D"})
      .EnumField("mPageStage", &UIPageInterface::mPageStage,
                 {"Scene", "Normal", "Block", "Loading", "FloatTips", "OutFocus", "Urgency"})
      .EnumField("mPageLayer", &UIPageInterface::mPageLayer, {"Background", "Normal", "Popup", "Guide", "MsgDlg"})
      .Field("mStatic", &UIPageInterface::mStatic)
      .Field("mAlwaysOnTop", &UIPageInterface::mAlwaysOnTop)
      .EnumField("mShowBring", &UIPageInterface::mShowBring, {"Top", "Back", "None"})
      .EnumField("mPenetrate", &UIPageInterface::mPenetrate, {"No", "Yes"})
      .Field("mModal", &UIPageInterface::mModal)
      .Custom("mBackDark",
              [](UIPageInterface& p, const engine::Json& j, engine::FieldContext&, std::string& err) {
                // [alpha, seconds]
                if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
                  err = "expected [alpha, seconds]";
                  return false;
                }
                // UIFullScreenBlock::ShowWithPage reads this pair: [0.5, 0.2] fades the backdrop
                // to alpha 0.5 over 0.2 seconds. The numbers are stored as given, without
                // clamping.
                p.mBackDark = {j[0].get<float>(), j[1].get<float>()};
                return true;
              })
      .Field("mMask", &UIPageInterface::mMask);

  // The shared settings are already in the builder when Tween returns, so each entry from here on
  // adds only what its own class declares.
  Tween<UITweenAlpha>("UITweenAlpha").Field("from", &UITweenAlpha::from).Field("to", &UITweenAlpha::to);
  Tween<UITweenColor>("UITweenColor").Field("from", &UITweenColor::from).Field("to", &UITweenColor::to);
  // Loaded ends are only initial values: UIPSysFloatTips::AnimMove, for one, overwrites from and
  // to on its "TweenMove" tween before playing it.
  Tween<UITweenPosition>("UITweenPosition")
      .Field("from", &UITweenPosition::from)
      .Field("to", &UITweenPosition::to)
      .Field("localPositionSpace", &UITweenPosition::localPositionSpace)
      .Field("ignore", &UITweenPosition::ignore);
  Tween<UITweenRotation>("UITweenRotation").Field("from", &UITweenRotation::from).Field("to", &UITweenRotation::to);
  Tween<UITweenScale>("UITweenScale")
      .Field("from", &UITweenScale::from)
      .Field("to", &UITweenScale::to)
      .Field("ignore", &UITweenScale::ignore);
  Tween<UITweenTransform>("UITweenTransform")
      .Field("from", &UITweenTransform::from)
      .Field("to", &UITweenTransform::to)
      .Field("parentWhenFinished", &UITweenTransform::parentWhenFinished);
  Tween<UITweenWidthHeight>("UITweenWidthHeight")
      .Field("from", &UITweenWidthHeight::from)
      .Field("to", &UITweenWidthHeight::to);
  Tween<UITweenLayoutPreferredSize>("UITweenLayoutPreferredSize")
      .Field("from", &UITweenLayoutPreferredSize::from)
      .Field("to", &UITweenLayoutPreferredSize::to);
  Tween<UITweenerFill>("UITweenerFill").Field("from", &UITweenerFill::from).Field("to", &UITweenerFill::to);
  Tween<UITweenerSlider>("UITweenerSlider").Field("from", &UITweenerSlider::from).Field("to", &UITweenerSlider::to);
  Tween<UITweenFOV>("UITweenFOV").Field("from", &UITweenFOV::from).Field("to", &UITweenFOV::to);
  Tween<UITweenOrthoSize>("UITweenOrthoSize").Field("from", &UITweenOrthoSize::from).Field("to", &UITweenOrthoSize::to);
  Tween<UITweenShadowDistance>("UITweenShadowDistance")
      .Field("from", &UITweenShadowDistance::from)
      .Field("to", &UITweenShadowDistance::to);
  Tween<UITweenVolume>("UITweenVolume").Field("from", &UITweenVolume::from).Field("to", &UITweenVolume::to);
  Tween<UITweenNumberCounter>("UITweenNumberCounter")
      .Custom("from", [](UITweenNumberCounter& t, const engine::Json& j, engine::FieldContext&, std::string& err) {
        // A JSON integer can be held as signed even when it is not negative, so the second half
        // admits a signed 5. Values such as -1, 2.5 and "5" are refused.
        if (!j.is_number_unsigned() && !(j.is_number_integer() && j.get<int64_t>() >= 0)) {
          err = "expected a whole number >= 0";
          return false;
        }
        t.from = j.get<uint32_t>();
        return true;
      })
      .Custom("to", [](UITweenNumberCounter& t, const engine::Json& j, engine::FieldContext&, std::string& err) {
        // The two ends are checked separately and not compared, so 100 to 0 loads as readily as 0
        // to 100.
        if (!j.is_number_unsigned() && !(j.is_number_integer() && j.get<int64_t>() >= 0)) {
          err = "expected a whole number >= 0";
          return false;
        }
        t.to = j.get<uint32_t>();
        return true;
      })
      .Field("playSound", &UITweenNumberCounter::playSound);

  // For the floating tips' slide, the loaded mResetOnPlay has no effect, because AnimMove sets it
  // to true before each play.
  reg.Register<PlayTween>("PlayTween")
      .Field("mTweenTarget", &PlayTween::mTweenTarget)
      .Field("mTweenName", &PlayTween::mTweenName)
      .Field("mTweenGroup", &PlayTween::mTweenGroup)
      .EnumField("mTrigger", &PlayTween::mTrigger,
                 {"OnPointerClick", "OnPointerEnterOrExit", "OnPointerEnter", "OnPointerExit", "OnPointerUpOrDown",
                  "OnPointerDown", "OnPointerUp", "OnToggle", "OnToggleTrue", "OnToggleFalse", "OnSelect",
                  "OnDeselect", "NoEvent"})
      .Custom("mPlayDirection",
              [](PlayTween& p, const engine::Json& j, engine::FieldContext&, std::string& err) {
                // A value that is not a string becomes an empty one, matches no name below and
                // ends in the error branch, so a plain number is not taken as an enum value.
                const std::string s = j.is_string() ? j.get<std::string>() : "";
                // Names are matched to enumerators one by one, so the result does not depend on
                // their numeric values. Case counts: "forward" is refused.
                if (s == "Reverse") p.mPlayDirection = PlayTween::Direction::Reverse;
                else if (s == "Toggle") p.mPlayDirection = PlayTween::Direction::Toggle;
                else if (s == "Forward") p.mPlayDirection = PlayTween::Direction::Forward;
                else {
                  err = "expected Reverse, Toggle or Forward";
                  return false;
                }
                return true;
              })
      .Field("mResetOnPlay", &PlayTween::mResetOnPlay)
      .Field("mResetIfDisabled", &PlayTween::mResetIfDisabled)
      .EnumField("mIfDisabledOnPlay", &PlayTween::mIfDisabledOnPlay, {"DoNothing", "EnableThenPlay"})
      .Custom("mDisableWhenFinished",
              [](PlayTween& p, const engine::Json& j, engine::FieldContext&, std::string& err) {
                // Works like mPlayDirection: a wrong type or an unknown name is an error, and the
                // member keeps its earlier value.
                const std::string s = j.is_string() ? j.get<std::string>() : "";
                if (s == "DisableAfterReverse") p.mDisableWhenFinished = PlayTween::DisableCondition::DisableAfterReverse;
                else if (s == "DoNotDisable") p.mDisableWhenFinished = PlayTween::DisableCondition::DoNotDisable;
                else if (s == "DisableAfterForward") p.mDisableWhenFinished = PlayTween::DisableCondition::DisableAfterForward;
                else {
                  err = "expected DisableAfterReverse, DoNotDisable or DisableAfterForward";
                  return false;
                }
                return true;
              })
      .Field("mIncludeChildren", &PlayTween::mIncludeChildren);

  reg.Register<PlaySound>("PlaySound")
      .Field("mID", &PlaySound::mID)
      .Field("mAudioClip", &PlaySound::mAudioClip)
      .EnumField("mTrigger", &PlaySound::mTrigger,
                 {"OnPointerClick", "OnPointerEnter", "OnPointerExit", "OnPointerDown", "OnPointerUp", "OnSelect",
                  "OnDeselect", "OnEnable", "OnDisable", "OnCountNumber", "Custom"})
      .Field("mVolume", &PlaySound::mVolume)
      .Field("mPitch", &PlaySound::mPitch)
      .Field("mIgnoreInteractable", &PlaySound::mIgnoreInteractable);

  // Here the data names differ from the members: data must say "key" and "target", not m_Key and
  // m_Target.
  reg.Register<Localize>("Localize").Field("key", &Localize::m_Key).Field("target", &Localize::m_Target);
  // Registered without fields, so this entry lets data name the component, while m_Target and
  // m_IsCircle are left to code.
  reg.Register<UIGuideMask>("UIGuideMask");

  // The click and breath effects are registered directly instead of through Tween, so they take
  // just the fields listed and have no "delay", "method" or "tweenGroup".
  reg.Register<UITweenClickScale>("UITweenClickScale")
      .Field("time", &UITweenClickScale::time)
      .Field("from", &UITweenClickScale::from)
      .Field("to", &UITweenClickScale::to);
  reg.Register<UITweenClickPosition>("UITweenClickPosition")
      .Field("time", &UITweenClickPosition::time)
      .Field("offsetPos", &UITweenClickPosition::offsetPos);
  reg.Register<UITweenClickTag>("UITweenClickTag")
      .Field("time", &UITweenClickTag::time)
      .Field("fromYScale", &UITweenClickTag::fromYScale)
      .Field("toYScale", &UITweenClickTag::toYScale);
  reg.Register<UITweenBreath>("UITweenBreath")
      .Field("interval", &UITweenBreath::interval)
      .Field("time", &UITweenBreath::time)
      .Field("from", &UITweenBreath::from)
      .Field("to", &UITweenBreath::to)
      .Field("playOnAwake", &UITweenBreath::playOnAwake);
}
