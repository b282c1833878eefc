/*
 * Connects the game to its game service, applies the switch values it returns and uploads the
 * player's status. Awake starts CorConnect, which waits for a network, looks up the directory and
 * asks it for a gate; OnRecvServerAddr stores that gate and requests the switch values, which
 * OnRecvSwitchValue spreads to the ad and character code. Status uploads start from profile
 * changes or direct calls and share the gate's connection and queue. Switch values and upload
 * counters are static, so they can be read without a component, while connection state belongs to
 * the instance.
 */
#include "service/KXGame.h"

#include "data/CharacterConfigMgr.h"
#include "data/LocalStorgeConst.h"
#include "data/PlayerMgr.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PhoneBridge.h"
#include "net/ConnQueue.h"
#include "net/NetMessageBuilder.h"
#include "net/NetMgr.h"
#include "service/KXAds.h"
#include "service/KXGameGates.h"
#include "util/KXUtility.h"

KXGame* KXGame::instance = nullptr;
uint64_t KXGame::m_SwitchValueBools = 0;
std::vector<int32_t> KXGame::m_SwitchValueNumbers;
std::function<std::string()> KXGame::TopGameStateName;
std::function<void(bool, const std::string&)> KXGame::ShowUpgradePage;
int KXGame::m_UploadRequests = 0;
int KXGame::m_ForcedUploadRequests = 0;
engine::Subscription KXGame::s_ProfileStatus;

namespace {

constexpr const char* kTag = "KXGame";

struct RegisterReset {
  RegisterReset() { engine::ResetRegistry::Register("KXGame", [] { KXGame::Reset(); }); }
} g_RegisterReset;

}  // namespace

// [SECTION] Switch values

bool KXGame::GetSwitchBool(ESwitchValueType t) {
  // Switch types count from 1 and bits from 0: type 1 reads bit 0 and type 64 reads bit 63.
  const int bit = static_cast<int>(t) - 1;
  // Shifting a 64-bit value by a negative amount or by 64 and more is undefined, so such types
  // read as off.
  if (bit < 0 || bit >= 64) return false;
  return (m_SwitchValueBools >> bit) & 1u;
}

int KXGame::GetSwitchNumber(ESwitchValueType t) { return GetSwitchNumber(static_cast<int>(t)); }

int KXGame::GetSwitchNumber(int t) {
  if (t <= 0) return 0;
  // Also counted from 1: with ten numbers received, type 10 reads the last one and type 11 falls
  // through to the defaults below. A received 0 counts as a value and is not replaced by a
  // default.
  if (static_cast<size_t>(t) <= m_SwitchValueNumbers.size()) return m_SwitchValueNumbers[t - 1];
  switch (static_cast<ESwitchValueType>(t)) {
    case ESwitchValueType::REWARDED_AD_ADMOB_SCALE: return 40;
    case ESwitchValueType::REWARDED_AD_UNITYADS_SCALE: return 45;
    case ESwitchValueType::REWARDED_AD_FACEBOOKAD_SCALE: return 15;
    case ESwitchValueType::INTERSTITIAL_AD_ADMOB_SCALE: return 40;
    case ESwitchValueType::INTERSTITIAL_AD_UNITYADS_SCALE: return 45;
    case ESwitchValueType::INTERSTITIAL_AD_FACEBOOKAD_SCALE: return 15;
    default: return 0;
  }
}

// Set the bits through here rather than directly, or CharacterConfigMgr keeps an outdated idea of
// whether videos are offered.
void KXGame::SetSwitchValueBools(uint64_t bools) {
  m_SwitchValueBools = bools;
  CharacterConfigMgr::SetVideosOffered(GetSwitchBool(ESwitchValueType::SHOW_REWARED_AD_BUTTON));
}

// [SECTION] Start-up

void KXGame::DoInit() {
  // This and the id source come before the early returns, so they are in place even when no engine
  // is current and no component is made; upload requests are then merely counted.
  s_ProfileStatus = PlayerMgr::StatusChanged().Subscribe([] { BeginUploadPlayerStatus(false); });
  // The id is read at each call, so one assigned later by OnRecvSwitchValue is picked up without
  // registering again.
  NetMessageBuilder::instance().SetPlayerIdSource([] { return PlayerMgr::instance().pPlayerId(); });
  // The instance is set in Awake, not here, and a repeated call stops at this point instead of
  // creating a second object.
  if (instance) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::GameObject* go = e->CreateGameObject("[KXGame]");
  e->DontDestroyOnLoad(go);
  go->AddComponent<KXGame>();
}

