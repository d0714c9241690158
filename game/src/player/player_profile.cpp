/*
 * Keeps one player's currencies, boosters, star grants, settings and purchase records, and
 * converts them to and from a versioned binary stream. write always produces the newest layout.
 * read accepts any version from 0 up, reads each field only when the stored version holds it, and
 * refuses counts that cannot fit in what is left of the stream. The gold and silver setters save
 * at once through the progress saver, star grants are also synced remotely, and the volume setters
 * pass their value to the sound manager under its lock. clampImpossibleValues is a separate pass
 * that turns negative amounts to 0 and names each one.
 */
#include "player/player_profile.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "animationeditor/vector_stream.h"
#include "platform/calendar_clock.h"
#include "player/checked_stream.h"
#include "player/game_properties.h"
#include "player/owned_amount.h"
#include "mutex_lock.h"
#include "player/progress_saver.h"
#include "sound_system/sound_manager.h"

namespace {

constexpr uint64_t kSecondsPerDay = 86400;

void writePurchase(AE::DataStream& s, const PurchaseRecord& record) {
    AE::writeValue<uint32_t>(s, record.purchases);
    // Every purchase record takes 16 bytes: the count, a zero word, then the time; readPurchase
    // skips the same word.
    AE::writeValue<uint32_t>(s, 0);
    AE::writeValue<uint64_t>(s, record.time);
}

PurchaseRecord readPurchase(AE::DataStream& s) {
    PurchaseRecord record;
    record.purchases = AE::readValue<uint32_t>(s);
    AE::readValue<uint32_t>(s);
    record.time = AE::readValue<uint64_t>(s);
    return record;
}

// A count is refused when the elements it announces cannot fit in what is left.
bool countFits(AE::DataStream& s, uint32_t count, size_t elementSize) {
    // The product is computed in 64 bits so that a huge count cannot wrap into a small size:
    // 0xFFFFFFFF records of 16 bytes stay at about 68.7 billion bytes.
    if (streamFailed(s)) return false;
    return uint64_t(count) * elementSize <= streamRemaining(s);
}

void failStream(AE::DataStream& s) {
    // Only a checked stream can be marked failed; for other streams this does nothing.
    if (CheckedStream* checked = dynamic_cast<CheckedStream*>(&s)) checked->fail();
}

// A volume from a file: out-of-range values are clamped, and a value that is
// no number at all (a damaged file) falls back to the default.
float storedVolume(float value) {
    // 0.8 is the same volume that resetAll sets.
    if (!std::isfinite(value)) return 0.8f;
    return std::clamp(value, 0.0f, 1.0f);
}

bool readIntList(AE::DataStream& s, std::vector<int32_t>& values) {
    values.clear();
    uint32_t count = AE::readValue<uint32_t>(s);
    if (!countFits(s, count, 4)) return false;
    values.reserve(count);
    for (uint32_t i = 0; i < count; ++i) values.push_back(AE::readValue<int32_t>(s));
    return !streamFailed(s);
}

void readPurchaseList(AE::DataStream& s, PurchaseRecord* records, uint32_t kept) {
    uint32_t count = AE::readValue<uint32_t>(s);
    // A count that cannot fit fails the stream, so the later streamFailed check in read returns
    // false.
    if (!countFits(s, count, 16)) {
        failStream(s);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        PurchaseRecord record = readPurchase(s);
        // Every stored record is read to keep the stream aligned; only the first kept records are
        // stored, and kinds the file lacks keep their previous records.
        if (i < kept) records[i] = record;
    }
}

}  // namespace

uint64_t currentUnixTime() {
    const int64_t now = QV::Platform::calendarSeconds();
    // A clock at or before the epoch reads as 0.
    return now > 0 ? static_cast<uint64_t>(now) : 0;
}

std::string formatProfileId(uint64_t id) {
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRIu64, id);
    return text;
}

bool isZeroProfileId(uint64_t id) { return id == 0; }

PlayerProfile::PlayerProfile() : mCreationTime(currentUnixTime()) {
    resetAll();
    mFullScreen = 1;
    mCustomCursor = 1;
}

PlayerProfile::~PlayerProfile() { clearFriendRequests(); }

void PlayerProfile::resetProgress() {
    // A profile that already has an id is marked as known.
    if (mProfileId != 0) mIdKnown = 1;
    mStarsBase = 0;
    mSilver = 350;
    mGold = 20;
    std::fill(std::begin(mPassiveBoosters), std::end(mPassiveBoosters), 0);
    std::fill(std::begin(mBoosterCounts), std::end(mBoosterCounts), 0);
    mBoosterUnlockNotice = 0;
    mUnlockedBoosters.clear();
    mUnlockedPassiveBoosters.clear();
    // The stamp is rounded down to a day boundary counted from the epoch: 90000 seconds becomes
    // 86400.
    mDayStamp = currentUnixTime() / kSecondsPerDay * kSecondsPerDay;
    mDayIndex = 0;
    mPassiveUnlockNotice = 0;
}

