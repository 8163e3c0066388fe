/*
 * Small helpers for building screens: adding a picture button, wrapping a layer in a scene and
 * passing key releases to a layer. A missing button picture or a null layer comes back as null, so
 * callers can go on without it or report it.
 */
#include "frontend/ScreenParts.h"

#include "engine/Button.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerKeyboard.hpp"
#include "engine/Layer.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"

engine::Button* addButton(engine::Node* parent, const std::string& image, int tag,
                          const engine::Point& position, const engine::Widget::TouchHandler& handler,
                          int zOrder) {
    engine::Button* button = engine::Button::create(image);
    if (button == nullptr) {
        engine::logError("screen: the button picture %s is missing", image.c_str());
        return nullptr;
    }
    button->setTag(tag);
    button->setPosition(position);
    // The same handler may serve several buttons; it tells them apart by the tag set above.
    button->addTouchEventListener(handler);
    parent->addChild(button, zOrder);
    return button;
}

engine::Scene* sceneWith(engine::Layer* layer) {
    // Lets a caller pass the result of a create() straight in and test only the scene.
    if (layer == nullptr) {
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

void listenForKeys(engine::Layer* layer) {
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [layer](engine::KeyCode key, engine::Event* e) { layer->onKeyReleased(key, e); };
    // The listener is registered for the layer's own node, which is also the one its callback
    // uses.
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
}
