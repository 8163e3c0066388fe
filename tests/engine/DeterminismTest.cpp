#include "EngineTest.hpp"
#include "engine/Actions.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// A busy, self-feeding scene: nodes run random chains whose call-backs start new chains on other nodes,
// remove nodes and add new ones. Everything it does is logged with the frame it happened in.
class Churn {
public:
    explicit Churn(Scene* scene) : m_scene(scene) {}

    std::vector<std::string> run(long seed, int frames) {
        ::srand48(seed);
        for (int i = 0; i < 40; ++i)
            spawnNode();
        for (m_frame = 1; m_frame <= frames; ++m_frame)
            Director::getInstance()->mainLoop(1.f / 60.f);
        return m_log;
    }

private:
    float randomDuration() { return static_cast<float>(::lrand48() % 30) / 60.f; }

    void spawnNode() {
        Node* node = Node::create();
        node->setTag(m_nextId++);
        m_scene->addChild(node, static_cast<int>(::lrand48() % 3));
        startChain(node);
    }

    void startChain(Node* node) {
        std::vector<FiniteTimeAction*> steps;
        const long kind = ::lrand48() % 3;
        steps.push_back(MoveBy::create(randomDuration(), Point(static_cast<float>(::lrand48() % 9), 0)));
        if (kind == 1)
            steps.push_back(DelayTime::create(randomDuration()));
        steps.push_back(CallFuncN::create([this](Node* n) { onChainEnd(n); }));
        node->runAction(Sequence::create(steps));
    }

    void onChainEnd(Node* node) {
        m_log.push_back(std::to_string(m_frame) + ":" + std::to_string(node->getTag()) + "@" +
                        std::to_string(static_cast<int>(node->getPositionX())));
        const long choice = ::lrand48() % 4;
        if (choice == 0) {
            node->removeFromParent();
            spawnNode();
        } else if (choice == 1 && m_scene->getChildrenCount() > 1) {
            // Start a chain on another node (it may be mid-chain: both chains then run).
            const auto& children = m_scene->getChildren();
            startChain(children[static_cast<std::size_t>(::lrand48()) % children.size()]);
            startChain(node);
        } else {
            startChain(node);
        }
    }

    Scene* m_scene;
    std::vector<std::string> m_log;
    int m_frame = 0;
    int m_nextId = 1;
};

using Determinism = EngineTest;

TEST_F(Determinism, TheSameSeedAndFramesGiveTheSameCallBacksInTheSameOrder) {
    const std::vector<std::string> first = Churn(scene()).run(20261223, 600);
    Director::getInstance()->reset();
    // Shift the heap so the second run's nodes live at other addresses: order must not follow pointers.
    std::vector<std::unique_ptr<char[]>> ballast;
    ballast.reserve(200);
    for (int i = 0; i < 200; ++i)
        ballast.emplace_back(new char[static_cast<std::size_t>(16 + (i * 37) % 300)]);
    Scene* again = Scene::create();
    Director::getInstance()->runWithScene(again);
    step();
    const std::vector<std::string> second = Churn(again).run(20261223, 600);
    ASSERT_GT(first.size(), 500u) << "the scene stayed busy";
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace engine::test
