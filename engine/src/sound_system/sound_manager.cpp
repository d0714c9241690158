/*
 * Owns the sound device, a table of loaded sound resources keyed by id and by file name, and a
 * table of playing channels keyed by handle. Id 0 and handle 0 mean "none", and are what loads and
 * plays return on failure. Channel records come from a fixed pool threaded as a free list. Effects
 * of group 0 also enter a queue ranked by priority times volume; the queue sets their volumes and
 * silences any past mQueueLimit. stop only marks a channel, and update, run once per frame,
 * refills live channels and reclaims finished ones. One recursive mutex guards everything, so
 * locked methods may call each other.
 */
#include "sound_manager.h"

#include <atomic>

#include "mutex_lock.h"
#include "report_assert.h"
#include "sound_log.h"

namespace QV {

namespace {

// -1 no application, 0 inactive, 1 active.
std::atomic<int> gApplicationState{-1};

// Slot 0 of each table is never used, because 0 is the failure value.
bool validHandle(int handle) { return handle > 0 && handle < SoundManager::kMaxChannels; }
bool validId(int id) { return id > 0 && id < SoundManager::kMaxResources; }

}  // namespace

void SoundManager::setApplicationActive(bool active) { gApplicationState = active ? 1 : 0; }
void SoundManager::clearApplication() { gApplicationState = -1; }
bool SoundManager::hasApplication() { return gApplicationState.load() >= 0; }
// An application that has not been registered counts as active: only state 0 mutes.
float SoundManager::applicationGainFactor() { return gApplicationState.load() == 0 ? 0.0f : 1.0f; }

SoundManager::SoundManager() { construct(SoundOutput()); }

SoundManager::SoundManager(const SoundOutput& output) { construct(output); }

// Only the records are set up. Until openDevice succeeds, mHasDevice is false and every call
// returns its failure value.
SoundManager::SoundManager(DeviceLater) { initRecords(); }

void SoundManager::initRecords() {
    // Each record points to the next index and the last points to -1. For example, with 4 records
    // the links are 1, 2, 3, -1, and the head is 0.
    for (int i = 0; i < kMaxChannels; ++i) mPool[i].nextFree = i + 1 < kMaxChannels ? i + 1 : -1;
    mFirstFree = 0;
    mFreeCount = kMaxChannels;
    // Recursive, because acquireOrLoadResource, unloadResource and setResourceLooped hold the lock
    // while calling methods that lock again.
    initRecursiveMutex(&mMutex);
    mQueue.reserve(10);
}

void SoundManager::construct(const SoundOutput& output) {
    initRecords();
    mDeviceTried = true;
    mHasDevice = mDevice.open(output) == 0;
}

bool SoundManager::openDevice() {
    MutexLock lock(&mMutex);
    // The device is tried only once; a failed open is not retried.
    if (!mDeviceTried) {
        mDeviceTried = true;
        mHasDevice = mDevice.open(SoundOutput()) == 0;
    }
    return mHasDevice;
}

SoundManager::~SoundManager() {
    {
        MutexLock lock(&mMutex);
        if (mHasDevice) {
            for (int handle = 0; handle < kMaxChannels; ++handle)
                if (mChannels[handle]) reclaim(handle);
            for (int id = 0; id < kMaxResources; ++id) {
                delete mResources[id];
                mResources[id] = nullptr;
            }
            mNames.clear();
            mQueue.clear();
        }
    }
    // The mutex is gone before the device closes, so no method may run from here on.
    pthread_mutex_destroy(&mMutex);
    mDevice.close();
}

SoundChannel* SoundManager::takeRecord() {
    // Returns nullptr once the pool is exhausted.
    if (mFirstFree < 0) return nullptr;
    SoundChannel* record = &mPool[mFirstFree];
    mFirstFree = record->nextFree;
    record->nextFree = -1;
    --mFreeCount;
    return record;
}

void SoundManager::returnRecord(SoundChannel* channel) {
    // The index comes from pointer arithmetic, so the channel must be a record of mPool. A
    // returned record becomes the new head of the free list.
    int index = static_cast<int>(channel - mPool);
    *channel = SoundChannel();
    channel->nextFree = mFirstFree;
    mFirstFree = index;
    ++mFreeCount;
}

int SoundManager::acquireResource(const std::string& name) {
    MutexLock lock(&mMutex);
    if (!mHasDevice) return 0;
    auto found = mNames.find(name);
    if (found == mNames.end()) return 0;
    SoundResource* resource = mResources[found->second];
    if (!resource) return 0;
    ++resource->references;
    return found->second;
}

int SoundManager::acquireOrLoadResource(const SoundDescription& description) {
    // One lock over both, so no other registration of the name comes between.
    MutexLock lock(&mMutex);
    const int id = acquireResource(description.fileName);
    return id ? id : loadResource(description);
}

// Scans round from the id after mLastId, wrapping and skipping 0, so a freshly freed id is not
// reused at once. For example, with kMaxResources 8 and mLastId 6, it tries 7, then 1 through 6.
// It returns 0 when all ids are taken.
int SoundManager::findFreeId() const {
    for (int step = 1; step <= kMaxResources; ++step) {
        int id = (mLastId + step) % kMaxResources;
        if (id != 0 && !mResources[id]) return id;
    }
    return 0;
}

// Returns 0 without a device, for a name already registered, or when no id is free. Under
// acquireOrLoadResource the outer lock is still held, so there the build runs locked.
int SoundManager::loadResource(const SoundDescription& description) {
    {
        MutexLock lock(&mMutex);
        if (!mHasDevice || mNames.count(description.fileName) || findFreeId() == 0) return 0;
    }
    // Reading and preparing the file runs without the lock so a long load
    // does not hold up the frame.
    SoundResource* resource = new SoundResource(description);
    resource->buildChunks(description.fileName);
    // The caller holds the first reference; releaseResource unloads the resource when the count
    // reaches 0.
    resource->references = 1;

    MutexLock lock(&mMutex);
    // Another thread may have registered the name or taken the last id meanwhile.
    int id = mNames.count(description.fileName) ? 0 : findFreeId();
    if (id == 0) {
        delete resource;
        return 0;
    }
    mResources[id] = resource;
    mNames[description.fileName] = id;
    mLastId = id;
    return id;
}

void SoundManager::releaseResource(int id) {
    MutexLock lock(&mMutex);
    if (!mHasDevice || !validId(id) || !mResources[id]) return;
    if (--mResources[id]->references <= 0) unloadResource(id);
}

void SoundManager::unloadResource(int id) {
    MutexLock lock(&mMutex);
    if (!mHasDevice || !validId(id) || !mResources[id]) return;
    SoundResource* resource = mResources[id];
    // Every channel playing the resource is reclaimed before the delete, so no channel is left
    // pointing at it.
    for (int handle = 1; handle < kMaxChannels; ++handle)
        if (mChannels[handle] && mChannels[handle]->resource == resource) reclaim(handle);
    // Names map to ids one way only, so the entry is found by a linear search.
    for (auto it = mNames.begin(); it != mNames.end(); ++it) {
        if (it->second == id) {
            mNames.erase(it);
            break;
        }
    }
    delete resource;
    mResources[id] = nullptr;
}

int SoundManager::play(int id) {
    MutexLock lock(&mMutex);
    if (!mHasDevice || !validId(id)) return 0;
    return createSound(id);
}

int SoundManager::playByName(const std::string& name) {
    int id = 0;
    {
        MutexLock lock(&mMutex);
        if (!mHasDevice) return 0;
        auto found = mNames.find(name);
        if (found != mNames.end()) id = found->second;
    }
    if (id == 0) {
        SoundDescription description;
        description.fileName = name;
        id = loadResource(description);
        if (id == 0) {
            // Lost a race with another registration of the same name.
            MutexLock lock(&mMutex);
            auto found = mNames.find(name);
            if (found != mNames.end()) id = found->second;
        }
    }
    return play(id);
}

// For example, priority 3 at volume 0.5 gives a key of 1.5.
float SoundManager::queueKey(const SoundChannel* channel) {
    return static_cast<float>(channel->resource->priority) * channel->volume;
}

int SoundManager::createSound(int id) {
    SoundResource* resource = mResources[id];
    if (!resource) {
        soundLog("WARNING: SoundManager::createSound Bad sound resource ptr!");
        return 0;
    }
    // Five effects sound already: a newcomer gets in only by outranking the
    // last of them; with equal keys the ones playing keep their voices.
    if (resource->group == 0 && static_cast<int>(mQueue.size()) >= mQueueLimit) {
        const float newcomer = static_cast<float>(resource->priority) * resource->volume;
        if (!(newcomer > queueKey(mQueue.back()))) {
            soundLog("ERROR: SoundManager::createSound Sound can not be queued");
            return 0;
        }
    }
    int handle = 0;
    // Handles rotate from the one after mLastHandle, skipping 0, in the same way as ids.
    for (int step = 1; step <= kMaxChannels && handle == 0; ++step) {
        const int candidate = (mLastHandle + step) % kMaxChannels;
        if (candidate != 0 && !mChannels[candidate]) handle = candidate;
    }
    if (handle == 0) {
        soundLog("ERROR: SoundManager::createSound Can't play sound");
        return 0;
    }
    SoundChannel* channel = takeRecord();
    // The pool has kMaxChannels records, while at most kMaxChannels - 1 handles hold one. A record
    // is taken only here and returned only in reclaim together with its handle, so a free handle
    // always leaves a free record.
    if (!channel) QV_FATAL("Failed to allocate Sound object on pool");
    channel->create(this, resource);
    mChannels[handle] = channel;
    channel->start();
    mLastHandle = handle;
    enterQueue(channel);
    return handle;
}

void SoundManager::enterQueue(SoundChannel* channel) {
    if (channel->resource->group != 0) return;
    // The newcomer is put in front and the whole queue is then sorted again.
    mQueue.insert(mQueue.begin(), channel);
    // Insertion sort, highest key first; an entry moves ahead only past
    // strictly smaller keys, so among equals the newest stays in front.
    for (size_t i = 1; i < mQueue.size(); ++i) {
        SoundChannel* moving = mQueue[i];
        float key = queueKey(moving);
        size_t j = i;
        while (j > 0 && queueKey(mQueue[j - 1]) < key) {
            mQueue[j] = mQueue[j - 1];
            --j;
        }
        mQueue[j] = moving;
    }
    while (static_cast<int>(mQueue.size()) > mQueueLimit) {
        // Cut: silent and without a source, but under its handle until reclaimed.
        SoundChannel* last = mQueue.back();
        mQueue.pop_back();
        last->setVolume(0.0f);
        last->stopSource();
        last->deleteSource();
        last->finished = true;
    }
    // Volume falls by 1/limit per rank: with a limit of 5, the ranks get 1.0, 0.8, 0.6, 0.4 and
    // 0.2.
    float step = 1.0f / static_cast<float>(mQueueLimit);
    for (size_t rank = 0; rank < mQueue.size(); ++rank)
        mQueue[rank]->setVolume(1.0f - step * static_cast<float>(rank));
}

void SoundManager::leaveQueue(SoundChannel* channel) {
    for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
        if (*it == channel) {
            mQueue.erase(it);
            return;
        }
    }
}

