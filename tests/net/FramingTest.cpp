// Framing: frame layout, scrambling, the unpacking rules and the assembly loop fed byte
// streams cut at every position.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "net/NetMessage.h"
#include "net/NetMessageBuilder.h"
#include "net/NetMgr.h"
#include "net/messages/GameServiceMessages.h"

using engine::LogCapture;
using engine::LogLevel;
using Bytes = std::vector<uint8_t>;

namespace {

// The smallest payload with two field widths: 4 bytes for `a` and 1 for `b`. With the 12-byte
// header the body is 17 bytes, and with the length field the frame is 21. The order of the calls
// in Fields is the order on the wire, so swapping them breaks the expected bytes below.
struct FiveBytes : NetData {
  int32_t a = 1;
  uint8_t b = 2;
  void Fields(NetFieldWalk& w) override {
    w.Field("a", a);
    w.Field("b", b);
  }
};

Bytes Frame(uint32_t msgId, const NetData& data) {
  return NetMessageBuilder::instance().PackageC2GNetData(msgId, &data)->PackMessage();
}

// Builds a bare length field, most significant byte first. The cast to unsigned keeps the shifts
// well defined for negative totals: -1 becomes FF FF FF FF. The total counts the four length bytes
// themselves, so 4 stands for a frame without a body.
Bytes LengthOnly(int32_t total) {
  const auto t = static_cast<uint32_t>(total);
  return {static_cast<uint8_t>(t >> 24), static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 8),
          static_cast<uint8_t>(t)};
}

}  // namespace

TEST(Framing, ARequestIsLengthThenScrambledHeaderAndFields) {
  NetMessageBuilder::instance().SetPlayerIdSource([] { return 0x01020304u; });
  FiveBytes data;
  auto msg = NetMessageBuilder::instance().PackageC2GNetData(5001, &data);
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->pBackDataSize(), 17);
  const Bytes frame = msg->PackMessage();
  ASSERT_EQ(frame.size(), 21u);
  // 0x15 is 21, the whole frame including these four bytes. The length field is not scrambled.
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), (Bytes{0x00, 0x00, 0x00, 0x15}));
  EXPECT_TRUE(msg->mEncrypt);
  EXPECT_EQ(msg->PackMessage(), frame);  // packing twice sends the same bytes
  Bytes body(frame.begin() + 4, frame.end());
  // Scrambling is an XOR, so a second pass with the same byte restores the body. Positions count
  // from the start of the body, not of the frame, which is why the length field is cut off first.
  NetMessage::Scramble(body.data(), body.size(), NetMessage::ScrambleByte());
  // Unlike the length, the body is little-endian: 5001 is 0x1389 and goes out as 89 13 00 00, and
  // the player id 0x01020304 as 04 03 02 01. Four zero bytes complete the header, then come a = 1
  // and b = 2.
  EXPECT_EQ(body, (Bytes{0x89, 0x13, 0, 0, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 1, 0, 0, 0, 2}));
  EXPECT_EQ(NetMessageBuilder::instance().PackageC2GNetData(5001, nullptr), nullptr);
  // The builder is shared by the tests in this program, so the id source must not stay set for the
  // next one.
  NetMessageBuilder::instance().SetPlayerIdSource(nullptr);
}

TEST(Framing, ScramblingIsItsOwnInverseWithThePositionMask) {
  Bytes body(300);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7);
  NetMessage msg(body);
  EXPECT_FALSE(msg.Decode());  // not scrambled yet
  ASSERT_TRUE(msg.Encode());
  // A second Encode is refused. Being an XOR, it would otherwise turn the body back into plain
  // bytes.
  EXPECT_FALSE(msg.Encode());
  const Bytes& s = *msg.mBackData;
  EXPECT_EQ(s[1], body[1] ^ 0x01);
  EXPECT_EQ(s[3], body[3] ^ 0x03);
  // The mask at odd positions is the low byte of the position, so 257 (0x101) gives 0x01 again, as
  // position 1 does.
  EXPECT_EQ(s[257], body[257] ^ 0x01);
  EXPECT_EQ(s[0], body[0] ^ NetMessage::ScrambleByte());
  EXPECT_EQ(s[2], body[2] ^ NetMessage::ScrambleByte());
  ASSERT_TRUE(msg.Decode());
  EXPECT_EQ(*msg.mBackData, body);
  NetMessage empty;
  EXPECT_FALSE(empty.Encode());
  EXPECT_EQ(empty.PackMessage(), LengthOnly(4));
}

