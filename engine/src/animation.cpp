/*
 * Plays a keyframed animation made of a list of frame durations and tracks (IContainer objects it
 * owns and deletes), each track holding one key per frame. Frames come from a Lua table through
 * load and parse, or one at a time through addFrame, and every track reads or adds its own key at
 * the same step, so track keys stay aligned with mDurations. update advances mTime by the speed,
 * wraps it when looping, and finds the current and next frame. It hands each track those two
 * indices and the fraction between them, then runs the track's callbacks. parse only loads keys
 * into tracks already added.
 */
#include "animation.h"

#include <cmath>

#include "animation_lua_values.h"
#include "lua_script2.h"

namespace QV {

Animation::Animation(const Animation& other)
    : mDurations(other.mDurations),
      mLoopCoefficients(other.mLoopCoefficients),
      mTime(other.mTime),
      mTotal(other.mTotal),
      mLoop(other.mLoop),
      mPlaying(other.mPlaying),
      mSpeed(other.mSpeed),
      mSmooth(other.mSmooth) {
    mTracks.reserve(other.mTracks.size());
    mTrackIndex.reserve(other.mTracks.size());
    // Each track is cloned and indexed again, so the copy owns its own tracks and its index points
    // at them rather than at the other's.
    for (const IContainer* track : other.mTracks) addTrack(track->clone());
}

Animation::~Animation() {
    for (IContainer* track : mTracks) delete track;
}

void Animation::setSmooth() {
    mSmooth = true;
    for (IContainer* track : mTracks) track->mSmooth = true;
}

Animation::IContainer* Animation::findTrack(const std::string& name) const {
    return mTrackIndex.find(name);
}

void Animation::addTrack(IContainer* track) {
    mTracks.push_back(track);
    // A name met again keeps its first track, as a search in order would.
    mTrackIndex.add(track);
}

void Animation::addCallback(const std::string& name, IFunction* callback) {
    IContainer* track = findTrack(name);
    if (track) {
        track->mCallbacks.push_back(callback);
    } else {
        // The callback is owned once passed in, so with no track of that name it is deleted here.
        delete callback;
    }
}

bool Animation::load(const std::string& scriptName, const std::string& package,
                     const std::string& tableName) {
    LuaScript2 script(createLuaState());
    if (!script.loadScript(scriptName, package)) return false;
    const bool named = !tableName.empty();
    if (named && !script.openTable(tableName.c_str())) return false;
    bool ok = parse(script);
    if (named) script.closeTable();
    return ok;
}

bool Animation::parse(LuaScript2& script) {
    lua_State* L = script.state();
    if (!script.openTable("Animation")) return false;
    bool loop = false;
    script.getBool("loop", &loop);
    mLoop = loop;
    float speed = 1.0f;
    if (!readLuaFloat(script, "speedCoef", &speed)) speed = 1.0f;
    mSpeed = speed;
    if (!script.openTable("Frames")) {
        script.closeTable();
        return false;
    }
    bool ok = true;
    lua_checkstack(L, 8);
    lua_pushnil(L);
    // lua_next pops the key and pushes the next key and value, keeping the Frames table at -2
    // below the nil pushed above.
    while (lua_next(L, -2) != 0) {
        if (!script.openTopTable()) {
            lua_pop(L, 2);  // value and key: the traversal ends here
            ok = false;
            break;
        }
        float duration = 0.0f;
        readLuaFloat(script, "duration", &duration);
        mDurations.push_back(duration);
        mTotal += duration;
        float loopCoefficient = 1.0f;
        if (!readLuaFloat(script, "loopCoeff", &loopCoefficient)) loopCoefficient = 1.0f;
        mLoopCoefficients.push_back(loopCoefficient);
        for (IContainer* track : mTracks) track->loadFromLua(script);
        script.closeTable();
        // Pops only the value, leaving the key for the next lua_next.
        lua_pop(L, 1);
    }
    script.closeTable();
    script.closeTable();
    return ok;
}

uint32_t Animation::frameAt(float time) const {
    const uint32_t count = frameCount();
    float start = 0.0f;
    for (uint32_t k = 0; k < count; ++k) {
        const float end = start + mDurations[k];
        if (start <= time && time < end) return k;
        start = end;
    }
    // A time at or past the total, or a negative one, lands on the last frame; no frames gives 0.
    return count ? count - 1 : 0;
}

void Animation::update(float seconds) {
    const uint32_t count = frameCount();
    if (count == 0) return;
    const float step = mPlaying ? mSpeed * seconds : 0.0f;
    mTime += step;
    if (mLoop && mTime > mTotal) {
        // Durations 0.5 and 0.5, total 1.0: mTime 1.25 wraps to 0.25. At exactly 1.0 it is not
        // wrapped, and frameAt gives the last frame.
        mTime = mTotal > 0.0f ? mTime - std::trunc(mTime / mTotal) * mTotal : 0.0f;
    }
    const uint32_t i = frameAt(mTime);
    // Past its end, a non-looping animation rests on the last frame with j equal to i and t
    // clamped to 1.
    const uint32_t j = i + 1 < count ? i + 1 : count - 1;
    float start = 0.0f;
    for (uint32_t k = 0; k < i; ++k) start += mDurations[k];
    float t = 1.0f;
    // A zero-length frame keeps t at 1 instead of dividing by zero.
    if (mDurations[i] > 0.0f) {
        t = (mTime - start) / mDurations[i];
        if (t > 1.0f) t = 1.0f;
    }
    for (IContainer* track : mTracks) {
        track->apply(static_cast<int32_t>(i), j, t);
        track->callCallbacks();
    }
}

void Animation::addFrame(float duration) {
    mDurations.push_back(duration);
    mLoopCoefficients.push_back(1.0f);
    mTotal += duration;
    // Each track gains a key so that its key count keeps matching the frame count.
    for (IContainer* track : mTracks) track->addKey(-1);
}

void Animation::clearFrames() {
    mDurations.clear();
    mLoopCoefficients.clear();
    mTotal = 0.0f;
    for (IContainer* track : mTracks) track->clearKeys();
}

// A looping animation never counts as finished.
bool Animation::isFinished() const { return !mLoop && mTime >= mTotal; }

bool Animation::isRunning() const { return mPlaying && mTime < mTotal; }

}  // namespace QV
