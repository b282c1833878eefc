// ScreenMatchPages: the game's pages and overlays answering what the match and the game service
// ask of them (match/MatchPages.h, the service gates' page queries). The application root calls
// InstallScreens once at start-up.
#pragma once

#include "match/MatchPages.h"

class ScreenMatchPages : public MatchPages {
 public:
  MatchMainPage* ShowMainPage() override;
  void ShowTip() override;
  bool TipExists() override;
  void ShowWithLost(int rank, int kill, int coin, const std::string& killBy) override;
  void ShowWithWin(int rank, int kill, int coin) override;
  void ShowVictory() override;
  void HideVictory() override;
  void ShowRatePage() override;
  float CoinFlyTime() const override;

  engine::Component* ShowKickAssTip(engine::GameObject* root, const engine::Vector3& offset) override;
  void ResetKickAssTip(engine::Component& tip) override;
  void ShowKillOneTip(engine::GameObject* root, const engine::Vector3& offset, int number) override;
  void ShowDeadSoulTip(const engine::Vector3& worldPos) override;
  void ShowGetCoinEffect(int coin, const engine::Vector3& worldPos, engine::GameObject* follow) override;
  void ShowBotJoined(const std::string& name) override;
  void ShowStageShrinking() override;
  void ShowPlayerBuff(const std::string& type, float duration) override;
  void HidePlayerBuff() override;
  engine::Component* ShowCountryAndName(engine::GameObject* root, const CountryAndPlayerName& name,
                                        const engine::Vector3& offset) override;
};

/// Installs the pages for the match and the pages' answers for the game service gates.
void InstallScreens();
