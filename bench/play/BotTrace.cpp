// The frame-by-frame fingerprint of bot-played games, for proving that a change made for speed leaves
// the game exactly as it was: build the old and the new tree, run both with the same arguments and
// compare the outputs (`cmp`, or `diff` to find the first frame that differs).
//
//   bot_trace [games per mode] [first seed]    (defaults: 20 games, seed 1; modes 1, 2 and 3)
//
// The bot plays as BM_BotGame does. After every frame one line is printed: mode, seed, frame number and
// a hash of the whole running scene — every node's place in the tree, tag, position, anchor, size,
// scale, rotation, opacity, colour, visibility, z-order, its sprite's texture and texture rectangle and
// its label's text, all bit for bit — followed by the board's cells and the next random number's state.
// A game's last line gives its number of moves.
#include "SimSession.h"
#include "board/JewelMatrixOper.h"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "play/PlayUI.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kMoveCap = 200;

// FNV-1a over the bytes of each value, in the order they are added.
class Fingerprint {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_hash = (m_hash ^ bytes[i]) * 0x100000001b3ULL;
        }
    }
    void add(float value) { addValue(std::bit_cast<std::uint32_t>(value)); }
    void add(const std::string& text) {
        addValue(text.size());
        add(text.data(), text.size());
    }
    template <typename T> void addValue(T value) { add(&value, sizeof value); }
    std::uint64_t value() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ULL;
};

void addNode(Fingerprint& print, const engine::Node& node) {
    print.addValue(node.getTag());
    print.addValue(node.getLocalZOrder());
    print.add(node.getPosition().x);
    print.add(node.getPosition().y);
    print.add(node.getAnchorPoint().x);
    print.add(node.getAnchorPoint().y);
    print.add(node.getContentSize().width);
    print.add(node.getContentSize().height);
    print.add(node.getScaleX());
    print.add(node.getScaleY());
    print.add(node.getRotation());
    print.addValue(node.getOpacity());
    print.addValue(node.getColour().r);
    print.addValue(node.getColour().g);
    print.addValue(node.getColour().b);
    print.addValue(node.isVisible());
    print.addValue(node.getNumberOfRunningActions());
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        print.add(sprite->getTexture() != nullptr ? sprite->getTexture()->getKey() : std::string("-"));
        const engine::Rect& rect = sprite->getTextureRect();
        print.add(rect.origin.x);
        print.add(rect.origin.y);
        print.add(rect.size.width);
        print.add(rect.size.height);
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) {
        print.add(label->getString());
    }
    print.addValue(node.getChildrenCount());
    for (const engine::Node* child : node.getChildren()) {
        addNode(print, *child);
    }
}

std::uint64_t frameFingerprint(const SimSession& session) {
    Fingerprint print;
    if (const engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        addNode(print, *scene);
    }
    if (JewelMatrixOper* board = session.board()) {
        const int cells = board->getRow() * board->getCol();
        for (int tag = 0; tag < cells; ++tag) {
            print.addValue(board->getJewelMatrix()[tag].kind);
        }
    }
    // The generator's state, read without moving it on.
    unsigned short state[3] = {0, 0, 0};
    unsigned short* old = seed48(state);
    const unsigned short saved[3] = {old[0], old[1], old[2]};
    seed48(const_cast<unsigned short*>(saved));
    print.add(saved, sizeof saved);
    return print.value();
}

struct Game {
    int mode;
    long seed;
    long frame = 0;
};

void printFrame(const SimSession& session, Game& game) {
    std::printf("%d %ld %ld %016llx\n", game.mode, game.seed, game.frame++,
                static_cast<unsigned long long>(frameFingerprint(session)));
}

// Frames until the board is still, each printed; false when it never comes to rest.
bool stepUntilStill(SimSession& session, Game& game) {
    const long limit = std::lround(SimSession::kStillLimitSeconds / SimSession::kFrame);
    for (long count = 0; count < limit; ++count) {
        if (session.isStill()) {
            return true;
        }
        session.stepFrames(1);
        printFrame(session, game);
    }
    return session.isStill();
}

bool playGame(SimSession& session, Game& game) {
    if (!session.start(game.mode, game.seed)) {
        return false;
    }
    printFrame(session, game);
    int moves = 0;
    for (; moves < kMoveCap && session.layer()->isGameRunning(); ++moves) {
        int from = -1;
        int to = -1;
        if (!session.findLegalSwap(from, to)) {
            break;
        }
        session.swap(from, to);
        if (!stepUntilStill(session, game)) {
            return false;
        }
    }
    std::printf("%d %ld end moves %d\n", game.mode, game.seed, moves);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 20;
    const long firstSeed = argc > 2 ? std::atol(argv[2]) : 1;
    engine::Logger::setLevel(engine::LogLevel::Error);
    std::string dir = (std::filesystem::temp_directory_path() / "glimmerdeep-trace-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        std::fprintf(stderr, "bot_trace: no folder for the player's files\n");
        return 1;
    }
    int status = 0;
    {
        SimSession session(dir);
        // As in the benchmark: the event lines are not written down.
        session.events().setRecording(false);
        for (int mode = 1; mode <= 3 && status == 0; ++mode) {
            for (long seed = firstSeed; seed < firstSeed + games; ++seed) {
                Game game{mode, seed};
                if (!playGame(session, game)) {
                    std::fprintf(stderr, "bot_trace: mode %d seed %ld did not come to rest\n", mode, seed);
                    status = 1;
                    break;
                }
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status;
}