TEST(Framing, UnpackRules) {
  LogCapture log;
  FiveBytes data;
  const Bytes frame = Frame(5002, data);
  const int n = static_cast<int>(frame.size());
  EXPECT_EQ(NetMessage::UnPackMessage(frame, 0, 3), nullptr);       // no length field yet
  EXPECT_EQ(NetMessage::UnPackMessage(frame, -1, n), nullptr);
  EXPECT_EQ(NetMessage::UnPackMessage(frame, 0, n - 1), nullptr);   // incomplete
  // Frames that are merely incomplete are normal while a stream is arriving, so they return null
  // without logging an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // The last argument is an end position. One past the buffer is a mistake of the caller, not
  // missing data, so this one is logged.
  EXPECT_EQ(NetMessage::UnPackMessage(frame, 0, n + 1), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Can't Unpack because overflow."), 1);
  auto msg = NetMessage::UnPackMessage(frame, 0, n);
  ASSERT_TRUE(msg);
  // The body comes back already unscrambled, so the header can be read without calling Decode.
  EXPECT_FALSE(msg->mEncrypt);
  auto head = NetMessageBuilder::instance().GetPacketHead(msg.get());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->mMsgId, 5002u);

  for (int32_t bad : {0, -1, INT32_MIN}) {
    // Cleared in each round so that the count of 1 belongs to this length alone.
    log.Clear();
    EXPECT_EQ(NetMessage::UnPackMessage(LengthOnly(bad), 0, 4), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "totalDataSize <= 0 , totalDataSize=" + std::to_string(bad)), 1);
  }
  // A total of 4 is the smallest valid frame: a message comes back, but without a body, and so
  // without a header to read.
  auto noBody = NetMessage::UnPackMessage(LengthOnly(4), 0, 4);
  ASSERT_TRUE(noBody);
  EXPECT_FALSE(noBody->mBackData.has_value());
  EXPECT_EQ(NetMessageBuilder::instance().GetPacketHead(noBody.get()), nullptr);
  // A length near 2^31 is an incomplete frame, not an arithmetic wrap.
  EXPECT_EQ(NetMessage::UnPackMessage(LengthOnly(INT32_MAX), 0, 4), nullptr);
  Bytes withOffset = {9, 9};
  withOffset.insert(withOffset.end(), frame.begin(), frame.end());
  // The start offset is 2 and the end is the full buffer size. Had the last argument been a byte
  // count, 2 + size would run past the buffer and the call would fail.
  EXPECT_TRUE(NetMessage::UnPackMessage(withOffset, 2, static_cast<int>(withOffset.size())));
}

TEST(Framing, UnpackingIntoRecordsChecksTheHeaderSizeAndTheBody) {
  LogCapture log;
  Dir2C_GetServerAddr reply;
  reply.m_Port = 13902;
  reply.m_Host = "gate";
  PacketHead head;
  head.mMsgId = 5001;
  Bytes body = head.GetBytes();
  Bytes fields = reply.GetBytes();
  body.insert(body.end(), fields.begin(), fields.end());
  NetMessage msg(body);
  Dir2C_GetServerAddr in;
  const auto& b = NetMessageBuilder::instance();
  ASSERT_EQ(b.UnPackageToRawNetData(PacketHead::GetSize(), &msg, &in), &in);
  EXPECT_EQ(in.m_Port, 13902);
  EXPECT_EQ(in.m_Host, "gate");
  EXPECT_EQ(b.UnPackageToRawNetData(-1, &msg, &in), nullptr);
  EXPECT_EQ(b.UnPackageToRawNetData(12, nullptr, &in), nullptr);
  // Three bytes short, so a field reaches past the end of the body. The result is null and not a
  // partly filled record, though `in` itself may have been written to.
  NetMessage cut(Bytes(body.begin(), body.end() - 3));
  EXPECT_EQ(b.UnPackageToRawNetData(12, &cut, &in), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "runs past the received"), 1);
  // Exactly the header and nothing after it: a record with fields can't be read from an empty
  // rest.
  NetMessage headerOnly(Bytes(body.begin(), body.begin() + 12));
  EXPECT_EQ(b.UnPackageToRawNetData(12, &headerOnly, &in), nullptr);
  NetMessage shortBody(Bytes{1, 2, 3});
  EXPECT_EQ(b.GetPacketHead(&shortBody), nullptr);

  C2Dir_GetServerAddr req;
  req.m_SpId = 20010001;
  req.m_VersionCode = 3;
  auto packed = b.PackageC2GNetData(5001, &req);
  C2Dir_GetServerAddr back;
  ASSERT_EQ(b.UnPackageToNetData(12, packed.get(), &back), &back);
  EXPECT_EQ(back.m_SpId, 20010001);
  EXPECT_EQ(back.m_VersionCode, 3);
}

// [SECTION] Assembly loop

class Assembly : public ::testing::Test {
 protected:
  Bytes buff = Bytes(131072);
  // Number of bytes of an unfinished frame held at the front of `buff`. It carries over from one
  // Feed to the next, so a test that starts a new stream has to set it back to 0.
  int32_t offset = 0;
  std::vector<NetMessagePtr> out;
  NetMgr::AssembleResult Feed(const Bytes& data) { return NetMgr::AssembleFrames(buff, offset, data.data(), data.size(), out); }
};

