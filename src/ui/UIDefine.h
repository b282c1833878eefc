// UIDefine: the page settings' enumerations, their sort indices and the modal background's
// dimming record. Values are stored in page templates and compared as integers.
#pragma once

namespace ui {
/// Log tag of the framework's own lines.
inline constexpr const char* kLogTag = "UIFramework";
/// The scene layer the UI root and the pages live on.
inline constexpr int kUILayer = 5;
inline constexpr const char* DEFAULT_UI_LAYER_NAME = "UI";
}  // namespace ui

enum class EPageStage { Scene = 0, Normal = 1, Block = 2, Loading = 3, FloatTips = 4, OutFocus = 5, Urgency = 6 };
enum class EPageLayer { Background = 0, Normal = 1, Popup = 2, Guide = 3, MsgDlg = 4 };
enum class EPageMode { Camera2D = 0, World3D = 1 };
enum class EPenetrateType { No = 0, Yes = 1 };
enum class EShowBring { Top = 0, Back = 1, None = 2 };

/// Sort index of a stage: a larger index is drawn above. Urgency sits between Normal and Block.
struct PageStageHelper {
  static int PageStage2SortIndex(EPageStage stage) {
    switch (stage) {
      case EPageStage::Scene: return 1;
      case EPageStage::Normal: return 2;
      case EPageStage::Urgency: return 3;
      case EPageStage::Block: return 4;
      case EPageStage::Loading: return 5;
      case EPageStage::FloatTips: return 6;
      case EPageStage::OutFocus: return 7;
    }
    return 0;
  }
};

struct PageLayerHelper {
  static int PageLayer2SortIndex(EPageLayer layer) { return static_cast<int>(layer) + 1; }
};

/// How a modal page dims what is under it: opacity and seconds to reach it.
struct BackDark {
  float mAlpha = 0.6f;
  float mTime = 0.3f;
  static BackDark pDefaultBackDark() { return {0.6f, 0.3f}; }
  bool operator==(const BackDark&) const = default;
};
