// KXGame: the client of the studio's game service.
//
// At start-up it resolves the directory's host name (retrying every 3 s while the network is
// unreachable), asks the directory for a gate (the directory may demand or suggest an upgrade),
// asks the gate for the switch values and applies them: which advertising is allowed, the ad
// networks' weights and unit ids, when the rating prompt and the chest appear, how long new
// players are spared the self-promotion ads. It uploads a snapshot of the player's status when
// asked (at most once a second unless forced). Until values arrive every switch boolean reads
// false and every number its default, so no banner, rewarded video, self-promotion ad or chest
// appears: the game plays offline exactly as without a service.
//
// A component on the persistent "[KXGame]"; everything runs on the main thread, network events
// arriving through the connection manager's dispatch. Requests wait in one queue per
// connection, sent in order once it connects; a failed or dropped connection is only forgotten.
// The switch values and the question helpers are class-wide so the tables, the match and the
// pages can ask before (and without) a running client.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "net/INotifyNetEvent.h"
#include "net/NetMessage.h"
#include "net/messages/GameServiceMessages.h"
#include "service/AdsMgr.h"

/// Switch booleans (bit t - 1) and switch numbers (element t - 1) share the numbers 1 to 5.
enum class ESwitchValueType : int {
  SHOW_SELF_VIDEO_AD = 1,
  SHOW_SELF_IMAGE_AD = 2,
  SHOW_BANNER_AD = 3,
  NORMAL_REWARED_AD = 4,
  SHOW_REWARED_AD_BUTTON = 5,

  DONT_SHOW_SELF_VIDEO_AD_OVER_CLICK_COUNT = 1,
  DONT_SHOW_SELF_IMAGE_AD_OVER_CLICK_COUNT = 2,
  SHOW_RATE_WHEN_WIN_COUNT = 3,
  SHOW_CHEST_AFTER_GAME_ODDS = 4,
  INTERSTITIAL_AD_COUNT = 5,
  INTERSTITIAL_AD_ODDS = 6,
  REWARDED_AD_ADMOB_SCALE = 7,
  REWARDED_AD_UNITYADS_SCALE = 8,
  REWARDED_AD_FACEBOOKAD_SCALE = 9,
  INTERSTITIAL_AD_ADMOB_SCALE = 10,
  INTERSTITIAL_AD_UNITYADS_SCALE = 11,
  INTERSTITIAL_AD_FACEBOOKAD_SCALE = 12,
  NEWBIE_PLAYER_SHOW_SELFADS_DELAY = 13,
};

class KXGame : public engine::Component, public INotifyNetEvent {
 public:
  static constexpr int kDefaultDirPort = 13901;

  static KXGame* instance;

  // [Class-wide switch values] 0 and empty until the gate answers.
  static uint64_t m_SwitchValueBools;
  static std::vector<int32_t> m_SwitchValueNumbers;
  static bool GetSwitchBool(ESwitchValueType t);
  static int GetSwitchNumber(ESwitchValueType t);
  static int GetSwitchNumber(int t);
  /// Stores the switch word (and tells the character table whether videos are offered).
  static void SetSwitchValueBools(uint64_t bools);
  static uint64_t GetSwitchValueBools() { return m_SwitchValueBools; }

  /// What the upgrade routine needs from higher layers, installed at start-up: the top active
  /// game state's name ("" when none) and the upgrade page.
  static std::function<std::string()> TopGameStateName;
  static std::function<void(bool forceUpgrade, const std::string& upgradeUrl)> ShowUpgradePage;

  /// Creates "[KXGame]" once, starts the connect routine and listens to the profile's status
  /// changes (each asks for an upload). Without a running engine it only listens.
  static void DoInit();
  /// Sends a status snapshot, at most once per second unless `force`; counted either way.
  static void BeginUploadPlayerStatus(bool force);
  /// Requests made so far and how many of them were forced.
  static int uploadRequests() { return m_UploadRequests; }
  static int forcedUploadRequests() { return m_ForcedUploadRequests; }
  /// The ad manager's show callback: counts the show per network in the profile.
  static void OnAdShow(AdsMgr::EPlacementId placementId, AdsMgr::EADType adType);
  static void Reset();

  /// The snapshot as it would be sent now, from the profile and the platform.
  static C2G_UploadPlayerStatus BuildPlayerStatus();

  void BeginGetServerAddr();
  void BeginGetSwitchValue();
  void UploadPlayerStatus(bool force);

  const std::string& pGSAddr() const { return m_GSAddr; }
  const std::string& pGSIpv6Addr() const { return m_GSIpv6Addr; }
  const std::string& pGSHost() const { return m_GSHost; }
  int pGSPort() const { return m_GSPort; }

  // [Fields]
  std::string DIR_HOST_NAME;
  int DIR_PORT = kDefaultDirPort;
  int SP_ID = static_cast<int>(ESPID::GOOGLE_PLAY);
  int VERSION_CODE = 1;
  uint32_t m_DirConn = 0;
  std::string m_DirAddr;
  std::string m_DirIpv6Addr;
  std::vector<std::shared_ptr<NetMessage>> m_MsgToSendDir, m_MsgToSendGS;
  uint32_t m_GSConn = 0;
  std::string m_GSAddr, m_GSIpv6Addr, m_GSHost;
  int m_GSPort = 0;
  bool m_Resolving = false;
  double m_UploadPlayerStatusLastTime = -1e9;
  bool m_DelayShowSelfAds = false;
  /// Connect routines started so far (each reachability retry is one).
  int m_ConnectAttempts = 0;

  void Awake() override;
  void OnDestroy() override;

  // INotifyNetEvent
  void OnConnect(uint32_t connId, bool sucess) override;
  void OnSend(uint32_t, uint32_t, int) override {}
  void OnRecv(uint32_t connId, std::shared_ptr<NetMessage> msg, std::shared_ptr<PacketHead> head) override;
  void OnDiscon(uint32_t connId, const std::string& reason) override;

  void OnRecvServerAddr(const Dir2C_GetServerAddr& reply, const PacketHead& head);
  void OnRecvSwitchValue(const G2C_GetSwitchValue& reply, const PacketHead& head);

 private:
  enum class Target { Dir, Gate };
  void Send(Target target, uint32_t msgId, const NetData& record);
  /// Stamps the build's channel and version on `req`, then sends it.
  template <class Request>
  void SendStamped(Target target, MSG_ID msgId, Request& req) {
    req.m_SpId = SP_ID;
    req.m_VersionCode = VERSION_CODE;
    Send(target, static_cast<uint32_t>(msgId), req);
  }
  uint32_t OpenConnection(Target target);
  engine::Routine CorConnect(float delay);
  engine::Routine CorTryShowUpgradePage(int code, std::string upgradeUrl);
  engine::Routine CorNewbiePlayerDelayShowSelfAds(float delay);
  double Now() const;

  static int m_UploadRequests;
  static int m_ForcedUploadRequests;
  static engine::Subscription s_ProfileStatus;
};
