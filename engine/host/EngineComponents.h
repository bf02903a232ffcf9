#pragma once
// Registers the engine's own component types (audio sources, cameras, UI, physics volumes...)
// with the component registry, so scene files can name them.
namespace wt {
void registerEngineComponents();
}
