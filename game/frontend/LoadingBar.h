#pragma once
// The loading screen's progress bar: fills its image from empty to full over the loading
// screen's pause, on the same scaled clock, so it is full as the level opens.
#include "engine/scene/Fields.h"

namespace wt {

class UiImage;

class LoadingBar : public Component {
 public:
  static void describe(Fields& f);

  Ref<UiImage> fill;  ///< The bar's filling image (a horizontal fill).

  void start() override;
  void update() override;

 private:
  void show();
};

}  // namespace wt
