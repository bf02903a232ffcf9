/*
 * Lets the player rebind each action's slots and keeps the result in the progress store. A slot is
 * addressed by one flat number, action index times kSlots plus the slot within the action, and
 * listeningSlot_ holds that number while a key is awaited, or -1 otherwise. SlotButtonPressed
 * starts the wait, update() takes a suitable key from a later frame, binds it and stores it, and
 * stopListening() ends the wait here and in the InputState together. refresh() redraws the texts
 * from the live bindings, so it follows a change.
 */
#include "game/settings/ControlSettings.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ServiceObjects.h"

namespace wt {

namespace {
constexpr int kSlots = InputBindings::SlotCount;
const char* const kSlotNames[kSlots] = {"Key1", "Key2", "Pad"};
constexpr const char* kCancelKey = "Escape";
constexpr const char* kFreeKeys[] = {"Delete", "Backspace"};

// What a slot shows: the key's own name, the controller's buttons without their prefix.
std::string shownName(const std::string& key) {
  if (key.empty()) return "-";
  return InputBindings::isPadKey(key) ? key.substr(4) : key;
}
}  // namespace

void ControlSettings::describe(Fields& f) {
  f.field("Panel", &ControlSettings::Panel)
      .field("SlotTexts", &ControlSettings::SlotTexts)
      .field("ConflictText", &ControlSettings::ConflictText)
      .field("HintText", &ControlSettings::HintText)
      .field("conflictColor", &ControlSettings::conflictColor)
      .field("keyColor", &ControlSettings::keyColor);
  f.op("OpenButtonPressed", &ControlSettings::OpenButtonPressed)
      .op("CloseButtonPressed", &ControlSettings::CloseButtonPressed)
      .op("SlotButtonPressed", &ControlSettings::SlotButtonPressed)
      .op("ResetButtonPressed", &ControlSettings::ResetButtonPressed);
}

std::string ControlSettings::storeKey(const std::string& action, int slot) {
  // A slot number out of range adds no suffix, leaving just "Binding" and the action's name.
  return "Binding" + action + (slot >= 0 && slot < kSlots ? kSlotNames[slot] : "");
}

InputState* ControlSettings::input() const { return runtime().service<InputState>(); }

void ControlSettings::onCreate() {
  runtime().markPersistent(&object());
  loadStored();
}

void ControlSettings::start() { refresh(); }

void ControlSettings::onDestroy() { stopListening(); }

void ControlSettings::loadStored() {
  InputState* in = input();
  if (!in) return;
  InputBindings& b = in->bindings();
  // Starting from the defaults means a slot with no stored entry ends up at its default, whatever
  // was bound before.
  b.resetToDefaults();
  const PrefsStore& store = prefs();
  for (const InputBindings::Action& a : InputBindings::defaults()) {
    for (int s = 0; s < kSlots; ++s) {
      const std::string key = storeKey(a.name, s);
      // A stored empty text is a slot the player freed; an absent key keeps the default.
      if (store.hasKey(key)) b.bind(a.name, static_cast<InputBindings::Slot>(s), store.getText(key));
    }
  }
}

void ControlSettings::store(int slot) {
  InputState* in = input();
  const auto& actions = in->bindings().actions();
  // The flat number splits by division and remainder: with three slots per action, 7 is action 2
  // (7 / 3) and slot 1 (7 % 3), its Key2.
  const InputBindings::Action& a = actions[slot / kSlots];
  prefs().setText(storeKey(a.name, slot % kSlots), a.keys[slot % kSlots]);
  prefs().save();
}

void ControlSettings::update() {
  InputState* in = input();
  // The frame in which the slot was pressed is skipped; otherwise the key that pressed the button
  // could itself be bound at once.
  if (!listening() || !in || runtime().time().frameCount <= listenFrom_) return;
  const bool padSlot = listeningSlot_ % kSlots == InputBindings::Pad;
  for (const std::string& key : in->keysDown()) {
    // Tested before the kind of slot, so Escape also gives up a wait for a controller button. It
    // follows that Escape can't be bound from this panel.
    if (key == kCancelKey) {
      stopListening();
      break;
    }
    bool free = false;
    for (const char* k : kFreeKeys) free = free || key == k;
    // A key of the wrong kind is passed over without ending the wait, and the remaining keys of
    // the frame are still tried. Delete and Backspace get through for a controller slot too,
    // because they free it rather than bind it.
    if (!free && InputBindings::isPadKey(key) != padSlot) continue;  // the other kind of slot
    InputBindings& b = in->bindings();
    b.bind(b.actions()[listeningSlot_ / kSlots].name, static_cast<InputBindings::Slot>(listeningSlot_ % kSlots),
           free ? std::string() : key);
    // Must come after bind(), since store() reads the key back from the bindings. A freed slot is
    // stored as empty text, which loadStored() tells apart from an absent entry.
    store(listeningSlot_);
    stopListening();
    break;
  }
  refresh();
}

// Harmless when nothing is being awaited, so closing, resetting and destroying the panel can call
// it unconditionally. The slot is cleared even when there is no InputState.
void ControlSettings::stopListening() {
  listeningSlot_ = -1;
  if (InputState* in = input()) in->setListening(false);
}

void ControlSettings::SlotButtonPressed(int slot) {
  InputState* in = input();
  // With seven actions of three slots, for example, 0 to 20 are accepted and 21 is ignored.
  if (!in || slot < 0 || slot >= static_cast<int>(in->bindings().actions().size()) * kSlots) return;
  soundPlayer(*this).ButtonSoundClip();
  listeningSlot_ = slot;
  listenFrom_ = runtime().time().frameCount;
  in->setListening(true);
  refresh();
}

void ControlSettings::ResetButtonPressed() {
  InputState* in = input();
  if (!in) return;
  soundPlayer(*this).ButtonSoundClip();
  stopListening();
  in->bindings().resetToDefaults();
  const auto& actions = in->bindings().actions();
  // The defaults are written out as entries for every slot rather than the old entries being
  // removed, so they overwrite both rebound keys and the empty texts of freed slots.
  for (size_t i = 0; i < actions.size() * kSlots; ++i) prefs().setText(storeKey(actions[i / kSlots].name, static_cast<int>(i % kSlots)), actions[i / kSlots].keys[i % kSlots]);
  prefs().save();
  refresh();
}

void ControlSettings::OpenButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  refresh();
  if (Panel) Panel->setActive(true);
}