TEST_F(Assembly, AFrameSplitAtEveryPositionGivesOneMessage) {
  FiveBytes data;
  const Bytes frame = Frame(5001, data);
  // Both ends are included: cut 0 feeds nothing first, and cut 21 feeds the whole frame and then
  // nothing. The second case shows that an empty receive doesn't deliver the message twice.
  for (size_t cut = 0; cut <= frame.size(); ++cut) {
    out.clear();
    offset = 0;
    ASSERT_EQ(Feed(Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut))), NetMgr::AssembleResult::Ok);
    EXPECT_EQ(out.size(), cut == frame.size() ? 1u : 0u) << cut;
    ASSERT_EQ(Feed(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(cut), frame.end())), NetMgr::AssembleResult::Ok);
    ASSERT_EQ(out.size(), 1u) << cut;
    // Back at 0 once the frame is complete, so no bytes are left to be taken for the start of the
    // next one.
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(out[0]->pBackDataSize(), 17);
  }
}

TEST_F(Assembly, SeveralFramesInOneReceiveComeOutInOrderAndAFrameOverThreeReceives) {
  Bytes stream;
  for (uint32_t id : {5001u, 5002u, 5003u}) {
    FiveBytes d;
    d.a = static_cast<int32_t>(id);
    const Bytes f = Frame(id, d);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  // A frame without a body at the end of the stream must still come out as a message of its own,
  // the fourth.
  const Bytes empty = LengthOnly(4);
  stream.insert(stream.end(), empty.begin(), empty.end());
  ASSERT_EQ(Feed(stream), NetMgr::AssembleResult::Ok);
  ASSERT_EQ(out.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(NetMessageBuilder::instance().GetPacketHead(out[i].get())->mMsgId, 5001u + i);
  }
  EXPECT_FALSE(out[3]->mBackData.has_value());
  out.clear();
  FiveBytes d;
  const Bytes f = Frame(5001, d);
  // The first cut falls inside the 4-byte length field and the second, at byte 10, inside the
  // header. The assembly must keep both partial states.
  Feed(Bytes(f.begin(), f.begin() + 3));
  Feed(Bytes(f.begin() + 3, f.begin() + 10));
  EXPECT_TRUE(out.empty());
  Feed(Bytes(f.begin() + 10, f.end()));
  EXPECT_EQ(out.size(), 1u);
}

TEST_F(Assembly, UnreadableLengthsAndOverflowStopTheStream) {
  LogCapture log;
  struct Case { const char* name; int32_t length; NetMgr::AssembleResult expected; };
  // A frame of exactly 131072 bytes still fits, so its length is accepted and the loop waits for
  // the rest: Ok, but no message. One byte more could never be completed in this buffer, so it is
  // refused at once.
  const Case cases[] = {
      {"zero", 0, NetMgr::AssembleResult::BadLength},
      {"minus one", -1, NetMgr::AssembleResult::BadLength},
      {"just above the buffer", 131073, NetMgr::AssembleResult::BadLength},
      {"2^31-1", INT32_MAX, NetMgr::AssembleResult::BadLength},
      {"exactly the buffer", 131072, NetMgr::AssembleResult::Ok},
  };
  for (const auto& c : cases) {
    offset = 0;
    out.clear();
    EXPECT_EQ(Feed(LengthOnly(c.length)), c.expected) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
  }
  // Only 0 and -1 log this text. The lengths that are too large are refused without it.
  EXPECT_EQ(log.Count(LogLevel::Error, "totalDataSize <= 0"), 2);
  // Leaves room for 10 bytes and then feeds 11. The offset stays where it was, so a refused
  // receive doesn't count as stored.
  offset = 131072 - 10;
  EXPECT_EQ(Feed(Bytes(11)), NetMgr::AssembleResult::Overflow);
  EXPECT_EQ(offset, 131072 - 10);
}

TEST(Framing, ScrambleFollowsThePositionRuleAcrossBlockEdges) {
  // Lengths around the 16-byte steps and the 256-byte period of the mask.
  for (size_t n : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{255}, size_t{256}, size_t{257}, size_t{600}}) {
    Bytes data(n);
    // The step of 7 gives neighbouring bytes different values, so a byte written to the wrong
    // position shows up.
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    Bytes scrambled = data;
    NetMessage::Scramble(scrambled.data(), n, 0x6B);
    for (size_t p = 0; p < n; ++p) {
      // The expected mask is worked out byte by byte, apart from the code under test: at p = 256
      // it is 0x6B, at p = 257 it is 0x01.
      const uint8_t mask = (p & 1) ? static_cast<uint8_t>(p) : uint8_t{0x6B};
      ASSERT_EQ(scrambled[p], data[p] ^ mask) << "length " << n << ", position " << p;
    }
  }
}
