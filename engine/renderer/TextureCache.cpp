/*
 * Loads image files into textures and shares them by resolved path, holding one reference to each.
 * An asynchronous load passes from _requests to a worker thread that decodes it, then through
 * _done to completeOnEngineThread, which uploads it and runs the callbacks waiting in _pending.
 * _mutex guards the two queues, the generation, the in-flight count and the posted flag. The
 * texture map, _pending, _lastUse and _loads have no lock and belong to the engine thread, so the
 * worker must not touch them. An upload budget spreads the work over frames, sending large
 * pictures in bands of rows.
 */
#include "engine/renderer/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    {
        // _quit is set under the lock so that the worker cannot miss it between testing its
        // condition and going to sleep. The join must come before _done is emptied, because a
        // decode under way still adds its result there.
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _cv.notify_all();
    if (_worker.joinable()) _worker.join();
    for (Done& d : _done)
        release(d);
    removeAllTextures();
}

void TextureCache::release(Done& d) {
    safeRelease(d.image);
    safeRelease(d.partial);
}

// Resolving first lets different names for one file share an entry. The result is empty when the
// file is not found.
std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        logMessage(LogLevel::Warn, "texture", "no texture for an empty file name");
        return nullptr;
    }
    std::string full = keyFor(path);
    if (full.empty()) {
        logMessage(LogLevel::Warn, "texture", "texture file \"%s\" not found", path.c_str());
        return nullptr;
    }
    auto it = _textures.find(full);
    if (it != _textures.end()) {
        touch(it->second);
        return it->second;
    }
    // If this file is already partly uploaded, its remaining rows are sent now instead of decoding
    // the file a second time.
    if (Texture2D* banded = finishBandedUpload(full)) return banded;
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(full)) texture = addImage(image, full);
    // The decoded pixels are in the texture by now, so the image is not kept.
    image->release();
    if (!texture) logMessage(LogLevel::Warn, "texture", "no texture for \"%s\"", path.c_str());
    return texture;
}

// With a key, the cache owns the texture and the caller gets a borrowed pointer. An existing entry
// wins over the image given.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    if (!key.empty()) {
        auto it = _textures.find(key);
        if (it != _textures.end()) {
            touch(it->second);
            return it->second;
        }
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    // A texture without a key is not cached. It is autoreleased, so the caller must retain it to
    // keep it.
    if (key.empty()) {
        texture->autorelease();
        return texture;
    }
    return keep(texture, key);
}

// The key must not be in the map yet, since overwriting an entry would leave the old texture's
// reference unreleased. The callers look it up first.
Texture2D* TextureCache::keep(Texture2D* texture, const std::string& key) {
    texture->setPath(key);
    _textures[key] = texture; // the cache keeps the creation reference
    ++_loads[key];
    touch(texture);
    return texture;
}

// Sends the next rows of one picture and returns the texture once the last row is in. Null with
// d.partial set means rows remain, and null without it means the texture could not be made. A
// budget of 0 sends all remaining rows.
Texture2D* TextureCache::uploadBand(Done& d, size_t budget, size_t& uploaded) {
    const int height = d.image->getHeight();
    const size_t rowBytes = d.image->getDataLen() / static_cast<size_t>(std::max(height, 1));
    if (!d.partial) {
        d.partial = new Texture2D();
        if (!d.partial->initForImageRows(d.image)) {
            safeRelease(d.partial);
            return nullptr;
        }
    }
    int rows = height - d.rowsUploaded;
    if (budget) {
        // At least one row goes even when the budget is used up, so the upload always advances.
        // With 4000-byte rows, a budget of 1000000 and 600 rows, the bands are 250, 250 and 100
        // rows in three frames.
        size_t left = budget > uploaded ? budget - uploaded : 0;
        rows = std::min(rows, std::max(1, static_cast<int>(left / std::max<size_t>(rowBytes, 1))));
    }
    d.partial->uploadImageRows(d.image, d.rowsUploaded, rows);
    d.rowsUploaded += rows;
    uploaded += static_cast<size_t>(rows) * rowBytes;
    if (d.rowsUploaded < height) return nullptr;
    Texture2D* texture = keep(d.partial, d.fullPath);
    // The reference now belongs to the cache, and clearing the pointer stops release(d) from
    // dropping it.
    d.partial = nullptr;
    return texture;
}

Texture2D* TextureCache::finishBandedUpload(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Looking at the front is enough, because completeOnEngineThread puts an unfinished picture
    // back there.
    if (_done.empty() || !_done.front().partial || _done.front().fullPath != fullPath) return nullptr;
    // Its completion still runs in the engine's next frame, and finds the texture kept.
    size_t uploaded = 0;
    return uploadBand(_done.front(), 0, uploaded);
}

