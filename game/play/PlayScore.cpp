// Scoring and the best score of the play layer.
#include "board/JewelMatrixOper.h"
#include "engine/Actions.hpp"
#include "engine/Logger.hpp"
#include "engine/Sprite.hpp"
#include "persistence/CounterLimits.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SoundManager.h"
#include "play/MyLabel.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <algorithm>

// Used for new values and for those of a continued game. The label texts set here are the running
// state: setScore adds to the score label's number and compares with the best label's, so both
// need their starting values before play.
void PlayUI::initScoreUI(int score, int maxScore) {
    engine::Point captionPos;
    engine::Point valuePos;
    getScorePosInfo(captionPos, valuePos);
    if (engine::Sprite* caption = engine::Sprite::create("playui/score_zw.png")) {
        caption->setPosition(captionPos);
        caption->setAnchorPoint({1.f, 0.5f});
        addChild(caption, 2);
    }
    if (MyLabel* label = MyLabel::createWithCharMap("playui/score.png", 20, 30, '0')) {
        setScoreLabel(label);
        label->setString(score);
        label->setPosition(valuePos);
        label->setAnchorPoint({0.f, 0.5f});
        addChild(label, 2);
    } else {
        engine::logError("PlayUI: the score digits picture is missing");
    }

    getMaxScorePosInfo(captionPos, valuePos);
    if (engine::Sprite* caption = engine::Sprite::create("playui/topscore_zw.png")) {
        caption->setPosition(captionPos);
        caption->setAnchorPoint({1.f, 0.5f});
        addChild(caption, 2);
    }
    if (engine::Label* label = engine::Label::createWithCharMap("playui/score.png", 20, 30, '0')) {
        setMaxScoreLabel(label);
        label->setString(std::to_string(maxScore));
        label->setPosition(valuePos);
        label->setAnchorPoint({0.f, 0.5f});
        addChild(label, 2);
    }
}

// Scores one clearance: the points are reported, floated at pos, added to the shown total and
// compared with the best. groupElimit 3, count 4 and bonus 10 make (3 * 5 + 20) * 4 + 10 = 150
// points; kind has no part in the sum.
void PlayUI::setScore(int groupElimit, int count, int bonus, int kind, const engine::Point& pos) {
    const int points = (groupElimit * 5 + 20) * count + bonus;
    // Told before the label check and the limit, so the observer gets the full points even when no
    // label can show them.
    if (ScoreObserver* observer = playServices().scoreObserver) {
        observer->scored(groupElimit, count, bonus, kind, points);
    }
    if (scoreLabel == nullptr) {
        return;
    }
    // Saturating: a score at the top of the label's digits stays there rather than overflowing.
    const int total = addWithinLimit(scoreLabel->getString(), points, kMaxScore);
    floatScore(points, kind, pos);
    scoreLabel->setString(total);

    // This method leaves the best label's text alone, so the comparison stays with the best shown
    // while g_nMaxScore takes each higher total. recordBroken keeps the sound from repeating at
    // every later clearance.
    const int best = maxScoreLabel != nullptr ? labelTextToInt(maxScoreLabel->getString()) : 0;
    if (total > best) {
        // The very first game of a mode has nothing to beat: no fanfare then.
        if (best > 0 && !recordBroken) {
            SoundManager::getInstance()->playEffect("sound/breakrecord.mp3");
            recordBroken = true;
        }
        g_nMaxScore = total;
    }
}

void PlayUI::floatScore(int points, int kind, const engine::Point& pos) {
    // Made once: a score floats up for every group cleared.
    static const std::string kDigitsFormat = "playui/score/%d.png";
    const std::string digits = getFileSrcByJewelType(kind, kDigitsFormat);
    if (digits.empty()) {
        return;
    }
    engine::Label* label = engine::Label::createWithCharMap(digits, 39, 50, '0');
    if (label == nullptr) {
        return;
    }
    label->setString(std::to_string(points));
    label->setPosition(pos);
    addChild(label, 2);
    label->setScale(0.8f);
    // Rises for half a second, fades for another half, then removes itself, so nobody has to keep
    // track of the label.
    label->runAction(engine::Sequence::create({engine::MoveBy::create(0.5f, {0.f, 20.f}),
                                               engine::FadeOut::create(0.5f), engine::RemoveSelf::create()}));
}

// A kind above the getJewels() count uses the picture of the highest one: with a count of 5, kind
// 7 turns "playui/score/%d.png" into "playui/score/5.png". With no board or a kind below 1 the
// result is empty, and floatScore then draws nothing.
std::string PlayUI::getFileSrcByJewelType(int kind, const std::string& format) {
    const int colours = jewelMatrixOper != nullptr ? jewelMatrixOper->getJewels() : 0;
    const int k = std::min(kind, colours);
    if (k < 1) {
        return {};
    }
    // Filled by hand rather than through printf, so a format with anything but one "%d" cannot misbehave.
    std::string result = format;
    const auto at = result.find("%d");
    if (at != std::string::npos) {
        result.replace(at, 2, std::to_string(k));
    }
    return result;
}

bool PlayUI::writeHigherScoreToDB() {
    BestScoreStore* store = playServices().bestScores;
    if (store == nullptr || jewelMatrixOper == nullptr) {
        return false;
    }
    // Whether g_nMaxScore counts as a new best is the store's decision, made for this mode and
    // hurdle; its answer is also what writeHighScoreAndSaveGameInfo returns.
    return store->isExceedMaxScore(maxScoreTable, g_nMaxScore, jewelMatrixOper->getCaterogyID(),
                                   jewelMatrixOper->getHurdleID());
}
