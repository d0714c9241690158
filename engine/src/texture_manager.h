#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "singleton.h"

namespace QV {

class Image;
class Job;
class Texture;

// Owns every texture, by package and resource name. Textures are decoded on
// the requesting thread and reach the device at the end of a frame (update,
// main thread); released ones are destroyed there too.
//
// Locks: the tables mutex may be held while a queue mutex is taken, never the
// reverse; update takes the two queue mutexes one after the other.
class TextureManager : public Singleton<TextureManager> {
public:
    using NameTable = std::map<std::string, Texture*>;
    using PackageTable = std::map<std::string, NameTable>;

    TextureManager();
    ~TextureManager() override;

    Texture* findTexture(const std::string& package, const std::string& name);
    // The texture of that name, decoded now when it is not there yet. The
    // reference count is left to the caller.
    Texture* getTexture(const std::string& name, const std::string& package);
    // As getTexture, from a decoded image the manager takes; when the name
    // exists already the image is deleted and the existing texture returned.
    Texture* createTextureFromImage(Image* image, const std::string& package,
                                    const std::string& name);
    // A render target ("rendertexture%i" in "default") of that size; 0 x 0:
    // screen-sized, min(workspace, viewport) per axis.
    Texture* createRenderTexture(uint32_t width = 0, uint32_t height = 0);
    // A texture without pixels ("emptytexture%i" in "default").
    Texture* createEmptyTexture(uint32_t width, uint32_t height, int32_t format);

    // Drops one reference; at 0 the texture leaves the tables and is destroyed
    // at the next update. Null and unknown textures are ignored.
    void releaseTexture(Texture* texture);
    // As releaseTexture, whatever the count.
    void destroyTexture(Texture* texture);

    // Main thread, around a load that draws no frame: the pictures this
    // thread asks for meanwhile are decoded by a loading job while it goes on
    // (only their headers are read at once). finishDecodingJob decodes beside
    // the job what it has not reached and returns once every one is decoded
    // and the job has ended. Without a job manager pictures decode at once.
    void startDecodingJob();
    void finishDecodingJob();

    // End of frame, main thread: destroys the released textures, then uploads
    // the queued ones (a picture still waiting for its decoding is decoded first).
    void update();
    void destroyQueued();

    // Around a device reset: render textures lose and regain their device textures.
    void releaseDeviceTextures();
    void resetDeviceTextures();

    uint32_t getTotalBytes();
    uint32_t getPeakBytes();
    size_t uploadQueueSize();
    size_t destroyQueueSize();
    size_t textureCount();

private:
    // destroyQueued, giving the bytes of the textures destroyed.
    uint32_t destroyReleased();
    // Under the tables mutex: stores a new texture, counts and queues it.
    void addTexture(Texture* texture, const std::string& package, const std::string& name);
    void removeTexture(Texture* texture, bool force);
    // The existing texture, or the given one stored; the loser of a race is deleted.
    Texture* storeUnlessPresent(Texture* texture, const std::string& package,
                                const std::string& name);
    // Whether this thread's requests go to the decoding job now.
    bool decodesInJob();
    // The decoding job's body: queued pictures until the job is finished.
    void decodeQueued();
    // Decodes one taken picture outside the lock, which `lock` holds before and after.
    void decodeTaken(Texture* texture, std::unique_lock<std::mutex>& lock);
    // Returns once the texture's pixels are no longer queued or being decoded;
    // a queued one is decoded here when `decode`, else dropped from the queue.
    void settlePixels(Texture* texture, bool decode);

    PackageTable mTextures;
    uint32_t mTotalBytes = 0;
    uint32_t mPeakBytes = 0;
    std::vector<Texture*> mUploadQueue;
    std::vector<Texture*> mDestroyQueue;
    pthread_mutex_t mUploadQueueMutex;
    bool mUploadQueueMutexCreated = false;
    pthread_mutex_t mTablesMutex;
    bool mTablesMutexCreated = false;
    pthread_mutex_t mDestroyQueueMutex;
    bool mDestroyQueueMutexCreated = false;

    // Textures made with their size only, waiting for the decoding job; the
    // mutex also guards their pixel states. Taken last, inside any other.
    std::mutex mDecodeMutex;
    std::condition_variable mDecodeChanged;
    std::deque<Texture*> mDecodeQueue;
    bool mDecodeJobOpen = false;
    pthread_t mDecodingThread{};
    Job* mDecodeJob = nullptr;
};

}  // namespace QV
