#include "content/scene/levels.h"

#include "content/models/ambient_props.h"
#include "content/models/props_model.h"

namespace content {
std::vector<engine::Handle<LevelObject>> BuildLevelTemplates(engine::World& world) {
  std::vector<engine::Handle<LevelObject>> levels;
  for (int index = 0; index < kRoomThemeCount; ++index) {
    // A load plays one level: each room is made when the level manager copies it.
    engine::GameObject& root = world.CreateTemplate(LevelRoomTheme(index).name, [index](engine::GameObject& room) {
      engine::GameObject& decor = BuildLevelDecor(room.GetWorld(), &room.GetTransform(), index);
      PlaceAmbientProps(room.GetWorld(), &decor.GetTransform(), index);
    });
    levels.emplace_back(root.AddComponent<LevelObject>());
  }
  return levels;
}

}  // namespace content
