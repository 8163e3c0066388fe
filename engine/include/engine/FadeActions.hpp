#pragma once

#include "engine/ActionInterval.hpp"

#include <cstdint>

namespace engine {

/// Changes the node's opacity to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeTo() = default;
    std::uint8_t m_from = 255;
    std::uint8_t m_to = 255;
};

/// Fades to fully opaque (255); the reverse fades out.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

private:
    FadeIn() = default;
};

/// Fades to fully transparent (0); the reverse fades in.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

private:
    FadeOut() = default;
};

} // namespace engine
