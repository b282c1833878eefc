/*
 * Shows a small window with a looping video ad and keeps the list of ads behind it. DoInit builds
 * the window, merges stored records with the bundled ads and starts the network routines;
 * OnServerAddr then has the ad list requested, and OnGetAds brings the lists in line with the
 * answer and draws the current ad. ShowWindow starts CorLoadVideo, which finds or downloads the
 * file and plays it, and a click passes through ClickAd to CorOpen, which moves on to the next ad.
 * These paths share m_CurrVideoAd, m_IsLoading and the visible flag.
 */
#include "service/KXAds.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "data/LocalStorgeConst.h"
#include "engine/ads/AdNetworkDriver.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PhoneBridge.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "net/HttpDownload.h"
#include "net/NetMgr.h"
#include "net/messages/AdServiceMessages.h"
#include "service/KXAdsNet.h"

KXAds* KXAds::instance = nullptr;
std::function<void()> KXAds::m_OnClickAd;
std::vector<std::string> KXAds::INSTALLED_PACKAGENAME_LIST;
// Tells a list that was read and is empty from one not read yet; while true,
// RefreshInstalled(false) doesn't ask the phone again.
bool KXAds::s_InstalledListBuilt = false;

namespace {

constexpr const char* kTag = "KXAds";
constexpr int kUiLayer = 5;

struct RegisterReset {
  RegisterReset() { engine::ResetRegistry::Register("KXAds", [] { KXAds::Reset(); }); }
} g_RegisterReset;

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string item;
  std::stringstream in(text);
  while (std::getline(in, item, sep)) out.push_back(item);
  // std::getline yields no item after a final separator, so the empty last field is added here:
  // "3;0;Name;f.mp4;pkg;" gives six fields, and a record with an empty address still passes
  // LoadCache's check.
  if (!text.empty() && text.back() == sep) out.push_back("");
  return out;
}

// The whole text must be a number that fits 32 bits: "12x" is refused because only 2 of 3
// characters are used. std::stol throws on empty or too large text, which the catch turns into
// false; out is then unchanged.
bool ParseInt(const std::string& text, int32_t& out) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
  } catch (...) {
    return false;
  }
}

/// A stored record's fields are joined by ';': one inside a value would shift every later
/// field when read back, so it is stored as ','.
std::string Field(const std::string& v) {
  std::string s = v;
  std::replace(s.begin(), s.end(), ';', ',');
  return s;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void DeleteFile(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove(path, ec);
}

}  // namespace

// [SECTION] Names

std::string KXAds::SafeFileName(const std::string& name) {
  // Characters outside the list become '_', then leading dots go: "../a b.mp4" turns into
  // ".._a_b.mp4" and then "_a_b.mp4". A name of dots alone ends up empty, which DataPath answers
  // with an empty path. Applying this to its own result changes nothing, so a name already
  // converted may be passed again.
  std::string out;
  for (unsigned char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    out.push_back(ok ? static_cast<char>(c) : '_');
  }
  size_t lead = 0;
  while (lead < out.size() && out[lead] == '.') ++lead;  // no hidden files, no "." or ".."
  out.erase(0, lead);
  if (out.size() > 128) out.resize(128);
  return out;
}

// For type 0, id 7 and an address ending in "/v/clip.mp4?x=1" the result is "0_7_clip.mp4". The
// prefix keeps ads with equal file names apart. The version isn't part of the name, so a new
// version can land on the path of the old one; OnGetAds deletes the old file first.
std::string KXAds::DeriveFileName(int type, int id, const std::string& url) {
  const size_t slash = url.find_last_of("/\\");
  std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  const size_t q = name.find('?');
  if (q != std::string::npos) name = name.substr(0, q);
  return SafeFileName(std::to_string(type) + "_" + std::to_string(id) + "_" + name);
}

std::string KXAds::DataPath(const std::string& fileName) const {
  const std::string safe = SafeFileName(fileName);
  engine::Application* app = engine::Application::Current();
  if (safe.empty() || !app) return "";
  return app->persistentDataPath() + "/" + safe;
}

// [SECTION] Start-up

