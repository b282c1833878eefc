/*
 * Loads the FFmpeg shared libraries at run time and fills a table of function pointers from them.
 * Acquire hands out one shared instance per set of names and loads only when no live one exists.
 * Open loads the libraries one by one, resolves their functions and compares major versions,
 * stopping at the first failure with a reason in error. Without FFmpeg in the build, the same
 * interface remains and Open just fails.
 */
#include "engine/video/FFmpegLibrary.h"

#include <chrono>
#include <mutex>
#include <utility>

#ifdef SUMOROLL_HAVE_FFMPEG
#include <dlfcn.h>

#include "engine/video/FFmpegApi.h"
#else
namespace engine {
// An empty but complete type, so that the constructor's make_unique and the destructor compile
// without FFmpeg's headers.
struct FFmpegApi {};
}  // namespace engine
#endif

namespace engine {

namespace {

// The weak pointer lets the list find a loaded library without keeping it loaded; it is unloaded
// when its last user lets go.
struct Shared {
  FFmpegLibrary::Names names;
  std::weak_ptr<const FFmpegLibrary> library;
};

std::mutex& SharedMutex() {
  static std::mutex m;
  return m;
}

// Read and change the list only while holding SharedMutex().
std::vector<Shared>& SharedLibraries() {
  static std::vector<Shared> list;
  return list;
}

#ifdef SUMOROLL_HAVE_FFMPEG
/// Looks `name` up in `handle` into `out`, typed as the header declares it.
template <typename F>
bool Find(void* handle, const std::string& file, const char* name, F& out, std::string& error) {
  void* sym = dlsym(handle, name);
  if (!sym) {
    error = file + " has no function " + name;
    return false;
  }
  out = reinterpret_cast<F>(sym);
  return true;
}

/// Checks that a library's major version (the top bits of its *_version()) is the headers'.
bool SameMajor(const std::string& file, unsigned version, unsigned headerMajor, std::string& error) {
  // FFmpeg packs versions as major, minor, micro: 60.3.100 is (60 << 16) | (3 << 8) | 100, and
  // shifting right by 16 gives 60. Struct layouts may differ between majors, so a mismatch has to
  // stop the load.
  if ((version >> 16) == headerMajor) return true;
  error = file + " is version " + std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xff) +
          ", the program was built for " + std::to_string(headerMajor);
  return false;
}
#endif

}  // namespace

FFmpegLibrary::Names FFmpegLibrary::DefaultNames() {
#ifdef SUMOROLL_HAVE_FFMPEG
  return {SUMOROLL_FFMPEG_AVUTIL, SUMOROLL_FFMPEG_SWSCALE, SUMOROLL_FFMPEG_AVCODEC, SUMOROLL_FFMPEG_AVFORMAT};
#else
  return {};
#endif
}

FFmpegLibrary::FFmpegLibrary() : m_Api(std::make_unique<FFmpegApi>()) {}

FFmpegLibrary::~FFmpegLibrary() {
#ifdef SUMOROLL_HAVE_FFMPEG
  // Closes in reverse order of loading, so a library goes before those it depends on. After a
  // failed Open this releases the handles gathered so far.
  for (auto it = m_Handles.rbegin(); it != m_Handles.rend(); ++it) dlclose(*it);
#endif
}

// The lock is held through loading, so two threads asking for the same names can not both load
// them.
std::shared_ptr<const FFmpegLibrary> FFmpegLibrary::Acquire(const Names& names, std::string& error) {
  std::lock_guard<std::mutex> lock(SharedMutex());
  std::vector<Shared>& list = SharedLibraries();
  std::erase_if(list, [](const Shared& s) { return s.library.expired(); });
  for (const Shared& s : list) {
    if (s.names == names) {
      // The last owner may let go on another thread after the expiry sweep, since releasing does
      // not take the mutex. lock() then returns null and a new copy is loaded.
      if (auto lib = s.library.lock()) return lib;
    }
  }
  std::shared_ptr<FFmpegLibrary> lib(new FFmpegLibrary());
  // A failure is not stored in the list, so a later call tries again.
  if (!lib->Open(names, error)) return nullptr;
  list.push_back({names, lib});
  return lib;
}

