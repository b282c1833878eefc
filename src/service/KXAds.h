// KXAds: the studio's own advertising — short looping promotion videos of its other apps in a
// small window over the game; a click opens the promoted app's install address.
//
// The ad list comes from the ad service (a directory, then an ad server) through KXAdsNet;
// video files are downloaded once into the persistent data folder and a few ship with the game
// in the streaming-assets folder ("LocalAdConfig"). Ads for installed apps are skipped. Every
// video start and click is counted and reported. Until the list arrives no current ad is chosen,
// so the window stays empty and hides itself: offline, nothing shows.
//
// Downloads land under a file name reduced to [A-Za-z0-9._-] (no separators, no leading dot),
// through a temporary file renamed when complete, with a size cap; install addresses open only
// through the application's checked URL opener. A component on the persistent "[KXAds]"; the
// static operations are the game's entry points. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class RawImage;
class Text;
class VideoPlayer;
}  // namespace engine
class HttpDownload;
struct A2C_AdInfo;

struct AdUnit {
  int32_t m_Id = 0;
  int32_t m_Version = 0;
  int32_t m_Type = 0;  // 0 video, 1 image
  bool m_Cached = false;
  std::string m_Name;
  std::string m_FileName;
  std::string m_PackageName;
  std::string m_Addr;
  std::string m_Url;
  bool m_Installed = false;
};
using AdUnitPtr = std::shared_ptr<AdUnit>;

struct AdStatusUnit {
  int32_t m_Id = 0;
  int32_t m_ShowTotalCnt = 0, m_ClickTotalCnt = 0;
  int32_t m_ShowCnt = 0, m_ClickCnt = 0;
  bool m_NeedUpload = false;
};

struct LocalAdConfigUnit {
  int32_t m_Id = 0;
  int32_t m_Version = 0;
  std::string m_Type;
  std::string m_Name, m_FileName, m_PackageNameAndroid, m_PackageNameIOS, m_GooglePlayAddr, m_AppStoreAddr;
};

class KXAds : public engine::Component {
 public:
  static constexpr int64_t kMaxVideoBytes = 32 * 1024 * 1024;

  static KXAds* instance;
  /// The extra click callback (the match sets it).
  static std::function<void()> m_OnClickAd;
  static std::vector<std::string> INSTALLED_PACKAGENAME_LIST;
  static bool s_InstalledListBuilt;

  /// Once: builds "[KXAds]", the canvas and the window, loads the cache, starts fetching ads and
  /// (if `uploadAdStatus`) the report loop.
  static void DoInit(int gameId, int spid, int refWidth, int refHeight, bool uploadAdStatus);
  static void ShowSmallWindowsAds();
  static void HideSmallWindowsAds();
  static void OnClickAd(std::function<void()> onClickAd) { m_OnClickAd = std::move(onClickAd); }
  static void SetVideoAdDontShowClickCount(int cnt);
  static void SetImageAdDontShowClickCount(int cnt);
  /// The window is requested visible.
  static bool smallWindowShown() { return instance && instance->m_SmallWindowsAdsVisible; }
  static void Reset();

  /// "{type}_{id}_{name}" from a download address: the text after the last slash or backslash,
  /// cut before the first "?", reduced to a safe set of characters.
  static std::string DeriveFileName(int type, int id, const std::string& url);
  /// Keeps [A-Za-z0-9._-], turns anything else into '_', strips leading dots; "" stays "".
  static std::string SafeFileName(const std::string& name);

  // Instance operations.
  void ShowWindow();
  void HideWindow();
  void ClickAd();
  bool IsLoading() const { return m_IsLoading; }
  bool IsPlaying() const;
  int pGameId() const { return m_GameId; }
  int pSpId() const { return m_SpId; }
  uint64_t pInstanceId() const { return m_InstanceId; }

  /// The ad-list reply, as the network hands it over.
  void OnGetAds(uint64_t instanceId, const std::vector<A2C_AdInfo>& ads);
  /// The directory answered.
  void OnServerAddr();
  /// The next video after `current` as the click limit and installed apps allow (null: none).
  AdUnitPtr GetNextVideoAd(const AdUnitPtr& current) const;
  void CountShow(int32_t id);
  void CountClick(int32_t id);
  /// Sends every marked status unit (while reachable), clearing its counts.
  void ReportStatus();
  void RefreshInstalled(bool rebuildList);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void Update() override;

  // [Fields]
  int m_GameId = 0;
  int m_SpId = 0;
  uint64_t m_InstanceId = 0;
  engine::Ref<engine::GameObject> m_Canvas;
  engine::Ref<engine::GameObject> m_Window;
  engine::VideoPlayer* m_VideoPlayer = nullptr;
  std::vector<AdUnitPtr> m_VideoAdList, m_ImageAdList;
  std::vector<LocalAdConfigUnit> m_LocalAdConfigList;
  std::vector<AdStatusUnit> m_AdStatusList;
  AdUnitPtr m_CurrVideoAd;
  bool m_GetServerAddSuccess = false;
  int m_VideoAdDontShowClickCount = 0;
  int m_ImageAdDontShowClickCount = 0;
  bool m_IsLoading = false;
  bool m_SmallWindowsAdsVisible = false;
  engine::Vector3 m_SmallWindowsAdsRawImageScale{1, 1, 1};
  double m_SmallWindowsAdsShowBeginTime = 0;
  engine::RawImage* m_SmallWindowsAdsRawImage = nullptr;
  engine::Text* m_SmallWindowsAdsProductName = nullptr;
  bool m_Jumping = false;
  bool m_UploadAdStatus = false;

 private:
  void BuildWindow(int refWidth, int refHeight);
  void LoadLocalConfig();
  void LoadCache();
  void SaveIndex();
  void SaveAd(const AdUnit& ad);
  void RemoveAd(std::vector<AdUnitPtr>& list, size_t index);
  AdStatusUnit& StatusOf(int32_t id);
  const LocalAdConfigUnit* LocalUnit(int32_t id) const;
  std::string DataPath(const std::string& fileName) const;
  engine::Routine CorDirectory(float delay);
  engine::Routine CorGetAds(float delay);
  engine::Routine CorLoadVideo(AdUnitPtr ad);
  engine::Routine CorOpen(std::string addr);
  engine::Routine CorReport();
  double Now() const;
  bool Reachable() const;

  std::unique_ptr<HttpDownload> m_Download;
};
