/*
 * Builds a real play scene without a screen, lays out boards from short text tokens, moves time
 * forward frame by frame and checks the board at rest. A test goes through SetUp and startGame,
 * often lays out its own cells, and only then acts; the helpers that touch the board need the
 * layer pointer that startGame sets. Tokens run both ways: text is parsed into pieces, and the
 * board is read back in the same form for comparison. Sounds and scores land in one recorder,
 * which is emptied after each layout so that a test sees only what came later.
 */
#include "BoardFixture.h"

#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelSprite.h"
#include "board/StoneSprite.h"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Image.hpp"
#include "engine/Scene.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// Every picture the board, its pieces and the play layer ask for, as 80 by 80 placeholders.
std::vector<std::string> boardPictures() {
    std::vector<std::string> names = {
        kColourJewelFile,
        kGoldDropFile,
        "playui/img_star.png",
        "playui/goldstar/stararrand.png",
        "againsttime/threetime.png",
        "againsttime/empty.png",
        "againsttime/red.png",
        "playui/propbtn/elimiteone.png",
        "playui/propbtn/elimiterowcol.png",
        "playui/propbtn/elimitecross.png",
        "playui/propbtn/rearrange.png",
        // The play layer's own pictures, so that the scene around the board builds as it would on screen.
        "playui/bk2.jpg",
        "exploreearth/bk.jpg",
        "playui/pause.png",
        "playui/select.png",
        "playui/score_zw.png",
        "playui/score.png",
        "playui/topscore_zw.png",
    };
    for (const char* cross : {"up", "down", "left", "right"}) {
        names.push_back(std::string("playui/bomb/cross/") + cross + ".png");
        names.push_back(std::string("playui/bomb/cross/") + cross + "1.png");
    }
    // Each pattern has one number to fill in, the colour from 1 to 6, so a new picture that exists
    // per colour belongs in this list.
    const char* perColour[] = {
        kNormalJewelFile,          kAreaJewelFile,           kRowJewelFile,
        kColumnJewelFile,          kColourJewelFrames,       "playui/bomb/normal/%d.png",
        "playui/bomb/right%d.png", "playui/bomb/left%d.png", "playui/bomb/up%d.png",
        "playui/bomb/down%d.png"};
    for (int n = 1; n <= 6; ++n) {
        for (const char* pattern : perColour)
            names.push_back(jewelFile(pattern, n));
        names.push_back(jewelFile("playui/score/%d.png", n));
    }
    for (int n = 1; n <= 3; ++n) {
        names.push_back(jewelFile("playui/dragon/%d.png", n));
        names.push_back(jewelFile(kDeadRockStonePattern, n));
        names.push_back(jewelFile(kExploreStonePattern, n));
    }
    for (int n = 1; n <= 9; ++n)
        names.push_back(jewelFile("playui/jewel/stone/bomb/0%d.png", n));
    return names;
}

// Each texture is stored under the very name the game asks for, so the names must match the game's
// own paths exactly.
void installPictures() {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    for (const std::string& name : boardPictures())
        cache->addTexture(engine::Texture::create(engine::Image(80, 80, 0xffffffffu), name), name);
}

// One parsed cell; blood, the hits a stone can take, is set for stones only.
struct Token {
    int kind = 0;
    int elimitKind = 0;
    int blood = 0;
};

// Splits a token by position: "5h" gives kind 5 with kElimitRow, "S2" a stone with blood 2, and
// "3" a plain piece of kind 3. The text must not be empty, and nothing is validated: a second
// letter other than a or h makes a column piece. The "." that token() gives for an empty cell has
// no meaning here.
Token parseToken(const std::string& text) {
    Token t;
    if (text == "C") {
        t.kind = kCellColourPiece;
        t.elimitKind = kElimitColour;
    } else if (text.size() == 2 && text[0] == 'S') {
        t.kind = kCellStone;
        t.blood = text[1] - '0';
    } else {
        t.kind = text[0] - '0';
        if (text.size() == 2)
            t.elimitKind = text[1] == 'a' ? kElimitArea : text[1] == 'h' ? kElimitRow : kElimitColumn;
    }
    return t;
}

// The colour piece has a single picture without a number, so its kind is not used; the other
// pictures take the colour from kind. Stones do not come this way, because setBoard handles them
// first.
std::string imageFor(const Token& t) {
    switch (t.elimitKind) {
    case kElimitColour:
        return kColourJewelFile;
    case kElimitArea:
        return jewelFile(kAreaJewelFile, t.kind);
    case kElimitRow:
        return jewelFile(kRowJewelFile, t.kind);
    case kElimitColumn:
        return jewelFile(kColumnJewelFile, t.kind);
    default:
        return jewelFile(kNormalJewelFile, t.kind);
    }
}

} // namespace

// Looks at ordinary effects only; explosion sounds are kept apart in bombs.
int BoardRecorder::count(const std::string& effect) const {
    return static_cast<int>(std::count(effects.begin(), effects.end(), effect));
}

void BoardRecorder::clear() {
    effects.clear();
    bombs.clear();
    scores.clear();
}

