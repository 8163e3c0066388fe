#pragma once

#include "engine/Geometry.hpp"
#include "engine/Widget.hpp"

#include <string>

namespace engine {
class Button;
class Layer;
class Node;
class Scene;
} // namespace engine

// Pieces every front-end screen is built from.

// A button with only a normal picture, given `tag`, at `position` in `parent` (z-order `zOrder`), its
// touches going to `handler`. Null, with nothing added, when the picture cannot be loaded (logged).
engine::Button* addButton(engine::Node* parent, const std::string& image, int tag,
                          const engine::Point& position, const engine::Widget::TouchHandler& handler,
                          int zOrder = 0);
// A new scene whose only child is `layer`; null when there is no layer.
engine::Scene* sceneWith(engine::Layer* layer);
// Routes the key releases the layer hears to its onKeyReleased.
void listenForKeys(engine::Layer* layer);
