#include "engine/host/WebPlatform.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/SettingsStore.h"

namespace engine {
namespace {

constexpr const char* kTag = "Host";
Host* s_Host = nullptr;
int s_SwapInterval = 0;

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (!s_Host) return EM_FALSE;
  if (auto* app = s_Host->engine().system<Application>()) app->NotifyPause(event->hidden != 0);
  return EM_FALSE;
}

void MainLoopFrame(void*) {
  if (!s_Host) return;
  // The frame cap (60 by default, 30 to save battery) as a count of the page's 60 Hz frames.
  const int interval = std::max(1, 60 / std::max(1, RenderSettings::frameCap()));
  if (interval != s_SwapInterval) {
    s_SwapInterval = interval;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
  }
  if (!s_Host->Frame()) {
    emscripten_cancel_main_loop();
    if (auto* app = s_Host->engine().system<Application>()) app->NotifyQuit();
    Debug::Log(kTag, "The game has stopped");
  }
}

}  // namespace

void WebPrepareOptions(HostOptions& options) {
  if (options.dataDir.empty()) options.dataDir = kWebDataDir;
  // The window starts at the page's size; the canvas then follows the page (SDL resizes it).
  const int w = EM_ASM_INT({ return window.innerWidth | 0; });
  const int h = EM_ASM_INT({ return window.innerHeight | 0; });
  if (w >= 64 && h >= 64) {
    options.width = std::min(w, 8192);
    options.height = std::min(h, 8192);
    options.sizeGiven = true;  // the page's size wins over a remembered window
  }
}

void WebAttach(Host& host) {
  s_Host = &host;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
  if (auto* store = host.engine().system<SettingsStore>()) {
    store->onSaved = [] {
      // Copy the folder to IndexedDB; the page logs when that has finished.
      EM_ASM({
        FS.syncfs(false, function(err) {
          if (err) console.error('Stored settings could not be copied to the browser: ' + err);
          else console.log('Stored settings copied to the browser');
        });
      });
    };
  }
}

void WebRunFrames(Host& host) {
  s_Host = &host;
  // Never returns into the caller: the program's stack stays as it is while the page runs.
  emscripten_set_main_loop_arg(&MainLoopFrame, nullptr, 0, EM_TRUE);
}

}  // namespace engine

// For the page (and its tests): a stored integer of the running game's settings.
extern "C" EMSCRIPTEN_KEEPALIVE int sumoroll_stored_int(const char* key, int fallback) {
  auto* store = engine::SettingsStore::Current();
  return store && key ? store->GetInt(key, fallback) : fallback;
}

#endif
