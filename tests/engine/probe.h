/*
 * A component for lifecycle tests that turns the hooks the engine calls on it into text entries,
 * so that several probes writing to one list show the order of hooks across objects.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

namespace korvadine::test {

// Records every lifecycle call as "label:Hook" into a shared list.
class Probe : public engine::Component {
 public:
  // Not owned: the list must outlive the probe. Null records nothing.
  std::vector<std::string>* calls = nullptr;
  std::string label;
  std::function<void(Probe&)> onUpdate;

  Probe() = default;
  Probe(std::vector<std::string>* c, std::string l) : calls(c), label(std::move(l)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    // Noted before the callback runs, so whatever the callback logs comes after it.
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (calls) calls->push_back(label + ":" + hook);
  }
};

}  // namespace korvadine::test
