/*
 * Markers drive ranges of node timelines as one play list and tell listeners once every entry that
 * is not looped has run its span. The marker keeps one elapsed clock. Each entry's remaining is
 * the elapsed time at which it reaches its to-frame; restartEntry or setReversed sets it, and it
 * becomes -1 once the entry is moved to its end. While a DeferredMarkerNotifications is alive on
 * the thread, a finishing marker is queued instead of telling listeners at once, and the outermost
 * holder's deliver tells them later. A marker's destructor empties its queue slot and flags a
 * running notification, so neither touches the marker afterwards.
 */
#include "animationeditor/marker.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "animationeditor/node_paths.h"
#include "animationeditor/scene_node.h"

namespace AE {

namespace {

// Assumes the node has a timeline; every conversion from frames to seconds below multiplies by
// this duration.
float frameDuration(const ISceneNode* node) { return node->mTimeline->mFrameDuration; }

// Entries a marker scans before it keeps a set of their nodes.
constexpr size_t kScannedEntries = 32;

// The queue of the scene update running on this thread, if any.
thread_local std::vector<Marker*>* tDeferredQueue = nullptr;

}  // namespace

// Only the first holder on a thread installs its queue; nested holders stay inert, so markers
// finishing in a nested update wait for the outermost deliver.
DeferredMarkerNotifications::DeferredMarkerNotifications() {
    if (tDeferredQueue) return;
    mOutermost = true;
    tDeferredQueue = &mQueue;
}

// When deliver was never called, this clears the flags of markers still waiting so a later update
// can queue them again; slots a destructor emptied are null and skipped.
DeferredMarkerNotifications::~DeferredMarkerNotifications() {
    if (!mOutermost) return;
    for (Marker* marker : mQueue)
        if (marker) marker->mQueued = false;
    if (tDeferredQueue == &mQueue) tDeferredQueue = nullptr;
}

void DeferredMarkerNotifications::deliver() {
    if (!mOutermost) return;
    // A listener may delete any scene, queued markers included (their
    // destructors clear their slots), or finish more markers (appended).
    for (size_t i = 0; i < mQueue.size(); ++i) {
        Marker* marker = mQueue[i];
        if (!marker) continue;
        // The slot and flag are cleared before the listeners run, so a marker that finishes again
        // during them is appended anew and reached by this same loop.
        mQueue[i] = nullptr;
        marker->mQueued = false;
        marker->notifyListeners();
    }
    mQueue.clear();
    // From here on, markers that finish tell their listeners directly.
    tDeferredQueue = nullptr;
}

Marker::Marker(const Marker& source, ISceneNode* newOwner, const ISceneNode* sourceOwner, NodePaths& paths)
    : mName(source.mName) {
    for (const Entry* e : source.mEntries) {
        // Entries with neither frame set are not copied, and neither are those whose path finds no
        // node under newOwner.
        if (!e->node || (e->fromFrame == -1 && e->toFrame == -1)) continue;
        ISceneNode* found = paths.find(newOwner, e->node->getPath(sourceOwner));
        if (found) addEntry(found, e->fromFrame, e->toFrame, e->recursive, e->looped);
    }
}

Marker::~Marker() {
    if (mDestroyed) *mDestroyed = true;
    // Empties its queue slot so deliver skips it instead of calling a deleted marker.
    if (mQueued && tDeferredQueue) std::replace(tDeferredQueue->begin(), tDeferredQueue->end(), this, static_cast<Marker*>(nullptr));
    for (Entry* e : mEntries) {
        e->node->setPlaying(false, e->recursive);
        delete e;
    }
}

bool Marker::hasEntry(const ISceneNode* node) const {
    // Once kScannedEntries is exceeded the set answers directly; below that a linear scan is
    // cheap.
    if (mEntryNodes) return mEntryNodes->count(node) != 0;
    return std::any_of(mEntries.begin(), mEntries.end(), [node](const Entry* e) { return e->node == node; });
}

void Marker::addEntry(ISceneNode* node, int fromFrame, int toFrame, bool recursive, bool looped) {
    if (!node || hasEntry(node)) return;
    Entry* entry = new Entry;
    entry->node = node;
    entry->fromFrame = fromFrame;
    entry->toFrame = toFrame;
    entry->recursive = recursive;
    entry->looped = looped;
    mEntries.push_back(entry);
    if (mEntryNodes) {
        mEntryNodes->insert(node);
    } else if (mEntries.size() > kScannedEntries) {
        mEntryNodes = std::make_unique<std::unordered_set<const ISceneNode*>>();
        for (const Entry* e : mEntries) mEntryNodes->insert(e->node);
    }
}

// Chooses by which ends are set: only a to-frame plays from the node's current time toward it;
// both seek to the from-frame and play toward the to-frame, or only seek when they are equal
// (remaining stays 0); only a from-frame seeks and plays on without an end. For example, from 10
// to 4 at a frame duration of 0.04 plays backwards with remaining 0.24.
void Marker::restartEntry(Entry& e) {
    ISceneNode* node = e.node;
    const bool r = e.recursive;
    const float fd = frameDuration(node);
    e.remaining = 0.0f;
    if (e.toFrame != -1) {
        // Read before stop so the node can be put back to where it was.
        const float t0 = node->mTimeline->mTime;
        node->stop(r);
        if (e.fromFrame == -1) {
            // Continue from where the node was.
            node->setTime(t0, r);
            const float target = static_cast<float>(e.toFrame) * fd;
            node->playDirected(target < t0, r);
            e.remaining = std::fabs(target - t0);
        } else {
            node->setTime(static_cast<float>(e.fromFrame) * fd, r);
            if (e.toFrame != e.fromFrame) {
                node->playDirected(e.toFrame < e.fromFrame, r);
                e.remaining = static_cast<float>(std::abs(e.toFrame - e.fromFrame)) * fd;
            }
        }
    } else if (e.fromFrame != -1) {
        node->setTime(static_cast<float>(e.fromFrame) * fd, r);
        node->play(r);
    }
}

void Marker::resumeEntry(Entry& e) {
    ISceneNode* node = e.node;
    const bool r = e.recursive;
    const float fd = frameDuration(node);
    // An entry already moved to its end is left there.
    if (e.toFrame != -1 && e.remaining == -1.0f) return;
    if (e.fromFrame == e.toFrame) {
        node->setTime(static_cast<float>(e.fromFrame) * fd, r);
        return;
    }
    // With no from-frame, the direction depends on whether the target lies before the node's
    // current time; otherwise it is reversed only when the to-frame precedes the from-frame.
    const bool backwards = e.fromFrame == -1 ? static_cast<float>(e.toFrame) * fd < node->mTimeline->mTime
                                             : (e.toFrame != -1 && e.toFrame < e.fromFrame);
    node->playDirected(backwards, r);
}

void Marker::play(bool restart) {
    // A stopped marker always restarts; a paused or finished one resumes unless restart is asked
    // for.
    if (restart || mState == kStopped) {
        mElapsed = 0.0f;
        for (size_t i = 0; i < mEntries.size(); ++i) restartEntry(*mEntries[i]);
    } else {
        for (size_t i = 0; i < mEntries.size(); ++i) resumeEntry(*mEntries[i]);
    }
    mState = kPlaying;
}

void Marker::stop(bool all) {
    for (Entry* e : mEntries)
        if (all || (e->toFrame != -1 && !e->looped)) e->node->setPlaying(false, e->recursive);
    mState = mElapsed != 0.0f ? kPaused : kStopped;
}

void Marker::haltEntries() {
    for (Entry* e : mEntries) e->node->setPlaying(false, e->recursive);
    mState = mElapsed == 0.0f ? kStopped : kPaused;
}

void Marker::skipToEnd() {
    // A marker never started is started first, so each entry is set to its from-frame before being
    // moved to its end.
    if (mElapsed == 0.0f) play(true);
    jumpToEnd();
    mState = kFinished;
}

void Marker::jumpToEnd() {
    for (size_t i = 0; i < mEntries.size(); ++i) {
        Entry& e = *mEntries[i];
        // Looped and open-ended entries have no end to jump to and keep running.
        if (e.looped || e.toFrame == -1) continue;
        e.node->setTime(static_cast<float>(e.toFrame) * frameDuration(e.node), e.recursive);
        e.node->halt(e.recursive);
        e.remaining = -1.0f;
    }
}

void Marker::setReversed(bool reversed) {
    if (mReversed == reversed) return;
    for (Entry* e : mEntries)
        if (e->fromFrame != -1 && e->toFrame != -1) std::swap(e->fromFrame, e->toFrame);
    mReversed = reversed;
    if (mState != kPlaying) {
        // A marker that is not playing becomes stopped, so the next play restarts from the swapped
        // from-frames.
        mState = kStopped;
    } else {
        // The way back takes as long as the time already played.
        for (Entry* e : mEntries) {
            if (e->fromFrame == -1 || e->toFrame == -1) continue;
            // For example, after 1.5 s played forward, each entry's remaining becomes 1.5 while
            // elapsed restarts at 0, so it returns within the same 1.5 s.
            e->remaining = mElapsed;
            e->node->playDirected(e->toFrame < e->fromFrame, e->recursive);
        }
    }
    mElapsed = 0.0f;
}

void Marker::update(float dt) {
    // mBusy blocks re-entry while listeners are being told, since notifyListeners also sets it.
    if (mBusy || mState == kStopped) return;
    mBusy = true;
    mElapsed += dt;
    bool pending = false;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        Entry& e = *mEntries[i];
        if (e.toFrame == -1 || e.remaining < 0.0f) continue;
        // Only a non-looped entry whose end is still ahead holds the marker back from finishing;
        // looped entries never do.
        if (e.remaining > mElapsed && !e.looped) pending = true;
        ISceneNode* node = e.node;
        const bool r = e.recursive;
        // While paused, a node that is not playing falls through to the else branch, which pushes
        // its end back.
        if (node->mPlaying || mState != kPaused) {
            if (e.toFrame == e.fromFrame || mElapsed < e.remaining) continue;
            const float fd = frameDuration(node);
            if (e.looped) {
                // Looped example: frames 0 to 10 at 0.1 s is 1.0 s; at elapsed 1.05 the overshoot
                // is 0.05, the node is set to 0.05 s, and remaining becomes 1.0 + 1.05 = 2.05.
                float over = mElapsed - e.remaining;
                if (e.toFrame < e.fromFrame) over = -over;
                e.remaining = static_cast<float>(std::abs(e.toFrame - e.fromFrame)) * fd + mElapsed;
                node->setTime(static_cast<float>(e.fromFrame) * fd + over, r);
                node->update(0.0f);
            } else if (mState == kPlaying) {
                e.remaining = -1.0f;
                node->setPlaying(false, r);
                // The end frame's time as key frames place it, so a key on it shows its value.
                node->setTime(static_cast<float>(e.toFrame) * fd, r);
            }
        } else {
            // Paused: the pause does not use up the entry's time.
            e.remaining += dt;
        }
    }
    // Finishes once nothing is pending; with a queue on the thread, the notification waits for
    // deliver.
    if (mState == kPlaying && !pending) {
        mState = kFinished;
        if (tDeferredQueue) {
            if (!mQueued) {
                mQueued = true;
                tDeferredQueue->push_back(this);
            }
        } else {
            notifyListeners();
            // notifyListeners resets mBusy itself, or returns early when a listener deleted the
            // marker, so no member may be touched after it.
            return;
        }
    }
    mBusy = false;
}

