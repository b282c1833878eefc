/*
 * Converts a server address between its fields and wire bytes. The size, write and read paths
 * share one field order and the same widths, so a change to one must be made in all three. The
 * address-only helpers let a derived reply add its own fields after the address, while the public
 * overrides wrap them for a plain address reply.
 */
#include "net/messages/ServerAddrReply.h"

#include <arpa/inet.h>

int ServerAddrReply::AddrSize() const { return 4 + 2 + 1 + Raw_GetSize_Text(m_Host) + Raw_GetSize_Text(m_IPv6); }

int ServerAddrReply::GetAddrBytes(OutBytes data, int at) const {
  // Forces a copy to four bytes, so an m_IP of another length still matches the 4 that AddrSize
  // counts.
  std::vector<uint8_t> ip = m_IP;
  ip.resize(4, 0);
  const int start = at;
  at += Raw_GetBytes(data, at, ip);
  at += Raw_GetBytes<uint16_t>(data, at, m_Port);
  at += Raw_GetBytes<uint8_t>(data, at, m_IsThisConnect ? 1 : 0);
  at += Raw_GetBytes_Text(data, at, m_Host);
  at += Raw_GetBytes_Text(data, at, m_IPv6);
  return at - start;
}

void ServerAddrReply::SetAddrBytes(Bytes data, SetBytesParam& c) {
  m_IP.assign(4, 0);
  Raw_SetBytes(data, c, m_IP);
  m_Port = Raw_SetBytes_UShort(data, c);
  m_IsThisConnect = Raw_SetBytes_Byte(data, c) != 0;
  Raw_SetBytes_Text(data, c, m_Host);
  Raw_SetBytes_Text(data, c, m_IPv6);
}

int ServerAddrReply::GetSize() const { return AddrSize(); }

int ServerAddrReply::GetBytes(OutBytes data, int start) const {
  return FitsAt(data, start) ? GetAddrBytes(data, start) : 0;
}

int ServerAddrReply::SetBytes(Bytes data, int start) {
  SetBytesParam c(start);
  SetAddrBytes(data, c);
  // Range is checked once, after all reads, so a failed read has already overwritten m_IP.
  return c.pOutOfRange() ? kReadFailed : c.GetTotalSize();
}

std::string ServerAddrReply::IPv4Text() const {
  if (m_IP.size() < 4) return "";
  return std::to_string(m_IP[0]) + "." + std::to_string(m_IP[1]) + "." + std::to_string(m_IP[2]) + "." +
         std::to_string(m_IP[3]);
}

std::string ServerAddrReply::IPv6Text() const {
  in6_addr a{};
  return !m_IPv6.empty() && inet_pton(AF_INET6, m_IPv6.c_str(), &a) == 1 ? m_IPv6 : std::string();
}
