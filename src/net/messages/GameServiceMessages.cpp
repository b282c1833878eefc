/*
 * Converts the player status request and three replies between their members and wire bytes. The
 * request's setters fill each array together with its count, and one Fields walk then serves both
 * reading and writing. The replies write only after FitsAt has accepted the whole record, and read
 * through one cursor that is checked at the end, so a failed read can leave some members already
 * changed.
 */
#include "net/messages/GameServiceMessages.h"

#include <algorithm>

#include "net/NetText.h"

// [SECTION] C2G_UploadPlayerStatus

void C2G_UploadPlayerStatus::SetPlayerName(const std::string& name) {
  // Sets count and bytes in one call; the stored count includes the closing 0, so an empty name
  // has length 1.
  nettext::ToRequestField(name, m_PlayerNameLen, m_PlayerName);
}
void C2G_UploadPlayerStatus::SetDevice(const std::string& device) {
  nettext::ToRequestField(device, m_DeviceLen, m_Device);
}
void C2G_UploadPlayerStatus::SetPkgSign(const std::string& sign) {
  nettext::ToRequestField(sign, m_PkgSignLen, m_PkgSign);
}
void C2G_UploadPlayerStatus::SetRoleIds(const std::vector<int16_t>& ids) {
  // Ids past the 32767th are dropped, which keeps the cast to int16_t below from overflowing.
  m_RoleIdList.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(ids.size(), 32767)));
  m_RoleCnt = static_cast<int16_t>(m_RoleIdList.size());
}

void C2G_UploadPlayerStatus::SizeForRead(NetFieldWalk& w, int16_t count, size_t width, size_t& outCount) {
  // A negative count means no elements; more elements than bytes left cannot be read, so the
  // array is sized to what can be there and the walk then reports the record as cut short.
  size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  const size_t fit = w.remaining() / width;
  // With a count of 10, a width of 2 and 6 bytes left, fit is 3 and the array gets 4 elements: 8
  // bytes, too many for the walk, yet a small allocation.
  outCount = n <= fit ? n : fit + 1;
}

template <class T>
void C2G_UploadPlayerStatus::CountedArray(NetFieldWalk& w, const char* countName, int16_t& count, const char* name,
                                          std::vector<T>& items) {
  // The count has to come before the array, since reading sizes the array from it. When writing,
  // the stored count goes out as it is, so code that changes an array directly must update its
  // count too.
  w.Field(countName, count);
  if (w.reading()) {
    size_t n = 0;
    SizeForRead(w, count, sizeof(T), n);
    items.assign(n, 0);
  }
  w.Array(name, items);
}

// The call order is the field order for both directions, so moving, adding or removing a line
// changes the layout the other side must match.
void C2G_UploadPlayerStatus::Fields(NetFieldWalk& w) {
  w.Field("m_SpId", m_SpId);
  w.Field("m_Lang", m_Lang);
  w.Field("m_VersionCode", m_VersionCode);
  CountedArray(w, "m_PlayerNameLen", m_PlayerNameLen, "m_PlayerName", m_PlayerName);
  CountedArray(w, "m_DeviceLen", m_DeviceLen, "m_Device", m_Device);
  CountedArray(w, "m_PkgSignLen", m_PkgSignLen, "m_PkgSign", m_PkgSign);
  w.Field("m_Rate", m_Rate);
  w.Field("m_Coin", m_Coin);
  w.Field("m_CoinAcc", m_CoinAcc);
  w.Field("m_RoleAdCnt", m_RoleAdCnt);
  w.Field("m_StartBiggerCnt", m_StartBiggerCnt);
  w.Field("m_OpenChestCnt", m_OpenChestCnt);
  w.Field("m_DoubleCoinCnt", m_DoubleCoinCnt);
  w.Field("m_GameOverAdShowCnt", m_GameOverAdShowCnt);
  w.Field("m_AdmobShowCnt", m_AdmobShowCnt);
  w.Field("m_UnityAdsShowCnt", m_UnityAdsShowCnt);
  w.Field("m_AudienceNetworkShowCnt", m_AudienceNetworkShowCnt);
  w.Field("m_PlayCnt", m_PlayCnt);
  w.Field("m_WinCnt", m_WinCnt);
  w.Field("m_EnterGameCnt", m_EnterGameCnt);
  CountedArray(w, "m_RoleCnt", m_RoleCnt, "m_RoleIdList", m_RoleIdList);
}

// [SECTION] Dir2C_GetServerAddr

int Dir2C_GetServerAddr::GetSize() const { return AddrSize() + Raw_GetSize_Text(m_UpgradeUrl); }

int Dir2C_GetServerAddr::GetBytes(OutBytes data, int start) const {
  if (!FitsAt(data, start)) return 0;
  // The address part comes first, and its returned length tells where the upgrade URL starts.
  int at = start + GetAddrBytes(data, start);
  at += Raw_GetBytes_Text(data, at, m_UpgradeUrl);
  return at - start;
}

int Dir2C_GetServerAddr::SetBytes(Bytes data, int start) {
  SetBytesParam c(start);
  // Moves the shared cursor past the address part. If that runs out of range, the text read below
  // does nothing and the final check reports the failure.
  SetAddrBytes(data, c);
  Raw_SetBytes_Text(data, c, m_UpgradeUrl);
  return c.pOutOfRange() ? kReadFailed : c.GetTotalSize();
}

