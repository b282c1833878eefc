/*
 * Sends the ad service's requests over two connections, one to the directory and one to the ad
 * server, and passes the replies to KXAds. Each request is stamped with ids, then Send chooses the
 * connection and queue, and Open finds an address when a connection is needed. The directory has
 * to answer first: its reply supplies the ad server's address, and until then ad-server requests
 * wait in their queue. A connection id of 0 means "none" throughout.
 */
#include "service/KXAdsNet.h"

#include <mutex>

#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "net/ConnQueue.h"
#include "net/NetMessageBuilder.h"
#include "net/NetMgr.h"
#include "net/messages/AdServiceMessages.h"
#include "service/KXAds.h"

namespace {

std::mutex mSyncRoot;
std::unique_ptr<KXAdsNet> s_Instance;

struct RegisterReset {
  RegisterReset() { engine::ResetRegistry::Register("KXAdsNet", [] { KXAdsNet::Reset(); }); }
} g_RegisterReset;

/// The ids every ad request carries (left 0 while the self-promotion ads are not running); the
/// ad server's requests also carry the instance id.
template <class Request>
void StampIds(Request& req) {
  if (!KXAds::instance) return;
  req.m_SpId = KXAds::instance->pSpId();
  req.m_GameId = KXAds::instance->pGameId();
  // Decided at compile time: a record type without m_InstanceId drops this assignment, which would
  // otherwise not compile.
  if constexpr (requires { req.m_InstanceId; }) req.m_InstanceId = KXAds::instance->pInstanceId();
}

}  // namespace

// The reference holds until Reset destroys the object; the next call then builds a new one with
// empty queues and no connections.
KXAdsNet& KXAdsNet::instance() {
  if (!s_Instance) {
    std::lock_guard<std::mutex> lock(mSyncRoot);
    if (!s_Instance) s_Instance = std::make_unique<KXAdsNet>();
  }
  return *s_Instance;
}

bool KXAdsNet::isInstanceExist() { return s_Instance != nullptr; }

void KXAdsNet::Reset() {
  std::lock_guard<std::mutex> lock(mSyncRoot);
  s_Instance.reset();
}

KXAdsNet::KXAdsNet() {
  DIR_HOST_NAME = engine::BuildSettings::String("ad_service.dir_host", "");
  m_DirAddr = engine::BuildSettings::String("ad_service.dir_fallback_ip", "127.0.0.1");
  const int64_t port = engine::BuildSettings::Int("ad_service.dir_port", kDefaultDirPort);
  // The range is checked on the 64-bit value before the cast, so an oversized setting cannot wrap
  // into a plausible port: 0, -1 and 70000 all give kDefaultDirPort.
  DIR_PORT = port > 0 && port <= 65535 ? static_cast<int>(port) : kDefaultDirPort;
  NetMgr::instance().RegINotifyNetEvent(this);
}

KXAdsNet::~KXAdsNet() {
  // Asks for an existing manager only, so that teardown does not create one just to unregister.
  if (NetMgr* net = NetMgr::existingInstance()) net->UnregINotifyEvent(this);
}

// Differs from BeginGetServerAddr only in how a new connection is addressed; both share m_DirConn
// and its queue.
void KXAdsNet::BeginGetServerAddrWithHostName() {
  C2A_GetServerAddr req;
  StampIds(req);
  Send(Target::DirByName, static_cast<uint32_t>(KX_ADS_MSG_ID::GET_SERVER_ADDR), req);
}

void KXAdsNet::BeginGetServerAddr() {
  C2A_GetServerAddr req;
  StampIds(req);
  Send(Target::DirByAddr, static_cast<uint32_t>(KX_ADS_MSG_ID::GET_SERVER_ADDR), req);
}

void KXAdsNet::BeginGetAds() {
  C2A_GetAds req;
  StampIds(req);
  Send(Target::AdServer, static_cast<uint32_t>(KX_ADS_MSG_ID::GET_ADS), req);
}

// Sends the counts since the last report, not the running totals that AdStatusUnit also holds.
void KXAdsNet::BeginUploadAdsStatus(const AdStatusUnit& status) {
  C2A_UploadAdsStatus req;
  StampIds(req);
  req.m_AdId = status.m_Id;
  req.m_ShowCnt = status.m_ShowCnt;
  req.m_ClickCnt = status.m_ClickCnt;
  Send(Target::AdServer, static_cast<uint32_t>(KX_ADS_MSG_ID::UPLOAD_ADS_STATUS), req);
}

