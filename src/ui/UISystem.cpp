#include "ui/UISystem.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace {
std::unique_ptr<UISystem>& Slot() {
  static std::unique_ptr<UISystem> s;
  return s;
}
std::unique_ptr<UIBlockOP>& BlockSlot() {
  static std::unique_ptr<UIBlockOP> s;
  return s;
}
struct RegisterReset {
  RegisterReset() { engine::ResetRegistry::Register("UISystem", [] { UISystem::ResetForTests(); }); }
} g_RegisterReset;
}  // namespace

// [SECTION] Pages

UIPageCore::~UIPageCore() = default;

void UIPageCore::Show() {
  if (m_Root) m_Root->SetActive(true);
  m_Visible = true;
  OnShow();
}

void UIPageCore::Hide() {
  if (!m_Visible) return;
  m_Visible = false;
  if (m_Root) m_Root->SetActive(false);
  OnHide();
}

UISystem& UISystem::instance() {
  auto& s = Slot();
  if (!s) s = std::make_unique<UISystem>();
  return *s;
}

bool UISystem::isInstanceExist() { return static_cast<bool>(Slot()); }

void UISystem::ResetForTests() {
  Slot().reset();
  BlockSlot().reset();
}

void UISystem::DoInit() { uiRoot(); }

engine::GameObject* UISystem::uiRoot() {
  if (m_UIRoot) return m_UIRoot.get();
  engine::Engine* e = engine::Engine::current();
  if (!e) return nullptr;
  engine::GameObject* go = e->CreateGameObject("UIRoot");
  e->DontDestroyOnLoad(go);
  m_UIRoot = go;
  return go;
}

void UISystem::Adopt(std::type_index key, std::unique_ptr<UIPageCore> page, const std::string& templ,
                     const std::string& name) {
  page->m_Name = name;
  engine::GameObject* parent = uiRoot();
  engine::GameObject* root = nullptr;
  engine::Resources* res = engine::Resources::Current();
  if (res && res->Exists(templ, engine::AssetKind::Template)) root = engine::InstantiateTemplate(templ, parent ? parent->transform() : nullptr);
  if (!root && engine::Engine::current()) root = engine::Engine::current()->CreateGameObject(name, parent ? parent->transform() : nullptr);
  if (root) {
    root->name(name);
    root->SetActive(false);
  }
  page->m_Root = root;
  UIPageCore* raw = page.get();
  m_Pages[key] = std::move(page);
  raw->OnCreate();
}

void UISystem::DeleteUIPage(UIPageCore* page) {
  if (!page) return;
  for (auto it = m_Pages.begin(); it != m_Pages.end(); ++it) {
    if (it->second.get() != page) continue;
    page->m_Visible = false;
    if (page->m_Root && engine::Engine::current()) engine::Engine::current()->Destroy(page->m_Root.get());
    m_Deleted.push_back(std::move(it->second));  // freed after the tick that may be running it
    m_Pages.erase(it);
    return;
  }
}

void UISystem::Update(float deltaTime) {
  UIBlockOP::instance().DoUpdate(deltaTime);
  std::vector<UIPageCore*> pages;
  for (auto& [k, p] : m_Pages) pages.push_back(p.get());
  for (UIPageCore* p : pages) {
    bool alive = std::any_of(m_Pages.begin(), m_Pages.end(), [p](auto& kv) { return kv.second.get() == p; });
    if (alive) p->DoUpdate(deltaTime);
  }
  m_Deleted.clear();
}

bool UISystem::WorldToScreen(const engine::Vector3& world, engine::Vector2& screen) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  engine::Vector3 p = cam->WorldToScreenPoint(world);
  if (p.z < 0.f) return false;
  screen = {p.x, p.y};
  return true;
}

// [SECTION] Input blocking

UIBlockOP& UIBlockOP::instance() {
  auto& s = BlockSlot();
  if (!s) s = std::make_unique<UIBlockOP>();
  return *s;
}

uint32_t UIBlockOP::NewId() {
  while (true) {
    m_ID = m_ID == UINT32_MAX ? 1 : m_ID + 1;
    if (!ContainsID(m_ID)) return m_ID;
  }
}

uint32_t UIBlockOP::Begin(float time, OnBlockOPFinish callback) {
  BlockInfo b;
  b.mID = NewId();
  b.mBlockTime = time;
  b.mCallback = std::move(callback);
  mBlockList.push_back(std::move(b));
  return mBlockList.back().mID;
}

uint32_t UIBlockOP::BeginNoBlock(float time, OnBlockOPFinish callback) {
  uint32_t id = Begin(time, std::move(callback));
  mBlockList.back().mBlocks = false;
  return id;
}

void UIBlockOP::End(uint32_t id) {
  mBlockList.erase(std::remove_if(mBlockList.begin(), mBlockList.end(), [id](const BlockInfo& b) { return b.mID == id; }),
                   mBlockList.end());
}

void UIBlockOP::EndAllBlock() {
  mBlockList.erase(std::remove_if(mBlockList.begin(), mBlockList.end(), [](const BlockInfo& b) { return b.mBlocks; }),
                   mBlockList.end());
}

void UIBlockOP::DoUpdate(float deltaTime) {
  std::vector<uint32_t> due;
  for (auto& b : mBlockList) {
    if (b.mBlockTime == 0.f) continue;
    b.mElapsedTime += deltaTime;
    if (b.mElapsedTime >= b.mBlockTime) due.push_back(b.mID);
  }
  for (uint32_t id : due) {
    auto it = std::find_if(mBlockList.begin(), mBlockList.end(), [id](const BlockInfo& b) { return b.mID == id; });
    if (it == mBlockList.end()) continue;
    OnBlockOPFinish cb = std::move(it->mCallback);
    mBlockList.erase(it);
    if (cb) cb();
  }
}

void UIBlockOP::DoDestroy() {
  m_ID = 0;
  mBlockList.clear();
}

bool UIBlockOP::ContainsID(uint32_t id) const {
  return std::any_of(mBlockList.begin(), mBlockList.end(), [id](const BlockInfo& b) { return b.mID == id; });
}

bool UIBlockOP::isBlocking() const {
  return std::any_of(mBlockList.begin(), mBlockList.end(), [](const BlockInfo& b) { return b.mBlocks; });
}