// The callback runs before this returns when the file is missing or already cached, and otherwise
// from completeOnEngineThread.
void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
    std::string full = path.empty() ? std::string() : keyFor(path);
    if (full.empty()) {
        logMessage(LogLevel::Warn, "texture", "texture file \"%s\" not found", path.c_str());
        if (callback) callback(nullptr);
        return;
    }
    auto it = _textures.find(full);
    if (it != _textures.end()) {
        touch(it->second);
        if (callback) callback(it->second);
        return;
    }
    auto pending = _pending.find(full);
    if (pending != _pending.end()) {
        // Already being decoded: this request completes with that one.
        pending->second.push_back(callback);
        return;
    }
    // The callbacks stay here on the engine thread, and just the paths and the generation go to
    // the worker.
    _pending[full].push_back(callback);
    std::lock_guard<std::mutex> lock(_mutex);
    _requests.push_back(Request{path, full, _generation});
    ++_inFlight;
    // The thread starts with the first request and then serves all later ones.
    if (!_worker.joinable()) _worker = std::thread(&TextureCache::workerLoop, this);
    _cv.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        Request req;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _cv.wait(lock, [this] { return _quit || !_requests.empty(); });
            // Tested before the queue, so requests still waiting at shutdown are abandoned.
            if (_quit) return;
            req = std::move(_requests.front());
            _requests.pop_front();
        }
        // Read the bytes here (not through the search paths, which belong to the engine thread).
        auto* image = new Image();
        std::vector<unsigned char> bytes;
        if (FILE* f = std::fopen(req.fullPath.c_str(), "rb")) {
            unsigned char buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
                bytes.insert(bytes.end(), buf, buf + n);
            std::fclose(f);
        }
        // A file that is missing, empty or undecodable still gets an entry in _done, so its
        // callbacks run with null instead of waiting for good.
        if (bytes.empty() || !image->initWithImageData(bytes.data(), bytes.size())) {
            logMessage(LogLevel::Warn, "image", "image file \"%s\" cannot be decoded", req.path.c_str());
            safeRelease(image);
        }
        bool post = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _done.push_back(Done{req.fullPath, image, req.generation});
            // One completion takes everything in _done, so results that arrive before it runs need
            // no further post.
            if (!_completionPosted) {
                _completionPosted = true;
                post = true;
            }
        }
        if (post)
            Director::getInstance()->getScheduler()->performFunctionInEngineThread(
                [this] { completeOnEngineThread(); });
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Counted down after the post, so when waitForAsyncLoads sees zero the completion has
            // already been handed to the scheduler.
            --_inFlight;
        }
        _idle.notify_all();
    }
}

// Waits for decoding, not for uploads or callbacks. Those still need completeOnEngineThread to
// run.
void TextureCache::waitForAsyncLoads() {
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _inFlight == 0 || _quit; });
}

void TextureCache::completeOnEngineThread() {
    std::deque<Done> done;
    unsigned long long generation;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The results are taken out so that the lock is not held during callbacks. A callback may
        // call addImageAsync, which takes the same non-recursive mutex.
        done.swap(_done);
        _completionPosted = false;
        generation = _generation;
    }
    // Bytes sent in this run. The budget is tested before each picture, so the last one may pass
    // it: with a budget of 4 MB and pictures of 3 MB, two are sent (6 MB) and the third waits.
    size_t uploaded = 0;
    while (!done.empty()) {
        Done& d = done.front();
        // Requested before a purge, so the result is dropped without a callback.
        if (d.generation != generation) {
            release(d);
            done.pop_front();
            continue;
        }
        Texture2D* texture = nullptr;
        auto it = _textures.find(d.fullPath);
        if (it != _textures.end()) {
            texture = it->second; // made meanwhile (a banded upload's rows so far are dropped)
        } else if (d.image) {
            // The rest waits for the next frame once this frame's uploads reach the budget.
            if (_uploadBudget && uploaded >= _uploadBudget) break;
            // A picture already begun stays on this path whatever its size, so that its earlier
            // rows are used.
            if (d.partial || (_uploadBudget && d.image->getDataLen() > _uploadBudget)) {
                texture = uploadBand(d, _uploadBudget, uploaded);
                if (!texture && d.partial) break; // its next rows in the next frame
            } else {
                uploaded += d.image->getDataLen();
                texture = addImage(d.image, d.fullPath);
            }
        }
        if (!texture) logMessage(LogLevel::Warn, "texture", "no texture for \"%s\"", d.fullPath.c_str());
        release(d);
        // The path is moved out because pop_front destroys d, while the lookup below still needs
        // it.
        std::string fullPath = std::move(d.fullPath);
        done.pop_front();
        auto pending = _pending.find(fullPath);
        if (pending == _pending.end()) continue; // unbound
        // The list is taken out and its entry erased before the callbacks run, so one that
        // requests or unbinds the same path cannot alter the list being walked.
        std::vector<std::function<void(Texture2D*)>> callbacks = std::move(pending->second);
        _pending.erase(pending);
        if (texture) texture->retain(); // alive through the callbacks even if one of them purges the cache
        for (auto& cb : callbacks)
            if (cb) cb(texture);
        if (texture) texture->release();
    }
    if (done.empty()) return;
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (generation == _generation) {
            // Walking backwards keeps the order: leftovers A, B ahead of a newly decoded C give A,
            // B, C. A new completion is posted only if the worker has not posted one since the
            // swap.
            for (auto it = done.rbegin(); it != done.rend(); ++it)
                _done.push_front(std::move(*it));
            done.clear();
            post = !_completionPosted;
            _completionPosted = true;
        }
    }
    for (Done& d : done) // purged meanwhile (by a callback)
        release(d);
    if (post)
        Director::getInstance()->getScheduler()->performFunctionInEngineThread(
            [this] { completeOnEngineThread(); });
}