#ifndef SUMOROLL_HAVE_FFMPEG
bool FFmpegLibrary::Open(const Names&, std::string& error) {
  error = "this build decodes no video";
  return false;
}
#else
bool FFmpegLibrary::Open(const Names& names, std::string& error) {
  const auto start = std::chrono::steady_clock::now();
  // Returns the handle of `file` (kept for closing), or null with the loader's reason.
  auto load = [&](const std::string& file) -> void* {
    // RTLD_NOW makes unresolved symbols fail here instead of at a first call during decoding;
    // RTLD_LOCAL keeps the symbols from serving libraries loaded later.
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* why = dlerror();
      error = why ? why : "can not load " + file;
      return nullptr;
    }
    m_Handles.push_back(h);
    return h;
  };
  FFmpegApi& a = *m_Api;
// One token gives both the symbol's name and the table member, so the two can not disagree. The
// hidden return leaves Open on the first missing function.
#define SUMOROLL_FIND(handle, file, fn) \
  if (!Find(handle, file, #fn, a.fn, error)) return false

  // avutil comes first because the other three depend on it, and avcodec precedes avformat for the
  // same reason.
  void* util = load(names.avutil);
  if (!util) return false;
  SUMOROLL_FIND(util, names.avutil, avutil_version);
  SUMOROLL_FIND(util, names.avutil, av_strerror);
  SUMOROLL_FIND(util, names.avutil, av_dict_set);
  SUMOROLL_FIND(util, names.avutil, av_dict_free);
  SUMOROLL_FIND(util, names.avutil, av_frame_alloc);
  SUMOROLL_FIND(util, names.avutil, av_frame_free);
  SUMOROLL_FIND(util, names.avutil, av_frame_unref);
  // Called through the pointer just found, so the lookup of the version function has to come
  // before this check.
  if (!SameMajor(names.avutil, a.avutil_version(), LIBAVUTIL_VERSION_MAJOR, error)) return false;

  void* sws = load(names.swscale);
  if (!sws) return false;
  SUMOROLL_FIND(sws, names.swscale, swscale_version);
  SUMOROLL_FIND(sws, names.swscale, sws_getCachedContext);
  SUMOROLL_FIND(sws, names.swscale, sws_scale);
  SUMOROLL_FIND(sws, names.swscale, sws_freeContext);
  if (!SameMajor(names.swscale, a.swscale_version(), LIBSWSCALE_VERSION_MAJOR, error)) return false;

  void* codec = load(names.avcodec);
  if (!codec) return false;
  SUMOROLL_FIND(codec, names.avcodec, avcodec_version);
  SUMOROLL_FIND(codec, names.avcodec, avcodec_alloc_context3);
  SUMOROLL_FIND(codec, names.avcodec, avcodec_free_context);
  SUMOROLL_FIND(codec, names.avcodec, avcodec_parameters_to_context);
  SUMOROLL_FIND(codec, names.avcodec, avcodec_open2);
  SUMOROLL_FIND(codec, names.avcodec, avcodec_send_packet);
  SUMOROLL_FIND(codec, names.avcodec, avcodec_receive_frame);
  SUMOROLL_FIND(codec, names.avcodec, avcodec_flush_buffers);
  SUMOROLL_FIND(codec, names.avcodec, av_packet_alloc);
  SUMOROLL_FIND(codec, names.avcodec, av_packet_free);
  SUMOROLL_FIND(codec, names.avcodec, av_packet_unref);
  if (!SameMajor(names.avcodec, a.avcodec_version(), LIBAVCODEC_VERSION_MAJOR, error)) return false;

  void* format = load(names.avformat);
  if (!format) return false;
  SUMOROLL_FIND(format, names.avformat, avformat_version);
  SUMOROLL_FIND(format, names.avformat, avformat_open_input);
  SUMOROLL_FIND(format, names.avformat, avformat_close_input);
  SUMOROLL_FIND(format, names.avformat, avformat_find_stream_info);
  SUMOROLL_FIND(format, names.avformat, av_find_best_stream);
  SUMOROLL_FIND(format, names.avformat, av_read_frame);
  SUMOROLL_FIND(format, names.avformat, av_seek_frame);
  if (!SameMajor(names.avformat, a.avformat_version(), LIBAVFORMAT_VERSION_MAJOR, error)) return false;
#undef SUMOROLL_FIND

  // Reached only when everything loaded; the time covers loading, lookups and version checks.
  m_OpenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}
#endif

}  // namespace engine
