/*
 * Looks up an easing's name by using the enum value as a table index, so the names must stay in
 * the enum's order.
 */
#include "engine/tween/ease.h"

#include <array>

namespace engine {

std::string_view EaseName(Ease ease) {
  static constexpr std::array<std::string_view, kEaseCount> names = {
      "Linear",
      "InQuad", "OutQuad", "InOutQuad",
      "InCubic", "OutCubic", "InOutCubic",
      "InQuart", "OutQuart", "InOutQuart",
      "InQuint", "OutQuint", "InOutQuint",
      "InSine", "OutSine", "InOutSine",
      "InExpo", "OutExpo", "InOutExpo",
      "InCirc", "OutCirc", "InOutCirc",
      "InBack", "OutBack", "InOutBack",
      "InElastic", "OutElastic", "InOutElastic",
      "InBounce", "OutBounce", "InOutBounce",
  };
  const auto index = static_cast<std::size_t>(ease);
  // The enum has 31 values, so 31 and above give "?".
  return index < names.size() ? names[index] : std::string_view("?");
}

}  // namespace engine