void KXAds::DoInit(int gameId, int spid, int refWidth, int refHeight, bool uploadAdStatus) {
  if (instance) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::GameObject* go = e->CreateGameObject("[KXAds]");
  e->DontDestroyOnLoad(go);
  KXAds* ads = go->AddComponent<KXAds>();
  ads->m_VideoPlayer = go->AddComponent<engine::VideoPlayer>();
  ads->m_VideoPlayer->playOnAwake(false);
  ads->m_GameId = gameId;
  ads->m_SpId = spid;
  ads->m_UploadAdStatus = uploadAdStatus;
  ads->BuildWindow(refWidth, refHeight);
  // LoadCache compares stored ads with the bundled list, so LoadLocalConfig has to run before it.
  ads->LoadLocalConfig();
  ads->m_InstanceId = LocalStorgeConst::GetAdInstanceId();
  ads->LoadCache();
  ads->StartRoutine(ads->CorDirectory(0));
  if (uploadAdStatus) ads->StartRoutine(ads->CorReport());
}

void KXAds::Awake() { instance = this; }

void KXAds::OnDestroy() {
  if (instance == this) instance = nullptr;
  // The canvas is an object of its own, not a child of "[KXAds]", so it has to be destroyed here.
  if (m_Canvas) engine().Destroy(m_Canvas.get());
}

void KXAds::Reset() {
  instance = nullptr;
  m_OnClickAd = nullptr;
  INSTALLED_PACKAGENAME_LIST.clear();
  s_InstalledListBuilt = false;
}

void KXAds::BuildWindow(int refWidth, int refHeight) {
  engine::Engine& e = engine();
  engine::GameObject* canvasGo = e.CreateGameObject("KXAdsCanvas");
  e.DontDestroyOnLoad(canvasGo);
  canvasGo->layer(kUiLayer);
  canvasGo->AddComponent<engine::RectTransform>();
  auto* canvas = canvasGo->AddComponent<engine::Canvas>();
  canvas->m_PixelPerfect = true;
  canvas->sortingOrder(100);
  auto* scaler = canvasGo->AddComponent<engine::CanvasScaler>();
  scaler->m_UiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->m_ScreenMatchMode = engine::ScreenMatchMode::Expand;
  scaler->m_ReferenceResolution = {static_cast<float>(refWidth), static_cast<float>(refHeight)};
  canvasGo->AddComponent<engine::GraphicRaycaster>();
  m_Canvas = canvasGo;

  engine::GameObject* window = engine::InstantiateTemplate("SmallWindowsAds", canvasGo->transform());
  if (!window) {
    engine::Debug::LogError(kTag, "Can not create the small window \"SmallWindowsAds\"");
    return;
  }
  window->name("SmallWindowsAds");
  if (auto* button = window->GetComponentInChildren<engine::Button>(true)) {
    button->onClick.Subscribe([] { if (instance) instance->ClickAd(); }).Release();
  }
  m_SmallWindowsAdsRawImage = window->GetComponent<engine::RawImage>();
  // The template's scale is kept before it is set to zero; CorLoadVideo puts it back once a video
  // is ready.
  m_SmallWindowsAdsRawImageScale = window->transform()->localScale();
  window->transform()->localScale({0, 0, 0});
  if (engine::Transform* t = window->transform()->Find("Image/Text")) {
    m_SmallWindowsAdsProductName = t->gameObject()->GetComponent<engine::Text>();
  }
  window->SetActive(false);
  m_Window = window;
}

void KXAds::LoadLocalConfig() {
  auto* res = engine().system<engine::Resources>();
  if (!res) return;
  auto json = res->LoadJson("LocalAdConfig", engine::AssetKind::Data);
  if (!json || !json->is_object() || !json->contains("m_AdConfigArray") || !(*json)["m_AdConfigArray"].is_array()) return;
  for (const auto& j : (*json)["m_AdConfigArray"]) {
    if (!j.is_object()) continue;
    LocalAdConfigUnit u;
    u.m_Id = j.value("m_Id", 0);
    u.m_Version = j.value("m_Version", 0);
    u.m_Type = j.value("m_Type", std::string());
    u.m_Name = j.value("m_Name", std::string());
    u.m_FileName = j.value("m_FileName", std::string());
    u.m_PackageNameAndroid = j.value("m_PackageNameAndroid", std::string());
    u.m_PackageNameIOS = j.value("m_PackageNameIOS", std::string());
    u.m_GooglePlayAddr = j.value("m_GooglePlayAddr", std::string());
    u.m_AppStoreAddr = j.value("m_AppStoreAddr", std::string());
    m_LocalAdConfigList.push_back(u);
  }
}

