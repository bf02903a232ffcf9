#pragma once
// The key-binding panel: for every action (move, turn, hit, change tool, pick up, pause, back)
// two keyboard keys and one controller button. A slot's button listens for the next key (a
// controller button for the controller's slot); Escape gives up, Delete frees the slot.
// Two actions sharing a key are marked, not refused. The bindings are stored, and restored at
// every start before any screen reads them. Lives on the same persistent object as the sound
// settings.
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class InputState;
class Text;

class ControlSettings : public Component {
 public:
  static void describe(Fields& f);

  Ref<SceneObject> Panel;          ///< Hidden until opened.
  std::vector<Ref<Text>> SlotTexts;  ///< Action by action, the slots Key1, Key2, Pad of each.
  Ref<Text> ConflictText;          ///< Shown while two actions share a key.
  Ref<Text> HintText;              ///< What the panel waits for.
  glm::vec4 conflictColor{1.f, 0.42f, 0.36f, 1.f};
  glm::vec4 keyColor{1.f, 1.f, 1.f, 1.f};

  // The progress-store key of a slot: "Binding" + action + "Key1" / "Key2" / "Pad".
  static std::string storeKey(const std::string& action, int slot);

  void onCreate() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void OpenButtonPressed();
  void CloseButtonPressed();
  void SlotButtonPressed(int slot);  ///< action index × 3 + slot
  void ResetButtonPressed();

  bool listening() const { return listeningSlot_ >= 0; }

 private:
  InputState* input() const;
  void loadStored();
  void store(int slot);
  void stopListening();
  void refresh();

  int listeningSlot_ = -1;
  uint64_t listenFrom_ = 0;  // keys of the frame that started listening are not taken
};

}  // namespace wt
