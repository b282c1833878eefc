// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Each instance gets its own folder, so tests running in parallel do not meet.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sumoroll-store-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    char* made = ::mkdtemp(pattern.data());
    if (made) m_Path = made;
  }
  ~TempDir() {
    std::error_code ec;
    // An empty path means creation failed. The error code overload keeps the destructor from
    // throwing.
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
  }
  // A copy would delete the same folder twice.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_Path; }

 private:
  std::string m_Path;
};

// A missing file reads as an empty string.
inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool FileExists(const std::string& file) { return std::filesystem::exists(file); }
