/*
 * Fills the type registry with the UI enums and components, so that data can name them by string
 * and set the fields listed here. Each component entry pairs a string key with a member pointer,
 * which writes straight to the member and runs no setter. State that exists only while running,
 * such as listener lists, focus and current group membership, is left out. A last call hands over
 * to the widget tween channels.
 */
#include "engine/ui/register_ui.h"

#include "engine/types.h"
#include "engine/ui/camera.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget_tweens.h"

namespace engine::ui {

// Image, Toggle, Slider and InputField name this function as a friend, which is what lets it take
// pointers to their private members. Changing its name, namespace or signature breaks that access.
void RegisterUiTypes() {
  auto& r = TypeRegistry::Get();

  // The strings are the spellings data uses, separate from the C++ enumerators: an enumerator can
  // be renamed freely, but changing a string stops existing data from matching.
  r.Enum<Canvas::RenderMode>({{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                              {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                              {"WorldSpace", Canvas::RenderMode::WorldSpace}});
  r.Enum<Image::Type>({{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}});
  r.Enum<Slider::Direction>({{"LeftToRight", Slider::Direction::LeftToRight},
                             {"RightToLeft", Slider::Direction::RightToLeft},
                             {"BottomToTop", Slider::Direction::BottomToTop},
                             {"TopToBottom", Slider::Direction::TopToBottom}});
  r.Enum<GridLayoutGroup::Constraint>({{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                       {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                       {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  r.Enum<ContentSizeFitter::FitMode>({{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                      {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});

  r.Component<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
  r.Component<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("worldCamera", &Canvas::worldCamera);
  r.Component<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);

  // Color and raycastTarget come from Graphic and are listed again for each concrete graphic. The
  // fill share binds to fillAmount_ itself, not through SetFillAmount.
  r.Component<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("type", &Image::type)
      .Field("fillAmount", &Image::fillAmount_);
  // SetTexture clears the other kind, but these two fields are independent, so data should set
  // just one of them.
  r.Component<RawImage>("RawImage")
      .Field("texture", &RawImage::texture)
      .Field("renderTexture", &RawImage::renderTexture)
      .Field("color", &RawImage::color)
      .Field("raycastTarget", &RawImage::raycastTarget);
  r.Component<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("raycastTarget", &Text::raycastTarget)
      .Field("fontSize", &Text::fontSize)
      .Field("supportRichText", &Text::supportRichText);
  r.Component<Shadow>("Shadow")
      .Field("effectColor", &Shadow::effectColor)
      .Field("effectDistance", &Shadow::effectDistance)
      .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
  // These members belong to Shadow, so a field added there that outlines should also offer needs a
  // line in both entries.
  r.Component<Outline>("Outline")
      .Field("effectColor", &Outline::effectColor)
      .Field("effectDistance", &Outline::effectDistance)
      .Field("useGraphicAlpha", &Outline::useGraphicAlpha);
  r.Component<GradientVertical>("GradientVertical")
      .Field("topColor", &GradientVertical::topColor)
      .Field("bottomColor", &GradientVertical::bottomColor);

  r.Component<Button>("Button").Field("interactable", &Button::interactable);
  // Writing isOn_ directly runs no listeners and leaves the group's other toggles alone; conflicts
  // are settled when toggles join, where a newcomer that is on yields to a member already on. The
  // joined_ reference is runtime bookkeeping and stays unregistered.
  r.Component<Toggle>("Toggle")
      .Field("interactable", &Toggle::interactable)
      .Field("isOn", &Toggle::isOn_)
      .Field("group", &Toggle::group_);
  r.Component<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // The raw value_ is stored and value() clamps it on each read, so it need not fit the range when
  // set: a stored 5 with range 0 to 1 reads as 1.
  r.Component<Slider>("Slider")
      .Field("interactable", &Slider::interactable)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("direction", &Slider::direction)
      .Field("value", &Slider::value_);
  // Setting text this way bypasses SetText, so onValueChanged does not run.
  r.Component<InputField>("InputField")
      .Field("interactable", &InputField::interactable)
      .Field("text", &InputField::text_)
      .Field("characterLimit", &InputField::characterLimit);

  r.Component<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical);
  // Padding goes through the RectOffset codec declared in layout.h: {"left": 4, "top": 2} leaves
  // right and bottom at 0, giving horizontal() 4 and vertical() 2.
  r.Component<GridLayoutGroup>("GridLayoutGroup")
      .Field("padding", &GridLayoutGroup::padding)
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
  r.Component<ContentSizeFitter>("ContentSizeFitter")
      .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);

  r.Component<Camera>("Camera")
      .Field("cullingMask", &Camera::cullingMask)
      .Field("targetTexture", &Camera::targetTexture)
      .Field("depth", &Camera::depth)
      .Field("fieldOfView", &Camera::fieldOfView);
  // Has no fields because its entries hold callbacks, which code adds through AddListener;
  // registering it still lets data put the component on an object.
  r.Component<EventTrigger>("EventTrigger");

  RegisterWidgetTweenChannels();
}

}  // namespace engine::ui