void PlayerProfile::resetAll() {
    // resetProgress runs first, and then the day stamp is set back to 0; the profile id, creation
    // time, gold purchase counter and bought offers are left as they are.
    resetProgress();
    mStarGrants.clear();
    mMusicVolume = 0.8f;
    mSoundVolume = 0.8f;
    mFullScreen = 1;
    mCustomCursor = 1;
    mDayStamp = 0;
    mLaunchCounter = 0;
    clearFriendRequests();
    mPassiveUnlockNotice = 0;
    for (PurchaseRecord& r : mPassivePurchases) r = PurchaseRecord();
    for (PurchaseRecord& r : mBoosterPurchases) r = PurchaseRecord();
    mReservedStamp = 0;
}

void PlayerProfile::write(AE::DataStream& s) const {
    // The field order and sizes here are what read expects for the newest version; the kind counts
    // written before the booster arrays let read accept files with more or fewer kinds.
    AE::writeValue<uint32_t>(s, kProfileStreamVersion);
    AE::writeValue<uint64_t>(s, mProfileId);
    AE::writeValue<uint8_t>(s, mFullScreen);
    AE::writeValue<uint8_t>(s, mCustomCursor);
    AE::writeValue<float>(s, mMusicVolume);
    AE::writeValue<float>(s, mSoundVolume);
    AE::writeValue<int32_t>(s, mGold);
    AE::writeValue<int32_t>(s, mSilver);
    AE::writeValue<int32_t>(s, mStarsBase);
    AE::writeValue<uint32_t>(s, kPassiveBoosterKinds);
    // read takes these back one byte per kind.
    s.write(mPassiveBoosters, kPassiveBoosterKinds);
    AE::writeValue<uint32_t>(s, kBoosterKinds);
    for (int32_t count : mBoosterCounts) AE::writeValue<int32_t>(s, count);
    AE::writeValue<uint8_t>(s, mBoosterUnlockNotice);
    AE::writeIntVector(s, mUnlockedBoosters);
    AE::writeIntVector(s, mUnlockedPassiveBoosters);
    AE::writeValue<uint32_t>(s, static_cast<uint32_t>(mStarGrants.size()));
    for (const StarGrant& grant : mStarGrants) {
        AE::writeValue<int32_t>(s, grant.amount);
        // Each grant takes 16 bytes, with a zero word between amount and time, which read skips.
        AE::writeValue<uint32_t>(s, 0);
        AE::writeValue<uint64_t>(s, grant.time);
    }
    AE::writeValue<uint8_t>(s, mIdKnown);
    AE::writeValue<uint64_t>(s, mCreationTime);
    AE::writeValue<uint64_t>(s, mDayStamp);
    AE::writeValue<int32_t>(s, mDayIndex);
    AE::writeValue<int32_t>(s, mLaunchCounter);
    AE::writeValue<uint8_t>(s, mPassiveUnlockNotice);
    AE::writeValue<uint32_t>(s, kPassiveBoosterKinds);
    for (const PurchaseRecord& r : mPassivePurchases) writePurchase(s, r);
    AE::writeValue<uint32_t>(s, kBoosterKinds);
    for (const PurchaseRecord& r : mBoosterPurchases) writePurchase(s, r);
    AE::writeValue<uint64_t>(s, mGoldPurchaseCounter);
    AE::writeValue<uint32_t>(s, static_cast<uint32_t>(mBoughtOffers.size()));
    for (const auto& [key, value] : mBoughtOffers) {
        AE::writeCString(s, key);
        AE::writeCString(s, value);
    }
    AE::writeValue<uint64_t>(s, mReservedStamp);
}

