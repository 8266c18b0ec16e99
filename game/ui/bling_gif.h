#pragma once

#include <cstddef>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class Sprite;
namespace ui {
class Image;
}
}  // namespace engine

namespace korvadine {

// The sparkle over the promotion icon: its frames in turn while the icon shows an app.
class BlingGif : public engine::Component {
 public:
  static engine::Ref<BlingGif> instance;

  double _eachWaitingTime = 0.1;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void BlingBling(bool isLoadOk);
  static std::vector<const engine::Sprite*> GetBlingBlingSprites();

  bool IsBlingBling() const { return _isBlingBling; }
  std::size_t FrameIndex() const { return _gifIndex; }

 private:
  engine::Ref<engine::ui::Image> _image;
  std::vector<const engine::Sprite*> _frames;
  double _nextChangeTime = 0;
  std::size_t _gifIndex = 0;
  bool _isBlingBling = false;
  bool _isDisable = false;
};

}  // namespace korvadine
