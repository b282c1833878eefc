// ServerAddrReply: the server address a directory answers with (the game service's directory
// for its gate, the ad directory for its ad server): an IPv4 address (4 bytes, first byte
// first), a port, whether the asking connection is already that server's, then the server's
// host name and IPv6 address as texts. Read with bounds checks; writable for the development
// game service and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/RawNetData.h"

class ServerAddrReply : public RawNetData {
 public:
  std::vector<uint8_t> m_IP = std::vector<uint8_t>(4, 0);
  uint16_t m_Port = 0;
  bool m_IsThisConnect = false;
  std::string m_Host;
  std::string m_IPv6;

  int GetSize() const override;
  using RawNetData::GetBytes;
  int GetBytes(OutBytes data, int start) const override;
  int SetBytes(Bytes data, int start) override;

  /// "a.b.c.d" of m_IP, or "" when it holds fewer than four bytes.
  std::string IPv4Text() const;
  /// m_IPv6 when it is an IPv6 address, else "".
  std::string IPv6Text() const;

 protected:
  /// The address fields alone: their size, and written at `at` (returns the bytes written).
  int AddrSize() const;
  int GetAddrBytes(OutBytes data, int at) const;
  /// Reads the address fields at the cursor.
  void SetAddrBytes(Bytes data, SetBytesParam& c);
};
