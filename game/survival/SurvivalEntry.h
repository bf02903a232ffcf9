#pragma once
// The survival mode's card on the story selection: open once the last story is won (or in a
// development build, or with the store key), locked with the reason otherwise. Its animal
// button steps through the animals on offer; the choice is kept in the store for the run.
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class Button;
class Text;

class SurvivalEntry : public Component {
 public:
  static void describe(Fields& f);

  Ref<Button> PlayButton;
  Ref<SceneObject> Lock;         // the padlock cover, shown while locked
  Ref<Text> Reason;              // why it is locked, or what the card offers
  Ref<Button> AnimalButton;
  Ref<Text> AnimalText;
  std::vector<std::string> AnimalNames;  // by level player index: "Lion", "Wolf", "Bear"

  void start() override;

  void SurvivalButtonPressed();
  void NextAnimalPressed();

 private:
  void showAnimal();

  std::vector<int> animals_;
  size_t chosen_ = 0;
};

}  // namespace wt
