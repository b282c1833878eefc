#include "net/NetIo.h"

#include <exception>
#include <system_error>

#include "engine/core/Log.h"

NetIo::NetIo() : m_Work(asio::make_work_guard(m_Context)) {
  try {
    StartThread();
  } catch (const std::system_error& e) {
    // Without threads (the browser build) nothing completes: connections time out, lookups
    // never answer, and the game plays offline.
    engine::Debug::LogWarning("NetIo", std::string("networking is off, the I/O thread can not start: ") + e.what());
  }
}

void NetIo::StartThread() {
  m_Thread = std::thread([this] {
    for (;;) {
      try {
        m_Context.run();
        return;
      } catch (const std::exception& e) {
        // A handler must not end the I/O thread; log and keep serving.
        engine::Debug::LogError("NetIo", std::string("I/O handler failed: ") + e.what());
      }
    }
  });
}

NetIo::~NetIo() {
  m_Work.reset();
  m_Context.stop();
  if (m_Thread.joinable()) m_Thread.join();
}
