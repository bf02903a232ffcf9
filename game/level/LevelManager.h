#pragma once
// The level controller on the object "GameManager": configures the chosen story after its
// tutorial, tracks the mission, runs the countdown and ends the level in success or failure.
#include <vector>

#include "engine/scene/Fields.h"
#include "engine/ui/Sprite.h"
#include "game/progress/RunRecorder.h"

namespace wt {

class Text;

class LevelManager : public Component {
 public:
  static void describe(Fields& f);

  // Story set-up (in declared order).
  std::vector<Ref<SceneObject>> Players;
  int CurrentStory = 0;
  Ref<SceneObject> StoryContainer;
  std::vector<Ref<SceneObject>> PlayerSpawnPoint;
  Ref<SceneObject> TutorialPanel;
  std::vector<SpriteRef> TutotialPanelBackgroundImage;
  std::vector<float> PlayerYAngle;
  // Collection mission.
  bool LevelofCollection = false;
  int RockRequired = 0;
  int WoodRequired = 0;
  Ref<SceneObject> CollectionContainer;
  Ref<Text> CollectionRockDetail;
  Ref<Text> CollectionWoodDetail;
  int RockAchieved = 0;
  int WoodAchieved = 0;
  // Hunting mission.
  bool AnimalHunting = false;
  Ref<SceneObject> HuntedContainer;
  Ref<Text> HuntDetail;
  int HuntingRequired = 0;
  int HuntedAnimal = 0;
  // Medicine mission.
  bool LevelofMedicine = false;
  Ref<SceneObject> MedicineContainer;
  Ref<Text> MedicineText;
  int MedicineRequired = 0;
  int MedicineAchive = 0;
  // Countdown.
  bool Timer = false;
  float TimeFloat = 0.f;
  Ref<Text> timerText;
  Ref<SceneObject> TimeContainer;
  // Swimming energy, 1 = full; not clamped.
  float EnergyLevel = 0.f;
  Ref<SceneObject> DestinationLevel5;
  Ref<SceneObject> DestinationLevel6;
  Ref<SceneObject> DestinationLevel7;
  Ref<SceneObject> DestinationLevel8;
  Ref<SceneObject> DestinationLevel10;
  Ref<SceneObject> StoryCompletePanel;

  void start() override;
  void update() override;

  // Story set-up.
  void OnStartTutorial();
  Sequence StartingActivities();
  void SettingCameraAndValuesofObjects();
  // Mission tracking and outcome.
  void StopWatch();
  void MissionComplete();
  Sequence WaitForCompleteMission();
  void MissionFailed();
  Sequence WaitForFailedMission();
  void ManageLevelsThatRequireCollectionOfObjects();
  void ManageLevelsThatRequireHuntingAnimals();
  void ManageLevelsThatRequireCollectionOfMedicine();
  Sequence StoryCompleted();

 private:
  RunRecorder run_;
};

}  // namespace wt