// Drops the callbacks, not the load: the file is still decoded and its texture cached. A new
// request for the path before then queues a second decode, but its callback is served by whichever
// result comes first.
void TextureCache::unbindImageAsync(const std::string& path) {
    std::string full = keyFor(path);
    if (!full.empty()) _pending.erase(full);
}

void TextureCache::unbindAllImageAsync() {
    _pending.clear();
}

// The key is tried as given first, which finds textures added under names that are not files. The
// pointer is borrowed, and the lookup does not count as a use.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    std::string full = keyFor(key);
    if (full.empty()) return nullptr;
    it = _textures.find(full);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it)
        if (it->second == texture) {
            _textures.erase(it);
            // _lastUse is keyed by address, so the stamp must go before the texture does. A later
            // texture at the same address would otherwise inherit it.
            _lastUse.erase(texture);
            texture->release();
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        std::string full = keyFor(key);
        if (!full.empty()) it = _textures.find(full);
    }
    if (it == _textures.end()) return;
    Texture2D* t = it->second;
    _textures.erase(it);
    _lastUse.erase(t);
    t->release();
}

namespace {
// Counts 4 bytes a pixel for any format and leaves mipmaps out: 1024x1024 gives 4194304 bytes.
size_t decodedBytes(const Texture2D* t) {
    return static_cast<size_t>(t->getPixelsWide()) * static_cast<size_t>(t->getPixelsHigh()) * 4;
}
} // namespace

// Frees textures that only the cache holds, least recently used first, until the total fits
// _unusedBudget. Textures in use count towards the total: with a budget of 10 MB, 6 MB in use and
// unused ones of 4 MB (older) and 3 MB, freeing the older leaves 9 MB and the other stays. A
// budget of 0 frees every unused texture.
void TextureCache::removeUnusedTextures() {
    size_t total = 0;
    std::vector<std::pair<unsigned long long, std::string>> unused;
    for (auto& kv : _textures) {
        total += decodedBytes(kv.second);
        if (kv.second->getReferenceCount() == 1)
            unused.emplace_back(_lastUse[kv.second], kv.first);
        else
            touch(kv.second);
    }
    std::sort(unused.begin(), unused.end());
    for (auto& [stamp, key] : unused) {
        if (total <= _unusedBudget && _unusedBudget > 0) break;
        auto it = _textures.find(key);
        total -= decodedBytes(it->second);
        _lastUse.erase(it->second);
        it->second->release();
        _textures.erase(it);
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before any release, so code reached from a texture's destruction finds no
    // dying entries. Textures retained elsewhere live on outside the cache.
    auto textures = std::move(_textures);
    _textures.clear();
    _lastUse.clear();
    for (auto& kv : textures)
        kv.second->release();
}

size_t TextureCache::getCachedBytes(size_t* count) const {
    size_t bytes = 0;
    for (auto& kv : _textures)
        bytes += static_cast<size_t>(kv.second->getPixelsWide()) *
                 static_cast<size_t>(kv.second->getPixelsHigh()) * 4;
    if (count) *count = _textures.size();
    return bytes;
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string out;
    size_t bytes = 0;
    char line[512];
    for (auto& kv : _textures) {
        const Texture2D* t = kv.second;
        size_t b = static_cast<size_t>(t->getPixelsWide()) * static_cast<size_t>(t->getPixelsHigh()) * 4;
        bytes += b;
        // Sizes are rounded down per line, so the total may exceed their sum: two 50x50 textures
        // show 9 KB each and 19 KB together.
        std::snprintf(line, sizeof(line), "\"%s\" rc=%u %dx%d %zu KB\n", kv.first.c_str(),
                      t->getReferenceCount(), t->getPixelsWide(), t->getPixelsHigh(), b / 1024);
        out += line;
    }
    std::snprintf(line, sizeof(line), "%zu textures, %zu KB\n", _textures.size(), bytes / 1024);
    return out + line;
}

void TextureCache::purge() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A decode under way cannot be recalled, but its result carries the old generation and is
        // dropped on completion.
        ++_generation;
        // Only queued requests are taken off, since the worker counts down its own. With three
        // queued and one being decoded, 4 becomes 1.
        _inFlight -= _requests.size();
        _requests.clear();
        for (Done& d : _done)
            release(d);
        _done.clear();
        _completionPosted = false;
    }
    _idle.notify_all();
    // The waiting callbacks are dropped without being called.
    _pending.clear();
    removeAllTextures();
    _loads.clear();
}

// Counts how often a texture was cached under the path since the last purge. Removing a texture
// keeps its count, so 2 means it was loaded again after being removed.
unsigned TextureCache::getLoadCount(const std::string& path) const {
    auto it = _loads.find(path);
    if (it == _loads.end()) it = _loads.find(keyFor(path));
    return it == _loads.end() ? 0 : it->second;
}

} // namespace engine
