#pragma once

#include "engine/ActionInstant.hpp"
#include "engine/Geometry.hpp"

#include <functional>
#include <utility>

namespace engine {

/// Calls a function. The function may remove the node, stop this action's sequence, start other
/// actions or change the scene.
class CallFunc : public ActionInstant {
public:
    /// The function is taken by value and moved in, so a lambda with a large capture is copied once.
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

protected:
    void execute() override;

private:
    explicit CallFunc(std::function<void()> function) : m_function(std::move(function)) {}
    std::function<void()> m_function;
};

/// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

protected:
    void execute() override;

private:
    explicit CallFuncN(std::function<void(Node*)> function) : m_function(std::move(function)) {}
    std::function<void(Node*)> m_function;
};

/// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;

protected:
    void execute() override;
    Show() = default;
};

/// Hides the node.
class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;

protected:
    void execute() override;
    Hide() = default;
};

/// Removes the node from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

protected:
    void execute() override;

private:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}
    bool m_cleanup;
};

/// Puts the node at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    Place* clone() const override;
    Place* reverse() const override;

protected:
    void execute() override;

private:
    explicit Place(const Point& position) : m_position(position) {}
    Point m_position;
};

} // namespace engine
