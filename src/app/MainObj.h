// MainObj: the one persistent root of the game. Starts every service in a fixed order when
// it is created, enters the player's stage on its first frame, drives the per-frame work of
// the non-scene services, and flushes the stored settings on pause and quit.
#pragma once

#include <string>

#include "data/ELangType.h"
#include "engine/core/Component.h"
#include "match/GameConfig.h"

class MainObj : public engine::Component {
 public:
  static MainObj* instance;
  static ELangType LANGUAGE;
  int SP_ID = 20010001;
  std::string GAME_VERSION = "1.0";
  int VERSION_CODE = 1;
  /// The sprites GameConfig::GetSprite hands out (folder under the sprite assets).
  SpriteAtlas m_SpriteAtlas;

  /// The language for a system language: simplified or plain Chinese CHS, traditional ZHT,
  /// anything else ENG.
  static ELangType LanguageFor(int systemLanguage);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  engine::Routine CorDelayInitAdsSDK();
};
