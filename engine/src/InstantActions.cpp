/*
 * Implements actions whose whole effect happens in a single execute() call: calling a function, or
 * showing, hiding, removing or positioning the target node. Each create() returns an autoreleased
 * object, and clone() builds a new one from the stored arguments. Except in CallFunc, execute()
 * uses m_target, which must be set before a node action runs.
 */
#include "engine/InstantActions.hpp"

#include "engine/Node.hpp"

namespace engine {

namespace {
// A failed nothrow allocation arrives here as null and is reported as not ok.
template <class T> T* finish(T* action) {
    return autoreleaseIfOk(action, action != nullptr);
}
} // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    return finish(new (std::nothrow) CallFunc(std::move(function)));
}
// The function object is copied, so values it captured are copied, while captured pointers still
// lead to the same objects.
CallFunc* CallFunc::clone() const {
    return create(m_function);
}
CallFunc* CallFunc::reverse() const {
    return clone();
}
void CallFunc::execute() {
    if (m_function)
        m_function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return finish(new (std::nothrow) CallFuncN(std::move(function)));
}
CallFuncN* CallFuncN::clone() const {
    return create(m_function);
}
CallFuncN* CallFuncN::reverse() const {
    return clone();
}
void CallFuncN::execute() {
    if (m_function)
        m_function(m_target);
}

Show* Show::create() {
    return finish(new (std::nothrow) Show());
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::execute() {
    m_target->setVisible(true);
}

Hide* Hide::create() {
    return finish(new (std::nothrow) Hide());
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::execute() {
    m_target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return finish(new (std::nothrow) RemoveSelf(cleanup));
}
RemoveSelf* RemoveSelf::clone() const {
    return create(m_cleanup);
}
// Removal has no opposite here, so the reverse removes the target again.
RemoveSelf* RemoveSelf::reverse() const {
    return clone();
}
void RemoveSelf::execute() {
    m_target->removeFromParentAndCleanup(m_cleanup);
}

Place* Place::create(const Point& position) {
    return finish(new (std::nothrow) Place(position));
}
Place* Place::clone() const {
    return create(m_position);
}
// The earlier position is not recorded, so the reverse sets the same one.
Place* Place::reverse() const {
    return clone();
}
void Place::execute() {
    m_target->setPosition(m_position);
}

} // namespace engine