void BoardTest::SetUp() {
    engine::Director::getInstance()->reset();
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files. An existing directory is no error, so SetUp can run several times within one test.
    const std::filesystem::path writable =
        std::filesystem::temp_directory_path() / ("glimmerdeep-board-" + std::to_string(::getpid()));
    std::filesystem::create_directories(writable);
    engine::FileUtils::getInstance().setWritablePath(writable.string());
    installPictures();
    SoundManager::getInstance()->reload();
    SoundManager::getInstance()->setObserver(&m_recorder);
    playServices().scoreObserver = &m_recorder;
    srand48(1);
}

// The sound manager and the play services outlive the fixture, so both must let go of m_recorder
// before it is destroyed. They do so after the reset, while the recorder can still take calls.
void BoardTest::TearDown() {
    engine::Director::getInstance()->reset();
    SoundManager::getInstance()->setObserver(nullptr);
    playServices().scoreObserver = nullptr;
    m_layer = nullptr;
}

void BoardTest::startGame(int mode, long seed) {
    // Seeding comes before the scene is created, because the fill of the new board draws from this
    // sequence; the same mode and seed give the same game.
    srand48(seed);
    engine::Scene* scene = PlayUI::createScene(mode, true);
    ASSERT_NE(scene, nullptr);
    m_layer = static_cast<PlayUI*>(scene->getChildByTag(0));
    engine::Director::getInstance()->runWithScene(scene);
    step();
    runUntilStill();
}

void BoardTest::step(int frames) {
    for (int i = 0; i < frames; ++i)
        engine::Director::getInstance()->mainLoop(kFrame);
}

void BoardTest::runUntilStill() {
    // The limit is 120 * 60 = 7200 frames, two minutes at 1/60 s. A failed assertion leaves only
    // this function, so a caller goes on unless it checks for the failure.
    for (int frame = 0; !board().getStaticMatrix(); ++frame) {
        ASSERT_LT(frame, 120 * 60) << "the board never came to rest";
        step();
    }
    step(45);
    expectValidBoard();
}

// Joins all problems into one message, so that a single failure shows everything that is wrong
// with the board.
void BoardTest::expectValidBoard() {
    std::string problems;
    for (const std::string& problem : board().validate())
        problems += "\n  " + problem;
    ASSERT_TRUE(problems.empty()) << "the board at rest breaks its rules:" << problems;
}

void BoardTest::setBoard(const std::vector<std::string>& rows) {
    JewelMatrixOper& b = board();
    ASSERT_EQ(static_cast<int>(rows.size()), b.getRow());
    for (int tag = 0; tag < b.getRow() * b.getCol(); ++tag) {
        // The piece leaves its parent before the cell is emptied, because piece() finds it through
        // the pointer held in that cell.
        if (JewelSprite* old = piece(tag))
            static_cast<engine::Node*>(old)->removeFromParent();
        b.setMatrixEmptyByTag(tag);
    }
    for (int r = 0; r < b.getRow(); ++r) {
        // The text lists the top row first while tags count from the bottom: with eight rows, r =
        // 0 reads rows[7].
        const std::string& line = rows[static_cast<std::size_t>(b.getRow() - 1 - r)];
        std::vector<std::string> tokens;
        std::size_t at = 0;
        // Runs of spaces count as one. For the last token find returns npos, substr then takes the
        // rest of the line, and the next search from npos ends the loop.
        while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
            const std::size_t end = line.find(' ', at);
            tokens.push_back(line.substr(at, end - at));
            at = end;
        }
        ASSERT_EQ(static_cast<int>(tokens.size()), b.getCol()) << "row " << r;
        for (int c = 0; c < b.getCol(); ++c) {
            const Token t = parseToken(tokens[static_cast<std::size_t>(c)]);
            const int tag = r * b.getCol() + c;
            // For a stone this call does the placing itself and returns true, so createJewel is
            // left for the other pieces.
            if (!b.isStoneSprite(t.kind, t.blood, tag))
                b.createJewel(imageFor(t).c_str(), t.kind, tag, t.elimitKind, true);
        }
    }
    b.setStaticMatrix(true);
    // 31 frames let the pop-in of the new pieces finish; the recorder is cleared only after that,
    // so that nothing from the layout is counted.
    step(31);
    m_recorder.clear();
}

std::vector<std::string> BoardTest::layout(const std::vector<std::pair<int, std::string>>& cells) {
    const int rows = board().getRow();
    const int cols = board().getCol();
    std::vector<std::vector<std::string>> grid(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        // Colours step by one along a row and by two from row to row: row 0 reads 1 2 3 4 1, row 1
        // reads 3 4 1 2 3. No two neighbours are equal, so there is no line to begin with.
        for (int c = 0; c < cols; ++c)
            grid[static_cast<std::size_t>(r)].push_back(std::to_string((c + 2 * r) % 4 + 1));
    }
    // Later entries overwrite earlier ones for the same tag. Tags must lie on the board, since the
    // indices are not checked: on eight columns, 10 is row 1, column 2.
    for (const auto& [tag, text] : cells)
        grid[static_cast<std::size_t>(tag / cols)][static_cast<std::size_t>(tag % cols)] = text;
    std::vector<std::string> out;
    for (int r = rows - 1; r >= 0; --r) {
        std::string line;
        for (const std::string& t : grid[static_cast<std::size_t>(r)])
            line += (line.empty() ? "" : " ") + t;
        out.push_back(line);
    }
    return out;
}

