/*
 * Keeps a marker listed with the UiSystem while its component is enabled; remove() takes it off
 * the list and sets a flag that stops onEnable() from listing it again.
 */
#include "engine/ui/MinimapMarker.h"

#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace wt {

void MinimapMarker::describe(Fields& f) {
  f.field("color", &MinimapMarker::color).field("size", &MinimapMarker::size).field("shape", &MinimapMarker::shape);
}

void MinimapMarker::remove() {
  removed_ = true;
  if (auto* ui = runtime().subsystem<UiSystem>()) ui->removeMarker(this);
}

void MinimapMarker::onEnable() {
  if (removed_) return;
  if (auto* ui = runtime().subsystem<UiSystem>()) ui->addMarker(this);
}

void MinimapMarker::onDisable() {
  // Also runs after remove(), so removeMarker() has to accept a marker already taken off.
  if (auto* ui = runtime().subsystem<UiSystem>()) ui->removeMarker(this);
}

void MinimapMarker::dumpState(nlohmann::json& out) const { out["removed"] = removed_; }

}  // namespace wt