const LocalAdConfigUnit* KXAds::LocalUnit(int32_t id) const {
  for (const auto& u : m_LocalAdConfigList) {
    if (u.m_Id == id) return &u;
  }
  return nullptr;
}

// Stored records come first, then the bundled ads are merged in. An ad is taken as cached without
// looking for its file, since CorLoadVideo checks that before playing.
void KXAds::LoadCache() {
  for (const std::string& idText : Split(LocalStorgeConst::GetAdConfigIdArray(), ';')) {
    int32_t id = 0;
    // The stored list ends with ';', so "3;8;" splits into "3", "8" and an empty item, skipped
    // here.
    if (idText.empty() || !ParseInt(idText, id)) continue;
    const std::string record = LocalStorgeConst::GetAdConfig(id);
    if (record.empty()) continue;
    const std::vector<std::string> f = Split(record, ';');
    auto ad = std::make_shared<AdUnit>();
    if (f.size() < 6 || !ParseInt(f[0], ad->m_Version) || !ParseInt(f[1], ad->m_Type)) {
      engine::Debug::LogWarning(kTag, "ignored a stored ad record that can not be read: AD" + std::to_string(id));
      continue;
    }
    ad->m_Id = id;
    ad->m_Name = f[2];
    ad->m_FileName = SafeFileName(f[3]);
    ad->m_PackageName = f[4];
    ad->m_Addr = f[5];
    ad->m_Cached = true;
    if (ad->m_Type == 0) m_VideoAdList.push_back(ad);
    else if (ad->m_Type == 1) m_ImageAdList.push_back(ad);
  }
  for (const LocalAdConfigUnit& u : m_LocalAdConfigList) {
    AdUnitPtr listed;
    for (auto* list : {&m_VideoAdList, &m_ImageAdList}) {
      for (auto& a : *list) {
        if (a->m_Id == u.m_Id) listed = a;
      }
    }
    if (listed) {
      // The higher version wins: stored 2 and bundled 3 makes the ad 3, and CorLoadVideo then
      // plays the bundled file because 3 >= 3. With stored 5 and bundled 3 the ad stays 5, and the
      // downloaded file is looked up instead.
      if (u.m_Version > listed->m_Version) listed->m_Version = u.m_Version;
      continue;
    }
    auto ad = std::make_shared<AdUnit>();
    ad->m_Id = u.m_Id;
    ad->m_Version = u.m_Version;
    ad->m_Type = u.m_Type == "video" ? 0 : 1;
    ad->m_Name = u.m_Name;
    ad->m_FileName = u.m_FileName;
    ad->m_PackageName = u.m_PackageNameAndroid;
    ad->m_Addr = u.m_GooglePlayAddr;
    ad->m_Cached = true;
    (ad->m_Type == 0 ? m_VideoAdList : m_ImageAdList).push_back(ad);
  }
}

void KXAds::SaveIndex() {
  std::string index;
  for (const auto& a : m_VideoAdList) index += std::to_string(a->m_Id) + ";";
  if (!index.empty()) LocalStorgeConst::SaveAdConfigIdArray(index);
}

// LoadCache finds a record only through the index, so both are written together. The order of the
// six fields must match the one LoadCache reads.
void KXAds::SaveAd(const AdUnit& ad) {
  SaveIndex();
  LocalStorgeConst::SaveAdConfig(ad.m_Id, std::to_string(ad.m_Version) + ";" + std::to_string(ad.m_Type) + ";" +
                                               Field(ad.m_Name) + ";" + Field(ad.m_FileName) + ";" +
                                               Field(ad.m_PackageName) + ";" + Field(ad.m_Addr));
}