bool PlayerProfile::read(AE::DataStream& s) {
    // The version is read as signed: a negative version skips every field except the bought
    // offers, which it clears, and returns true unless the stream failed.
    const int32_t v = AE::readValue<int32_t>(s);
    if (streamFailed(s)) return false;
    if (v >= 0) {
        mProfileId = AE::readValue<uint64_t>(s);
        mFullScreen = AE::readValue<uint8_t>(s);
        mCustomCursor = AE::readValue<uint8_t>(s);
        // The volumes are held in locals and applied only after all fixed fields are read, and
        // they go through the setters so the sound manager receives them; storedVolume handles NaN
        // and out-of-range values.
        const float music = AE::readValue<float>(s);
        const float sound = AE::readValue<float>(s);
        mGold = AE::readValue<int32_t>(s);
        mSilver = AE::readValue<int32_t>(s);
        mStarsBase = AE::readValue<int32_t>(s);
        if (streamFailed(s)) return false;
        setMusicVolume(storedVolume(music));
        setSoundVolume(storedVolume(sound));

        // Before version 10 the boosters were fixed-size byte arrays whose first byte is skipped;
        // any nonzero booster byte counts as one booster.
        if (v < 10) {
            uint8_t passive[3];
            s.read(passive, 3);
            mPassiveBoosters[0] = passive[1];
            mPassiveBoosters[1] = passive[2];
            uint8_t boosters[4];
            s.read(boosters, 4);
            for (int i = 0; i < 3; ++i) mBoosterCounts[i] = boosters[i + 1] != 0 ? 1 : 0;
        } else {
            const uint32_t n = AE::readValue<uint32_t>(s);
            if (!countFits(s, n, 1)) return false;
            // Kinds beyond the known ones are read and dropped; kinds the file lacks keep their
            // earlier values.
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t value = AE::readValue<uint8_t>(s);
                if (i < kPassiveBoosterKinds) mPassiveBoosters[i] = value;
            }
            const uint32_t m = AE::readValue<uint32_t>(s);
            if (!countFits(s, m, 4)) return false;
            for (uint32_t i = 0; i < m; ++i) {
                int32_t value = AE::readValue<int32_t>(s);
                if (i < kBoosterKinds) mBoosterCounts[i] = value;
            }
        }

        mBoosterUnlockNotice = AE::readValue<uint8_t>(s);
        if (!readIntList(s, mUnlockedBoosters)) return false;
        if (!readIntList(s, mUnlockedPassiveBoosters)) return false;
        mStarGrants.clear();
        const uint32_t grants = AE::readValue<uint32_t>(s);
        if (!countFits(s, grants, 16)) return false;
        mStarGrants.reserve(grants);
        for (uint32_t i = 0; i < grants; ++i) {
            StarGrant grant;
            grant.amount = AE::readValue<int32_t>(s);
            AE::readValue<uint32_t>(s);
            grant.time = AE::readValue<uint64_t>(s);
            mStarGrants.push_back(grant);
        }
        // Fields added in later versions are read only when present; missing ones keep what the
        // profile already held.
        if (v >= 1) mIdKnown = AE::readValue<uint8_t>(s);
        if (v >= 2) mCreationTime = AE::readValue<uint64_t>(s);
        if (v >= 3) {
            mDayStamp = AE::readValue<uint64_t>(s);
            mDayIndex = AE::readValue<int32_t>(s);
        }
        if (v >= 4) mLaunchCounter = AE::readValue<int32_t>(s);
        if (v >= 5) mPassiveUnlockNotice = AE::readValue<uint8_t>(s);
        if (v >= 6) {
            readPurchaseList(s, mPassivePurchases, kPassiveBoosterKinds);
            readPurchaseList(s, mBoosterPurchases, kBoosterKinds);
        }
        if (v >= 7) mGoldPurchaseCounter = AE::readValue<uint64_t>(s);
    }
    mBoughtOffers.clear();
    // Each offer is two null-terminated strings, so it takes at least 2 bytes; a repeated key
    // keeps the later value.
    if (v >= 8) {
        const uint32_t offers = AE::readValue<uint32_t>(s);
        if (!countFits(s, offers, 2)) return false;
        for (uint32_t i = 0; i < offers && !streamFailed(s); ++i) {
            std::string key = readCStringChecked(s);
            std::string value = readCStringChecked(s);
            mBoughtOffers[key] = value;
        }
    }
    if (v >= 9) mReservedStamp = AE::readValue<uint64_t>(s);
    // An early false return leaves the fields read before it in place.
    return !streamFailed(s);
}

void PlayerProfile::setGold(int value) {
    // Negative values are stored as 0, and the profile is saved at once when a saver exists.
    mGold = value > 0 ? value : 0;
    if (ProgressSaver* saver = ProgressSaver::instancePointer()) saver->saveNow();
}

void PlayerProfile::setSilver(int value) {
    mSilver = value > 0 ? value : 0;
    if (ProgressSaver* saver = ProgressSaver::instancePointer()) saver->saveNow();
}

int PlayerProfile::getStars() const {
    // addOwned with 0 lifts a negative base to 0, and each grant then adds with saturation without
    // going below 0: base 5 with grants -10 and +3 gives 0 and then 3, not -2.
    int32_t total = addOwned(mStarsBase, 0);
    for (const StarGrant& grant : mStarGrants) total = addOwned(total, grant.amount);
    return total;
}

