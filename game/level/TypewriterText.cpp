#include "game/level/TypewriterText.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"
#include "game/level/NamedComponent.h"

namespace wt {

namespace {

constexpr glm::vec4 kInk{0.f, 0.f, 0.f, 1.f};

Animator& animatorOf(SceneObject& o, const char* field) {
  Animator* a = o.get<Animator>();
  if (!a) throw MissingReference(field);
  return *a;
}

// Bytes of the UTF-8 character that starts with `lead`: a letter is typed whole.
size_t characterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void TypewriterText::describe(Fields& f) {
  f.field("TypewriterDisplayText", &TypewriterText::TypewriterDisplayText)
      .field("TutorialString", &TypewriterText::TutorialString)
      .field("NextButton", &TypewriterText::NextButton)
      .field("a", &TypewriterText::a)
      .field("PleaseWait", &TypewriterText::PleaseWait);
  f.op("NextTextButtonPressed", &TypewriterText::NextTextButtonPressed);
}

void TypewriterText::start() {
  NextTextButtonPressed();
  PleaseWait->setActive(false);
}

void TypewriterText::NextTextButtonPressed() {
  NextButton->interactable = false;
  ++a;
  Component::start(FadeOutAndNextAnimation());
  // The last text has no next button.
  if (a == static_cast<int>(TutorialString.size())) runtime().destroy(&NextButton->object());
}

Sequence TypewriterText::FadeOutAndNextAnimation() {
  animatorOf(TypewriterDisplayText->object(), "TypewriterDisplayText").playDefault();
  co_await wait(kFadeSeconds);
  TypewriterDisplayText->color = kInk;
  TypewriterDisplayText->text.clear();
  Component::start(Typing());
}

Sequence TypewriterText::Typing() {
  TypewriterDisplayText->color = kInk;
  if (a < 1 || a > static_cast<int>(TutorialString.size())) throw MissingReference("TutorialString");
  const std::string whole = TutorialString[static_cast<size_t>(a - 1)];
  for (size_t i = 0; i < whole.size();) {
    const size_t n = std::min(characterLength(static_cast<unsigned char>(whole[i])), whole.size() - i);
    TypewriterDisplayText->text.append(whole, i, n);
    i += n;
    TypewriterSound();
    TypewriterDisplayText->color = kInk;  // undoes the fade-out of the text before
    if (TypewriterDisplayText->text == whole) {
      if (a == static_cast<int>(TutorialString.size())) {
        finished();
      } else {
        log().info("complete");
        NextButton->interactable = true;
      }
    }
    co_await wait(kLetterSeconds);
  }
}

// The last text is out: the level starts on this component, which goes 2 s later, just after
// the level's 1.9 s start has run.
void TypewriterText::finished() {
  log().info("All tutorials are complete");
  animatorOf(object(), "TypewriterText").playDefault();
  runtime().destroyAfter(&object(), kRemoveAfter);
  Component::start(namedComponent<LevelManager>(*this, "GameManager").StartingActivities());
  animatorOf(TypewriterDisplayText->object(), "TypewriterDisplayText").playDefault();
  PleaseWait->setActive(true);
}

void TypewriterText::TypewriterSound() {
  AudioSource* source = object().get<AudioSource>();
  if (!source) throw MissingReference("AudioSource");
  if (!source->isPlaying()) source->play();
}

}  // namespace wt
