/*
 * Runs the tutorial as a chain of timed sequences. The first text takes the same path as a button
 * press: NextTextButtonPressed advances the counter `a` and starts FadeOutAndNextAnimation, which
 * clears the old text and starts Typing. Typing gets its string from textToType and, at the last
 * letter, either enables the button for another round or calls finished(), which hands over to the
 * level controller. The button stays disabled in between, so that rounds do not overlap.
 */
#include "game/level/TypewriterText.h"

#include "engine/input/InputState.h"
#include "engine/ui/KeyHint.h"
#include "engine/ui/Language.h"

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
  // Tested from the highest range down: lead 0xE2 fails the first test and gives 3. A stray
  // continuation byte counts as 1, so the result is at least 1 and the typing loop moves on.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void TypewriterText::describe(Fields& f) {
  f.field("TypewriterDisplayText", &TypewriterText::TypewriterDisplayText)
      .field("TutorialString", &TypewriterText::TutorialString)
      .field("KeyboardString", &TypewriterText::KeyboardString)
      .field("ControllerString", &TypewriterText::ControllerString)
      .field("NextButton", &TypewriterText::NextButton)
      .field("a", &TypewriterText::a)
      .field("PleaseWait", &TypewriterText::PleaseWait);
  f.op("NextTextButtonPressed", &TypewriterText::NextTextButtonPressed);
}

void TypewriterText::start() {
  // It is typed in the player's language, a letter at a time.
  TypewriterDisplayText->localized = false;
  NextTextButtonPressed();
  PleaseWait->setActive(false);
}

void TypewriterText::NextTextButtonPressed() {
  NextButton->interactable = false;
  // The counter is raised before the sequence starts because Typing reads it: from its default of
  // 0, the call in start() makes it 1, the first text.
  ++a;
  // Qualified because this class's own start() hides the base overload that takes a sequence.
  Component::start(FadeOutAndNextAnimation());
  // The last text has no next button.
  if (a == static_cast<int>(TutorialString.size())) runtime().destroy(&NextButton->object());
}

Sequence TypewriterText::FadeOutAndNextAnimation() {
  animatorOf(TypewriterDisplayText->object(), "TypewriterDisplayText").playDefault();
  co_await wait(kFadeSeconds);
  TypewriterDisplayText->color = kInk;
  // Cleared only after the wait, so the old text is still there to fade; Typing appends to what is
  // left here and compares the result with the whole text.
  TypewriterDisplayText->text.clear();
  Component::start(Typing());
}

Sequence TypewriterText::Typing() {
  TypewriterDisplayText->color = kInk;
  if (a < 1 || a > static_cast<int>(TutorialString.size())) throw MissingReference("TutorialString");
  const std::string whole = textToType();
  TypewriterDisplayText->sizedFor = whole;
  for (size_t i = 0; i < whole.size();) {
    // The cap keeps a character cut off at the end of the string within bounds: a 3-byte lead with
    // 2 bytes left takes 2.
    const size_t n = std::min(characterLength(static_cast<unsigned char>(whole[i])), whole.size() - i);
    TypewriterDisplayText->text.append(whole, i, n);
    i += n;
    TypewriterSound();
    TypewriterDisplayText->color = kInk;  // undoes the fade-out of the text before
    // The end is detected inside the loop, which is why a text must not be empty.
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

std::string TypewriterText::textToType() const {
  const size_t i = static_cast<size_t>(a - 1);
  const InputState* input = runtime().service<InputState>();
  const InputDevice device = input ? input->device() : InputDevice::Touch;
  const std::vector<std::string>* version = &TutorialString;
  if (device != InputDevice::Touch && KeyboardString.size() == TutorialString.size()) version = &KeyboardString;
  // Checked after the keyboard so that it wins on a controller. A list counts only when it has one
  // entry per text: with 5 texts, 5 keyboard and 0 controller entries, a controller player gets
  // the keyboard version.
  if (device == InputDevice::Controller && ControllerString.size() == TutorialString.size()) version = &ControllerString;
  const Language* language = runtime().service<Language>();
  const std::string& text = language ? language->shown((*version)[i]) : (*version)[i];
  // Past this point `input` is not null, since another version is chosen only for a device it
  // reported.
  if (version == &TutorialString) return text;
  // "{Hit}" becomes the key of the hit action; an unknown or unbound action keeps its mark.
  std::string out;
  for (size_t at = 0; at < text.size();) {
    // In "Press {Hit} now" open is 6 and close is 10, so the action is the 3 characters from 7 and
    // the scan resumes at 11. A brace without a partner is copied as it stands.
    const size_t open = text.find('{', at);
    const size_t close = open == std::string::npos ? std::string::npos : text.find('}', open);
    if (close == std::string::npos) {
      out.append(text, at, std::string::npos);
      break;
    }
    out.append(text, at, open - at);
    const std::string action = text.substr(open + 1, close - open - 1);
    const std::string key = KeyHint::hintFor(*input, action, device, language);
    out += key.empty() ? text.substr(open, close - open + 1) : key;
    at = close + 1;
  }
  return out.empty() ? text : out;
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
  // A clip longer than the letter interval plays on across letters instead of restarting at each
  // one.
  if (!source->isPlaying()) source->play();
}

}  // namespace wt
