#pragma once

// Content proof for `korvadine content check`: game code has no reason to include this.

namespace engine {

class Runtime;
class Template;
struct SceneAsset;

// Builds the objects and resolves every reference without running any callback, then throws the
// objects away. A gap throws the loader's error, naming its file and place.
void ValidateTemplate(Runtime& runtime, const Template& tmpl);
void ValidateScene(Runtime& runtime, const SceneAsset& asset);

}  // namespace engine
