/*
 * Keeps textures by name and loads them at once on the calling thread or through a single loader
 * thread. An asynchronous request gets its path from the caller, waits in m_queue, is decoded by
 * the loader and is then posted to the main thread, which makes and stores the texture and calls
 * the completion. The lock guards the queue, m_stop, m_decoding and m_generation; m_textures and
 * m_recent are used without it, so the methods that reach them must stay on the main thread. The
 * recent slots hold raw pointers, so a change to m_textures has to be followed by forgetRecent().
 */
#include "engine/TextureCache.hpp"

#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"

#include <cstdint>
#include <cstring>

namespace engine {

// One asynchronous load. Main thread fills the first fields; the loader thread fills `image` and `decoded`.
struct TextureCache::Request {
    std::string key;
    std::string fullPath; // "" when the file was not found (or is cached: see `cached`)
    Completion completion;
    unsigned long long generation = 0;
    bool cached = false;
    Image image;
    bool decoded = false;
};

TextureCache::~TextureCache() {
    {
        // The flag is set under the lock so that the loader cannot test it, miss the change and
        // then sleep through the notification. Loads still queued are dropped; the join waits for
        // one being decoded.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_loader.joinable())
        m_loader.join();
}

Texture* TextureCache::makePlaceholder(const std::string& key) {
    logDebug("TextureCache: '%s' is missing; using a %gx%g placeholder", key.c_str(), m_placeholderSize.width,
             m_placeholderSize.height);
    Image image(static_cast<unsigned>(m_placeholderSize.width),
                static_cast<unsigned>(m_placeholderSize.height), 0xFFFFFFFFu);
    Texture* texture = Texture::create(std::move(image), key);
    // Stored under the missing name, so later requests for it find the placeholder and do not
    // search for the file again.
    store(key, texture);
    return texture;
}

Texture* TextureCache::addImage(const std::string& file) {
    if (file.empty()) {
        logError("TextureCache::addImage: empty file name");
        return nullptr;
    }
    if (Texture* cached = getTextureForKey(file))
        return cached;
    // The texture is kept under the name as given, not under this path, so two spellings of one
    // file make two entries.
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    Image image;
    if (path.empty() || !image.loadFromFile(path)) {
        if (m_placeholder)
            return makePlaceholder(file);
        logError("TextureCache: cannot load '%s'%s", file.c_str(), path.empty() ? " (not found)" : "");
        return nullptr;
    }
    Texture* texture = Texture::create(std::move(image), file);
    store(file, texture);
    return texture;
}

Texture* TextureCache::addImage(const std::string& key, Image image) {
    if (image.isEmpty()) {
        logError("TextureCache::addImage: empty picture for '%s'", key.c_str());
        return nullptr;
    }
    // There is no lookup first: a texture already stored under this key is replaced.
    Texture* texture = Texture::create(std::move(image), key);
    store(key, texture);
    return texture;
}

void TextureCache::setMissingImagePlaceholder(bool enabled, const Size& size) {
    m_placeholder = enabled;
    // At least one pixel each way, since makePlaceholder() cuts the sizes to whole numbers: 0.5 x
    // 40 becomes 1 x 40, not 0 x 40.
    m_placeholderSize = Size(std::max(1.f, size.width), std::max(1.f, size.height));
}

void TextureCache::ensureLoader() {
    // Called with m_mutex held, so two callers cannot both start a thread; the new one waits in
    // loaderMain() until the caller lets go.
    if (!m_loader.joinable())
        m_loader = std::thread([this] { loaderMain(); });
}

void TextureCache::addImageAsync(const std::string& file, const Completion& completion) {
    auto request = std::make_shared<Request>();
    request->key = file;
    request->completion = completion;
    // A cached name still goes through the queue, so its completion keeps its turn among the other
    // loads.
    request->cached = getTextureForKey(file) != nullptr;
    if (!request->cached && !file.empty())
        request->fullPath = FileUtils::getInstance().fullPathForFilename(file);
    {
        std::lock_guard lock(m_mutex);
        // Stamped under the same lock as the push, so removeAllTextures() cannot fall between the
        // two.
        request->generation = m_generation;
        ++m_pending;
        m_queue.push_back(std::move(request));
        ensureLoader();
    }
    m_wake.notify_one();
}

void TextureCache::loaderMain() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        std::shared_ptr<Request> request = std::move(m_queue.front());
        m_queue.pop_front();
        // Counted before the lock is released; otherwise waitForAsyncLoads() could see an empty
        // queue while this request is still in hand.
        ++m_decoding;
        lock.unlock();
        if (!request->cached && !request->fullPath.empty())
            request->decoded = request->image.loadFromFile(request->fullPath);
        // Completions are posted in the order the loads were asked, since this one thread takes them in
        // order and the director's queue keeps its order.
        Director::getInstance()->performFunctionInMainThread(
            [this, request] { completeOnMainThread(request); });
        lock.lock();
        // Lowered only after the completion is posted, so whoever waits for idle finds it already
        // in the director's queue.
        --m_decoding;
        if (m_queue.empty() && m_decoding == 0)
            m_idle.notify_all();
    }
}

