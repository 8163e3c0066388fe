/*
 * Stands in for a real platform by writing the calls it receives as text lines into calls, in the
 * order they come. The overrides turn their arguments into text and leave the layout to record.
 * Two answers are prepared beforehand in fields: initSucceeds for the start-up and onlineConfig
 * for online values. No lock guards calls, so two threads must not call in at once.
 */
#include "common/BridgeRecordingPlatform.h"

namespace zelmora::common {

void BridgeRecordingPlatform::record(const std::string& name, const std::vector<std::string>& arguments) {
    std::string line = name;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The arguments "buy", "sword" and 3 of onEvent give "onEvent buy|sword|3"; without
        // arguments the line is the bare name. A "|" inside an argument is not escaped.
        line += (i == 0 ? " " : "|") + arguments[i];
    }
    calls.push_back(std::move(line));
}

bool BridgeRecordingPlatform::initApp() {
    record("initApp");
    return initSucceeds;
}

void BridgeRecordingPlatform::onEvent(const std::string& id) {
    record("onEvent", {id});
}

void BridgeRecordingPlatform::onEvent(const std::string& id, const std::string& label) {
    record("onEvent", {id, label});
}

void BridgeRecordingPlatform::onEvent(const std::string& id, int n) {
    // The number is recorded as plain text, so n = 3 leaves the same line as the label "3".
    record("onEvent", {id, std::to_string(n)});
}

void BridgeRecordingPlatform::onEvent(const std::string& id, const std::string& label, int n) {
    record("onEvent", {id, label, std::to_string(n)});
}

void BridgeRecordingPlatform::onEventDuration(const std::string& id, int ms) {
    record("onEventDuration", {id, std::to_string(ms)});
}

void BridgeRecordingPlatform::onEventDuration(const std::string& id, const std::string& label, int ms) {
    record("onEventDuration", {id, label, std::to_string(ms)});
}

void BridgeRecordingPlatform::onPageStart(const std::string& page) {
    record("onPageStart", {page});
}

void BridgeRecordingPlatform::onPageEnd(const std::string& page) {
    record("onPageEnd", {page});
}

void BridgeRecordingPlatform::onLevelStart(const std::string& level) {
    record("onLevelStart", {level});
}

void BridgeRecordingPlatform::onLevelFail(const std::string& level) {
    record("onLevelFail", {level});
}

void BridgeRecordingPlatform::onLevelFinish(const std::string& level) {
    record("onLevelFinish", {level});
}

void BridgeRecordingPlatform::onBuyItem(const std::string& item, int number, double price) {
    // std::to_string writes six decimals, so a price of 1.5 is recorded as "1.500000".
    record("onBuyItem", {item, std::to_string(number), std::to_string(price)});
}

std::optional<std::string> BridgeRecordingPlatform::getOnlineConfigParams(const std::string& key) {
    const auto found = onlineConfig.find(key);
    if (found == onlineConfig.end()) {
        // An unknown key gives no value, which differs from a key stored with an empty text. The
        // lookup leaves no line in calls.
        return std::nullopt;
    }
    return found->second;
}

void BridgeRecordingPlatform::showHint(const std::string& text) {
    record("showHint", {text});
}

void BridgeRecordingPlatform::showDialog(const std::string& title, const std::string& text) {
    record("showDialog", {title, text});
}

void BridgeRecordingPlatform::showFeedback() {
    record("showFeedback");
}

void BridgeRecordingPlatform::showComment() {
    record("showComment");
}

void BridgeRecordingPlatform::showExitGame() {
    record("showExitGame");
}

void BridgeRecordingPlatform::openUrl(const std::string& url) {
    record("openUrl", {url});
}

} // namespace zelmora::common