// [SECTION] The ad list

void KXAds::OnServerAddr() {
  m_GetServerAddSuccess = true;
  StartRoutine(CorGetAds(0));
}

// Makes both lists match the server's answer: known ads are updated, new ones added, and those
// missing from the answer removed, bundled ones included, so an empty answer clears both lists.
// The instance id is stored for DoInit to read at the next start.
void KXAds::OnGetAds(uint64_t instanceId, const std::vector<A2C_AdInfo>& ads) {
  m_InstanceId = instanceId;
  LocalStorgeConst::SaveAdInstanceId(instanceId);
  for (const A2C_AdInfo& r : ads) {
    AdUnitPtr listed;
    for (auto* list : {&m_VideoAdList, &m_ImageAdList}) {
      for (auto& a : *list) {
        if (a->m_Id == r.m_Id) listed = a;
      }
    }
    const std::string fileName = r.m_Url.empty() ? std::string() : DeriveFileName(r.m_Type, r.m_Id, r.m_Url);
    if (listed) {
      if (r.m_Version > listed->m_Version) {
        // The old path has to be worked out before m_FileName changes, or the replaced file would
        // stay on the disk.
        const std::string old = DataPath(listed->m_FileName);
        if (FileExists(old)) DeleteFile(old);
        listed->m_Version = r.m_Version;
        if (!fileName.empty()) listed->m_FileName = fileName;
        listed->m_Cached = false;
      }
    } else {
      if (r.m_Type != 0 && r.m_Type != 1) continue;
      listed = std::make_shared<AdUnit>();
      listed->m_Id = r.m_Id;
      listed->m_Version = r.m_Version;
      listed->m_Type = r.m_Type;
      listed->m_FileName = fileName;
      listed->m_Cached = false;
      (r.m_Type == 0 ? m_VideoAdList : m_ImageAdList).push_back(listed);
    }
    // These are taken over even when the version is unchanged, and stored ads get their download
    // address only here, as their records hold none.
    listed->m_Name = r.m_Name;
    listed->m_PackageName = r.m_PackageName;
    listed->m_Addr = r.m_Addr;
    listed->m_Url = r.m_Url;
  }
  bool removed = false;
  for (auto* list : {&m_VideoAdList, &m_ImageAdList}) {
    // Goes from the back so that erasing an entry doesn't move those still to be checked.
    for (size_t i = list->size(); i-- > 0;) {
      const int32_t id = (*list)[i]->m_Id;
      const bool received = std::any_of(ads.begin(), ads.end(), [id](const A2C_AdInfo& r) { return r.m_Id == id; });
      if (!received) {
        RemoveAd(*list, i);
        removed = true;
      }
    }
  }
  if (removed) SaveIndex();
  RefreshInstalled(false);
  if (!m_VideoAdList.empty()) {
    std::vector<AdUnitPtr> open;
    for (auto& a : m_VideoAdList) {
      if (!a->m_Installed) open.push_back(a);
    }
    if (open.empty()) {
      m_CurrVideoAd = nullptr;
    } else {
      engine::AdNetworkDriver* d = engine::AdNetworkDriver::Get();
      // A draw of 0.7 with 3 open ads gives 2.1, so index 2; the remainder turns a draw of 1.0,
      // which would give 3, into index 0.
      const size_t pick = static_cast<size_t>((d ? d->Draw() : 0.0) * open.size()) % open.size();
      m_CurrVideoAd = open[pick];
    }
  }
  if (m_CurrVideoAd && m_SmallWindowsAdsVisible && !m_IsLoading && !IsPlaying()) {
    // ShowWindow returns at once while the flag is set, so it is cleared to get the new ad loaded.
    m_SmallWindowsAdsVisible = false;
    ShowWindow();
  }
}

void KXAds::RemoveAd(std::vector<AdUnitPtr>& list, size_t index) {
  const AdUnitPtr ad = list[index];
  const std::string path = DataPath(ad->m_FileName);
  if (FileExists(path)) DeleteFile(path);
  LocalStorgeConst::DeleteAdConfig(ad->m_Id);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  if (m_CurrVideoAd == ad) m_CurrVideoAd = nullptr;
}