void KXAdsNet::Send(Target target, uint32_t msgId, const NetData& record) {
  const bool dir = target != Target::AdServer;
  ConnQueue::Send(msgId, record, dir ? m_DirConn : m_ASConn, dir ? m_MsgToSendDir : m_MsgToSendAS,
                  [&] { return Open(target); });
}

// Returns 0 when the target has no known address.
uint32_t KXAdsNet::Open(Target target) {
  NetMgr& net = NetMgr::instance();
  const AddressFamily family = net.m_IsIpv6 ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork;
  switch (target) {
    case Target::DirByName:
      // A name can resolve to either kind of address, so the family is passed along with it.
      if (!DIR_HOST_NAME.empty()) return net.CreateTcpConnect(DIR_HOST_NAME, DIR_PORT, family);
      // No host name set: the directory's address is all there is.
      return m_DirAddr.empty() ? 0 : net.CreateTcpConnect(m_DirAddr, DIR_PORT);
    case Target::DirByAddr:
      if (net.m_IsIpv6) return m_DirIpv6Addr.empty() ? 0 : net.CreateTcpConnect(m_DirIpv6Addr, DIR_PORT);
      return m_DirAddr.empty() ? 0 : net.CreateTcpConnect(m_DirAddr, DIR_PORT);
    case Target::AdServer:
      if (net.m_IsIpv6) {
        if (!m_ASHost.empty()) return net.CreateTcpConnect(m_ASHost, m_ASPort, AddressFamily::InterNetworkV6);
        return m_ASIpv6Addr.empty() ? 0 : net.CreateTcpConnect(m_ASIpv6Addr, m_ASPort);
      }
      return m_ASAddr.empty() ? 0 : net.CreateTcpConnect(m_ASAddr, m_ASPort);
  }
  return 0;
}

void KXAdsNet::OnConnect(uint32_t connId, bool sucess) {
  // Id 0 must not get through: it would equal the field of an unopened connection and flush that
  // queue to nowhere.
  if (!sucess || connId == 0) return;
  if (connId == m_DirConn) ConnQueue::Flush(connId, m_MsgToSendDir);
  if (connId == m_ASConn) ConnQueue::Flush(connId, m_MsgToSendAS);
}

void KXAdsNet::OnRecv(uint32_t connId, std::shared_ptr<NetMessage> msg, std::shared_ptr<PacketHead> head) {
  if (!msg || !head || connId == 0) return;  // a message without a body has no header
  const NetMessageBuilder& b = NetMessageBuilder::instance();
  if (connId == m_DirConn && head->mMsgId == static_cast<uint32_t>(KX_ADS_MSG_ID::GET_SERVER_ADDR)) {
    A2C_GetServerAddr reply;
    if (!b.UnPackageToRawNetData(PacketHead::kSize, msg.get(), &reply)) return;
    m_ASAddr = reply.IPv4Text();
    m_ASPort = reply.m_Port;
    m_ASHost = reply.m_Host;
    // The directory's connection doubles as the ad server's, so its id moves over: with m_DirConn
    // 7, m_ASConn becomes 7 and m_DirConn 0. Later ad requests reuse it, and a new directory
    // request opens its own.
    if (reply.m_IsThisConnect) {
      m_ASConn = m_DirConn;
      m_DirConn = 0;
    }
    m_ASIpv6Addr = reply.IPv6Text();
    // Called last, so that KXAds finds the address and connection fields complete.
    if (KXAds::instance) KXAds::instance->OnServerAddr();
  } else if (connId == m_ASConn && head->mMsgId == static_cast<uint32_t>(KX_ADS_MSG_ID::GET_ADS)) {
    A2C_GetAds reply;
    if (!b.UnPackageToRawNetData(PacketHead::kSize, msg.get(), &reply)) return;
    if (KXAds::instance) KXAds::instance->OnGetAds(reply.m_InstanceId, reply.m_Ads);
  }
}

// Queues and addresses are kept, so a later Send can open a new connection.
void KXAdsNet::OnDiscon(uint32_t connId, const std::string&) {
  if (connId == 0) return;
  if (connId == m_DirConn) m_DirConn = 0;
  if (connId == m_ASConn) m_ASConn = 0;
}
