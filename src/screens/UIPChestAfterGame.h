// UIPChestAfterGame: the chest offered after a win. A rewarded video opens it for a coin prize
// drawn from a weighted table; the prize pops out of the chest and flies into the result page's
// coin text. The page deletes itself when hidden, so each offer starts fresh.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "ui/UISystem.h"

class RenderTextureUnit;
class UICoinEffectInChest;
namespace engine {
class Random;
class RawImage;
}  // namespace engine

class UIPChestAfterGame : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPChestAfterGame";
  /// The prize table: weights and the coins of each row.
  static constexpr int kWeights[] = {50, 25, 15, 10};
  static constexpr int kCoins[] = {100, 200, 300, 500};

  static UIPChestAfterGame* ShowWithData(std::function<void()> onFinish);
  /// A prize from the table for a uniform draw in [0, sum of weights).
  static int GenerateCoinNumInChest(engine::Random& random);

  void OnClickOpen();
  void OnClickNoThanks();
  /// The back key declines the chest once the decline text is shown, like a tap on it.
  bool pClosable() const override;
  void OnBackKey() override { OnClickNoThanks(); }

  void OnCreateChild() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

  int m_CoinAward = 0;
  /// The chest model being drawn into the picture (null when none).
  engine::Ref<engine::GameObject> m_Chest;

 private:
  void MakeChestPicture();
  void DropRenderUnit();
  std::vector<engine::Subscription> m_Subs;
  std::shared_ptr<RenderTextureUnit> m_RenderTextureUnit;
  std::function<void()> m_OnFinishCB;
  UICoinEffectInChest* m_CoinEffect = nullptr;
  engine::Ref<engine::GameObject> m_BtnOpen, m_TxtNoThanks, m_AwardOutPos;
  engine::Ref<engine::RawImage> m_RawImg;
  bool m_Opening = false;
};
