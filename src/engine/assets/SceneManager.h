// SceneManager: scenes loaded by name, at once or in the background.
//
// A scene file (<root>/Scenes/<name>.json) reads { "objects": [ node, node, ... ] } with nodes
// as in Templates.h. Loading a scene replaces the active one: its root objects are destroyed at
// the end of the frame, objects kept with DontDestroyOnLoad stay.
//
// A background load reads and parses the file over the next frames while `progress` rises to
// 0.9; there it waits while `allowSceneActivation` is false. Once allowed, the next frame builds
// the scene, replaces the active one, sets progress to 1 and isDone, then fires `completed` and
// the manager's sceneLoaded. A missing or malformed scene ends the operation with failed() and
// one log line; the active scene stays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Templates.h"

namespace engine {

class AsyncOperation {
 public:
  float progress() const { return m_Progress; }
  bool isDone() const { return m_Done; }
  bool failed() const { return m_Failed; }
  /// While false, a finished load holds at progress 0.9.
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return m_Scene; }
  Event<> completed;

 private:
  friend class SceneManager;
  std::string m_Scene;
  float m_Progress = 0.f;
  bool m_Done = false;
  bool m_Failed = false;
  int m_Stage = 0;
  std::string m_File;
  std::string m_Text;
  std::shared_ptr<const Json> m_Doc;
};

class SceneManager : public EngineSystem {
 public:
  SceneManager(Engine& engine, Resources& resources, Templates& templates)
      : m_Engine(engine), m_Resources(resources), m_Templates(templates) {}

  /// Loads a scene now; false (logged) when it is missing or malformed, and then nothing changes.
  bool LoadScene(const std::string& name);
  /// Starts a background load; the operation is never null.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  const std::string& activeSceneName() const { return m_ActiveName; }
  bool HasScene(const std::string& name) const { return m_Resources.Exists(name, AssetKind::Scene); }

  /// Fired after a scene became active, with its name.
  Event<const std::string&> sceneLoaded;

  void BeginFrame() override;

  static SceneManager* Current();

 private:
  bool Activate(const std::string& name, const Json& doc, const std::string& file);
  /// The parsed scene of `text`, read from `file`; null (logged) when malformed. The last scenes
  /// parsed are kept with their text, so a stage loaded again (every match) is not parsed again
  /// while its file reads the same.
  std::shared_ptr<const Json> Parse(const std::string& file, std::string text);

  Engine& m_Engine;
  Resources& m_Resources;
  Templates& m_Templates;
  std::string m_ActiveName;
  std::vector<std::shared_ptr<AsyncOperation>> m_Ops;
  struct Parsed {
    std::string file;
    std::string text;
    std::shared_ptr<const Json> doc;
  };
  std::vector<Parsed> m_Parsed;  // the most recent last
};

}  // namespace engine
