/*
 * Runs the player's controls and displays in a level. Each frame it copies stored counts into the
 * HUD texts and drains an injured partner's health, failing the mission through LevelManager when
 * it runs out. An action button sets one of three busy flags and starts MoveAgain, which waits out
 * the animation, applies the effect and clears the flags; until then actionAllowed turns further
 * actions away. LevelManager in turn switches the drain on and clears isAlive on failure. The
 * pause and store handlers work on panels, music and the time scale.
 */
#include "game/level/GameUIControl.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeTransition.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/level/HudText.h"
#include "game/level/Interstitial.h"
#include "game/level/LevelManager.h"
#include "game/level/NamedComponent.h"
#include "game/world/PlayerMovementControl.h"

namespace wt {

namespace {

constexpr glm::vec4 kFadeColour{0.f, 0.f, 0.f, 1.f};
constexpr float kFadeSpeed = 1.f;
// From full health, 1.0, this lasts about 10000 frames, some 167 s at 60 frames a second.
constexpr float kPartnerDrain = 0.0001f;  // per frame; ignores the time scale
constexpr float kPlayVolume = 0.2f;       // the music under play; full on the pause panel
constexpr float kMedicineEnergy = 0.2f;   // swimming energy bought by one stored medicine
constexpr int kMedicineItem = 6;

// The characters are reached through "GameManager"; the failure and the energy through the
// level controller beside this component.
LevelManager& levelOf(const GameUIControl& hud) { return namedComponent<LevelManager>(hud, "GameManager"); }

LevelManager& ownLevel(const GameUIControl& hud) {
  // The level controller has to sit on the same object as this HUD; its absence throws instead of
  // handing back null.
  LevelManager* level = hud.object().get<LevelManager>();
  if (!level) throw MissingReference("LevelManager");
  return *level;
}

// One action at a time, and none once the level is lost.
bool actionAllowed(const GameUIControl& hud) {
  // The three busy flags act as one lock, which MoveAgain releases. isAlive is not part of that
  // release, so once MissionFailed clears it, finishing an action does not open the buttons again.
  return !hud.IsHitting && !hud.IsPickingUp && !hud.WeaponChanging && hud.isAlive;
}

// Calls `fn(character, animator, movement)` for every character of the level that is active in
// the scene: in play, the one character of the current story.
template <class F>
void forEachActiveCharacter(const GameUIControl& hud, F&& fn) {
  for (const Ref<SceneObject>& ref : levelOf(hud).Players) {
    SceneObject* character = ref.get();
    // Empty entries and hidden characters are passed over before the component checks, so only a
    // character in play has to carry an Animator and a movement control.
    if (!character || !character->activeInHierarchy()) continue;
    Animator* animator = character->get<Animator>();
    PlayerMovementControl* movement = character->get<PlayerMovementControl>();
    if (!animator) throw MissingReference("Animator");
    if (!movement) throw MissingReference("PlayerMovementControl");
    fn(*character, *animator, *movement);
  }
}

// The tool in the hand that is shown: only its volume takes part in a strike.
void setShownToolVolumes(PlayerMovementControl& movement, bool on) {
  for (SceneObject* tool : movement.Hand->children()) {
    // Hidden tools keep whatever volume state they had; a shown tool without a BoxVolume is passed
    // over.
    if (!tool->activeInHierarchy()) continue;
    if (BoxVolume* volume = tool->get<BoxVolume>()) volume->setEnabled(on);
  }
}

SceneObject& handChild(PlayerMovementControl& movement, size_t i) {
  SceneObject* c = movement.Hand->child(i);
  // A hand with too few children is reported here, before a null pointer can be used.
  if (!c) throw MissingReference("Hand");
  return *c;
}

AudioSource& musicSource(const Component& self) { return namedComponent<MusicManager>(self, "MusicManager").source(); }

void buttonSound(const Component& self) { namedComponent<SoundManager>(self, "SoundManager").ButtonSoundClip(); }

}  // namespace

void GameUIControl::describe(Fields& f) {
  f.field("IsHitting", &GameUIControl::IsHitting)
      .field("IsPickingUp", &GameUIControl::IsPickingUp)
      .field("WeaponChanging", &GameUIControl::WeaponChanging)
      .field("isAlive", &GameUIControl::isAlive)
      .field("WeaponChangeAndHitButton", &GameUIControl::WeaponChangeAndHitButton)
      .field("PickUpButton", &GameUIControl::PickUpButton)
      .field("EnergyLevel", &GameUIControl::EnergyLevel)
      .field("FriendHealthContainer", &GameUIControl::FriendHealthContainer)
      .field("FriendHealth", &GameUIControl::FriendHealth)
      .field("FriendInjuredLevel", &GameUIControl::FriendInjuredLevel)
      .field("friendHealthFloat", &GameUIControl::friendHealthFloat)
      .field("PauseContainer", &GameUIControl::PauseContainer)
      .field("StoreContainer", &GameUIControl::StoreContainer)
      .field("DeerText", &GameUIControl::DeerText)
      .field("RabbitText", &GameUIControl::RabbitText)
      .field("GoatText", &GameUIControl::GoatText)
      .field("BerriesText", &GameUIControl::BerriesText)
      .field("WoodText", &GameUIControl::WoodText)
      .field("RockText", &GameUIControl::RockText)
      .field("InGamePopup", &GameUIControl::InGamePopup)
      .field("InGamePopupText", &GameUIControl::InGamePopupText)
      .field("HoldingWeaponInHand", &GameUIControl::HoldingWeaponInHand)
      .field("StoreButton", &GameUIControl::StoreButton);
  f.op("WeaponChangingButtonPressed", &GameUIControl::WeaponChangingButtonPressed)
      .op("IsHittingButtonPressed", &GameUIControl::IsHittingButtonPressed)
      .op("IsPickingupObjectButtonPressed", &GameUIControl::IsPickingupObjectButtonPressed)
      .op("PauseButtonPressed", &GameUIControl::PauseButtonPressed)
      .op("ResumeButtonPressed", &GameUIControl::ResumeButtonPressed)
      .op("ReplayButtonPressed", &GameUIControl::ReplayButtonPressed)
      .op("MainMenuButtonPressed", &GameUIControl::MainMenuButtonPressed)
      .op("StoreButtonPressed", &GameUIControl::StoreButtonPressed)
      .op("StoreCloseButtonPressed", &GameUIControl::StoreCloseButtonPressed)
      .op("StoreObjectsButtonPressed", &GameUIControl::StoreObjectsButtonPressed)
      .op("ClosePopupPressed", &GameUIControl::ClosePopupPressed);
}

void GameUIControl::start() {
  PickUpButton->setActive(false);
  // The same level that ResumeButtonPressed returns to.
  musicSource(*this).setVolume(kPlayVolume);
}

void GameUIControl::update() {
  // Lifetime counts, read from the store every frame: other parts of the game raise them.
  const PrefsStore& store = prefs();
  writeNumber(*DeerText, "X ", store.getInt("Deer"));
  writeNumber(*RabbitText, "X ", store.getInt("Rabbit"));
  writeNumber(*GoatText, "X ", store.getInt("Goat"));
  // The berries label shows the "Medicine" count, the one StoreObjectsButtonPressed spends, so a
  // use shows up at the next update.
  writeNumber(*BerriesText, "X ", store.getInt("Medicine"));
  writeNumber(*WoodText, "X ", store.getInt("Wood"));
  writeNumber(*RockText, "X ", store.getInt("Rock"));
  FriendHealthDecrease();
}

void GameUIControl::FriendHealthDecrease() {
  // The story set-up turns this on, with health at 1, where the partner is injured. While it is
  // off, the bar is kept hidden every frame.
  if (!FriendInjuredLevel) {
    FriendHealthContainer->setActive(false);
    return;
  }
  // A fixed step per frame that goes on while the game is paused: the partner keeps bleeding.
  friendHealthFloat = friendHealthFloat - kPartnerDrain;
  FriendHealth->fillAmount = friendHealthFloat;
  FriendHealthContainer->setActive(true);
  if (friendHealthFloat <= 0.f) {
    // The flag stays on, so the next frame subtracts a step again, lands at -0.0001 and reports
    // the failure once more, until the scene changes.
    friendHealthFloat = 0.f;
    ownLevel(*this).MissionFailed();
  }
}

// ---- action buttons ----

void GameUIControl::WeaponChangingButtonPressed() {
  if (!actionAllowed(*this)) return;
  // The flag has to be set before the sequence starts: MoveAgain picks its branch from the flags
  // and ends at once if none is set.
  WeaponChanging = true;
  Component::start(MoveAgain());
  forEachActiveCharacter(*this, [](SceneObject&, Animator& a, PlayerMovementControl&) { a.crossFade("Change_Weapon", 0.9f); });
}

void GameUIControl::IsHittingButtonPressed() {
  if (!actionAllowed(*this)) return;
  // Only the animation and its sound start on the press; MoveAgain switches the tool's volume on
  // half a second later.
  IsHitting = true;
  Component::start(MoveAgain());
  forEachActiveCharacter(*this, [](SceneObject&, Animator& a, PlayerMovementControl& m) {
    a.crossFade("Hit", 0.3f);
    m.AttackSoundClip();
  });
}

void GameUIControl::IsPickingupObjectButtonPressed() {
  if (!actionAllowed(*this)) return;
  // Unlike the strike's sound, the pick-up sound does not play on the press but a second later, in
  // MoveAgain.
  IsPickingUp = true;
  Component::start(MoveAgain());
  forEachActiveCharacter(*this, [](SceneObject&, Animator& a, PlayerMovementControl&) { a.crossFade("PickUp", 0.3f); });
}

// Plays out the action whose flag is set. Each branch waits 1.2 s in all: 1 + 0.2 for a tool
// change or a pick-up, 0.5 + 0.5 + 0.2 for a strike. The flags hold throughout, including the last
// 0.2 s after the return to "Idle".
Sequence GameUIControl::MoveAgain() {
  if (WeaponChanging) {
    co_await wait(1.f);
    PickUpWeaponControl();
    forEachActiveCharacter(*this, [](SceneObject&, Animator& a, PlayerMovementControl&) { a.crossFade("Idle", 0.9f); });
    co_await wait(0.2f);
  } else if (IsHitting) {
    co_await wait(0.5f);
    // The striking window: the shown tool touches trees, rocks, crates and animals only now.
    forEachActiveCharacter(*this, [](SceneObject&, Animator&, PlayerMovementControl& m) { setShownToolVolumes(m, true); });
    co_await wait(0.5f);
    // The same tool is still shown here, because IsHitting has kept a tool change out since the
    // press. The volume switched off is therefore the one switched on above.
    forEachActiveCharacter(*this, [](SceneObject&, Animator& a, PlayerMovementControl& m) {
      a.crossFade("Idle", 0.9f);
      setShownToolVolumes(m, false);
    });
    co_await wait(0.2f);
  } else if (IsPickingUp) {
    co_await wait(1.f);
    forEachActiveCharacter(*this, [](SceneObject&, Animator& a, PlayerMovementControl& m) {
      a.crossFade("Idle", 0.9f);
      m.PickUpSoundClip();
    });
    co_await wait(0.2f);
  } else {
    co_return;
  }
  // Opens the buttons again. The handlers admit one action at a time, so clearing all three flags
  // ends just the one that ran.
  WeaponChanging = false;
  IsHitting = false;
  IsPickingUp = false;
}

// Steps the tool state round a ring: 0 is the empty hand, 1 shows child 0, 2 shows child 1. From
// 2, (2 + 1) % 3 gives 0 and the hand is hidden.
void GameUIControl::PickUpWeaponControl() {
  const int from = HoldingWeaponInHand;
  // A state outside 0 to 2 is left as it is, and no tool is touched.
  if (from < 0 || from > 2) return;
  HoldingWeaponInHand = (from + 1) % 3;
  // The old state is captured by value and the new one is stored once, outside the loop, so each
  // active character makes the same step.
  forEachActiveCharacter(*this, [from](SceneObject&, Animator&, PlayerMovementControl& m) {
    if (from == 0) {
      m.Hand->setActive(true);
      handChild(m, 0).setActive(true);
      m.WeaponChangeSoundClip();
    } else if (from == 1) {
      handChild(m, 0).setActive(false);
      handChild(m, 1).setActive(true);
      m.WeaponChangeSoundClip();
    } else {
      m.Hand->setActive(false);
      // Switched off along with the hand, so that the next step to state 1 shows child 0 alone.
      handChild(m, 1).setActive(false);
    }
  });
}

// ---- pause, leaving the level ----

void GameUIControl::PauseButtonPressed() {
  PauseContainer->setActive(true);
  namedComponent<MusicManager>(*this, "MusicManager").changeMusic();
  musicSource(*this).setVolume(1.f);
  buttonSound(*this);
  // A disabled store button means the store is open, as StoreButtonPressed leaves it. Pausing
  // closes the store and gives the button back.
  if (!StoreButton->interactable) {
    StoreContainer->setActive(false);
    StoreButton->interactable = true;
  }
  // The level's countdown multiplies its step by this scale, so it stands still during the pause.
  runtime().time().timeScale = 0.f;
  // Asked for last, when the panel is up and the time scale is already 0.
  requestInterstitial(*this);
}

void GameUIControl::ResumeButtonPressed() {
  runtime().time().timeScale = 1.f;
  PauseContainer->setActive(false);
  namedComponent<MusicManager>(*this, "MusicManager").changeMusic();
  musicSource(*this).setVolume(kPlayVolume);
  buttonSound(*this);
}

void GameUIControl::ReplayButtonPressed() {
  fadeToScene(runtime(), "Loading", kFadeColour, kFadeSpeed);
  // Pausing left the scale at 0. It belongs to the runtime rather than to this scene, so it is set
  // back on the way out.
  runtime().time().timeScale = 1.f;
  buttonSound(*this);
}

void GameUIControl::MainMenuButtonPressed() {
  fadeToScene(runtime(), "Menu", kFadeColour, kFadeSpeed);
  runtime().time().timeScale = 1.f;
  buttonSound(*this);
}

// ---- store, pop-up ----

void GameUIControl::StoreButtonPressed() {
  StoreContainer->setActive(true);
  StoreButton->interactable = false;
}

void GameUIControl::StoreCloseButtonPressed() {
  StoreContainer->setActive(false);
  StoreButton->interactable = true;
}

void GameUIControl::StoreObjectsButtonPressed(int a) {
  // Other item numbers do nothing here.
  if (a != kMedicineItem) return;
  PrefsStore& store = prefs();
  const int medicine = store.getInt("Medicine");
  // With none in store the player only gets the message; count and energy stay as they are.
  if (medicine < 1) {
    InGamePopup->setActive(true);
    writeText(*InGamePopupText, "Insufficient amount of medicine.");
    Component::start(InGamePopupShow());
    return;
  }
  // One medicine buys 0.2 energy: with 3 stored and energy at 0.9, the result is 2 stored and
  // energy at 1.1.
  store.setInt("Medicine", medicine - 1);
  store.save();
  // No upper bound: energy above full lasts longer in the water.
  ownLevel(*this).EnergyLevel += kMedicineEnergy;
}

Sequence GameUIControl::InGamePopupShow() {
  InGamePopup->setActive(true);
  // The Animator has to be on the pop-up object itself; without one the sequence throws before it
  // reaches the timed hide.
  Animator* animator = InGamePopup->get<Animator>();
  if (!animator) throw MissingReference("InGamePopup");
  animator->crossFade("InGamePopup", 0.01f);
  co_await wait(1.5f);
  InGamePopup->setActive(false);
}

void GameUIControl::ClosePopupPressed() { InGamePopup->setActive(false); }

}  // namespace wt
