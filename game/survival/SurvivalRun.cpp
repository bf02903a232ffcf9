/*
 * Runs one survival game from placing the animal to handing the result to the end screen. start
 * loads the rules, notes the world's counters and sets up the animal; each update then turns
 * counter steps into meals and goals, follows the clock, offers a drink, steps the needs and
 * refreshes the HUD. A death, whether from the needs or from the world, goes through endRun, which
 * sets cause_. From then on over() holds, update does nothing more, and score and days stay at
 * their final values.
 */
#include "game/survival/SurvivalRun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Content.h"
#include "engine/ui/Minimap.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/world/FollowCamera.h"
#include "engine/world/Terrain.h"
#include "game/audio/MusicManager.h"
#include "game/level/HudText.h"
#include "game/level/Interstitial.h"
#include "game/survival/BestRuns.h"
#include "game/survival/SurvivalAccess.h"
#include "game/survival/SurvivalClock.h"
#include "game/survival/SurvivalEnd.h"
#include "game/survival/SurvivalWords.h"
#include "game/world/GameManagerLinks.h"
#include "game/world/PlayerMovementControl.h"

namespace wt {

namespace {

constexpr const char* kCameraAnchor = "CameraAnchor";
constexpr const char* kWaterObject = "Tile";
constexpr float kDeathFade = 0.5f;
constexpr float kEndDelay = 1.5f;  // the fall plays before the end screen covers it

// Where a drink is looked for around the animal: eight directions at the reach, and its feet.
constexpr std::array<glm::vec2, 9> kShoreProbes{{{0.f, 0.f}, {1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f},
                                                 {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {0.7071f, -0.7071f},
                                                 {-0.7071f, -0.7071f}}};

// Lifetime counters the world raises for each kill, by the animal's tag.
struct Prey {
  const char* counter;
  const char* tag;
  // Points at the run's own last seen count, so that one loop can move on the right member for
  // each kind of prey.
  int SurvivalRun::*seen;
};

}  // namespace

void SurvivalRun::describe(Fields& f) {
  f.field("tuning", &SurvivalRun::tuning)
      .field("Home", &SurvivalRun::Home)
      .field("HomeYAngle", &SurvivalRun::HomeYAngle)
      .field("HealthFill", &SurvivalRun::HealthFill)
      .field("HungerFill", &SurvivalRun::HungerFill)
      .field("ThirstFill", &SurvivalRun::ThirstFill)
      .field("EnergyFill", &SurvivalRun::EnergyFill)
      .field("DayText", &SurvivalRun::DayText)
      .field("GoalText", &SurvivalRun::GoalText)
      .field("ScoreText", &SurvivalRun::ScoreText)
      .field("End", &SurvivalRun::End);
}

void SurvivalRun::start() {
  Content* content = runtime().service<Content>();
  if (!content) throw std::runtime_error("no content to read " + tuning + " from");
  tuning_ = RunTuning::read(*content, tuning);
  // update and lateUpdate take an empty needs_ as "not started yet", so neither touches the rules
  // before they are read.
  needs_.emplace(tuning_->needs);
  goals_.emplace(tuning_->goals);
  clock_ = SurvivalClock::of(*this);
  if (!clock_) throw MissingReference(SurvivalClock::kObjectName);
  terrain_ = runtime().findComponent<Terrain>();
  if (SceneObject* water = find(kWaterObject)) waterHeight_ = water->position().y;

  const PrefsStore& store = prefs();
  // These counters outlive the run, so their values now are the baseline: with 12 goats stored,
  // the first kill of this run shows as 13 and gives one meal.
  goats_ = store.getInt("Goat");
  deer_ = store.getInt("Deer");
  rabbits_ = store.getInt("Rabbit");
  mines_ = store.getInt("LandminesTriggered");
  wood_ = levelManager(*this).WoodAchieved;
  // Taken from the clock so that the first update does not see a change of night and day that
  // never happened.
  wasNight_ = clock_->isNight();

  placeAnimal();
  namedComponent<MusicManager>(*this, "MusicManager").changeMusic();
  requestInterstitial(*this);
  log().info("Survival run begins");
}

void SurvivalRun::placeAnimal() {
  LevelManager& level = levelManager(*this);
  const std::vector<int> animals = survivalAnimals(prefs(), runtime().developmentBuild);
  int chosen = prefs().getInt(kAnimalKey, animals.empty() ? 0 : animals.front());
  // The stored animal may not be on offer, so it is checked against the list and gives way to the
  // first one.
  if (!animals.empty() && std::find(animals.begin(), animals.end(), chosen) == animals.end()) chosen = animals.front();
  // With nothing on offer the stored index is used as it is, so its range must be checked before
  // it picks from Players.
  if (chosen < 0 || static_cast<size_t>(chosen) >= level.Players.size()) throw MissingReference("Players");
  SceneObject& animal = *level.Players[static_cast<size_t>(chosen)];
  animal.setActive(true);
  animal.setPosition(Home->position());
  animal.setEulerAngles({0.f, HomeYAngle, 0.f});
  animal_ = &animal;

  SceneObject* anchor = animal.findChild(kCameraAnchor);
  if (!anchor) throw MissingReference(kCameraAnchor);
  // The camera follows the anchor inside the animal, while the minimap below follows the animal
  // itself. Both must be set here, as the animal is known only now.
  namedComponent<FollowCamera>(*this, "Main Camera").target = anchor;
  SceneObject* mapCircle = namedObject(*this, "MiniMapCircle").child(0);
  Minimap* minimap = mapCircle ? mapCircle->get<Minimap>() : nullptr;
  if (!minimap) throw MissingReference("MiniMapCircle");
  minimap->target = &animal;
}

// The order matters: meals and drinks of this frame reach the needs before step can report a
// death, and a kill by the world is dealt with before anything else.
void SurvivalRun::update() {
  if (!needs_ || over()) return;
  watchTheWorld();
  // watchTheWorld may have ended the run; going on could end it a second time and enter it twice
  // in the best runs.
  if (over()) return;
  followTheClock();
  offerDrink();

  const PlayerMovementControl* movement = animal_ ? animal_->get<PlayerMovementControl>() : nullptr;
  Needs::Situation where;
  where.swimming = movement && movement->IsOnWater;
  where.atHome = animal_ && tuning_->home.contains(animal_->position());
  if (animal_) goals_->onPlace(where.atHome, tuning_->boat.contains(animal_->position()));
  // step returns a value only when the needs have killed the animal. The fall is started here,
  // since in this case the world has not done anything to the animal.
  if (const auto death = needs_->step(time().deltaTime, where)) {
    if (animal_) {
      if (auto* anim = animal_->get<Animator>()) anim->crossFade("BlastDeath", kDeathFade);
    }
    endRun(deathText(*death));
    return;
  }
  showHud();
}

void SurvivalRun::lateUpdate() {
  // The story rule that ends a level when a swim uses up the energy never applies here: the
  // run's own energy is what swimming drains.
  if (needs_ && !over()) levelManager(*this).EnergyLevel = 1.f;
}

void SurvivalRun::watchTheWorld() {
  GameUIControl& ui = gameUI(*this);
  PrefsStore& store = prefs();
  if (!ui.isAlive) {
    // The island killed the animal. Whatever the story controller set off for its own failure
    // screen is called off: the run's end screen shows instead.
    runtime().sequences().cancelHostedBy(&levelManager(*this));
    // mines_ still holds the count from the start of the run, so a changed counter means a
    // landmine; otherwise the crocodile is named.
    endRun(store.getInt("LandminesTriggered") != mines_ ? survival_words::kLandmine : survival_words::kCrocodile);
    return;
  }
  // The table lives inside the method because the members it points to are private to the class.
  static constexpr std::array<Prey, 3> kPrey{{{"Goat", "goat", &SurvivalRun::goats_},
                                              {"Deer", "deer", &SurvivalRun::deer_},
                                              {"Rabbit", "rabbit", &SurvivalRun::rabbits_}}};
  for (const Prey& p : kPrey) {
    const int now = store.getInt(p.counter);
    // Goes up one by one, so that two kills between frames, 12 to 14, give two meals and two steps
    // for the goal. A counter that has not risen does nothing.
    for (; this->*p.seen < now; ++(this->*p.seen)) {
      needs_->eat(tuning_->needs.mealOf(p.tag));
      goals_->onHunt(p.tag);
    }
  }
  const int wood = levelManager(*this).WoodAchieved;
  for (; wood_ < wood; ++wood_) goals_->onWood();
}

void SurvivalRun::followTheClock() {
  const bool night = clock_->isNight();
  // Acts only on the frame where night and day change places, so onDusk and the change of music
  // happen once per change.
  if (night == wasNight_) return;
  wasNight_ = night;
  if (night) goals_->onDusk();
  // Day and night each have their song: the playlist moves on at dusk and at sunrise.
  namedComponent<MusicManager>(*this, "MusicManager").changeMusic();
}

bool SurvivalRun::nearWater() const {
  if (!terrain_ || !animal_) return false;
  const glm::vec3 p = animal_->position();
  for (const glm::vec2& d : kShoreProbes) {
    // Ground lower than the water's surface counts as water. The probe's second part goes along z,
    // as the ground plane is x and z.
    if (terrain_->heightAt(p.x + d.x * tuning_->shoreReach, p.z + d.y * tuning_->shoreReach) < waterHeight_) return true;
  }
  return false;
}

void SurvivalRun::offerDrink() {
  GameUIControl& ui = gameUI(*this);
  // Wading counts too: the island's shores are steep, and an animal that stops at the edge
  // slides into the shallows.
  const bool canDrink = nearWater();
  if (canDrink) {
    ui.PickUpButton->setActive(true);
  } else if (offeringDrink_) {
    ui.PickUpButton->setActive(false);
  }
  offeringDrink_ = canDrink;
  // One drink per press: the press starts the pick-up move, which the hud ends by itself.
  if (canDrink && ui.IsPickingUp && !wasPickingUp_) needs_->drink();
  wasPickingUp_ = ui.IsPickingUp;
}

int SurvivalRun::daysSurvived() const { return over() ? finalDays_ : (clock_ ? clock_->daysSurvived() : 0); }

// While the run lasts the score is worked out afresh: 2 days at 100 and 3 goals at 50 would make
// 350. Before start has read the rules it is 0.
int SurvivalRun::score() const {
  if (over()) return finalScore_;
  if (!tuning_ || !goals_) return 0;
  return daysSurvived() * tuning_->scorePerDay + goals_->met() * tuning_->scorePerGoal;
}

void SurvivalRun::showHud() {
  HealthFill->fillAmount = static_cast<float>(needs_->health());
  HungerFill->fillAmount = static_cast<float>(needs_->hunger());
  ThirstFill->fillAmount = static_cast<float>(needs_->thirst());
  EnergyFill->fillAmount = static_cast<float>(needs_->energy());
  // Built in the player's language: the scene marks these texts as not looked up again.
  if (goals_->revision() != goalShown_) {
    goalShown_ = goals_->revision();
    const GoalRule& goal = goals_->current();
    // The goal is translated before it goes in; the line around it holds only signs and marks, so
    // it is filled without a lookup.
    writeText(*GoalText, fillMarks(survival_words::kGoalLine,
                                   {{"goal", survivalText(runtime(), goal.text)},
                                    {"n", std::to_string(goals_->progress())},
                                    {"count", std::to_string(goal.count)}}));
  }
  if (clock_->day() != daysShown_) {
    daysShown_ = clock_->day();
    writeText(*DayText, survivalText(runtime(), survival_words::kDay, {{"n", std::to_string(daysShown_)}}));
  }
  if (score() != scoreShown_) {
    scoreShown_ = score();
    writeText(*ScoreText, survivalText(runtime(), survival_words::kScore, {{"n", std::to_string(scoreShown_)}}));
  }
}

// `cause` must not be empty, since a filled cause_ is what marks the run as over.
void SurvivalRun::endRun(const std::string& cause) {
  // Days and score must be taken before cause_ is set: after that both methods return the final
  // fields, which would still be 0.
  finalDays_ = daysSurvived();
  finalScore_ = score();
  cause_ = cause;
  gameUI(*this).isAlive = false;
  PrefsStore& store = prefs();
  // Added before prepare, which lists the runs from the store and needs `place` to mark this one.
  const int place = addBestRun(store, {finalScore_, finalDays_, cause_});
  store.save();
  log().info("Survival run over: " + cause_ + ", days " + std::to_string(finalDays_) + ", score " +
             std::to_string(finalScore_));
  if (End) End->prepare(finalDays_, finalScore_, cause_, place);
  // The base class is named because this class's own start() hides the one that takes a sequence.
  Component::start(ShowEnd());
}

Sequence SurvivalRun::ShowEnd() {
  co_await wait(kEndDelay);
  End->show();
}

void SurvivalRun::dumpState(nlohmann::json& out) const {
  out["score"] = score();
  out["days"] = daysSurvived();
  out["cause"] = cause_;
  // Needs and goals exist only once start has read the rules, so an earlier dump leaves their keys
  // out.
  if (needs_) {
    out["health"] = needs_->health();
    out["hunger"] = needs_->hunger();
    out["thirst"] = needs_->thirst();
    out["energy"] = needs_->energy();
  }
  if (goals_) {
    out["goal"] = goals_->line();
    out["goalsMet"] = goals_->met();
  }
}

}  // namespace wt