void KXGame::Awake() {
  instance = this;
  DIR_HOST_NAME = engine::BuildSettings::String("game_service.dir_host", "");
  m_DirAddr = engine::BuildSettings::String("game_service.dir_fallback_ip", "127.0.0.1");
  const int64_t port = engine::BuildSettings::Int("game_service.dir_port", kDefaultDirPort);
  // Anything outside 1 to 65535 falls back to the default, tested before the value is narrowed to
  // int.
  DIR_PORT = port > 0 && port <= 65535 ? static_cast<int>(port) : kDefaultDirPort;
  SP_ID = static_cast<int>(engine::BuildSettings::Int("build.sp_id", static_cast<int>(ESPID::GOOGLE_PLAY)));
  VERSION_CODE = static_cast<int>(engine::BuildSettings::Int("build.version_code", 1));
  StartRoutine(CorConnect(0));
}

void KXGame::OnDestroy() {
  if (NetMgr* net = NetMgr::existingInstance()) net->UnregINotifyEvent(this);
  // A newer instance may already have taken the slot, and it must not be cleared by an older one
  // going away.
  if (instance == this) instance = nullptr;
}

// Clears static state only; the component's own connections, queues and addresses are not touched
// here.
void KXGame::Reset() {
  m_SwitchValueBools = 0;
  m_SwitchValueNumbers.clear();
  m_UploadRequests = 0;
  m_ForcedUploadRequests = 0;
  s_ProfileStatus.Reset();
  TopGameStateName = nullptr;
  ShowUpgradePage = nullptr;
  instance = nullptr;
  // Matches the bits zeroed above, which were written without SetSwitchValueBools.
  CharacterConfigMgr::SetVideosOffered(false);
}

double KXGame::Now() const { return engine().time().realtimeSinceStartup(); }

// One attempt to reach the directory. With no delay it starts after two frames, otherwise after
// one frame plus the delay in real seconds.
engine::Routine KXGame::CorConnect(float delay) {
  ++m_ConnectAttempts;
  co_await engine::WaitFrame{};
  if (delay > 0) {
    co_await engine::WaitRealtime{delay};
  } else {
    co_await engine::WaitFrame{};
  }
  NetMgr& net = NetMgr::instance();
  // Registration comes before the request at the end, so that the connect event which flushes the
  // queue reaches this object.
  net.RegINotifyNetEvent(this);
  // While offline, each attempt starts its successor with a three-second delay and ends, so
  // attempts follow one another without limit but do not pile up.
  if (!net.pIsNetworkReachable()) {
    StartRoutine(CorConnect(3));
    co_return;
  }
  DNSResolver* resolver = net.pDNSResolver();
  if (!DIR_HOST_NAME.empty() && resolver) {
    // Set before the lookup begins: if the callback ran within the call, setting the flag
    // afterwards would leave the wait below without an end.
    m_Resolving = true;
    // The component can be destroyed while the lookup is running; the callback then finds a null
    // reference and leaves.
    engine::Ref<KXGame> self(this);
    auto onResolved = [self](const std::string&, IPHostEntryPtr entry) {
      KXGame* me = self.get();
      if (!me) return;
      // A failed or empty lookup keeps the fallback address from the build settings.
      if (entry && !entry->AddressList.empty()) me->m_DirAddr = entry->AddressList.front();
      // Cleared on success and failure alike, since the routine waits for this flag before sending
      // its request.
      me->m_Resolving = false;
    };
    while (!resolver->BeginResolveDNS(DIR_HOST_NAME, onResolved)) co_await engine::WaitFrame{};
    while (m_Resolving) co_await engine::WaitFrame{};
  }
  BeginGetServerAddr();
}

// [SECTION] Requests

void KXGame::BeginGetServerAddr() {
  C2Dir_GetServerAddr req;
  SendStamped(Target::Dir, MSG_ID::GET_GAME_SERVER_ADDR, req);
}

void KXGame::BeginGetSwitchValue() {
  C2G_GetSwitchValue req;
  SendStamped(Target::Gate, MSG_ID::GET_SWITCH_VALUE, req);
}

