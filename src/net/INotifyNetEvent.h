// INotifyNetEvent: a listener of the connection manager's events, always called on the main
// thread from NetMgr::DoUpdate, with no network lock held (a listener may send, connect or
// disconnect from inside its handler).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/NetMessage.h"
#include "net/PacketHead.h"

class INotifyNetEvent {
 public:
  virtual ~INotifyNetEvent() = default;
  /// A connect finished: `sucess` false after a refusal, a failure or the 30 s time-out.
  virtual void OnConnect(uint32_t connId, bool sucess) = 0;
  /// `size` bytes of the frame with send id `sendId` went out (a frame may take several).
  virtual void OnSend(uint32_t connId, uint32_t sendId, int size) = 0;
  /// A whole message arrived; `head` is null when the message has no body (or one shorter
  /// than a header).
  virtual void OnRecv(uint32_t connId, std::shared_ptr<NetMessage> msg, std::shared_ptr<PacketHead> head) = 0;
  /// The connection is gone; `reason` is "OnRecv", "SendTcp" or "DisConn".
  virtual void OnDiscon(uint32_t connId, const std::string& reason) = 0;
};
