/*
 * Gives each object a process-unique id and a shared life record, nulled on destruction to empty
 * its Refs.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_NextInstanceId{1};
}

Object::Object() : m_Life(std::make_shared<detail::ObjectLife>()), m_InstanceId(g_NextInstanceId++) {
  m_Life->object = this;
}

Object::~Object() { m_Life->object = nullptr; }

}  // namespace engine
