#include "engine/BlockPool.hpp"

#include "EngineTest.hpp"
#include "engine/Actions.hpp"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace engine::test {
namespace {

bool aligned(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t) == 0;
}

TEST(BlockPool, AFreedBlockServesTheNextRequestOfItsSizeOnly) {
    if (!BlockPool::isPooling())
        GTEST_SKIP() << "AddressSanitizer build: every block comes from the general allocator";
    struct Case {
        std::size_t size;
        std::size_t sameClass; // another size served by the same block
        std::size_t otherClass;
    };
    for (const Case& c : {Case{1, 16, 17}, Case{17, 32, 33}, Case{100, 112, 96},
                          Case{BlockPool::LARGEST_POOLED, BlockPool::LARGEST_POOLED - 15, 16}}) {
        SCOPED_TRACE(c.size);
        void* block = BlockPool::allocate(c.size);
        ASSERT_TRUE(aligned(block));
        std::memset(block, 0xAB, c.size); // the whole block is ours
        const std::size_t waiting = BlockPool::freeBlockCount();
        BlockPool::deallocate(block);
        EXPECT_EQ(BlockPool::freeBlockCount(), waiting + 1);
        void* other = BlockPool::allocate(c.otherClass);
        EXPECT_NE(other, block);
        const std::size_t beforeAgain = BlockPool::freeBlockCount();
        void* again = BlockPool::allocate(c.sameClass);
        EXPECT_EQ(again, block);
        EXPECT_EQ(BlockPool::freeBlockCount(), beforeAgain - 1);
        BlockPool::deallocate(other);
        BlockPool::deallocate(again);
    }
}

TEST(BlockPool, LargeBlocksAndNullGoToTheGeneralAllocatorAndBlocksMayDieOnAnotherThread) {
    const std::size_t waiting = BlockPool::freeBlockCount();
    void* large = BlockPool::allocate(BlockPool::LARGEST_POOLED + 1);
    ASSERT_TRUE(aligned(large));
    std::memset(large, 0, BlockPool::LARGEST_POOLED + 1);
    BlockPool::deallocate(large);
    BlockPool::deallocate(nullptr);
    EXPECT_EQ(BlockPool::freeBlockCount(), waiting);
    EXPECT_EQ(BlockPool::tryAllocate(SIZE_MAX), nullptr);
    EXPECT_THROW(BlockPool::allocate(SIZE_MAX), std::bad_alloc);

    // A block freed on another thread joins that thread's lists, not this one's.
    void* block = BlockPool::allocate(48);
    const std::size_t beforeThread = BlockPool::freeBlockCount();
    std::thread([block] { BlockPool::deallocate(block); }).join();
    EXPECT_EQ(BlockPool::freeBlockCount(), beforeThread);
}

TEST(BlockPool, ContainersGrowAndShrinkThroughThePool) {
    std::vector<int, PoolAllocator<int>> values;
    for (int i = 0; i < 1000; ++i) // past the largest pooled block, and back
        values.push_back(i);
    values.resize(3);
    values.shrink_to_fit();
    EXPECT_EQ(values, (std::vector<int, PoolAllocator<int>>{0, 1, 2}));
}

// Actions and nodes live in the pool, so a block that one frees is handed to the next one of its size,
// often in the same frame. Nothing of the old one may carry over to the new.
class PooledObjects : public EngineTest {};

TEST_F(PooledObjects, AnActionMadeInTheBlockOfAFinishedOneStartsAfresh) {
    Node* node = Node::create();
    scene()->addChild(node);
    Action* first = node->runAction(MoveBy::create(0.25f, Point(40, 0)));
    step(15);
    step(); // swept, and its last reference drained
    Action* second = node->runAction(MoveBy::create(0.5f, Point(0, 20)));
    if (BlockPool::isPooling()) {
        EXPECT_EQ(second, first) << "the finished move's block was not reused";
    }
    step(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(15);
    EXPECT_FLOAT_EQ(node->getPositionY(), 20.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(PooledObjects, ANodeRemovedMidActionFreesItsBlocksForNodesAndActionsMadeInTheSameFrame) {
    Node* doomed = Node::create();
    Node* witness = Node::create();
    scene()->addChild(doomed);
    scene()->addChild(witness);
    int doomedLater = 0;
    Node* successor = nullptr;
    // The doomed node's own sequence removes it half-way; it is freed at once (the frame's pool already
    // drained its creation reference), and the node and actions made right after take its blocks.
    doomed->runAction(Sequence::create({MoveBy::create(0.1f, Point(10, 0)), CallFunc::create([&] {
                                            doomed->removeFromParent();
                                            successor = Node::create();
                                            scene()->addChild(successor);
                                            successor->runAction(MoveBy::create(0.1f, Point(0, 6)));
                                        }),
                                        CallFunc::create([&] { ++doomedLater; })}));
    doomed->runAction(RepeatForever::create(MoveBy::create(0.05f, Point(1, 1))));
    witness->runAction(MoveBy::create(0.2f, Point(12, 0)));
    step(6);
    ASSERT_NE(successor, nullptr);
    EXPECT_EQ(successor->getNumberOfRunningActions(), 1u) << "the new node inherited the old one's actions";
    EXPECT_EQ(successor->getPosition(), Point(0, 0)) << "its move first advances in the next frame";
    step(6);
    EXPECT_EQ(doomedLater, 0);
    EXPECT_EQ(successor->getPosition(), Point(0, 6));
    EXPECT_FLOAT_EQ(witness->getPositionX(), 12.f);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(PooledObjects, PauseStateFollowsTheTargetAndDiesWithIt) {
    ActionManager* actions = Director::getInstance()->getActionManager();
    Node* early = Node::create();
    Node* late = Node::create();
    scene()->addChild(early);
    scene()->addChild(late);
    early->runAction(MoveBy::create(1.f, Point(60, 0)));
    actions->pauseTarget(early);
    actions->pauseTarget(late);
    late->runAction(MoveBy::create(1.f, Point(60, 0)));                   // started on a paused target
    actions->addAction(MoveBy::create(1.f, Point(0, 60)), scene(), true); // started paused
    step(30);
    EXPECT_EQ(early->getPosition(), Point(0, 0));
    EXPECT_EQ(late->getPosition(), Point(0, 0));
    EXPECT_EQ(scene()->getPosition(), Point(0, 0));
    actions->resumeTarget(early);
    actions->resumeTarget(early); // twice is once
    step(30);
    EXPECT_FLOAT_EQ(early->getPositionX(), 30.f);
    EXPECT_EQ(late->getPosition(), Point(0, 0));
    actions->resumeTarget(scene());
    step(30);
    EXPECT_FLOAT_EQ(early->getPositionX(), 60.f);
    EXPECT_FLOAT_EQ(scene()->getPositionY(), 30.f);

    // A node that dies paused takes its state with it: the next node made in its block runs.
    Node* dead = late;
    late->removeFromParent();
    step();
    ASSERT_FALSE(actions->isTargetPaused(dead));
    Node* reborn = Node::create();
    if (BlockPool::isPooling()) {
        EXPECT_EQ(reborn, dead);
    }
    scene()->addChild(reborn);
    reborn->runAction(MoveBy::create(0.5f, Point(30, 0)));
    step(30);
    EXPECT_FLOAT_EQ(reborn->getPositionX(), 30.f);
}

} // namespace
} // namespace engine::test
