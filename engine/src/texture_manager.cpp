/*
 * Keeps every texture in a table keyed by package, then name, and counts their bytes. getTexture
 * and the create methods store a texture and queue it for upload, and header-only textures also
 * join a decode queue that a job thread drains while the decoding job is open. update, on the
 * device thread, settles each texture's pixels, uploads it and deletes textures released earlier.
 * A release drops one reference and, at zero, moves the texture from the table to the destroy
 * queue. The constructor's hooks let draw records retain and release textures and let the renderer
 * reach update and the reset passes.
 */
#include "texture_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "format_string.h"
#include "function.h"
#include "image.h"
#include "job.h"
#include "job_manager.h"
#include "log_system.h"
#include "mutex_lock.h"
#include "platform/process.h"
#include "render_batch.h"
#include "render_data.h"
#include "texture.h"
#include "texture_device.h"

namespace QV {

namespace {

// Numbers for generated names, changed only under mTablesMutex.
int gRenderTextureCounter = 0;
int gEmptyTextureCounter = 0;
const char* const kGeneratedPackage = "default";

void retainTexture(Texture* texture) {
    if (texture) texture->incRefCount();
}

void releaseTextureReference(Texture* texture) {
    if (!texture) return;
    // With no manager alive a release is dropped; the texture is neither counted down nor freed.
    if (TextureManager* manager = TextureManager::instancePointer()) manager->releaseTexture(texture);
}

// The renderer's view of the manager, installed while it exists.
template <void (TextureManager::*Operation)()>
void withManager() {
    // Once the manager is gone these calls do nothing, its instance pointer being null.
    if (TextureManager* manager = TextureManager::instancePointer()) (manager->*Operation)();
}

TextureDeviceHooks deviceHooks() {
    TextureDeviceHooks hooks;
    hooks.isUploaded = [](const Texture* t) { return t->isUploaded(); };
    hooks.deviceTexture = [](const Texture* t) { return t->getHandle(); };
    hooks.update = withManager<&TextureManager::update>;
    hooks.destroyQueued = withManager<&TextureManager::destroyQueued>;
    hooks.releaseDeviceTextures = withManager<&TextureManager::releaseDeviceTextures>;
    hooks.resetDeviceTextures = withManager<&TextureManager::resetDeviceTextures>;
    return hooks;
}

}  // namespace

TextureManager::TextureManager() {
    mUploadQueue.reserve(256);
    mDestroyQueue.reserve(256);
    initRecursiveMutex(&mUploadQueueMutex);
    mUploadQueueMutexCreated = true;
    initRecursiveMutex(&mTablesMutex);
    mTablesMutexCreated = true;
    initRecursiveMutex(&mDestroyQueueMutex);
    mDestroyQueueMutexCreated = true;
    TextureReferenceHooks hooks;
    hooks.retain = retainTexture;
    hooks.release = releaseTextureReference;
    // Installed after the mutexes exist, since the hooks reach members that lock them.
    setTextureReferenceHooks(hooks);
    setTextureDeviceHooks(deviceHooks());
}

TextureManager::~TextureManager() {
    // Finished first so no thread is decoding a texture the loop below deletes.
    finishDecodingJob();
    setTextureReferenceHooks(TextureReferenceHooks());
    setTextureDeviceHooks(TextureDeviceHooks());
    {
        // The same order as everywhere else, so a late loader cannot deadlock shut-down.
        MutexLock tablesLock(&mTablesMutex);
        MutexLock queueLock(&mUploadQueueMutex);
        for (auto& package : mTextures) {
            std::printf("total textures %li \n", static_cast<long>(package.second.size()));
            for (auto& entry : package.second) {
                entry.second->destroy();
                delete entry.second;
            }
        }
        mTextures.clear();
        mUploadQueue.clear();
    }
    std::fflush(stdout);
    // Textures released before shut-down still sit on the destroy queue and are freed here.
    destroyQueued();
    pthread_mutex_destroy(&mUploadQueueMutex);
    pthread_mutex_destroy(&mTablesMutex);
    pthread_mutex_destroy(&mDestroyQueueMutex);
    mUploadQueueMutexCreated = mTablesMutexCreated = mDestroyQueueMutexCreated = false;
}

Texture* TextureManager::findTexture(const std::string& package, const std::string& name) {
    MutexLock lock(&mTablesMutex);
    auto p = mTextures.find(package);
    if (p == mTextures.end()) return nullptr;
    auto t = p->second.find(name);
    return t == p->second.end() ? nullptr : t->second;
}

void TextureManager::addTexture(Texture* texture, const std::string& package,
                                const std::string& name) {
    // Callers hold mTablesMutex; a second texture under the same package and name replaces the
    // pointer, which is why storeUnlessPresent checks first.
    mTextures[package][name] = texture;
    mTotalBytes += texture->getByteSize();
    // Example: total 10 MB and peak 12 MB, adding 3 MB makes both 13 MB.
    mPeakBytes = std::max(mPeakBytes, mTotalBytes);
    {
        MutexLock queueLock(&mUploadQueueMutex);
        mUploadQueue.push_back(texture);
    }
    // Only header-only textures wait for pixels; the others were decoded when made.
    if (texture->mPixelState == Texture::kPixelsQueued) {
        std::lock_guard<std::mutex> decodeLock(mDecodeMutex);
        mDecodeQueue.push_back(texture);
        mDecodeChanged.notify_all();
    }
}

Texture* TextureManager::storeUnlessPresent(Texture* texture, const std::string& package,
                                            const std::string& name) {
    {
        MutexLock lock(&mTablesMutex);
        // Checked again under the lock: getTexture's first check was unlocked, and another thread
        // may have stored the name while this one decoded.
        if (Texture* existing = findTexture(package, name)) {
            // The later texture and its image are freed, and the caller gets the one stored first.
            texture->deleteImage();
            delete texture;
            return existing;
        }
        addTexture(texture, package, name);
    }
    return texture;
}

Texture* TextureManager::getTexture(const std::string& name, const std::string& package) {
    if (Texture* existing = findTexture(package, name)) return existing;
    // Decoding runs outside the lock, so other threads keep loading meanwhile;
    // when two asked at once, the first one stored wins.
    Texture* texture = decodesInJob() ? Texture::withSizeOnly(name, package) : nullptr;
    if (!texture) texture = new Texture(name, package);
    return storeUnlessPresent(texture, package, name);
}

bool TextureManager::decodesInJob() {
    std::lock_guard<std::mutex> lock(mDecodeMutex);
    return mDecodeJobOpen && pthread_equal(mDecodingThread, pthread_self());
}

void TextureManager::startDecodingJob() {
    JobManager* jobs = JobManager::instancePointer();
    if (!jobs) return;
    {
        std::lock_guard<std::mutex> lock(mDecodeMutex);
        // A second start while open does nothing, and the first opener's thread stays the decoding
        // thread.
        if (mDecodeJobOpen) return;
        mDecodeJobOpen = true;
        mDecodingThread = pthread_self();
    }
    mDecodeJob = jobs->addJob(new Function<TextureManager>(this, &TextureManager::decodeQueued));
    mDecodeJob->start();
    // It waits for the scope to close, so not running means its thread never started.
    if (!mDecodeJob->isRunning()) {
        mDecodeJob = nullptr;
        finishDecodingJob();
    }
}

void TextureManager::decodeTaken(Texture* texture, std::unique_lock<std::mutex>& lock) {
    // Marked decoding under the lock so settlePixels waits for it instead of taking it again.
    texture->mPixelState = Texture::kPixelsDecoding;
    // Unlocked while decoding so other threads can queue and read states meanwhile.
    lock.unlock();
    texture->decodePixels();
    lock.lock();
    texture->mPixelState = Texture::kPixelsHere;
    mDecodeChanged.notify_all();
}

void TextureManager::decodeQueued() {
    std::unique_lock<std::mutex> lock(mDecodeMutex);
    for (;;) {
        // Sleeps while the queue is empty and the job open; it returns only once the job is closed
        // and the queue drained.
        mDecodeChanged.wait(lock, [this] { return !mDecodeQueue.empty() || !mDecodeJobOpen; });
        if (mDecodeQueue.empty()) return;
        Texture* texture = mDecodeQueue.front();
        mDecodeQueue.pop_front();
        decodeTaken(texture, lock);
    }
}

void TextureManager::finishDecodingJob() {
    {
        std::unique_lock<std::mutex> lock(mDecodeMutex);
        if (!mDecodeJobOpen) return;
        // The job and this thread both pop under the same mutex, so each queued texture is decoded
        // exactly once.
        mDecodeJobOpen = false;
        mDecodeChanged.notify_all();
        // Two threads at the rest of the queue rather than one.
        while (!mDecodeQueue.empty()) {
            Texture* texture = mDecodeQueue.front();
            mDecodeQueue.pop_front();
            decodeTaken(texture, lock);
        }
    }
    // The job ends once it has decoded the picture it holds, and must not
    // still count as running when the next frame asks for the loading state.
    while (mDecodeJob && mDecodeJob->isRunning())
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    // Cleared only after the job has stopped running, checked every 100 microseconds.
    mDecodeJob = nullptr;
}

void TextureManager::settlePixels(Texture* texture, bool decode) {
    std::unique_lock<std::mutex> lock(mDecodeMutex);
    // A queued texture leaves the queue here: decoded on this thread when decode is true, or just
    // marked settled for a texture being removed.
    if (texture->mPixelState == Texture::kPixelsQueued) {
        mDecodeQueue.erase(std::remove(mDecodeQueue.begin(), mDecodeQueue.end(), texture),
                           mDecodeQueue.end());
        if (decode) {
            decodeTaken(texture, lock);
        } else {
            texture->mPixelState = Texture::kPixelsHere;
        }
    }
    // A texture another thread is decoding is waited for; one already settled returns at once.
    mDecodeChanged.wait(lock, [texture] { return texture->mPixelState == Texture::kPixelsHere; });
}

Texture* TextureManager::createTextureFromImage(Image* image, const std::string& package,
                                                const std::string& name) {
    // The image is freed when the name exists, so the caller never keeps it.
    if (Texture* existing = findTexture(package, name)) {
        delete image;
        return existing;
    }
    return storeUnlessPresent(new Texture(image), package, name);
}

Texture* TextureManager::createRenderTexture(uint32_t width, uint32_t height) {
    MutexLock lock(&mTablesMutex);
    const std::string name = formatString("rendertexture%i", gRenderTextureCounter++);
    logFormat("Creating render texture... (%s)", name.c_str());
    Texture* texture = new Texture(width, height, TU_RENDER_TEXTURE, TF_BACK_BUFFER);
    // reset makes the render target now, viewport-sized when a side is zero, and marks it
    // uploaded, so update later just drops it from the queue.
    texture->reset();
    addTexture(texture, kGeneratedPackage, name);
    return texture;
}

Texture* TextureManager::createEmptyTexture(uint32_t width, uint32_t height, int32_t format) {
    MutexLock lock(&mTablesMutex);
    const std::string name = formatString("emptytexture%i", gEmptyTextureCounter++);
    Texture* texture = new Texture(width, height, TU_NORMAL_TEXTURE, format);
    // Counted as 4 bytes a pixel whatever the format.
    texture->setByteSize(width * height * 4);
    addTexture(texture, kGeneratedPackage, name);
    logFormat("Creating empty texture... (%s)", name.c_str());
    return texture;
}

void TextureManager::releaseTexture(Texture* texture) { removeTexture(texture, false); }

void TextureManager::destroyTexture(Texture* texture) { removeTexture(texture, true); }

void TextureManager::removeTexture(Texture* texture, bool force) {
    if (!texture) return;
    MutexLock lock(&mTablesMutex);
    for (auto p = mTextures.begin(); p != mTextures.end(); ++p) {
        for (auto t = p->second.begin(); t != p->second.end(); ++t) {
            if (t->second != texture) continue;
            // Example: held twice, the first release brings the count to 1 and returns, the second
            // to 0 and removes it; destroyTexture removes it whatever the count.
            if (texture->decRefCount() >= 1 && !force) return;
            {
                MutexLock queueLock(&mUploadQueueMutex);
                mUploadQueue.erase(std::remove(mUploadQueue.begin(), mUploadQueue.end(), texture),
                                   mUploadQueue.end());
            }
            const uint32_t bytes = texture->getByteSize();
            // Clamped so the total never wraps below zero.
            mTotalBytes = mTotalBytes > bytes ? mTotalBytes - bytes : 0;
            // Cancels a queued decode and waits out one in progress, so the image is not freed
            // under a decoding thread.
            settlePixels(texture, false);
            {
                MutexLock destroyLock(&mDestroyQueueMutex);
                // Only the image goes now; destroyReleased frees the device texture later on the
                // device thread.
                texture->deleteImage();
                mDestroyQueue.push_back(texture);
            }
            p->second.erase(t);
            // Returns at once, the erase having made the loop iterators invalid.
            return;
        }
    }
}

void TextureManager::destroyQueued() { destroyReleased(); }

uint32_t TextureManager::destroyReleased() {
    MutexLock lock(&mDestroyQueueMutex);
    uint32_t destroyedBytes = 0;
    for (Texture* texture : mDestroyQueue) {
        destroyedBytes += texture->getByteSize();
        texture->destroy();
        delete texture;
    }
    mDestroyQueue.clear();
    return destroyedBytes;
}

namespace {
// Bytes destroyed and uploaded in one update at or above which Platform::releaseFreeMemory is
// called.
constexpr uint32_t kReleaseAfterUploadBytes = 1u << 20;
}  // namespace

void TextureManager::update() {
    // The driver's copies of the textures destroyed go back to the heap too.
    uint32_t changedBytes = destroyReleased();
    // Without a device the queue waits for one instead of being refused.
    if (!textureDevice()) return;
    for (;;) {
        // The lock is dropped between textures so decoding threads can queue meanwhile.
        MutexLock lock(&mUploadQueueMutex);
        if (mUploadQueue.empty()) break;
        Texture* texture = mUploadQueue.front();
        // Already on the device, such as a render texture reset made, so it leaves the queue
        // without an upload.
        if (texture->isUploaded()) {
            mUploadQueue.erase(mUploadQueue.begin());
            continue;
        }
        // Decodes here if the job has not reached it yet, or waits for the job, so upload has its
        // pixels.
        settlePixels(texture, true);
        // A successful upload leaves it at the front; the next pass removes it through the
        // isUploaded check above.
        changedBytes += texture->upload();
        if (!texture->isUploaded()) {
            // A texture the device refused stays undrawn but must not hold up the rest.
            logFormat("ERROR: Failed to upload texture %ux%u format %i", texture->getWidth(),
                      texture->getHeight(), texture->getFormat());
            mUploadQueue.erase(mUploadQueue.begin());
        }
    }
    // The decoded pictures just freed would otherwise stay resident in the
    // heap beside the driver's copies; a load's worth is worth the walk.
    if (changedBytes >= kReleaseAfterUploadBytes) Platform::releaseFreeMemory();
}

void TextureManager::releaseDeviceTextures() {
    for (auto& package : mTextures) {
        for (auto& entry : package.second) {
            // Only textures that are not normal lose their device textures before a device reset;
            // normal textures are left alone.
            if (entry.second->getUsage() != TU_NORMAL_TEXTURE) entry.second->destroy();
        }
    }
}

void TextureManager::resetDeviceTextures() {
    for (auto& package : mTextures) {
        for (auto& entry : package.second) {
            // The same textures are rebuilt by reset at their stored size.
            if (entry.second->getUsage() != TU_NORMAL_TEXTURE) entry.second->reset();
        }
    }
}

uint32_t TextureManager::getTotalBytes() {
    MutexLock lock(&mTablesMutex);
    return mTotalBytes;
}

uint32_t TextureManager::getPeakBytes() {
    MutexLock lock(&mTablesMutex);
    return mPeakBytes;
}

size_t TextureManager::uploadQueueSize() {
    MutexLock lock(&mUploadQueueMutex);
    return mUploadQueue.size();
}

size_t TextureManager::destroyQueueSize() {
    MutexLock lock(&mDestroyQueueMutex);
    return mDestroyQueue.size();
}

size_t TextureManager::textureCount() {
    MutexLock lock(&mTablesMutex);
    size_t count = 0;
    for (auto& package : mTextures) count += package.second.size();
    return count;
}

}  // namespace QV
