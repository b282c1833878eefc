// KXGame (switch reader): the part of the game service client the tables and the player
// profile feed: the remote boolean switches (the character table hears whether videos are
// offered) and the request to upload the player's status (asked for by the profile's
// StatusChanged event).
//
// This is the small first form of the game service client; the game service work completes it
// (connection, directory, gate, switch numbers, the upload itself) and takes the class over.
// Until values arrive every switch reads as off. Main thread.
#pragma once

#include <cstdint>

#include "engine/core/Event.h"

/// Boolean switches sent by the game service; switch t is bit t - 1 of the switch word.
enum class ESwitchValueType : int {
  SHOW_SELF_VIDEO_AD = 1,
  SHOW_SELF_IMAGE_AD = 2,
  SHOW_BANNER_AD = 3,
  NORMAL_REWARED_AD = 4,
  SHOW_REWARED_AD_BUTTON = 5,
};

class KXGame {
 public:
  /// Listens to the profile: each PlayerMgr::StatusChanged asks for a status upload.
  static void DoInit();
  /// Whether switch `t` is on in the last values received (off before any arrive; a value outside
  /// 1..64 is off).
  static bool GetSwitchBool(ESwitchValueType t);
  /// Stores the switch word the gate sent.
  static void SetSwitchValueBools(uint64_t bools);
  static uint64_t GetSwitchValueBools() { return m_SwitchValueBools; }
  /// Asks for a status snapshot to be sent; counted here until the service client sends them
  /// (at most one per second unless `force`).
  static void BeginUploadPlayerStatus(bool force);
  /// Requests made so far and how many of them were forced (read by the service client).
  static int uploadRequests() { return m_UploadRequests; }
  static int forcedUploadRequests() { return m_ForcedUploadRequests; }
  static void Reset();

 private:
  static uint64_t m_SwitchValueBools;
  static int m_UploadRequests;
  static int m_ForcedUploadRequests;
  static engine::Subscription s_ProfileStatus;
};