void KXAds::RefreshInstalled(bool rebuildList) {
  if (rebuildList || !s_InstalledListBuilt) {
    INSTALLED_PACKAGENAME_LIST = engine::PhoneBridge::Current().InstalledPackages();
    s_InstalledListBuilt = true;
  }
  for (auto* list : {&m_VideoAdList, &m_ImageAdList}) {
    for (auto& a : *list) {
      a->m_Installed = !a->m_PackageName.empty() &&
                       std::find(INSTALLED_PACKAGENAME_LIST.begin(), INSTALLED_PACKAGENAME_LIST.end(),
                                 a->m_PackageName) != INSTALLED_PACKAGENAME_LIST.end();
    }
  }
}

// An advertised app may have been installed while the game was in the background, so the phone is
// asked again on return.
void KXAds::OnApplicationPause(bool paused) {
  if (paused || (m_VideoAdList.empty() && m_ImageAdList.empty())) return;
  s_InstalledListBuilt = false;
  RefreshInstalled(true);
}

// Looks for the next ad after the current one, wrapping round, with the current one tried last:
// for A, B, C and current B the order is C, A, B. If the current ad is no longer in the list, the
// search starts at the front. Ads that are installed or have reached the click limit are passed
// over; null means none is left, and a limit of 0 or less turns the limit off.
AdUnitPtr KXAds::GetNextVideoAd(const AdUnitPtr& current) const {
  const size_t n = m_VideoAdList.size();
  if (n == 0) return nullptr;
  auto skipped = [this](const AdUnit& a) {
    if (a.m_Installed) return true;
    if (m_VideoAdDontShowClickCount <= 0) return false;
    for (const auto& s : m_AdStatusList) {
      if (s.m_Id == a.m_Id) return s.m_ClickTotalCnt >= m_VideoAdDontShowClickCount;
    }
    return false;
  };
  size_t start = 0;
  bool found = false;
  for (size_t i = 0; i < n; ++i) {
    if (current && m_VideoAdList[i] == current) {
      start = i + 1;
      found = true;
    }
  }
  for (size_t step = 0; step < n; ++step) {
    const AdUnitPtr& cand = m_VideoAdList[(start + step) % n];
    if (found && cand == current) return skipped(*cand) ? nullptr : cand;
    if (!skipped(*cand)) return cand;
  }
  return nullptr;
}

// [SECTION] The window

void KXAds::ShowSmallWindowsAds() {
  if (instance) instance->ShowWindow();
}

void KXAds::HideSmallWindowsAds() {
  if (instance) instance->HideWindow();
}

void KXAds::SetVideoAdDontShowClickCount(int cnt) {
  if (instance) instance->m_VideoAdDontShowClickCount = cnt;
}

void KXAds::SetImageAdDontShowClickCount(int cnt) {
  if (instance) instance->m_ImageAdDontShowClickCount = cnt;
}

bool KXAds::IsPlaying() const { return m_VideoPlayer && m_VideoPlayer->isPlaying(); }

double KXAds::Now() const { return engine().time().realtimeSinceStartup(); }

bool KXAds::Reachable() const { return NetMgr::instance().pIsNetworkReachable(); }

void KXAds::ShowWindow() {
  if (m_SmallWindowsAdsVisible) return;
  m_SmallWindowsAdsVisible = true;
  if (m_Window) m_Window->SetActive(true);
  if (m_CurrVideoAd) {
    // Checked only when the window is opened again: a 15 second video that began more than 30
    // seconds ago gives way to the next ad. HideWindow doesn't stop the player, so the time goes
    // on while the window is hidden.
    if (IsPlaying() && Now() - m_SmallWindowsAdsShowBeginTime > 2 * m_VideoPlayer->length()) {
      AdUnitPtr next = GetNextVideoAd(m_CurrVideoAd);
      if (!next) {
        m_VideoPlayer->Stop();
        m_CurrVideoAd = nullptr;
        if (m_Window) m_Window->SetActive(false);
      } else if (next != m_CurrVideoAd) {
        m_VideoPlayer->Stop();
        m_CurrVideoAd = next;
      }
    }
    if (m_CurrVideoAd) {
      // A load already under way plays its own video when done; a second one would use the same
      // player at the same time.
      if (m_IsLoading) return;
      if (!IsPlaying()) StartRoutine(CorLoadVideo(m_CurrVideoAd));
      return;
    }
  }
  if (!m_IsLoading && !IsPlaying()) HideWindow();
}