// [SECTION] G2C_GetSwitchValue

int G2C_GetSwitchValue::GetSize() const {
  const size_t count = std::min<size_t>(m_SwitchValueNumbers.size(), 32767);
  // With no numbers and six empty texts this is 8 + 2 + 6 * 3 = 28 bytes.
  return 8 + 2 + static_cast<int>(count) * 4 + Raw_GetSize_Text(m_AdmobBanner) +
         Raw_GetSize_Text(m_AdmobInterstitial) + Raw_GetSize_Text(m_AdmobRewarded) +
         Raw_GetSize_Text(m_AdmobNative) + Raw_GetSize_Text(m_UnityAds) +
         Raw_GetSize_Text(m_AudienceNetworkInterstitial);
}

int G2C_GetSwitchValue::GetBytes(OutBytes data, int start) const {
  if (!FitsAt(data, start)) return 0;
  const size_t count = std::min<size_t>(m_SwitchValueNumbers.size(), 32767);
  // Raw_GetBytes writes a whole vector, so the list is first copied up to the same limit as the
  // count; otherwise a longer list would write more numbers than the count states.
  std::vector<int32_t> numbers(m_SwitchValueNumbers.begin(),
                               m_SwitchValueNumbers.begin() + static_cast<std::ptrdiff_t>(count));
  int at = start;
  at += Raw_GetBytes<uint64_t>(data, at, m_SwitchValueBools);
  at += Raw_GetBytes<int16_t>(data, at, static_cast<int16_t>(count));
  at += Raw_GetBytes(data, at, numbers);
  at += Raw_GetBytes_Text(data, at, m_AdmobBanner);
  at += Raw_GetBytes_Text(data, at, m_AdmobInterstitial);
  at += Raw_GetBytes_Text(data, at, m_AdmobRewarded);
  at += Raw_GetBytes_Text(data, at, m_AdmobNative);
  at += Raw_GetBytes_Text(data, at, m_UnityAds);
  at += Raw_GetBytes_Text(data, at, m_AudienceNetworkInterstitial);
  return at - start;
}

int G2C_GetSwitchValue::SetBytes(Bytes data, int start) {
  SetBytesParam c(start);
  m_SwitchValueBools = Raw_SetBytes_UInt64(data, c);
  const int16_t count = Raw_SetBytes_Short(data, c);
  // A count of 0 or less leaves this list empty, whereas the texts below keep their old value in
  // that case.
  m_SwitchValueNumbers.clear();
  if (count > 0 && !c.pOutOfRange()) {
    // Never allocate more than the bytes left can hold; a longer count fails the read below.
    const size_t left = c.mStart >= 0 && static_cast<size_t>(c.mStart) <= data.size() ? data.size() - static_cast<size_t>(c.mStart) : 0;
    const size_t n = static_cast<size_t>(count);
    // With a count of 1000 and 10 bytes left, the list gets 10 / 4 + 1 = 3 elements; they need 12
    // bytes, so the read marks the cursor out of range.
    m_SwitchValueNumbers.assign(n * 4 <= left ? n : left / 4 + 1, 0);
    Raw_SetBytes(data, c, m_SwitchValueNumbers);
  }
  // The texts are read in the order GetBytes writes them; after a failed number read these calls
  // change nothing.
  Raw_SetBytes_Text(data, c, m_AdmobBanner);
  Raw_SetBytes_Text(data, c, m_AdmobInterstitial);
  Raw_SetBytes_Text(data, c, m_AdmobRewarded);
  Raw_SetBytes_Text(data, c, m_AdmobNative);
  Raw_SetBytes_Text(data, c, m_UnityAds);
  Raw_SetBytes_Text(data, c, m_AudienceNetworkInterstitial);
  return c.pOutOfRange() ? kReadFailed : c.GetTotalSize();
}

// [SECTION] Dir2C_GetAdsId

int Dir2C_GetAdsId::GetBytes(OutBytes data, int start) const {
  if (!FitsAt(data, start)) return 0;
  int at = start;
  // Ids carry no count or tag: position alone tells them apart, so this order must match the one
  // in SetBytes.
  for (const std::string* id : {&mGoogleAdmobUnitId, &mVungleAdsId, &mUnityAdsId}) {
    std::vector<uint8_t> field(kIdBytes, 0);
    // Keep at least one closing 0 so the reader's NUL cut finds the end.
    const size_t n = std::min<size_t>(id->size(), kIdBytes - 1);
    // The field starts zeroed, so a shorter id is padded with 0 up to kIdBytes.
    std::copy(id->begin(), id->begin() + static_cast<std::ptrdiff_t>(n), field.begin());
    at += Raw_GetBytes(data, at, field);
  }
  return at - start;
}

int Dir2C_GetAdsId::SetBytes(Bytes data, int start) {
  SetBytesParam c(start);
  for (std::string* id : {&mGoogleAdmobUnitId, &mVungleAdsId, &mUnityAdsId}) {
    // The vector's length decides how many bytes are read, so it must have its full size
    // beforehand.
    std::vector<uint8_t> field(kIdBytes, 0);
    Raw_SetBytes(data, c, field);
    // Leaves this id and the ones after it unchanged; ids already decoded keep their new values.
    if (c.pOutOfRange()) break;
    *id = nettext::DecodeReceived(field.data(), field.size());
  }
  return c.pOutOfRange() ? kReadFailed : c.GetTotalSize();
}