std::vector<std::string> PlayerProfile::clampImpossibleValues() {
    // Named as save_dump prints them.
    std::vector<std::string> found;
    const auto clamp = [&found](int32_t& value, const std::string& name) {
        // Only negatives are changed; each is set to 0 and recorded, for example "profile.gold
        // -5".
        if (value >= 0) return;
        found.push_back("profile." + name + " " + std::to_string(value));
        value = 0;
    };
    clamp(mGold, "gold");
    clamp(mSilver, "silver");
    clamp(mStarsBase, "stars_base");
    for (size_t i = 0; i < mStarGrants.size(); ++i)
        clamp(mStarGrants[i].amount, "star_grant." + std::to_string(i) + ".amount");
    for (int kind = 0; kind < kBoosterKinds; ++kind)
        clamp(mBoosterCounts[kind], "booster_count." + std::to_string(kind));
    clamp(mDayIndex, "day_index");
    clamp(mLaunchCounter, "launch_counter");
    return found;
}

void PlayerProfile::addStarGrant(int amount, uint64_t time) {
    // The grant is synced remotely before the profile is saved, and each step runs only when its
    // singleton exists.
    mStarGrants.push_back(StarGrant{amount, time});
    if (ProgressSaver* saver = ProgressSaver::instancePointer()) saver->syncRemote();
    if (GameProperties* properties = GameProperties::instancePointer()) properties->saveProfile();
}

void PlayerProfile::unlockBooster(int kind) {
    // A kind is added only once, so repeated unlocks leave the list unchanged.
    if (std::find(mUnlockedBoosters.begin(), mUnlockedBoosters.end(), kind) == mUnlockedBoosters.end()) {
        mUnlockedBoosters.push_back(kind);
    }
}

void PlayerProfile::unlockPassiveBonus(int kind) {
    if (std::find(mUnlockedPassiveBoosters.begin(), mUnlockedPassiveBoosters.end(), kind) ==
        mUnlockedPassiveBoosters.end()) {
        mUnlockedPassiveBoosters.push_back(kind);
        // The notice is raised only when the kind is newly unlocked.
        mPassiveUnlockNotice = 1;
    }
}

bool PlayerProfile::isBoosterUnlocked(int kind) const {
    return std::find(mUnlockedBoosters.begin(), mUnlockedBoosters.end(), kind) != mUnlockedBoosters.end();
}

void PlayerProfile::setSoundVolume(float volume) {
    // The value is kept even when there is no sound manager or it is disabled.
    mSoundVolume = volume;
    QV::SoundManager* sound = QV::SoundManager::instancePointer();
    if (!sound) return;
    QV::MutexLock lock(sound->mutex());
    if (sound->isEnabled()) sound->setGroupVolume0(volume);
}

void PlayerProfile::setMusicVolume(float volume) {
    mMusicVolume = volume;
    QV::SoundManager* sound = QV::SoundManager::instancePointer();
    if (!sound) return;
    {
        QV::MutexLock lock(sound->mutex());
        if (sound->isEnabled()) sound->setGroupVolume1(volume);
    }
    QV::MutexLock lock(sound->mutex());
    if (sound->isEnabled()) sound->setGroupVolume2(volume);
}

int64_t PlayerProfile::daysSinceCreation() const { return daysSinceCreation(currentUnixTime()); }

int64_t PlayerProfile::daysSinceCreation(uint64_t now) const {
    // Both times are floored to day boundaries, so a creation at 86399 and a current time of 86401
    // count as 1 day apart; a current time before creation gives 0.
    const uint64_t c = mCreationTime / kSecondsPerDay * kSecondsPerDay;
    const uint64_t n = now / kSecondsPerDay * kSecondsPerDay;
    return n < c ? 0 : static_cast<int64_t>((n - c) / kSecondsPerDay);
}

// Only the keys of the bought offers are checked.
bool PlayerProfile::hasStringKey(const std::string& key) const { return mBoughtOffers.count(key) != 0; }

FriendRequestRecord* PlayerProfile::findSocialEntry(uint32_t idLow, uint32_t idHigh) {
    // A high part of 1 and a low part of 2 give 4294967298; the first record with that id is
    // returned, or null if there is none.
    const uint64_t id = uint64_t(idHigh) << 32 | idLow;
    for (auto& record : mFriendRequests) {
        if (record->friendId == id) return record.get();
    }
    return nullptr;
}

void PlayerProfile::clearFriendRequests() { mFriendRequests.clear(); }
