#pragma once
// What both level result screens do on arrival, after the complete screen's unlock: the music
// goes back to its first song at full volume (the level had lowered it), then the
// cross-promotion panel and an interstitial are requested.
namespace wt {

class Component;

void resultScreenArrival(const Component& screen);

}  // namespace wt
