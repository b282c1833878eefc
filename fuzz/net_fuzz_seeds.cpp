// Writes the seed corpora of the networking fuzz targets from real messages, built with the
// game's own records and framing: net_fuzz_seeds <fuzz/corpus directory>.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/NetMessageBuilder.h"
#include "net/messages/AdServiceMessages.h"
#include "net/messages/GameServiceMessages.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Creates the directory first, because an output stream does not make missing parents. Binary mode
// keeps a 0x0A byte from being expanded on platforms that translate line ends, and an existing
// seed of the same name is replaced.
void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
}

// Lays the serialized header and the reply's fields end to end as one body before packing, so the
// frame's length covers both.
template <class R>
Bytes ReplyFrame(uint32_t msgId, const R& reply) {
  PacketHead head;
  head.mMsgId = msgId;
  head.mPlayerId = 1000;
  Bytes body = head.GetBytes();
  const Bytes fields = reply.GetBytes();
  body.insert(body.end(), fields.begin(), fields.end());
  return NetMessage(body).PackMessage();
}

/// A stream as the unframing target reads it: each receive preceded by its length − 1.
Bytes Chunked(const Bytes& stream, size_t chunk) {
  Bytes out;
  for (size_t at = 0; at < stream.size(); at += chunk) {
    const size_t n = std::min(chunk, stream.size() - at);
    // The prefix is one byte holding n - 1, so chunk must lie in 1..256; zero would also keep the
    // loop from advancing. A 10-byte stream cut by 7 becomes 6, seven bytes, 2, three bytes.
    out.push_back(static_cast<uint8_t>(n - 1));
    out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
               stream.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  // Must run before the first PackMessage below: the unframing target sets the same byte at
  // start-up, and the frames have to be packed under the setting they are read with.
  NetMessage::SetScrambleByte(NetMessage::kDefaultScrambleByte);
  auto& builder = NetMessageBuilder::instance();

  Dir2C_GetServerAddr dir;
  dir.m_IP = {127, 0, 0, 1};
  dir.m_Port = 13902;
  dir.m_Host = "gate.sumoroll.example";
  dir.m_UpgradeUrl = "https://store.sumoroll.example/app";
  G2C_GetSwitchValue sw;
  sw.m_SwitchValueBools = 0b10101;
  sw.m_SwitchValueNumbers = {0, 0, 5, 30, 0, 0, 40, 45, 15, 40, 45, 15, 60};
  sw.m_AdmobBanner = "banner";
  sw.m_UnityAds = "unity";
  A2C_GetServerAddr adDir;
  adDir.m_IP = {127, 0, 0, 1};
  adDir.m_Port = 13802;
  adDir.m_IPv6 = "::1";
  A2C_GetAds ads;
  ads.m_InstanceId = 77;
  ads.m_Ads.push_back({12, 2, 0, "Promo", "com.example.promo", "https://store/x", "https://cdn/promo.mp4?x=1"});
  ads.m_Ads.push_back({13, 1, 1, "Image", "com.example.image", "", ""});
  Dir2C_GetAdsId ids;
  ids.mGoogleAdmobUnitId = "admob-unit";
  ids.mUnityAdsId = "unity-id";

  // Reply seeds are bare fields without a header, since the reply target reads the body from
  // offset 0 and puts 12 zero bytes in front itself for its second pass.
  Write(root / "net_dir_server_addr", "reply", dir.GetBytes());
  Write(root / "net_switch_value", "reply", sw.GetBytes());
  G2C_GetSwitchValue none;
  Write(root / "net_switch_value", "empty", none.GetBytes());
  Write(root / "net_ad_server_addr", "reply", adDir.GetBytes());
  Write(root / "net_get_ads", "reply", ads.GetBytes());
  Write(root / "net_ads_id", "reply", ids.GetBytes());

  C2Dir_GetServerAddr dirReq;
  dirReq.m_SpId = 20010001;
  dirReq.m_VersionCode = 1;
  C2G_UploadPlayerStatus status;
  status.m_SpId = 20010001;
  status.SetPlayerName("Kat");
  status.SetDevice("desktop");
  status.SetPkgSign("0123456789ABCDEF0123456789ABCDEF");
  status.m_Coin = 250;
  status.SetRoleIds({1, 3, 4});
  C2A_GetAds adsReq;
  adsReq.m_InstanceId = 77;
  C2A_UploadAdsStatus adStatus;
  adStatus.m_AdId = 12;
  adStatus.m_ShowCnt = 3;
  // The tag is the selector the request target takes modulo 8, so 0, 1, 4 and 5 below must stay in
  // step with the cases of its switch.
  auto tagged = [](uint8_t tag, Bytes b) {
    b.insert(b.begin(), tag);
    return b;
  };
  Write(root / "net_netdata", "upload_status", tagged(0, status.GetBytes()));
  Write(root / "net_netdata", "dir_request", tagged(1, dirReq.GetBytes()));
  Write(root / "net_netdata", "get_ads", tagged(4, adsReq.GetBytes()));
  Write(root / "net_netdata", "ads_status", tagged(5, adStatus.GetBytes()));

  // One request, then replies with a default-built message among them, so a single stream holds
  // several frames back to back.
  Bytes stream = builder.PackageC2GNetData(5001, &dirReq)->PackMessage();
  for (const Bytes& f : {ReplyFrame(5001, dir), ReplyFrame(5002, sw), NetMessage().PackMessage(),
                         ReplyFrame(6501, ads)}) {
    stream.insert(stream.end(), f.begin(), f.end());
  }
  // 256 is the longest receive a prefix can express; cutting by 7 instead lets frames straddle
  // receives.
  Write(root / "net_unframe", "frames_whole", Chunked(stream, 256));
  Write(root / "net_unframe", "frames_by_7", Chunked(stream, 7));
  // Each byte arrives alone behind a 0 prefix, which doubles the size, so one frame is enough
  // here.
  Write(root / "net_unframe", "frames_by_1", Chunked(ReplyFrame(5001, dir), 1));
  return 0;
}