// The counters record requests, not messages sent: they rise even when there is no instance or the
// one-second limit drops the upload.
void KXGame::BeginUploadPlayerStatus(bool force) {
  ++m_UploadRequests;
  if (force) ++m_ForcedUploadRequests;
  if (instance) instance->UploadPlayerStatus(force);
}

void KXGame::UploadPlayerStatus(bool force) {
  const double now = Now();
  // An unforced upload within a second of the last one is dropped, not postponed. A forced one
  // passes and restarts the second: after a send at 10.0, an unforced call at 10.6 is dropped, a
  // forced one at 10.8 goes out, and an unforced one at 11.5 is dropped again. The next upload
  // that passes carries the current totals, so the counts catch up.
  if (!force && now - m_UploadPlayerStatusLastTime < 1.0) return;
  m_UploadPlayerStatusLastTime = now;
  C2G_UploadPlayerStatus status = BuildPlayerStatus();
  SendStamped(Target::Gate, MSG_ID::UPLOAD_PLAYER_STATUS, status);
}

// Takes a full snapshot of the profile rather than the changes. It also works without an instance,
// using the same fallbacks as the build settings read in Awake.
C2G_UploadPlayerStatus KXGame::BuildPlayerStatus() {
  const PlayerMgr& p = PlayerMgr::instance();
  C2G_UploadPlayerStatus s;
  s.m_SpId = instance ? instance->SP_ID : static_cast<int>(ESPID::GOOGLE_PLAY);
  s.m_VersionCode = instance ? instance->VERSION_CODE : 1;
  s.SetPlayerName(p.pPlayerName());
  s.SetDevice(engine::PhoneBridge::Current().DeviceModel());
  s.SetPkgSign(KXUtility::GetAndroidPkgSignatureMD5Hash());
  // 0 means not rated, 1 rated and liked, -1 rated but not liked.
  s.m_Rate = static_cast<int16_t>(!p.pIsRate() ? 0 : (p.pIsRateLike() ? 1 : -1));
  s.m_Coin = p.pCoin();
  s.m_CoinAcc = p.pCoinAcc();
  s.m_RoleAdCnt = p.pRoleAdCount();
  s.m_StartBiggerCnt = p.pStartBiggerCount();
  s.m_OpenChestCnt = p.pOpenChestCount();
  s.m_DoubleCoinCnt = p.pDoubleRewardCount();
  s.m_GameOverAdShowCnt = p.pGameOverShowAdCnt();
  s.m_AdmobShowCnt = p.pAdmobShowCount();
  s.m_UnityAdsShowCnt = p.pUnityAdsShowCount();
  s.m_AudienceNetworkShowCnt = p.pFacebookAdShowCount();
  s.m_PlayCnt = p.pPlayCount();
  s.m_WinCnt = p.pWinCount();
  s.m_EnterGameCnt = p.pEnterGameCount();
  std::vector<int16_t> ids;
  // Ids are narrowed to 16 bits for the message, so character ids have to stay within the int16_t
  // range.
  for (int id : p.m_CharacterList) ids.push_back(static_cast<int16_t>(id));
  s.SetRoleIds(ids);
  return s;
}

// Each target has its own connection and queue, so gate messages can wait for an address while
// directory messages go out.
void KXGame::Send(Target target, uint32_t msgId, const NetData& record) {
  const bool dir = target == Target::Dir;
  ConnQueue::Send(msgId, record, dir ? m_DirConn : m_GSConn, dir ? m_MsgToSendDir : m_MsgToSendGS,
                  [&] { return OpenConnection(target); });
}

