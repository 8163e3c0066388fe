// Cost of one engine frame (Director::mainLoop at 1/60 s) with a board's worth of animated nodes.
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Image.hpp"
#include "engine/Renderer.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace engine;

// Counts primitives only, so that the figure is the core's traversal and not a rasteriser's.
class CountingRenderer : public Renderer {
public:
    // A running total over the renderer's life; the benchmark turns it into a per-frame figure.
    long long primitives = 0;
    void beginFrame(const Size&, const Colour4&) override {}
    void endFrame() override {}
    void drawTexturedQuad(const TexturedQuad&) override { ++primitives; }
    void drawSolidQuad(const AffineTransform&, const Size&, const Colour4&) override { ++primitives; }
    void drawLine(const AffineTransform&, const Point&, const Point&, float, const Colour4&) override {
        ++primitives;
    }
    void beginStencil(float) override {}
    void beginClippedContent(bool) override {}
    void endClipping() override {}
};

// Builds `count` sprites on a board layer, each pulsing forever and sliding back and forth with a
// call-back per round trip, like pieces, drops and effects of a busy play scene.
Scene* buildScene(int count, int& callbacks) {
    Director* director = Director::getInstance();
    director->reset();
    // The picture is made in memory under the name that Sprite::create uses below, so it has to be
    // in the cache before the first sprite.
    director->getTextureCache()->addImage("piece.png", Image(85, 86, 0xFFFFFFFFu));
    Scene* scene = Scene::create();
    Node* board = Node::create();
    scene->addChild(board);
    for (int i = 0; i < count; ++i) {
        Sprite* piece = Sprite::create("piece.png");
        // The grid has 8 columns and 16 rows and then wraps: piece 130 is in column 2, row 16 % 16
        // = 0, at (212, 43), on top of piece 2. With 300 or 1000 sprites the cells are therefore
        // shared.
        piece->setPosition(
            Point(static_cast<float>(i % 8) * 85.f + 42.f, static_cast<float>(i / 8 % 16) * 86.f + 43.f));
        board->addChild(piece, i % 3);
        piece->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 0.9f)})));
        // The two moves cancel out, so a piece does not drift however long the run is. One round
        // trip lasts 0.5 s, or 30 frames, so 300 sprites make about 10 call-backs per frame on
        // average.
        piece->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.25f, Point(0, -86)), MoveBy::create(0.25f, Point(0, 86)),
                              CallFunc::create([&callbacks] { ++callbacks; })})));
    }
    director->runWithScene(scene);
    // Steps one frame here so that the work of a scene's first frame stays out of the timed loops.
    director->mainLoop(1.f / 60.f);
    return scene;
}

void BM_FrameWithActions(benchmark::State& state) {
    int callbacks = 0;
    buildScene(static_cast<int>(state.range(0)), callbacks);
    for (auto _ : state)
        Director::getInstance()->mainLoop(1.f / 60.f);
    state.counters["actions"] =
        static_cast<double>(Director::getInstance()->getActionManager()->getNumberOfRunningActions());
    // The total grows with the number of iterations the library picks; kAvgIterations divides it
    // by that number, so runs of different length can be compared.
    state.counters["callbacks/frame"] = benchmark::Counter(callbacks, benchmark::Counter::kAvgIterations);
    // The actions hold a reference to the local `callbacks`, so this scene must not be stepped
    // once the function has returned.
    Director::getInstance()->reset();
}
BENCHMARK(BM_FrameWithActions)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithActionsAndDrawing(benchmark::State& state) {
    int callbacks = 0;
    buildScene(static_cast<int>(state.range(0)), callbacks);
    // Installed after buildScene has stepped its untimed frame, so that frame's quads are not in
    // the total. The local shared pointer keeps the count readable after the loop.
    auto renderer = std::make_shared<CountingRenderer>();
    Director::getInstance()->setRenderer(renderer);
    for (auto _ : state)
        Director::getInstance()->mainLoop(1.f / 60.f);
    state.counters["quads/frame"] =
        benchmark::Counter(static_cast<double>(renderer->primitives), benchmark::Counter::kAvgIterations);
    Director::getInstance()->reset();
}
BENCHMARK(BM_FrameWithActionsAndDrawing)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A refill: 64 pieces fall with the board's fall sequence, and the last landing starts the next round.
void BM_CascadeRound(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    director->getTextureCache()->addImage("piece.png", Image(85, 86, 0xFFFFFFFFu));
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(1.f / 60.f);
    for (auto _ : state) {
        // The call-backs refer to this local of one round. The loop at the end of the round runs
        // until every piece has landed, so no call-back is left to touch it after it goes out of
        // scope.
        int falling = 64;
        for (int i = 0; i < 64; ++i) {
            Sprite* piece = Sprite::create("piece.png");
            const int column = i % 8;
            const int row = i / 8;
            piece->setPosition(
                Point(static_cast<float>(column) * 85.f, 900.f + static_cast<float>(row) * 86.f));
            scene->addChild(piece);
            // The main fall of 516 is six rows of 86, and the last two moves are a small dip and
            // its return. The sequence lasts 0.2 + 0.2 + 2 × 0.089 = 0.578 s, about 35 frames of
            // 1/60 s, so the reported time is that of a whole round, including the creation of its
            // sprites, and not of one frame.
            piece->runAction(Sequence::create({DelayTime::create(0.2f), MoveBy::create(0.2f, Point(0, -516)),
                                               MoveBy::create(0.089f, Point(0, -4.5f)),
                                               MoveBy::create(0.089f, Point(0, 4.5f)),
                                               CallFuncN::create([&falling](Node* n) {
                                                   --falling;
                                                   // Without the removal each round would leave 64 more
                                                   // sprites in the scene, and later iterations would
                                                   // measure a larger scene than earlier ones.
                                                   n->removeFromParent();
                                               })}));
        }
        // The step is fixed, so the number of frames in a round does not depend on how fast the
        // machine runs.
        while (falling > 0)
            director->mainLoop(1.f / 60.f);
    }
    director->reset();
}
BENCHMARK(BM_CascadeRound)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
