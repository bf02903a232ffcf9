/*
 * Ties each engine component class to the text name that stands for it in scene files, by filling
 * the global component registry in one call.
 */
#include "engine/host/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/model/FollowBone.h"
#include "engine/model/ModelMesh.h"
#include "engine/nav/NavigationAgent.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/physics/MeshVolume.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectEmitter.h"
#include "engine/render/MeshAccent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sun.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeTransition.h"
#include "engine/ui/Minimap.h"
#include "engine/ui/MinimapMarker.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/KeyHint.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VirtualJoystick.h"
#include "engine/world/FoliageField.h"
#include "engine/world/FollowCamera.h"
#include "engine/world/HeightFieldVolume.h"
#include "engine/world/SightLineFade.h"
#include "engine/world/Terrain.h"
#include "engine/world/WaterSurface.h"

namespace wt {

// Has to run before a scene file that uses one of these names is read. A new engine component
// needs its header included above and a line here.
void registerEngineComponents() {
  auto& r = ComponentRegistry::global();
  // The template argument picks the class and the string is the name in the files. The two are
  // independent: renaming a class in C++ leaves existing scene files valid, while changing a
  // string cuts off those that still use the old one.
  r.add<AudioSource>("AudioSource");
  r.add<MeshRenderer>("MeshRenderer");
  r.add<EffectEmitter>("EffectEmitter");
  r.add<BoxVolume>("BoxVolume");
  r.add<CapsuleVolume>("CapsuleVolume");
  r.add<SphereVolume>("SphereVolume");
  r.add<MeshVolume>("MeshVolume");
  r.add<HeightFieldVolume>("HeightFieldVolume");
  r.add<RigidBody>("RigidBody");
  r.add<NavigationSurface>("NavigationSurface");
  r.add<NavigationAgent>("NavigationAgent");
  r.add<Animator>("Animator");
  r.add<ModelMesh>("ModelMesh");
  r.add<FollowBone>("FollowBone");
  r.add<Terrain>("Terrain");
  r.add<WaterSurface>("WaterSurface");
  r.add<FollowCamera>("FollowCamera");
  r.add<Canvas>("Canvas");
  r.add<UiRect>("UiRect");
  r.add<Text>("Text");
  // The one entry whose name differs from its class: files say "Image", not "UiImage".
  r.add<UiImage>("Image");
  r.add<Button>("Button");
  r.add<Panel>("Panel");
  r.add<FadeTransition>("FadeTransition");
  r.add<VirtualJoystick>("VirtualJoystick");
  r.add<Slider>("Slider");
  r.add<KeyHint>("KeyHint");
  r.add<Minimap>("Minimap");
  r.add<MinimapMarker>("MinimapMarker");
  r.add<Camera>("Camera");
  r.add<Sun>("Sun");
  r.add<MeshAccent>("MeshAccent");
  r.add<FoliageField>("FoliageField");
  r.add<SightLineFade>("SightLineFade");
}

}  // namespace wt