uint32_t KXGame::OpenConnection(Target target) {
  NetMgr& net = NetMgr::instance();
  if (target == Target::Dir) {
    // Over IPv6 the host name is used directly; over IPv4 the address is m_DirAddr, which
    // CorConnect may have replaced with the resolved one.
    if (net.m_IsIpv6) {
      if (!DIR_HOST_NAME.empty()) return net.CreateTcpConnect(DIR_HOST_NAME, DIR_PORT, AddressFamily::InterNetworkV6);
      return m_DirIpv6Addr.empty() ? 0 : net.CreateTcpConnect(m_DirIpv6Addr, DIR_PORT);
    }
    return m_DirAddr.empty() ? 0 : net.CreateTcpConnect(m_DirAddr, DIR_PORT);
  }
  // The gate fields come from OnRecvServerAddr; the IPv6 branch prefers the host name to the
  // numeric address.
  if (net.m_IsIpv6) {
    if (!m_GSHost.empty()) return net.CreateTcpConnect(m_GSHost, m_GSPort, AddressFamily::InterNetworkV6);
    return m_GSIpv6Addr.empty() ? 0 : net.CreateTcpConnect(m_GSIpv6Addr, m_GSPort);
  }
  // No gate announced yet: the message waits in the queue.
  return m_GSAddr.empty() ? 0 : net.CreateTcpConnect(m_GSAddr, m_GSPort);
}

// [SECTION] Connection events

void KXGame::OnConnect(uint32_t connId, bool sucess) {
  // A failed connect leaves the queued messages where they are.
  if (!sucess || connId == 0) return;
  if (connId == m_DirConn) ConnQueue::Flush(connId, m_MsgToSendDir);
  if (connId == m_GSConn) ConnQueue::Flush(connId, m_MsgToSendGS);
}

void KXGame::OnRecv(uint32_t connId, std::shared_ptr<NetMessage> msg, std::shared_ptr<PacketHead> head) {
  if (!msg || !head || connId == 0) return;  // a message without a body has no header
  const NetMessageBuilder& b = NetMessageBuilder::instance();
  // Both the connection and the message id must match, so a reply arriving on a connection already
  // forgotten is ignored. The head goes along because the result code and player id are in it, not
  // in the body.
  if (connId == m_GSConn && head->mMsgId == static_cast<uint32_t>(MSG_ID::GET_SWITCH_VALUE)) {
    G2C_GetSwitchValue reply;
    if (b.UnPackageToRawNetData(PacketHead::kSize, msg.get(), &reply)) OnRecvSwitchValue(reply, *head);
  } else if (connId == m_DirConn && head->mMsgId == static_cast<uint32_t>(MSG_ID::GET_GAME_SERVER_ADDR)) {
    Dir2C_GetServerAddr reply;
    if (b.UnPackageToRawNetData(PacketHead::kSize, msg.get(), &reply)) OnRecvServerAddr(reply, *head);
  }
}

// Nothing reconnects here; the kept queues and addresses serve the next Send.
void KXGame::OnDiscon(uint32_t connId, const std::string&) {
  if (connId == 0) return;
  if (connId == m_GSConn) m_GSConn = 0;
  if (connId == m_DirConn) m_DirConn = 0;
}

// [SECTION] Replies

void KXGame::OnRecvServerAddr(const Dir2C_GetServerAddr& reply, const PacketHead& head) {
  // A required upgrade ends the start-up here: no gate is stored and no switch values are
  // requested. A suggested one, below, shows its page and carries on.
  if (head.mResultCode == static_cast<int32_t>(MSG_CODE::NEED_UPGRADE)) {
    StartRoutine(CorTryShowUpgradePage(1, reply.m_UpgradeUrl));
    return;
  }
  if (head.mResultCode == static_cast<int32_t>(MSG_CODE::SUGGEST_UPGRADE)) {
    StartRoutine(CorTryShowUpgradePage(2, reply.m_UpgradeUrl));
  }
  m_GSAddr = reply.IPv4Text();
  m_GSPort = reply.m_Port;
  m_GSHost = reply.m_Host;
  // The directory is also the gate, so its open connection changes roles and the switch request
  // below can use it. Clearing m_DirConn keeps one id from matching both roles.
  if (reply.m_IsThisConnect) {
    m_GSConn = m_DirConn;
    m_DirConn = 0;
  }
  m_GSIpv6Addr = reply.IPv6Text();
  // Has to follow the assignments above, since sending may open the gate connection at once from
  // those fields.
  BeginGetSwitchValue();
}

