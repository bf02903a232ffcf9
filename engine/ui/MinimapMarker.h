#pragma once
// A dot on the minimap for the scene object that carries it (an animal, a crate). Shown while
// the component is active; remove() takes it off the map at once, for good, and so does
// destroying or deactivating its object.
#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/NamedEnum.h"

namespace wt {

enum class MarkerShape { Circle, Square };
template <>
struct EnumNames<MarkerShape> {
  static constexpr const char* kNames[] = {"circle", "square"};
};
template <>
struct FieldCodec<MarkerShape> : NamedEnumCodec<MarkerShape> {};

class MinimapMarker : public Component {
 public:
  static void describe(Fields& f);

  glm::vec4 color{1.f, 0.85f, 0.2f, 1.f};
  float size = 10.f;  ///< Diameter or side, reference pixels. [Limit: > 0]
  MarkerShape shape = MarkerShape::Circle;

  void remove();
  bool removed() const { return removed_; }

  void onEnable() override;
  void onDisable() override;
  void dumpState(nlohmann::json& out) const override;

 private:
  bool removed_ = false;
};

}  // namespace wt