void KXAds::HideWindow() {
  if (!m_SmallWindowsAdsVisible) return;
  m_SmallWindowsAdsVisible = false;
  if (m_Window) m_Window->SetActive(false);
}

// Plays one ad from the bundled file, an earlier download or a new one, in that order. The shared
// pointer is taken by value, so the ad lives on across the waits even if OnGetAds removes it from
// the list meanwhile.
engine::Routine KXAds::CorLoadVideo(AdUnitPtr ad) {
  m_IsLoading = true;
  if (m_Window) m_Window->transform()->localScale({0, 0, 0});
  engine::Application* app = engine::Application::Current();
  std::string source;
  if (ad->m_Cached) {
    const LocalAdConfigUnit* local = LocalUnit(ad->m_Id);
    const std::string localName = local ? SafeFileName(local->m_FileName) : std::string();
    if (local && local->m_Version >= ad->m_Version && app && !localName.empty()) {
      source = app->streamingAssetsPath() + "/" + localName;
    } else if (FileExists(DataPath(ad->m_FileName))) {
      source = DataPath(ad->m_FileName);
    } else {
      ad->m_Cached = false;
    }
  }
  if (!ad->m_Cached) {
    const std::string target = DataPath(ad->m_FileName);
    if (ad->m_Url.empty() || target.empty()) {
      engine::Debug::LogWarning(kTag, "can't download: no download address or file name for ad " + std::to_string(ad->m_Id));
      co_return;
    }
    m_Download = std::make_unique<HttpDownload>(ad->m_Url, target, kMaxVideoBytes);
    m_Download->Start();
    while (!m_Download->isDone()) co_await engine::WaitFrame{};
    const bool ok = m_Download->succeeded();
    const std::string error = m_Download->error();
    m_Download.reset();
    if (!ok) {
      engine::Debug::LogWarning(kTag, "can't download: " + error);
      co_return;  // the loading flag stays set: no further video loads in this run
    }
    ad->m_Cached = true;
    // Stored only after the download succeeded, so no record is written for a file that never
    // arrived.
    SaveAd(*ad);
    source = target;
  }
  m_VideoPlayer->url(source);
  m_VideoPlayer->EnableAudioTrack(0, false);
  m_VideoPlayer->isLooping(true);
  m_VideoPlayer->Prepare();
  while (!m_VideoPlayer->isPrepared()) {
    const engine::VideoDecoder* dec = m_VideoPlayer->decoder();
    if (!dec || dec->state() == engine::VideoDecoder::State::Failed) {
      // A file that does not play would otherwise hold the window loading for the whole run.
      engine::Debug::LogWarning(kTag, "can't play the video of ad " + std::to_string(ad->m_Id) + ": " +
                                          (dec ? dec->error() : std::string("no player")));
      // A damaged download goes; a good one stays when only the decoder is missing.
      if (source == DataPath(ad->m_FileName) && !(dec && dec->unavailable())) {
        DeleteFile(source);
        ad->m_Cached = false;
      }
      m_IsLoading = false;
      co_return;
    }
    co_await engine::WaitFrame{};
  }
  // The window was kept at scale zero until now, so it isn't seen while the video loads.
  if (m_Window) m_Window->transform()->localScale(m_SmallWindowsAdsRawImageScale);
  if (m_SmallWindowsAdsProductName) m_SmallWindowsAdsProductName->text(ad->m_Name);
  m_IsLoading = false;
  m_VideoPlayer->Play();
  m_SmallWindowsAdsShowBeginTime = Now();
  CountShow(ad->m_Id);
}