void ControlSettings::CloseButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  stopListening();
  if (Panel) Panel->setActive(false);
}

void ControlSettings::refresh() {
  const InputState* in = input();
  if (!in) return;
  const InputBindings& b = in->bindings();
  const auto& actions = b.actions();
  // Stops at the shorter of the two lists, so a panel with fewer or more texts than there are
  // slots is still drawn without reading past either.
  for (size_t i = 0; i < SlotTexts.size() && i < actions.size() * kSlots; ++i) {
    Text* t = SlotTexts[i].get();
    if (!t) continue;
    const auto slot = static_cast<InputBindings::Slot>(i % kSlots);
    const InputBindings::Action& a = actions[i / kSlots];
    const bool waiting = static_cast<int>(i) == listeningSlot_;
    t->text = waiting ? "..." : shownName(a.keys[slot]);
    t->color = b.conflicted(a.name, slot) ? conflictColor : keyColor;
  }
  if (ConflictText) ConflictText->object().setActive(b.anyConflict());
  if (HintText) {
    HintText->text = listening() ? (listeningSlot_ % kSlots == InputBindings::Pad
                                        ? "Press a controller button - Escape gives up, Delete frees the slot"
                                        : "Press a key - Escape gives up, Delete frees the slot")
                                 : "Choose a slot, then press the key or button for it";
  }
}

}  // namespace wt
