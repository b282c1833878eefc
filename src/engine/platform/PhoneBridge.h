// PhoneBridge: what the game asks of the phone's runtime (installed apps, the app's signing
// certificate, the device model).
//
// On a phone the host installs its own implementation with SetCurrent; on the desktop
// DesktopPhoneBridge answers (no installed packages, no signature, the machine's model name).
// Current() always returns a usable bridge: the desktop one when none was installed.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class PhoneBridge {
 public:
  virtual ~PhoneBridge();
  /// Package names of the apps installed on the device (empty on the desktop).
  virtual std::vector<std::string> InstalledPackages() const = 0;
  /// The first bytes of the app's first signing certificate.
  virtual std::vector<uint8_t> FirstSignatureBytes() const = 0; /* empty: unsigned */
  /// A short human-readable device model ("" when unknown).
  virtual std::string DeviceModel() const = 0;
  /// The installed bridge, or the built-in desktop bridge when none is installed.
  static PhoneBridge& Current();
  /// Installs `bridge` (not owned; must outlive its use). Null restores the desktop bridge.
  static void SetCurrent(PhoneBridge*);
};

/// The desktop's answers: no installed packages, unsigned, model from the DMI product name or,
/// failing that, the kernel's machine name.
class DesktopPhoneBridge : public PhoneBridge {
 public:
  /// `productNameFile` is where the machine's model name is read (a setting for tests).
  explicit DesktopPhoneBridge(std::string productNameFile = "/sys/devices/virtual/dmi/id/product_name")
      : m_ProductNameFile(std::move(productNameFile)) {}
  std::vector<std::string> InstalledPackages() const override;
  std::vector<uint8_t> FirstSignatureBytes() const override;
  std::string DeviceModel() const override;

 private:
  std::string m_ProductNameFile;
};

}  // namespace engine
