/*
 * Frames each request before looking at the connection, then sends or queues it.
 */
#include "net/ConnQueue.h"

#include "net/NetMessageBuilder.h"
#include "net/NetMgr.h"

void ConnQueue::Send(uint32_t msgId, const NetData& record, uint32_t& conn, Queue& queue, const OpenFn& open) {
  std::shared_ptr<NetMessage> msg = NetMessageBuilder::instance().PackageC2GNetData(msgId, &record);
  if (!msg) return;
  NetMgr& net = NetMgr::instance();
  const ConnState state = net.GetConnState(conn);
  if (state == ConnState::CONNECTED && queue.empty()) {
    net.SendTcp(conn, msg);
    return;
  }
  // A connected connection with a backlog queues too, so a new request can not overtake older
  // ones.
  queue.push_back(msg);
  if (state == ConnState::CONNNECTING || state == ConnState::CONNECTED) return;
  const uint32_t id = open();
  // On 0, conn keeps its value and the request stays queued.
  if (id) conn = id;
}

void ConnQueue::Flush(uint32_t connId, Queue& queue) {
  NetMgr& net = NetMgr::instance();
  auto pending = std::move(queue);
  queue.clear();
  for (auto& m : pending) net.SendTcp(connId, m);
}