// Takes no lock itself; every caller already holds it.
void SoundManager::reclaim(int handle) {
    SoundChannel* channel = mChannels[handle];
    if (!channel) return;
    leaveQueue(channel);
    channel->stopSource();
    channel->deleteSource();
    returnRecord(channel);
    mChannels[handle] = nullptr;
}

int SoundManager::stop(int handle) {
    MutexLock lock(&mMutex);
    // Returns 1 on failure and 0 on success.
    if (!mHasDevice || !validHandle(handle) || !mChannels[handle]) return 1;
    SoundChannel* channel = mChannels[handle];
    channel->stopSource();
    // It keeps its handle and its place in the queue until the update reclaims it.
    channel->finished = true;
    return 0;
}

void SoundManager::stopAll() {
    MutexLock lock(&mMutex);
    if (!mHasDevice) return;
    for (int handle = 1; handle < kMaxChannels; ++handle) {
        SoundChannel* channel = mChannels[handle];
        if (!channel || !channel->hasSource) continue;
        channel->stopSource();
        channel->finished = true;
    }
}

int SoundManager::setVolume(int handle, float volume) {
    MutexLock lock(&mMutex);
    if (!mHasDevice || !validHandle(handle) || !mChannels[handle]) return 1;
    mChannels[handle]->setVolume(volume);
    return 0;
}

