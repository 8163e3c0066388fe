#include "DrawnPlay.h"

#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Scene.hpp"
#include "engine/render/FreeTypeFontRenderer.hpp"
#include "engine/render/SoftwareRenderer.hpp"

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

} // namespace

DrawnPlay::DrawnPlay(const std::string& writableDir, const std::string& resourceDir)
    : m_renderer(std::make_shared<engine::render::SoftwareRenderer>()) {
    director()->reset();
    engine::FileUtils::getInstance().setResourceRoot(resourceDir);
    // Labels are rasterised when their text is set, so the fonts must be in place before any scene is made.
    auto fonts = std::make_shared<engine::render::FreeTypeFontRenderer>();
    if (fonts->isReady()) {
        director()->setFontRenderer(fonts);
    }
    m_session = std::make_unique<SimSession>(writableDir);
}

// The session's end resets the director, which lets go of the renderer and the fonts.
DrawnPlay::~DrawnPlay() = default;

void DrawnPlay::drawEveryFrame(bool on) {
    director()->setRenderer(on ? m_renderer : nullptr);
}

void DrawnPlay::draw() {
    engine::Scene* scene = director()->getRunningScene();
    m_renderer->beginFrame(director()->getWinSize(), engine::Colour4(0, 0, 0, 255));
    if (scene != nullptr) {
        scene->visit(*m_renderer, engine::AffineTransform::IDENTITY);
    }
    m_renderer->endFrame();
}

std::uint64_t DrawnPlay::frameHash() const {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t byte : m_renderer->getCanvas().getPixels()) {
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    return hash;
}
