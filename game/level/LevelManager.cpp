/*
 * Drives one story from its tutorial to its outcome. start() reads the chosen story and shows its
 * tutorial page; StartingActivities then places the player and applies the story's row of
 * kStories. The flags LevelofCollection, AnimalHunting, LevelofMedicine and Timer decide what
 * update() shows and counts. The ManageLevels methods compare achieved with required, then start
 * the win, reveal a destination or set the next task. Win and loss are reported to run_ first and
 * change the scene after a wait. CurrentStory counts from 0, while store keys and the
 * DestinationLevel members count from 1.
 */
#include "game/level/LevelManager.h"

#include <array>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsValueText.h"
#include "engine/ui/FadeTransition.h"
#include "engine/ui/Minimap.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/world/FollowCamera.h"
#include "game/audio/MusicManager.h"
#include "game/level/GameUIControl.h"
#include "game/level/HudText.h"
#include "game/level/Interstitial.h"
#include "game/level/NamedComponent.h"
#include "game/level/StorySetups.h"

namespace wt {

namespace {

constexpr glm::vec4 kFadeColour{0.f, 0.f, 0.f, 1.f};
constexpr float kFadeSpeed = 1.f;
// At time scale 1 a limit of 200 lasts about 13333 frames, some 222 s at 60 frames a second.
constexpr float kCountdownStep = -0.015f;  // per frame, times the time scale
constexpr const char* kCameraAnchor = "CameraAnchor";

// Keys of one story, built from its number (index + 1): "Story4Time".
std::string storyKey(int index, const char* what) { return "Story" + std::to_string(index + 1) + what; }

template <class T>
T& at(std::vector<T>& v, int i, const char* field) {
  // Callers pass indices read from the store, so a bad one is caught here and throws with the name
  // of the list.
  if (i < 0 || static_cast<size_t>(i) >= v.size()) throw MissingReference(field);
  return v[static_cast<size_t>(i)];
}

SceneObject& childAt(SceneObject& parent, int i, const char* field) {
  // A negative index becomes null here, before the cast to size_t could turn it into a huge one.
  SceneObject* c = i >= 0 ? parent.child(static_cast<size_t>(i)) : nullptr;
  if (!c) throw MissingReference(field);
  return *c;
}

GameUIControl& hudOf(const LevelManager& level) {
  // The HUD has to share this object; it looks back the same way through ownLevel.
  GameUIControl* hud = level.object().get<GameUIControl>();
  if (!hud) throw MissingReference("GameUIControl");
  return *hud;
}

// The level's own messages stay on the pop-up until the player closes it.
void showMessage(const LevelManager& level, const char* text) {
  GameUIControl& hud = hudOf(level);
  hud.InGamePopup->setActive(true);
  writeText(*hud.InGamePopupText, text);
}

}  // namespace

void LevelManager::describe(Fields& f) {
  f.field("Players", &LevelManager::Players)
      .field("CurrentStory", &LevelManager::CurrentStory)
      .field("StoryContainer", &LevelManager::StoryContainer)
      .field("PlayerSpawnPoint", &LevelManager::PlayerSpawnPoint)
      .field("TutorialPanel", &LevelManager::TutorialPanel)
      .field("TutotialPanelBackgroundImage", &LevelManager::TutotialPanelBackgroundImage)
      .field("PlayerYAngle", &LevelManager::PlayerYAngle)
      .field("LevelofCollection", &LevelManager::LevelofCollection)
      .field("RockRequired", &LevelManager::RockRequired)
      .field("WoodRequired", &LevelManager::WoodRequired)
      .field("CollectionContainer", &LevelManager::CollectionContainer)
      .field("CollectionRockDetail", &LevelManager::CollectionRockDetail)
      .field("CollectionWoodDetail", &LevelManager::CollectionWoodDetail)
      .field("RockAchieved", &LevelManager::RockAchieved)
      .field("WoodAchieved", &LevelManager::WoodAchieved)
      .field("AnimalHunting", &LevelManager::AnimalHunting)
      .field("HuntedContainer", &LevelManager::HuntedContainer)
      .field("HuntDetail", &LevelManager::HuntDetail)
      .field("HuntingRequired", &LevelManager::HuntingRequired)
      .field("HuntedAnimal", &LevelManager::HuntedAnimal)
      .field("LevelofMedicine", &LevelManager::LevelofMedicine)
      .field("MedicineContainer", &LevelManager::MedicineContainer)
      .field("MedicineText", &LevelManager::MedicineText)
      .field("MedicineRequired", &LevelManager::MedicineRequired)
      .field("MedicineAchive", &LevelManager::MedicineAchive)
      .field("Timer", &LevelManager::Timer)
      .field("TimeFloat", &LevelManager::TimeFloat)
      .field("timerText", &LevelManager::timerText)
      .field("TimeContainer", &LevelManager::TimeContainer)
      .field("EnergyLevel", &LevelManager::EnergyLevel)
      .field("DestinationLevel5", &LevelManager::DestinationLevel5)
      .field("DestinationLevel6", &LevelManager::DestinationLevel6)
      .field("DestinationLevel7", &LevelManager::DestinationLevel7)
      .field("DestinationLevel8", &LevelManager::DestinationLevel8)
      .field("DestinationLevel10", &LevelManager::DestinationLevel10)
      .field("StoryCompletePanel", &LevelManager::StoryCompletePanel);
  f.op("MissionComplete", &LevelManager::MissionComplete)
      .op("MissionFailed", &LevelManager::MissionFailed)
      .op("ManageLevelsThatRequireCollectionOfObjects", &LevelManager::ManageLevelsThatRequireCollectionOfObjects)
      .op("ManageLevelsThatRequireHuntingAnimals", &LevelManager::ManageLevelsThatRequireHuntingAnimals)
      .op("ManageLevelsThatRequireCollectionOfMedicine", &LevelManager::ManageLevelsThatRequireCollectionOfMedicine);
}

// ---- story set-up ----

void LevelManager::start() {
  // Replaces any value the field had. It has to come first, because OnStartTutorial uses it as an
  // index.
  CurrentStory = prefs().getInt("StorySelected");
  OnStartTutorial();
  requestInterstitial(*this);
}

// Shows the story's page, a child of TutorialPanel, with its own background picture. Both are
// picked by CurrentStory, so each story needs a child and a sprite; a gap throws MissingReference.
void LevelManager::OnStartTutorial() {
  childAt(*TutorialPanel, CurrentStory, "TutorialPanel").setActive(true);
  UiImage* panelImage = TutorialPanel->get<UiImage>();
  if (!panelImage) throw MissingReference("TutorialPanel");
  panelImage->sprite = at(TutotialPanelBackgroundImage, CurrentStory, "TutotialPanelBackgroundImage");
}

Sequence LevelManager::StartingActivities() {
  // Shorter than the 2 s after which the tutorial object hosting this sequence is removed.
  co_await wait(1.9f);
  TutorialPanel->setActive(false);
  childAt(*StoryContainer, CurrentStory, "StoryContainer").setActive(true);

  // The character is stored per story as an index into Players. For CurrentStory 3 the key is
  // "Story4Player".
  const int p = prefs().getInt(storyKey(CurrentStory, "Player"));
  SceneObject& player = *at(Players, p, "Players");
  player.setActive(true);

  auto& camera = namedComponent<FollowCamera>(*this, "Main Camera");
  // The camera follows a child of the character, while the minimap below targets the character
  // itself.
  SceneObject* anchor = player.findChild(kCameraAnchor);
  if (!anchor) throw MissingReference(kCameraAnchor);
  camera.target = anchor;

  // The Minimap is expected on the first child of "MiniMapCircle", not on that object.
  SceneObject* mapCircle = namedObject(*this, "MiniMapCircle").child(0);
  Minimap* minimap = mapCircle ? mapCircle->get<Minimap>() : nullptr;
  if (!minimap) throw MissingReference("MiniMapCircle");
  minimap->target = &player;

  // PlayerSpawnPoint and PlayerYAngle are parallel lists indexed by story. Only the turn about the
  // y axis is taken from the data; the other two angles are set to 0.
  player.setPosition(at(PlayerSpawnPoint, CurrentStory, "PlayerSpawnPoint")->position());
  player.setEulerAngles({0.f, at(PlayerYAngle, CurrentStory, "PlayerYAngle"), 0.f});
  // run_ gets the scaled time of this moment, with the tutorial over and the player in place.
  run_.begin(time().scaledTime);
  SettingCameraAndValuesofObjects();
}

// Turns the story's row of kStories into live trackers. A requirement of 0 leaves its fields as
// they were instead of clearing them; only story 0 switches collection and countdown off outright.
void LevelManager::SettingCameraAndValuesofObjects() {
  namedComponent<MusicManager>(*this, "MusicManager").changeMusic();
  // The music has changed by now; a story without a row gets no camera values and no trackers.
  if (CurrentStory < 0 || CurrentStory >= static_cast<int>(kStories.size())) return;
  const StorySetup& s = kStories[static_cast<size_t>(CurrentStory)];

  auto& camera = namedComponent<FollowCamera>(*this, "Main Camera");
  camera.height = s.cameraHeight;
  camera.distance = s.cameraDistance;

  if (CurrentStory == 0) {
    // The first story only walks to its finish zone: no counters, no countdown.
    LevelofCollection = false;
    Timer = false;
  }
  // Either need turns both counters on. With, say, 5 wood and no rock asked for, the rock target
  // is 0 and any count meets it.
  if (s.woodRequired > 0 || s.rockRequired > 0) {
    WoodRequired = s.woodRequired;
    RockRequired = s.rockRequired;
    LevelofCollection = true;
  }
  if (s.huntingRequired > 0) {
    HuntingRequired = s.huntingRequired;
    AnimalHunting = true;
  }
  if (s.medicineRequired > 0) {
    MedicineRequired = s.medicineRequired;
    LevelofMedicine = true;
  }
  if (s.partnerInjured) {
    GameUIControl& hud = hudOf(*this);
    // Health has to be full when the drain goes on: from the default 0, the first frame's step
    // would already fail the mission.
    hud.friendHealthFloat = 1.f;
    hud.FriendInjuredLevel = true;
  }
  if (s.timed) {
    // The limit comes from the store, not from kStories; for CurrentStory 3 the key is
    // "Story4Time".
    TimeFloat = prefs().getFloat(storyKey(CurrentStory, "Time"));
    Timer = true;
    // The value as the store would print it: "200", "187.5".
    if (s.logsTime) log().info(formatPrefsValue(TimeFloat));
  }
}

// ---- mission tracking ----

void LevelManager::update() {
  StopWatch();

  // Each panel follows its flag every frame, so clearing a flag elsewhere is enough to take its
  // panel off the screen.
  CollectionContainer->setActive(LevelofCollection);
  if (LevelofCollection) {
    writeProgress(*CollectionRockDetail, RockAchieved, RockRequired);
    writeProgress(*CollectionWoodDetail, WoodAchieved, WoodRequired);
  }
  HuntedContainer->setActive(AnimalHunting);
  if (AnimalHunting) writeProgress(*HuntDetail, HuntedAnimal, HuntingRequired);
  MedicineContainer->setActive(LevelofMedicine);
  if (LevelofMedicine) writeProgress(*MedicineText, MedicineAchive, MedicineRequired);
}

void LevelManager::StopWatch() {
  if (!Timer) {
    TimeContainer->setActive(false);
    return;
  }
  TimeContainer->setActive(true);
  // A fixed step per frame, not per second: the game's tuning counts frames.
  TimeFloat = TimeFloat + time().timeScale * kCountdownStep;
  // Written before the value is reset to 0 below. At time scale 1 the last value is no lower than
  // -0.015, which rounds to 0.
  writeSeconds(*timerText, TimeFloat);
  if (TimeFloat > 0.f) return;
  // Timer stays on: every later frame fails again until the fade changes the scene.
  TimeFloat = 0.f;
  MissionFailed();
}

void LevelManager::ManageLevelsThatRequireCollectionOfObjects() {
  // Both materials have to reach their targets. This class only reads the achieved counts, so
  // whatever raises them has to call this afterwards.
  if (!LevelofCollection || RockAchieved < RockRequired || WoodAchieved < WoodRequired) return;
  if (CurrentStory == 6) {
    // Takes the counter off the screen and makes later calls return at the top, so message and
    // destination come once. The win is not started here.
    LevelofCollection = false;
    showMessage(*this, "Good work! Now follow the map and move back to your home. Your friends are waiting for your help.");
    DestinationLevel7->setActive(true);
  } else if (CurrentStory == 1) {
    Component::start(WaitForCompleteMission());
  }
}

void LevelManager::ManageLevelsThatRequireHuntingAnimals() {
  if (!AnimalHunting || HuntedAnimal < HuntingRequired) return;
  // Reaching the kill count wins these two stories outright; stories 5 and 9 send the player on to
  // a destination instead.
  if (CurrentStory == 2 || CurrentStory == 8) {
    Component::start(WaitForCompleteMission());
  } else if (CurrentStory == 5) {
    // Later kills then return at the guard above, so this message is not repeated.
    AnimalHunting = false;
    showMessage(*this, "Good work! Now follow the map and move back to your home.");
    DestinationLevel6->setActive(true);
  } else if (CurrentStory == 9) {
    // The counter stays on screen: every further kill shows the message again.
    showMessage(*this, "Finally.... It,s time to go back. Go toward the boat. Your friends are waiting there.");
    DestinationLevel10->setActive(true);
  }
}

// Logs the progress and, once enough medicine is held, moves the story on. None of the three
// stories is won here: story 9 goes on to a hunt, stories 7 and 4 to a destination.
void LevelManager::ManageLevelsThatRequireCollectionOfMedicine() {
  log().info("start");
  if (!LevelofMedicine) return;
  log().info("start 2");
  log().info(std::to_string(MedicineRequired));
  log().info(std::to_string(MedicineAchive));
  if (MedicineAchive < MedicineRequired) return;
  log().info("story" + std::to_string(CurrentStory));
  if (CurrentStory == 9) {
    showMessage(*this, "Good work. Now hunt some animals.");
    // Story 9 swaps trackers: medicine goes off and hunting comes on with huntingAfterMedicine as
    // its target. From then on ManageLevelsThatRequireHuntingAnimals carries the story.
    LevelofMedicine = false;
    HuntingRequired = kStories[9].huntingAfterMedicine;
    AnimalHunting = true;
  } else if (CurrentStory == 7) {
    showMessage(*this, "Hurry up! Move back to your injured partner and provide him collected medicine.");
    // LevelofMedicine stays on, so the counter remains on screen during the way back.
    DestinationLevel8->setActive(true);
  } else if (CurrentStory == 4) {
    showMessage(*this, "Good work! Now move back to your injured partner and provide her collected medicine.");
    DestinationLevel5->setActive(true);
  }
}

// ---- outcome ----

void LevelManager::MissionComplete() { Component::start(WaitForCompleteMission()); }

Sequence LevelManager::WaitForCompleteMission() {
  // With 42.5 left on a running countdown, 42.5 is passed; without a countdown, 0. It has to be
  // read before the wait, because StopWatch goes on lowering TimeFloat during those 2 s.
  run_.win(runtime(), CurrentStory, Timer ? TimeFloat : 0.f);
  co_await wait(2.f);
  fadeToScene(runtime(), "Complete", kFadeColour, kFadeSpeed);
}

// Reached from the countdown here and from the partner's drain in the HUD, both of which call it
// again on later frames. Clearing isAlive makes the HUD refuse further actions.
void LevelManager::MissionFailed() {
  Component::start(WaitForFailedMission());
  hudOf(*this).isAlive = false;
}

Sequence LevelManager::WaitForFailedMission() {
  // Several of these sequences can overlap, one for each failing frame, so the loss report and the
  // fade have to accept repeated calls.
  run_.loss(runtime(), CurrentStory);
  co_await wait(1.f);
  fadeToScene(runtime(), "Failed", kFadeColour, kFadeSpeed);
}

// Shows the panel before the win is reported: 1 s until the panel, 1 s more until
// WaitForCompleteMission starts, then its own 2 s, so about 4 s pass before the fade.
Sequence LevelManager::StoryCompleted() {
  co_await wait(1.f);
  StoryCompletePanel->setActive(true);
  co_await wait(1.f);
  Component::start(WaitForCompleteMission());
}

}  // namespace wt