void Marker::notifyListeners() {
    mBusy = true;
    bool destroyed = false;
    // The destructor sets this local flag, which lets the loop notice that a listener deleted the
    // marker.
    mDestroyed = &destroyed;
    // Iterates a copy so listeners may add or remove themselves during the loop.
    const std::vector<MarkerListener*> listeners = mListeners;
    for (MarkerListener* listener : listeners) {
        listener->onMarkerFinished(this);
        if (destroyed) return;
    }
    mDestroyed = nullptr;
    mBusy = false;
}

void Marker::addListener(MarkerListener* listener) {
    // A listener is held at most once.
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

void Marker::removeListener(MarkerListener* listener) {
    auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it != mListeners.end()) mListeners.erase(it);
}

void Marker::removeNode(ISceneNode* node) {
    // Most often a leaf, as a tree is taken down, that no entry names.
    const bool leaf = node->mChildren.empty();
    if (mEntries.empty() || (leaf && !hasEntry(node))) return;
    // Each node of the subtree has at most one entry.
    std::unordered_set<const ISceneNode*> gone;
    // Asked before mEntryNodes is updated below, while the set still holds these nodes.
    if (hasEntry(node)) gone.insert(node);
    if (!leaf)
        for (const ISceneNode* n : node->collectDescendants())
            if (hasEntry(n)) gone.insert(n);
    if (gone.empty()) return;
    if (mEntryNodes)
        for (const ISceneNode* n : gone) mEntryNodes->erase(n);
    if (gone.size() == 1) {
        // From the end: a tree is taken down from its last child, whose entry
        // is most often the last.
        const ISceneNode* only = *gone.begin();
        const auto at =
            std::find_if(mEntries.rbegin(), mEntries.rend(), [only](const Entry* e) { return e->node == only; });
        // The entry always exists, because gone holds only nodes that hasEntry reported.
        delete *at;
        // std::next(at).base() is the forward iterator to the same element the reverse iterator
        // names.
        mEntries.erase(std::next(at).base());
        return;
    }
    // Compacts in place, keeping the order of the remaining entries.
    size_t kept = 0;
    for (Entry* e : mEntries) {
        if (gone.count(e->node) != 0) {
            delete e;
        } else {
            mEntries[kept++] = e;
        }
    }
    mEntries.resize(kept);
}

}  // namespace AE
