#include "match/GameMgr.h"

#include "engine/core/Engine.h"

GameMgr* GameMgr::instance = nullptr;

void GameMgr::Init() {
  if (instance) return;
  engine::Engine* e = engine::Engine::current();
  if (!e) return;
  engine::GameObject* go = e->CreateGameObject("[GameMgr]");
  instance = go->AddComponent<GameMgr>();
  e->DontDestroyOnLoad(go);
}

void GameMgr::ChangeCharacter(int /*id*/) {}
