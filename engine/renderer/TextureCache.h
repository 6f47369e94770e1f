#pragma once

#include "engine/base/Ref.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

class Image;
class Texture2D;

// Textures by key (the full path of their file, or the key given with an image). Owned by the director.
class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // Loads (or finds) the texture of an image file; none (logged) when the file is missing or cannot be
    // decoded.
    Texture2D* addImage(const std::string& path);
    // A texture made from a decoded image, kept under the key (an existing texture of that key is returned).
    Texture2D* addImage(Image* image, const std::string& key);
    // Decodes on a worker thread and completes on the engine thread, exactly once per request, with the
    // texture or none. A cached image, a missing file or an empty name completes inside the call.
    void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
    // Forgets the callbacks of pending asynchronous loads of that file (they will not be called).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    // Blocks until every asynchronous load asked for so far is decoded and its completion queued for the
    // engine thread (stepped runs: a load asked for in one frame then completes in the next, unless that
    // frame's uploads are spent).
    void waitForAsyncLoads();
    // The decoded bytes that asynchronous loads upload in one frame: pictures go in the order they were
    // decoded until the frame's uploads reach the budget, the rest in the frames after. A picture larger
    // than the budget goes up in bands of rows over several frames and completes with its last band (one
    // asked for synchronously meanwhile sends its other rows at once). 0: no limit.
    static constexpr size_t kUploadBudget = 2u << 20;
    void setUploadBudget(size_t bytes) { _uploadBudget = bytes; }
    size_t getUploadBudget() const { return _uploadBudget; }

    // By key, or by the file name a texture was loaded with.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops textures that only the cache holds, least recently used first, until the decoded pixels of
    // all its textures fit the budget for unused ones (0, the default: drops every unused texture).
    // Textures in use count as used at the moment of the call.
    void removeUnusedTextures();
    void setUnusedBudget(size_t bytes) { _unusedBudget = bytes; }
    size_t getUnusedBudget() const { return _unusedBudget; }
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }
    // How many times a texture was made from that file (by key or file name) since the last purge.
    unsigned getLoadCount(const std::string& path) const;
    std::string getCachedTextureInfo() const;
    // The decoded pixels the cache holds (4 bytes a pixel), and in `count` how many textures.
    size_t getCachedBytes(size_t* count = nullptr) const;

    // Back to empty: pending asynchronous loads are forgotten without completing (used between runs).
    void purge();

private:
    struct Request {
        std::string path;
        std::string fullPath;
        unsigned long long generation;
    };
    struct Done {
        std::string fullPath;
        Image* image; // none when decoding failed
        unsigned long long generation;
        // A picture larger than a frame's uploads goes up in bands of rows: the texture so far.
        Texture2D* partial = nullptr;
        int rowsUploaded = 0;
    };
    static void release(Done& d);
    std::string keyFor(const std::string& path) const;
    Texture2D* keep(Texture2D* texture, const std::string& key);
    // Sends the rows of a banded upload that fit `budget` bytes (all of them with no budget, at least one
    // row); the texture once it holds every row, kept under the picture's path.
    Texture2D* uploadBand(Done& d, size_t budget, size_t& uploaded);
    Texture2D* finishBandedUpload(const std::string& fullPath);
    void workerLoop();
    void completeOnEngineThread();

    std::unordered_map<std::string, Texture2D*> _textures;
    std::unordered_map<std::string, unsigned> _loads;
    // When each texture was last asked for (or seen in use), on a counter of requests.
    std::unordered_map<const Texture2D*, unsigned long long> _lastUse;
    unsigned long long _useClock = 0;
    size_t _unusedBudget = 0;
    size_t _uploadBudget = kUploadBudget;
    void touch(const Texture2D* texture) { _lastUse[texture] = ++_useClock; }
    // Engine thread only: callbacks of pending loads by full path.
    std::unordered_map<std::string, std::vector<std::function<void(Texture2D*)>>> _pending;

    std::mutex _mutex;
    std::condition_variable _cv;
    std::condition_variable _idle;
    size_t _inFlight = 0; // requests queued or being decoded
    std::deque<Request> _requests;
    std::deque<Done> _done;
    bool _completionPosted = false;
    bool _quit = false;
    unsigned long long _generation = 1;
    std::thread _worker;
};

} // namespace engine