bool BoardTest::swapAndSlide(int from, int to) {
    const bool legal = board().moveAndCheckEliminate(from, to);
    // The frames run after a refused swap too, so the result has to be taken from the return
    // value.
    step(15);
    return legal;
}

void BoardTest::emptyCells(const std::vector<int>& tags) {
    for (int tag : tags) {
        if (JewelSprite* old = piece(tag))
            static_cast<engine::Node*>(old)->removeFromParent();
        board().setMatrixEmptyByTag(tag);
    }
}

std::string BoardTest::token(int tag) {
    const _jewel_sprite_info& c = cellAt(tag);
    // Emptiness is tested first because the branches below read through the sprite pointer.
    if (c.sprite == nullptr || c.kind == kCellEmpty)
        return ".";
    if (c.kind == kCellStone)
        return "S" + std::to_string(static_cast<StoneSprite*>(c.sprite)->getStoneBlood());
    if (c.kind == kCellColourPiece)
        return "C";
    const std::string colour = std::to_string(c.kind);
    switch (c.sprite->getElimitKind()) {
    case kElimitArea:
        return colour + "a";
    case kElimitRow:
        return colour + "h";
    case kElimitColumn:
        return colour + "v";
    default:
        return colour;
    }
}

std::vector<std::string> BoardTest::boardRows() {
    std::vector<std::string> rows;
    for (int r = board().getRow() - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < board().getCol(); ++c)
            line += (c > 0 ? " " : "") + token(r * board().getCol() + c);
        rows.push_back(line);
    }
    return rows;
}

bool BoardTest::hasLineOfThree() {
    const int rows = board().getRow();
    const int cols = board().getCol();
    auto kind = [&](int r, int c) { return cellAt(r * cols + c).kind; };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int k = kind(r, c);
            if (k == kCellEmpty || k == kCellStone)
                continue;
            // Looking right and up is enough, since every line is met from its leftmost or lowest
            // cell. Only kinds are compared, so 5, 5h and 5a side by side count as a line.
            if (c + 2 < cols && kind(r, c + 1) == k && kind(r, c + 2) == k)
                return true;
            if (r + 2 < rows && kind(r + 1, c) == k && kind(r + 2, c) == k)
                return true;
        }
    }
    return false;
}

// Finds a swap by trying it on the board: swap, ask whether anything would clear, swap back, and
// empty the map that the question may have filled. Only then is the real move made, so it starts
// from an untouched board.
void BoardTest::playBotSwaps(int turns) {
    const int cells = board().getRow() * board().getCol();
    int swaps = 0;
    for (int turn = 0; turn < turns && layer().isGameRunning(); ++turn) {
        bool played = false;
        for (int a = 0; a < cells && !played; ++a) {
            // Right and upper neighbours cover each pair once. isArroundTag rejects pairs that
            // wrap round a row end, such as 7 and 8 on eight columns.
            for (int b : {a + 1, a + board().getCol()}) {
                if (b >= cells || !board().isArroundTag(a, b) || cellAt(a).kind == kCellStone ||
                    cellAt(b).kind == kCellStone)
                    continue;
                board().swapJewelPos(a, b);
                const bool legal = board().saveElimitTypeaAndSprite(b, a, true);
                board().swapJewelPos(a, b);
                board().getElimitJewelsInfoMap().clear();
                if (legal) {
                    ASSERT_TRUE(board().moveAndCheckEliminate(a, b));
                    played = true;
                    break;
                }
            }
        }
        if (!played)
            break;
        ++swaps;
        runUntilStill();
        ASSERT_FALSE(hasLineOfThree()) << "after swap " << swaps;
        EXPECT_TRUE(board().getElimitJewelsInfoMap().empty());
        EXPECT_EQ(board().getGroupElimit(), 0);
        for (int tag = 0; tag < cells; ++tag) {
            ASSERT_FALSE(cellAt(tag).moving) << tag;
            ASSERT_NE(piece(tag), nullptr) << tag;
            ASSERT_EQ(piece(tag)->getPosition(), board().getCellCentre(tag)) << tag;
        }
    }
    // A game that stopped after a few turns would have checked too little, so at least six swaps
    // are required.
    EXPECT_GT(swaps, 5) << "mode " << board().getCaterogyID();
    // Each recorded score must follow one formula: a group value of 1 with 3 pieces and no bonus
    // gives (5 + 20) * 3 = 75.
    for (const BoardRecorder::Score& s : m_recorder.scores)
        EXPECT_EQ(s.points, (s.groupElimit * 5 + 20) * s.count + s.bonus);
}
