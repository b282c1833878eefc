// UIntIDGenerator / IntIDGenerator: ids 1, 2, 3 ... that wrap back to 1 after the largest value;
// 0 is never handed out (it means "no id").
#pragma once

#include <cstdint>
#include <limits>

class UIntIDGenerator {
 public:
  uint32_t New() {
    m_ID = m_ID == std::numeric_limits<uint32_t>::max() ? 1u : m_ID + 1u;
    return m_ID;
  }
  void Reset() { m_ID = 0; }
  uint32_t m_ID = 0;
};

class IntIDGenerator {
 public:
  int32_t New() {
    m_ID = m_ID >= std::numeric_limits<int32_t>::max() || m_ID < 0 ? 1 : m_ID + 1;
    return m_ID;
  }
  void Reset() { m_ID = 0; }
  int32_t m_ID = 0;
};