void KXGame::OnRecvSwitchValue(const G2C_GetSwitchValue& reply, const PacketHead& head) {
  PlayerMgr::instance().pPlayerId(head.mPlayerId);
  LocalStorgeConst::SavePlayerId(head.mPlayerId);
  SetSwitchValueBools(reply.m_SwitchValueBools);
  // Has to precede the GetSwitchNumber calls below, which would otherwise read the previous list
  // or the defaults.
  m_SwitchValueNumbers = reply.m_SwitchValueNumbers;
  KXAds::SetVideoAdDontShowClickCount(GetSwitchNumber(ESwitchValueType::DONT_SHOW_SELF_VIDEO_AD_OVER_CLICK_COUNT));
  KXAds::SetImageAdDontShowClickCount(GetSwitchNumber(ESwitchValueType::DONT_SHOW_SELF_IMAGE_AD_OVER_CLICK_COUNT));
  // Cleared first, so that a repeated reply without a newbie delay does not inherit the flag from
  // an earlier one.
  m_DelayShowSelfAds = false;
  const int newbieDelay = GetSwitchNumber(ESwitchValueType::NEWBIE_PLAYER_SHOW_SELFADS_DELAY);
  // With a delay of 30, a newbie whose self video ads are switched on gets the flag set now and
  // cleared by the routine 30 seconds later. The flag is settled before CanShowVideoAd is asked.
  if (PlayerMgr::instance().isNewbiePlayer && newbieDelay > 0 && GetSwitchBool(ESwitchValueType::SHOW_SELF_VIDEO_AD)) {
    m_DelayShowSelfAds = true;
    StartRoutine(CorNewbiePlayerDelayShowSelfAds(static_cast<float>(newbieDelay)));
  }
  if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
  AdsMgr::InitSDK(reply.m_UnityAds, reply.m_AdmobInterstitial, reply.m_AdmobRewarded, "", reply.m_AdmobBanner);
  // If the service sent no numbers, the defaults of GetSwitchNumber apply and the weights are 45,
  // 40, 45 and 40 in this order.
  AdsMgr::SetAdsWeight(GetSwitchNumber(ESwitchValueType::INTERSTITIAL_AD_UNITYADS_SCALE),
                       GetSwitchNumber(ESwitchValueType::INTERSTITIAL_AD_ADMOB_SCALE),
                       GetSwitchNumber(ESwitchValueType::REWARDED_AD_UNITYADS_SCALE),
                       GetSwitchNumber(ESwitchValueType::REWARDED_AD_ADMOB_SCALE));
  if (GetSwitchBool(ESwitchValueType::SHOW_BANNER_AD)) AdsMgr::ShowBannerView();
  engine::Debug::Log(kTag, "switch values applied (player id " + std::to_string(head.mPlayerId) + ")");
}

// [SECTION] Routines

engine::Routine KXGame::CorTryShowUpgradePage(int code, std::string upgradeUrl) {
  // Checks once a frame until a game state other than "GSBlank" is on top, so the page is not
  // opened during start-up. The address is a by-value parameter because the reply it came from is
  // gone by the time this resumes.
  for (;;) {
    const std::string top = TopGameStateName ? TopGameStateName() : std::string();
    if (!top.empty() && top != "GSBlank") {
      // Without a handler the request is logged and given up, not retried. Code 1 passes true for
      // a required upgrade, code 2 false.
      if (ShowUpgradePage) {
        ShowUpgradePage(code == 1, upgradeUrl);
      } else {
        engine::Debug::LogWarning(kTag, "no upgrade page to show (code " + std::to_string(code) + ")");
      }
      co_return;
    }
    co_await engine::WaitFrame{};
  }
}

engine::Routine KXGame::CorNewbiePlayerDelayShowSelfAds(float delay) {
  co_await engine::WaitRealtime{delay};
  // Cleared before the question below, and asked afresh because the switches may have changed
  // during the wait.
  m_DelayShowSelfAds = false;
  if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
}

// [SECTION] Ad shows

void KXGame::OnAdShow(AdsMgr::EPlacementId, AdsMgr::EADType adType) {
  PlayerMgr& p = PlayerMgr::instance();
  // The placement plays no part. These profile counts go to the service with the next
  // BuildPlayerStatus.
  switch (adType) {
    case AdsMgr::EADType::Admob: p.pAdmobShowCount(p.pAdmobShowCount() + 1); break;
    case AdsMgr::EADType::UnityAds: p.pUnityAdsShowCount(p.pUnityAdsShowCount() + 1); break;
    case AdsMgr::EADType::AudienceNetwork: p.pFacebookAdShowCount(p.pFacebookAdShowCount() + 1); break;
  }
}
