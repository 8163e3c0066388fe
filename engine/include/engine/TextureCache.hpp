#pragma once

#include "engine/Geometry.hpp"
#include "engine/Image.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Texture.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace engine {

/// Loads pictures into textures once and shares them by file name. The director owns one.
///
/// Asynchronous loads are decoded on one loader thread, in the order asked; their completions run on the
/// main thread, at the start of a frame, in that same order. A load that fails still completes, with a
/// null texture.
class TextureCache {
public:
    using Completion = std::function<void(Texture*)>;

    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    /// Stops the loader thread (pending completions are dropped).
    ~TextureCache();

    /// The texture of `file` (resolved through FileUtils), loading it now if needed; null (logged) when
    /// it cannot be found or decoded.
    Texture* addImage(const std::string& file);
    /// Loads `file` on the loader thread; `completion` runs on the main thread with the texture (or
    /// null). Already cached files complete too, in order with the others.
    void addImageAsync(const std::string& file, const Completion& completion);
    /// Blocks until the loader has decoded everything asked so far; the completions then run at the next
    /// frame. For tests and loading screens.
    void waitForAsyncLoads();
    /// Asynchronous loads not yet completed.
    std::size_t getPendingAsyncCount() const;

    /// The cached texture for `file`, or null.
    Texture* getTextureForKey(const std::string& file) const;
    /// Adds a texture made elsewhere (e.g. drawn text) under `key`.
    void addTexture(Texture* texture, const std::string& key);
    /// Registers an in-memory picture under a file name: later loads of `key` use it. Returns the texture.
    Texture* addImage(const std::string& key, Image image);
    /// Headless runs without asset files: when on, a file that cannot be found (or decoded) loads as an
    /// opaque white picture of `size` (logged once per name at debug level) instead of failing.
    void setMissingImagePlaceholder(bool enabled, const Size& size = Size(80.f, 80.f));
    bool isMissingImagePlaceholderEnabled() const { return m_placeholder; }
    void removeTextureForKey(const std::string& file);
    /// Drops textures nothing else holds.
    void removeUnusedTextures();
    /// Drops every texture and forgets pending asynchronous loads.
    void removeAllTextures();
    std::size_t getTextureCount() const { return m_textures.size(); }

private:
    struct Request;
    void loaderMain();
    void ensureLoader();
    void completeOnMainThread(const std::shared_ptr<Request>& request);

    Texture* makePlaceholder(const std::string& key);
    /// Every texture goes into the map through here, which keeps the recent lookups true.
    void store(const std::string& key, Texture* texture);
    void forgetRecent();
    static std::size_t recentSlot(const std::string& file);

    // Key: the name as given. Hashed: every sprite made looks its picture up here.
    std::unordered_map<std::string, RefPtr<Texture>> m_textures;
    // The latest lookups that found a texture, by a slot of the name: nearly every sprite made names one
    // of a handful of pictures, which are then found with one comparison of names instead of a hash of
    // the whole name and a search of the map. Forgotten whenever the map changes.
    struct Recent {
        std::string key;
        Texture* texture = nullptr; // held by the map; null: the slot is empty
    };
    static constexpr unsigned RECENT_BITS = 7;
    mutable std::array<Recent, std::size_t{1} << RECENT_BITS> m_recent;
    bool m_placeholder = false;
    Size m_placeholderSize{80.f, 80.f};

    mutable std::mutex m_mutex; // guards the fields below
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::shared_ptr<Request>> m_queue;
    std::atomic<std::size_t> m_pending{
        0};                     // asked and not yet completed on the main thread; written under m_mutex
    std::size_t m_decoding = 0; // taken by the loader and not yet handed over
    unsigned long long m_generation = 0; // bumped by removeAllTextures: stale completions are dropped
    bool m_stop = false;
    std::thread m_loader;
};

} // namespace engine
