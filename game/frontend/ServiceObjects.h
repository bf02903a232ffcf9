#pragma once
// The persistent service objects the screens call, found by object name at every use (they
// are created in the splash scene and outlive every screen). A missing one throws
// MissingReference naming the object, so the runtime logs it against the calling component.
namespace wt {

class Component;
class MusicManager;
class SoundManager;
class AdsInappManager;
class CrossPromotion;
class PopUpManager;

MusicManager& musicPlayer(const Component& caller);      // "MusicManager"
SoundManager& soundPlayer(const Component& caller);      // "SoundManager"
AdsInappManager& adsManager(const Component& caller);    // "AdsInAppManager"
CrossPromotion& crossPromotion(const Component& caller); // "CrossPromotion"
PopUpManager& popUps(const Component& caller);           // "PopupCanvas"

}  // namespace wt
