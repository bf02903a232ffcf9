#pragma once
// The persistent start-up component: seeds the progress store with its first-run defaults
// the first time the program runs on a device.
#include "engine/scene/Fields.h"

namespace wt {

class GlobalGameObject : public Component {
 public:
  static GlobalGameObject* instance;
  static void describe(Fields&) {}

  void onCreate() override;
  void start() override;
  void onDestroy() override;
};

}  // namespace wt
