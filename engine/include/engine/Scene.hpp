#pragma once

#include "engine/Node.hpp"

namespace engine {

/// The root of a tree the director runs. Its content size is the design canvas (720 by 1280 by
/// default); its position is its lower left corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

} // namespace engine
