// The UI's per-frame costs on a HUD the size of the level's (about 200 elements under two
// canvases, a joystick, a minimap with 50 markers): the layout pass, and a whole frame of the
// UI's input and render steps headless (layout twice, pointer routing, shortcuts, joystick).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Viewport.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Minimap.h"
#include "engine/ui/MinimapMarker.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VirtualJoystick.h"

namespace wt {
namespace {

// Adds a frame's pointer events after InputState has cleared the last frame's.
struct Taps : Subsystem {
  InputState* state = nullptr;
  int frame = 0;
  void input() override {
    // A finger dragging the joystick, another tapping a button every other frame.
    const auto drag = frame == 0 ? PointerEvent::Kind::Down : PointerEvent::Kind::Move;
    state->pushPointer({drag, {200.f + float(frame % 50), 880.f}, 1});
    state->pushPointer({frame % 2 ? PointerEvent::Kind::Up : PointerEvent::Kind::Down, {960.f, 540.f}, 2});
    ++frame;
  }
};

struct Hud {
  Runtime rt;
  InputState input;
  Taps taps;
  Viewport viewport{1920, 1080};
  UiSystem ui{rt};
  float axes = 0.f;

  Hud() {
    rt.addSubsystem(&input);
    rt.provide<InputState>(&input);
    rt.provide<Viewport>(&viewport);
    taps.state = &input;
    rt.addSubsystem(&taps);
    rt.addSubsystem(&ui);
    SceneObject* hud = rt.createObject("HUD");
    hud->add<Canvas>();
    // 40 buttons with a label and an icon, in panels of 8, some panels hidden.
    for (int p = 0; p < 5; ++p) {
      SceneObject* panel = rt.createObject("Panel" + std::to_string(p), hud);
      auto* pr = panel->add<UiRect>();
      pr->position = {-500.f + 250.f * p, 0.f};
      pr->size = {240.f, 600.f};
      panel->add<Panel>();
      for (int b = 0; b < 8; ++b) {
        SceneObject* button = rt.createObject("Button" + std::to_string(p * 8 + b), panel);
        auto* br = button->add<UiRect>();
        br->position = {0.f, -260.f + 70.f * b};
        br->size = {200.f, 60.f};
        button->add<UiImage>();
        button->add<Button>()->shortcut = {'F', static_cast<char>('1' + b)};
        SceneObject* label = rt.createObject("Label", button);
        label->add<UiRect>()->fillParent();
        label->add<Text>()->text = "Button";
        SceneObject* icon = rt.createObject("Icon", button);
        icon->add<UiRect>()->size = {40.f, 40.f};
        icon->add<UiImage>()->raycastTarget = false;
      }
      if (p >= 3) panel->setActive(false);
    }
    SceneObject* stick = rt.createObject("Stick", hud);
    auto* sr = stick->add<UiRect>();
    sr->anchorMin = sr->anchorMax = {0.f, 1.f};
    sr->position = {200.f, -200.f};
    sr->size = {200.f, 200.f};
    stick->add<VirtualJoystick>()->addListener([this](float x, float) { axes += x; });
    SceneObject* map = rt.createObject("Map", hud);
    auto* mr = map->add<UiRect>();
    mr->anchorMin = mr->anchorMax = {1.f, 0.f};
    mr->position = {-120.f, 120.f};
    mr->size = {200.f, 200.f};
    map->add<Minimap>();
    for (int m = 0; m < 50; ++m) {
      SceneObject* animal = rt.createObject("Animal" + std::to_string(m));
      animal->setPosition({float(m % 10) * 8.f - 40.f, 0.f, float(m / 10) * 8.f - 20.f});
      animal->add<MinimapMarker>();
    }
    SceneObject* popup = rt.createObject("PopupCanvas");
    popup->add<Canvas>()->sortOrder = 10;
    SceneObject* dialog = rt.createObject("Dialog", popup);
    dialog->add<UiRect>()->size = {600.f, 300.f};
    dialog->add<Panel>();
    dialog->setActive(false);
    rt.frame(1.f / 60);
  }
};

void BM_UiLayout(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) hud.ui.layout();
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

void BM_UiFrameWithTaps(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) hud.rt.frame(1.f / 60);
  benchmark::DoNotOptimize(hud.axes);
}
BENCHMARK(BM_UiFrameWithTaps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wt

BENCHMARK_MAIN();
