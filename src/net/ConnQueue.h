// ConnQueue: the send rule the service clients (game service, self-promotion ads) keep for each
// of their connections. A request goes out at once on a connected connection with nothing
// waiting; otherwise it waits in that connection's queue and, unless a connection is connecting
// or connected, one is opened. A successful connect sends the queue in order. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "net/NetMessage.h"

class NetData;

class ConnQueue {
 public:
  using Queue = std::vector<std::shared_ptr<NetMessage>>;
  /// Opens the connection and returns its id; 0 when none can be opened yet (the request waits).
  using OpenFn = std::function<uint32_t()>;

  /// Frames `record` as message `msgId` (nothing happens when it can not be framed) and sends or
  /// queues it on `conn`, which receives the id of a newly opened connection.
  static void Send(uint32_t msgId, const NetData& record, uint32_t& conn, Queue& queue, const OpenFn& open);
  /// Sends every waiting message on `connId`, in order, and empties the queue.
  static void Flush(uint32_t connId, Queue& queue);
};