bool SoundManager::isPlaying(int handle) {
    MutexLock lock(&mMutex);
    if (!mHasDevice || !validHandle(handle) || !mChannels[handle]) return false;
    return mChannels[handle]->isPlaying();
}

void SoundManager::setGroupVolume(int group, float volume) {
    MutexLock lock(&mMutex);
    if (!mHasDevice) return;
    mGroupVolume[group] = volume;
    for (int handle = 1; handle < kMaxChannels; ++handle) {
        SoundChannel* channel = mChannels[handle];
        if (channel && channel->hasSource) channel->setVolume(channel->volume);
    }
}

float SoundManager::getGroupVolume(int group) {
    MutexLock lock(&mMutex);
    if (!mHasDevice) return 0.0f;
    // A group outside 0 to 2 reads as full volume.
    if (group < 0 || group > 2) return 1.0f;
    return mGroupVolume[group];
}

float SoundManager::masterGainLocked() {
    MutexLock lock(&mMutex);
    return mMasterGain;
}

void SoundManager::updateListenerGain() {
    MutexLock lock(&mMutex);
    if (!mHasDevice || !hasApplication()) return;
    mDevice.setListenerGain(applicationGainFactor());
}

void SoundManager::update() {
    MutexLock lock(&mMutex);
    if (!mHasDevice) return;
    // Each frame, the listener gain again follows whether the application is active.
    if (hasApplication()) mDevice.setListenerGain(applicationGainFactor());
    for (int handle = 1; handle < kMaxChannels; ++handle) {
        SoundChannel* channel = mChannels[handle];
        if (!channel) continue;
        // A channel is kept while its age is 5 or less, whatever its state. Its age grows by one
        // per update and stops at 10.
        bool stays = channel->age <= 5 || (channel->isPlaying() && channel->hasSource);
        if (stays) {
            channel->refill();
            channel->age = channel->age + 1 < 10 ? channel->age + 1 : 10;
        } else {
            reclaim(handle);
        }
    }
}

SoundResource* SoundManager::getResource(int id) {
    MutexLock lock(&mMutex);
    if (!mHasDevice || !validId(id)) return nullptr;
    return mResources[id];
}

bool SoundManager::setResourceLooped(int id, bool looped) {
    MutexLock lock(&mMutex);
    // getResource locks again, which the recursive mutex allows.
    SoundResource* resource = getResource(id);
    if (!resource) return false;
    resource->looped = looped;
    return true;
}

SoundChannel* SoundManager::getChannel(int handle) {
    MutexLock lock(&mMutex);
    if (!mHasDevice || !validHandle(handle)) return nullptr;
    return mChannels[handle];
}

std::vector<int> SoundManager::queuedHandles() {
    MutexLock lock(&mMutex);
    std::vector<int> handles;
    // The handles follow queue order, highest key first; each queued channel is found by scanning
    // every handle.
    for (SoundChannel* channel : mQueue)
        for (int handle = 1; handle < kMaxChannels; ++handle)
            if (mChannels[handle] == channel) handles.push_back(handle);
    return handles;
}

}  // namespace QV
