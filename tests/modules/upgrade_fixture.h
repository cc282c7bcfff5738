// The money scene plus an upgrade manager: a sliding group on the canvas with the panels
// beneath it, each panel with its level and price labels, the three looks and an animator
// that only holds "shouldPlay". Panels are described before Load() builds them, so a test
// can store counts first. Each panel's object is activated once its fields are set (its
// creation runs then), and the manager is added last, when every panel exists, as in a loaded
// scene.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "modules/upgrades/core/upgrade.h"
#include "modules/upgrades/managers/upgrade_manager.h"
#include "tests/modules/money_fixture.h"

namespace modules_test {

using UpgradeSystem::Scripts::Core::Upgrade;
using UpgradeSystem::Scripts::Core::UpgradeData;
using UpgradeSystem::Scripts::Managers::UpgradeManager;

struct PanelSetup {
  std::string key;
  std::vector<UpgradeData> levels;
  std::string parent;  // "" under the group, else the name of another panel's object or a folder
  bool active = true;
};

inline std::vector<UpgradeData> Levels(std::vector<int> costs, float firstValue = 1.5f) {
  std::vector<UpgradeData> out;
  for (std::size_t i = 0; i < costs.size(); ++i)
    out.push_back({"L" + std::to_string(i + 1), firstValue + static_cast<float>(i), costs[i]});
  return out;
}

// What the player sees on a panel.
struct Look {
  std::string level, price, button, content, coin;
  bool operator==(const Look&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Look& l) {
  return os << "{" << l.level << ", " << l.price << ", " << l.button << ", " << l.content << ", " << l.coin << "}";
}

class UpgradeScene : public MoneyScene {
 protected:
  // Builds the money manager (with `money` stored unless negative) and the upgrade manager
  // with `panels`; steps one frame so the panels show their first looks.
  UpgradeManager& LoadUpgrades(float money, std::vector<PanelSetup> panels, std::vector<std::string> folders = {}) {
    if (money >= 0) engine::SettingsStore::SetFloat("MONEY", money);
    Load();
    engine::GameObject& object = world.CreateObject("Upgrades", &canvasObject->GetTransform());
    group = &engine::RectTransform::Ensure(object);
    group->SetAnchoredPosition({0, UpgradeManager::kHiddenY});
    for (const std::string& folder : folders) world.CreateObject(folder, &object.GetTransform());
    for (const PanelSetup& panel : panels) {
      engine::Transform* parent = &object.GetTransform();
      if (!panel.parent.empty()) parent = object.GetTransform().Find(panel.parent);
      if (!parent) {
        for (engine::Transform* c : object.GetTransform().Children())
          if (engine::Transform* deep = c->Find(panel.parent)) parent = deep;
      }
      engine::GameObject& p = world.CreateObject(panel.key, parent);
      p.SetActive(false);
      engine::RectTransform::Ensure(p);
      Upgrade& u = p.AddComponent<Upgrade>();
      u.key = panel.key;
      u.upgrades = panel.levels;
      u.enableButtonSprite = "ButtonOn";
      u.disableButtonSprite = "ButtonOff";
      u.enableContentSprite = "ContentOn";
      u.disableContentSprite = "ContentOff";
      u.levelText = &world.CreateObject("Level", &p.GetTransform()).AddComponent<engine::TextLabel>();
      u.moneyText = &world.CreateObject("Price", &p.GetTransform()).AddComponent<engine::TextLabel>();
      u.panelVisual = &p.AddComponent<engine::Image>();
      u.contentVisual = &world.CreateObject("Content", &p.GetTransform()).AddComponent<engine::Image>();
      u.moneyVisual = &world.CreateObject("Coin", &p.GetTransform()).AddComponent<engine::Image>();
      u.animator = &p.AddComponent<engine::AnimationController>(TriggerOnlyGraph("shouldPlay"));
      p.SetActive(panel.active);
    }
    UpgradeManager& m = object.AddComponent<UpgradeManager>();
    m.canvas = group;
    upgradeManager = &m;
    Frames(1);
    return m;
  }

  Upgrade& Panel(const std::string& key) const {
    for (Upgrade* u : world.FindComponents<Upgrade>())
      if (u->Key() == key) return *u;
    throw std::runtime_error("no panel " + key);
  }
  static Look LookOf(const Upgrade& u) {
    return {u.levelText->text, u.moneyText->text, u.panelVisual->sprite, u.contentVisual->sprite, u.moneyVisual->sprite};
  }
  static Look Affordable(int level, int price) {
    return {"Level " + std::to_string(level), std::to_string(price), "ButtonOn", "ContentOn", "Coin"};
  }
  static Look TooDear(int level, int price) {
    return {"Level " + std::to_string(level), std::to_string(price), "ButtonOff", "ContentOff", "CoinOff"};
  }
  static Look Maxed(int level) { return {"Level " + std::to_string(level), "MAX", "ButtonOff", "ContentOff", "CoinOff"}; }

  engine::RectTransform* group = nullptr;
  UpgradeManager* upgradeManager = nullptr;
};


}  // namespace modules_test
