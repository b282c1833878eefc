/*
 * Sizes, writes and reads the ad-list reply: an 8-byte id, a one-byte count, then the ads back to
 * back. The three methods have to agree on field order and widths, because GetBytes relies on
 * GetSize for its room check and SetBytes finds a field only by where the previous one ended.
 */
#include "net/messages/AdServiceMessages.h"

#include <algorithm>

// [SECTION] A2C_GetAds

namespace {
// Shared by GetSize and GetBytes so both stop at the same ad; ads past the 255th are neither sized
// nor written.
size_t AdCount(const std::vector<A2C_AdInfo>& ads) { return std::min<size_t>(ads.size(), 255); }
}  // namespace

int A2C_GetAds::GetSize() const {
  int size = 8 + 1;
  for (size_t i = 0; i < AdCount(m_Ads); ++i) {
    const auto& ad = m_Ads[i];
    // An ad with four empty texts takes 9 + 4 * 3 = 21 bytes.
    size += 4 + 4 + 1 + Raw_GetSize_Text(ad.m_Name) + Raw_GetSize_Text(ad.m_PackageName) +
            Raw_GetSize_Text(ad.m_Addr) + Raw_GetSize_Text(ad.m_Url);
  }
  return size;
}

int A2C_GetAds::GetBytes(OutBytes data, int start) const {
  if (!FitsAt(data, start)) return 0;
  int at = start;
  at += Raw_GetBytes<uint64_t>(data, at, m_InstanceId);
  at += Raw_GetBytes<uint8_t>(data, at, static_cast<uint8_t>(AdCount(m_Ads)));
  for (size_t i = 0; i < AdCount(m_Ads); ++i) {
    const auto& ad = m_Ads[i];
    at += Raw_GetBytes<int32_t>(data, at, ad.m_Id);
    at += Raw_GetBytes<int32_t>(data, at, ad.m_Version);
    at += Raw_GetBytes<uint8_t>(data, at, ad.m_Type);
    at += Raw_GetBytes_Text(data, at, ad.m_Name);
    at += Raw_GetBytes_Text(data, at, ad.m_PackageName);
    at += Raw_GetBytes_Text(data, at, ad.m_Addr);
    at += Raw_GetBytes_Text(data, at, ad.m_Url);
  }
  return at - start;
}

int A2C_GetAds::SetBytes(Bytes data, int start) {
  SetBytesParam c(start);
  m_InstanceId = Raw_SetBytes_UInt64(data, c);
  const uint8_t count = Raw_SetBytes_Byte(data, c);
  m_Ads.clear();
  for (int i = 0; i < count && !c.pOutOfRange(); ++i) {
    A2C_AdInfo ad;
    ad.m_Id = Raw_SetBytes_Int(data, c);
    ad.m_Version = Raw_SetBytes_Int(data, c);
    ad.m_Type = Raw_SetBytes_Byte(data, c);
    Raw_SetBytes_Text(data, c, ad.m_Name);
    Raw_SetBytes_Text(data, c, ad.m_PackageName);
    Raw_SetBytes_Text(data, c, ad.m_Addr);
    Raw_SetBytes_Text(data, c, ad.m_Url);
    // An ad cut off midway is dropped, but complete ads before it stay in m_Ads even though the
    // result is kReadFailed.
    if (!c.pOutOfRange()) m_Ads.push_back(std::move(ad));
  }
  return c.pOutOfRange() ? kReadFailed : c.GetTotalSize();
}
