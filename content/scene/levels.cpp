#include "content/scene/levels.h"

#include "content/models/ambient_props.h"
#include "content/models/props_model.h"

namespace content {
std::vector<engine::Handle<LevelObject>> BuildLevelTemplates(engine::World& world) {
  std::vector<engine::Handle<LevelObject>> levels;
  for (int index = 0; index < kRoomThemeCount; ++index) {
    engine::GameObject& root = world.CreateTemplate(LevelRoomTheme(index).name);
    engine::GameObject& decor = BuildLevelDecor(world, &root.GetTransform(), index);
    PlaceAmbientProps(world, &decor.GetTransform(), index);
    levels.emplace_back(root.AddComponent<LevelObject>());
  }
  return levels;
}

}  // namespace content
