// The publisher's logo button.
#include "engine/FileUtils.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "platform/android/AndroidBridge.h"
#include "platform/android/JniCall.h"

#include <algorithm>

namespace zelmora::common::android {
namespace {

constexpr const char* kPubLogoFile = "PubLogo.png";

} // namespace

// Returns the menu that holds the logo button, already added to parent, or null when there is no
// parent, no picture file or no button.
engine::Node* createPubLogo(engine::Node* parent, const engine::Point& position, const engine::Size& size,
                            int zOrder, const engine::Point& anchor) {
    if (parent == nullptr || !engine::FileUtils::getInstance().isFileExist(kPubLogoFile)) {
        return nullptr;
    }
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::createWithImages(kPubLogoFile, kPubLogoFile, logClickCallback);
    if (item == nullptr) {
        return nullptr;
    }
    const engine::Size picture = item->getContentSize();
    // The smaller ratio keeps the picture's proportions and fits it inside size: a 200x100 picture
    // in a 100x80 box gets min(0.5, 0.8) = 0.5 and shows as 100x50. A picture without a size is
    // left unscaled, which avoids a division by zero.
    if (picture.width > 0.f && picture.height > 0.f) {
        item->setScale(std::min(size.width / picture.width, size.height / picture.height));
    }
    engine::Menu* menu = engine::Menu::createWithItems({item});
    menu->setPosition(position);
    menu->setAnchorPoint(anchor);
    menu->setLocalZOrder(zOrder);
    parent->addChild(menu);
    return menu;
}

void logClickCallback(engine::Object* /*sender*/) {
    callStaticVoid(JavaMethod{kAdsManagerClass, "openPubLogoUrl", "()V", "jni:openPubLogoUrl"});
}

} // namespace zelmora::common::android
