/*
 * Replaces the active scene with one built from a JSON file, either within one call or spread over
 * frames. LoadScene runs find, read, Parse and Activate in a row; LoadSceneAsync only queues an
 * operation, and BeginFrame takes the front one through the same steps, one stage per call. Both
 * share the small cache of parsed documents and the swap in Activate, which gives up the old scene
 * only after every new object has been built.
 */
#include "engine/assets/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "SceneManager";
}

SceneManager* SceneManager::Current() {
  Engine* e = Engine::Current();
  return e ? e->system<SceneManager>() : nullptr;
}

// The file is still read on every load; only parsing is saved. With A and B kept, loading A again
// reorders them to B, A, and a new C then pushes out B. Malformed text is not kept. Documents are
// shared, so one still held by an operation outlives its eviction.
std::shared_ptr<const Json> SceneManager::Parse(const std::string& file, std::string text) {
  // A match goes from its stage to the blank scene and back: the last two parsed are kept.
  constexpr size_t kKept = 2;
  for (auto it = m_Parsed.begin(); it != m_Parsed.end(); ++it) {
    if (it->file != file) continue;
    if (it->text == text) {
      std::rotate(it, it + 1, m_Parsed.end());  // the most recent last
      return m_Parsed.back().doc;
    }
    m_Parsed.erase(it);  // the file changed: parsed again below
    break;
  }
  auto doc = Resources::ParseJson(text, file);
  if (!doc) return nullptr;
  if (m_Parsed.size() >= kKept) m_Parsed.erase(m_Parsed.begin());
  m_Parsed.push_back({file, std::move(text), std::make_shared<const Json>(std::move(*doc))});
  return m_Parsed.back().doc;
}

bool SceneManager::LoadScene(const std::string& name) {
  auto file = m_Resources.Resolve(name, AssetKind::Scene);
  auto text = file ? ReadWholeFile(*file) : std::nullopt;
  if (file && !text) Debug::LogError(kTag, "Can not read " + *file);
  auto doc = text ? Parse(*file, std::move(*text)) : nullptr;
  if (!doc) {
    Debug::LogError(kTag, "Can not load scene \"" + name + "\"");
    return false;
  }
  return Activate(name, *doc, *file);
}

bool SceneManager::Activate(const std::string& name, const Json& doc, const std::string& file) {
  // Checked before any scene is created, so a wrong shape needs no undoing. An empty array is
  // accepted and gives an empty scene.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    Debug::LogError(kTag, file + ": a scene needs an \"objects\" array");
    return false;
  }
  SceneId previous = m_Engine.activeScene();
  SceneId next = m_Engine.CreateScene(name);
  // Must come before the builds: a null parent makes each object a root of the active scene, which
  // has to be the new one.
  m_Engine.SetActiveScene(next);
  const Json& objects = doc["objects"];
  std::vector<GameObject*> built;
  for (size_t i = 0; i < objects.size(); ++i) {
    GameObject* go = m_Templates.Build(objects[i], nullptr, file + ": objects[" + std::to_string(i) + "]");
    if (!go) {
      // A broken scene is not half-loaded: drop what was built and keep the old scene.
      for (GameObject* b : built) m_Engine.Destroy(b);
      m_Engine.SetActiveScene(previous);
      m_Engine.UnloadScene(next);
      Debug::LogError(kTag, "Can not load scene \"" + name + "\"");
      return false;
    }
    built.push_back(go);
  }
  // The old scene goes only now that nothing can fail, and the name is set before the event so
  // that listeners already read the new one.
  m_Engine.UnloadScene(previous);
  m_ActiveName = name;
  sceneLoaded.Invoke(name);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->m_Scene = name;
  m_Ops.push_back(op);
  return op;
}

void SceneManager::BeginFrame() {
  if (m_Ops.empty()) return;
  // One operation advances at a time, in the order they were asked for.
  auto op = m_Ops.front();
  switch (op->m_Stage) {
    case 0: {  // find and read
      auto file = m_Resources.Resolve(op->m_Scene, AssetKind::Scene);
      auto text = file ? ReadWholeFile(*file) : std::nullopt;
      if (!text) {
        op->m_Failed = true;
        break;
      }
      op->m_File = *file;
      op->m_Text = std::move(*text);
      op->m_Progress = 0.3f;
      op->m_Stage = 1;
      return;
    }
    case 1: {  // parse
      op->m_Doc = Parse(op->m_File, std::move(op->m_Text));
      op->m_Text = std::string();
      if (!op->m_Doc) {
        op->m_Failed = true;
        break;
      }
      op->m_Progress = 0.9f;
      op->m_Stage = 2;
      return;
    }
    case 2:  // held at 0.9 until activation is allowed
      // While activation is not allowed this operation stays at the front, so those queued behind
      // it wait too.
      if (!op->allowSceneActivation) return;
      if (!Activate(op->m_Scene, *op->m_Doc, op->m_File)) {
        op->m_Failed = true;
        break;
      }
      op->m_Doc.reset();
      op->m_Progress = 1.f;
      break;
  }
  if (op->m_Failed) Debug::LogError(kTag, "Background load of scene \"" + op->m_Scene + "\" failed");
  op->m_Done = true;
  // Removed before the event fires, so a handler may queue another load. Failed operations also
  // end up done and fire `completed`; handlers have to look at failed() to tell them apart.
  m_Ops.erase(m_Ops.begin());
  op->completed.Invoke();
}

}  // namespace engine
