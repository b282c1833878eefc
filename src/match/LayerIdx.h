// LayerIdx: the physics and culling layers the match uses.
#pragma once

struct LayerIdx {
  /// The stage floor; every downward ground ray tests only this layer.
  static constexpr int LAYER_STAGE = 9;
  static constexpr int LAYER_PROP = 11;
  /// Ball models.
  static constexpr int LAYER_CAT = 12;
  /// Objects drawn into render textures (page carousels, the chest).
  static constexpr int LAYER_UI_RENDER_TEX = 13;
};