void KXAds::Update() {
  KXAdsNet::instance();
  if (m_SmallWindowsAdsRawImage && m_VideoPlayer && m_VideoPlayer->texture() &&
      m_SmallWindowsAdsRawImage->texture() != m_VideoPlayer->texture()) {
    m_SmallWindowsAdsRawImage->texture(m_VideoPlayer->texture());
  }
}

// [SECTION] Clicks and counts

void KXAds::ClickAd() {
  // CorOpen waits half a second; further clicks in that time aren't counted and open nothing.
  if (m_Jumping) return;
  if (m_CurrVideoAd) CountClick(m_CurrVideoAd->m_Id);
  if (m_OnClickAd) m_OnClickAd();
  // The current ad is tested again because the callback may have changed it. The address is copied
  // into the routine, which moves to another ad before opening it.
  if (m_CurrVideoAd) StartRoutine(CorOpen(m_CurrVideoAd->m_Addr));
}

engine::Routine KXAds::CorOpen(std::string addr) {
  m_Jumping = true;
  co_await engine::WaitRealtime{0.5f};
  m_Jumping = false;
  // The order matters: hiding first lets ShowWindow run in full, and stopping the player makes it
  // load the next video. The click counted in ClickAd already weighs in GetNextVideoAd, so with a
  // limit of 1 the clicked ad is passed over at once.
  HideWindow();
  m_VideoPlayer->Stop();
  m_CurrVideoAd = GetNextVideoAd(m_CurrVideoAd);
  ShowWindow();
  if (engine::Application* app = engine::Application::Current()) app->OpenURL(addr);
}

AdStatusUnit& KXAds::StatusOf(int32_t id) {
  for (auto& s : m_AdStatusList) {
    if (s.m_Id == id) return s;
  }
  m_AdStatusList.push_back(AdStatusUnit{id});
  return m_AdStatusList.back();
}

// m_ShowCnt holds what hasn't been reported yet and returns to 0 in ReportStatus, while the total
// keeps growing.
void KXAds::CountShow(int32_t id) {
  AdStatusUnit& s = StatusOf(id);
  ++s.m_ShowCnt;
  ++s.m_ShowTotalCnt;
  s.m_NeedUpload = true;
}

void KXAds::CountClick(int32_t id) {
  AdStatusUnit& s = StatusOf(id);
  ++s.m_ClickCnt;
  ++s.m_ClickTotalCnt;
  s.m_NeedUpload = true;
}

void KXAds::ReportStatus() {
  if (!m_GetServerAddSuccess) return;
  for (auto& s : m_AdStatusList) {
    if (!s.m_NeedUpload) continue;
    // Offline, the remaining entries keep their counts and flags for the next round.
    if (!Reachable()) break;
    // The upload is started before the counts are cleared: after 3 shows and 1 click it is handed
    // 3 and 1, and the next report starts from 0 while the totals stay.
    KXAdsNet::instance().BeginUploadAdsStatus(s);
    s.m_NeedUpload = false;
    s.m_ShowCnt = 0;
    s.m_ClickCnt = 0;
  }
}

// [SECTION] Routines

engine::Routine KXAds::CorDirectory(float delay) {
  if (delay > 0) {
    co_await engine::WaitRealtime{delay};
  } else {
    co_await engine::WaitFrame{};
  }
  if (!Reachable()) {
    // A new routine tries again after 3 seconds and this one ends; CorGetAds does the same with 5
    // seconds.
    StartRoutine(CorDirectory(3));
    co_return;
  }
  KXAdsNet::instance().BeginGetServerAddrWithHostName();
}

engine::Routine KXAds::CorGetAds(float delay) {
  if (delay > 0) {
    co_await engine::WaitRealtime{delay};
  } else {
    co_await engine::WaitFrame{};
  }
  if (!Reachable()) {
    StartRoutine(CorGetAds(5));
    co_return;
  }
  KXAdsNet::instance().BeginGetAds();
}

// Started only when DoInit got uploadAdStatus; without it the counts gather but aren't sent from
// here.
engine::Routine KXAds::CorReport() {
  for (;;) {
    co_await engine::WaitRealtime{0.5f};
    ReportStatus();
  }
}