void TextureCache::completeOnMainThread(const std::shared_ptr<Request>& request) {
    {
        std::lock_guard lock(m_mutex);
        if (request->generation != m_generation)
            return; // the cache was emptied after this was asked (a reset): nobody waits for it any more
        // A stale request must not get here: removeAllTextures() has already zeroed the count it
        // was part of.
        --m_pending;
    }
    // Looked up again because another load of the same name may have finished meanwhile; its
    // texture is then shared and the picture decoded here goes unused.
    Texture* texture = getTextureForKey(request->key);
    if (texture == nullptr && request->decoded) {
        texture = Texture::create(std::move(request->image), request->key);
        store(request->key, texture);
    }
    if (texture == nullptr && m_placeholder && !request->key.empty())
        texture = makePlaceholder(request->key);
    if (texture == nullptr)
        logError("TextureCache: asynchronous load of '%s' failed%s", request->key.c_str(),
                 request->fullPath.empty() && !request->cached ? " (not found)" : "");
    // Called on failure too, with null, and with the lock released, so it may ask for further
    // loads.
    if (request->completion)
        request->completion(texture);
}

// Waits for decoding, not for completions: those run later on the main thread, so the pending
// count may still be above zero on return.
void TextureCache::waitForAsyncLoads() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && m_decoding == 0; });
}

std::size_t TextureCache::getPendingAsyncCount() const {
    // Asked before every frame of a headless run: read without the lock.
    return m_pending.load();
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
    Recent& recent = m_recent[recentSlot(file)];
    // Different names can share a slot, so the whole key is compared; a null texture marks a
    // forgotten slot.
    if (recent.texture != nullptr && recent.key == file)
        return recent.texture;
    auto it = m_textures.find(file);
    if (it == m_textures.end())
        return nullptr;
    recent.key = file;
    recent.texture = it->second.get();
    return recent.texture;
}

std::size_t TextureCache::recentSlot(const std::string& file) {
    // The length and the last eight bytes tell apart the names that matter (pieces of one kind differ
    // in their number, just before the extension); names alike there share a slot and take turns in it.
    std::uint64_t tail = 0;
    if (file.size() >= sizeof tail)
        std::memcpy(&tail, file.data() + file.size() - sizeof tail, sizeof tail);
    else
        std::memcpy(&tail, file.data(), file.size());
    // The shift keeps the top RECENT_BITS bits of the product, so the result stays below 2 to that
    // power. For "playui/jewel/3.png" the tail is "el/3.png" and the length 18.
    return static_cast<std::size_t>(((tail ^ file.size()) * 0x9E3779B97F4A7C15ull) >> (64 - RECENT_BITS));
}

void TextureCache::store(const std::string& key, Texture* texture) {
    m_textures[key] = texture;
    forgetRecent();
}

void TextureCache::forgetRecent() {
    for (Recent& recent : m_recent)
        recent.texture = nullptr;
}

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (texture == nullptr) {
        logError("TextureCache::addTexture: null texture for '%s'", key.c_str());
        return;
    }
    store(key, texture);
}

void TextureCache::removeTextureForKey(const std::string& file) {
    m_textures.erase(file);
    forgetRecent();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of one means that only this map still holds the texture.
        if (it->second->getReferenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
    forgetRecent();
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
    forgetRecent();
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_pending = 0;
    // The load being decoded and completions already posted carry the old number, so
    // completeOnMainThread() drops them without calling their completions.
    ++m_generation;
}

} // namespace engine
