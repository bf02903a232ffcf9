#pragma once
// The in-game HUD on the object "GameManager": the lifetime counters, the partner's health,
// the three action buttons and their timed sequence, pause, the in-level store and the
// message pop-up.
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class Text;
class UiImage;
class Button;

class GameUIControl : public Component {
 public:
  static void describe(Fields& f);

  bool IsHitting = false;
  bool IsPickingUp = false;
  bool WeaponChanging = false;
  bool isAlive = true;
  std::vector<Ref<SceneObject>> WeaponChangeAndHitButton;  // 0: change tool, 1: hit
  Ref<SceneObject> PickUpButton;
  Ref<UiImage> EnergyLevel;
  Ref<SceneObject> FriendHealthContainer;
  Ref<UiImage> FriendHealth;
  bool FriendInjuredLevel = false;
  float friendHealthFloat = 0.f;
  Ref<SceneObject> PauseContainer;
  Ref<SceneObject> StoreContainer;
  Ref<Text> DeerText;
  Ref<Text> RabbitText;
  Ref<Text> GoatText;
  Ref<Text> BerriesText;
  Ref<Text> WoodText;
  Ref<Text> RockText;
  Ref<SceneObject> InGamePopup;
  Ref<Text> InGamePopupText;
  int HoldingWeaponInHand = 0;
  Ref<Button> StoreButton;

  void start() override;
  void update() override;

  void FriendHealthDecrease();
  void WeaponChangingButtonPressed();
  void IsHittingButtonPressed();
  void IsPickingupObjectButtonPressed();
  Sequence MoveAgain();
  void PickUpWeaponControl();
  void PauseButtonPressed();
  void ResumeButtonPressed();
  void ReplayButtonPressed();
  void MainMenuButtonPressed();
  void StoreButtonPressed();
  void StoreCloseButtonPressed();
  void StoreObjectsButtonPressed(int a);
  // Shows the pop-up and hides it 1.5 s later; callers may host it on their own component.
  Sequence InGamePopupShow();
  void ClosePopupPressed();
};

}  // namespace wt
