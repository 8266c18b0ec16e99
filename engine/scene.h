#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A scene name the content does not hold.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A loaded scene: its root objects in order. The persistent scene holds the objects kept across
// loads.
class Scene {
 public:
  explicit Scene(std::string name, bool persistent = false) : name_(std::move(name)), persistent_(persistent) {}
  const std::string& name() const { return name_; }
  bool persistent() const { return persistent_; }
  const std::vector<GameObject*>& roots() const { return roots_; }

 private:
  friend class Runtime;
  std::string name_;
  bool persistent_;
  std::vector<GameObject*> roots_;
};

// Progress of a background scene load: rises to 0.9 while loading, then waits for
// allowSceneActivation; reaches 1.0 and isDone once the scene has been switched in.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }

 private:
  friend class Runtime;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  bool switching_ = false;
};

}  // namespace engine
