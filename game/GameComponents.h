#pragma once
// Registers every component type of the game with the component registry.
namespace wt {
void registerGameComponents();
}
