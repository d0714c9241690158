// The episode map's progression after a won level: the stars and silver
// flying to their counters, a part or episode opening, the marker's walk to
// the next level, and the everyday bonus's coins.
#include "flow/main_mode_map_state.h"

#include <algorithm>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "dialogs/everyday_bonus_window.h"
#include "dialogs/window_nodes.h"
#include "flow/episode.h"
#include "flow/level_buttons.h"
#include "flow/main_mode.h"
#include "flow/map_state_helpers.h"
#include "format_string.h"
#include "log_system.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/store.h"

using namespace map_state;

namespace {

constexpr float kPanTime = 0.6f;
constexpr float kWalkTime = 0.6f;
constexpr float kFlightTime = 0.42f;
constexpr float kSilverDelay = 0.9f;
constexpr float kLandingSlack = 1e-4f;

// An award is placed after the map's update: its world transform follows at
// once, or the frame would draw it where it stood before (at the first launch
// the map's origin, in the screen's corner).
void placeAward(AE::ISceneNode* award, const QV::Vector2<float>& at) {
    award->setPosition(at);
    award->updateTransform();
}

}  // namespace

void MainModeMapState::loadAwardScenes() {
    mAwardStar = AE::loadScene("award_star_xml");
    mAwardSilver = AE::loadScene("award_silver_xml");
    mAwardGold = AE::loadScene("award_gold_xml");
    for (AE::ISceneNode* award : {mAwardStar, mAwardSilver, mAwardGold}) {
        if (!award) continue;
        award->stop(true);
        mMapRoot->addChild(award, AE::KeepTransform::World);
    }
}

void MainModeMapState::listen(AE::Marker* marker) {
    if (!marker) return;
    marker->addListener(this);
    if (std::find(mListened.begin(), mListened.end(), marker) == mListened.end()) mListened.push_back(marker);
}

void MainModeMapState::stopListening(AE::Marker* marker) {
    if (!marker) return;
    marker->removeListener(this);
    mListened.erase(std::remove(mListened.begin(), mListened.end(), marker), mListened.end());
}

void MainModeMapState::startAwardFlights(int32_t stars) {
    mAwardFlights = true;
    mPendingStars = std::max(stars, 0);
}

void MainModeMapState::addPendingSilver(int32_t silver) {
    mAwardFlights = true;
    mPendingSilver = std::max(silver, 0);
}

void MainModeMapState::requestPlayerMove(bool walk, bool autoAdvance) {
    mMoveRequest = true;
    mWalk = walk;
    mAutoAdvance = autoAdvance;
}

void MainModeMapState::startOver() {
    mEpisodeIndex = mMarkerPart = mMarkerLevel = mSelectedPart = mSelectedLevel = -1;
    mCameraStart = QV::Vector2<float>(0.0f, 0.0f);
    mCameraJump = 0;
    mMoveRequest = mWalk = mAutoAdvance = mCameraWalks = false;
    mMovePhase = mOpenPhase = 0;
    mTimer = 0.0f;
    mAwardFlights = false;
    mPendingStars = mPendingSilver = 0;
    mFlightTimer = mSilverDelay = 0.0f;
    // Normally the map is not up here; if it is, the markers it waits for stop answering.
    for (AE::Marker* marker : mListened) marker->removeListener(this);
    mListened.clear();
    mPendingShow = mBlockerOpenMarker = nullptr;
}

void MainModeMapState::checkEpisodeOpening() {
    if (mOpenPhase != 0) return;
    const PlayerProfile* player = profile();
    const int32_t stars = player ? player->getStars() : 0;
    const EpisodeList& episodes = mMode->getEpisodes();
    const Episode& episode = *episodes[size_t(mEpisodeIndex)];
    const int32_t current = mMode->getCurrentPart();
    if (mEpisodeIndex == mMode->getCurrentEpisode() && current >= 0 && size_t(current) < episode.mParts.size()) {
        const EpisodePart* part = episode.mParts[size_t(current)];
        if (part->mClosed && stars >= Store::getStarsRequirement(part->mId)) {
            AE::ISceneNode* blocker = size_t(current) < mGroups.size() ? mGroups[size_t(current)].blocker : nullptr;
            if (!blocker || !blocker->findMarker("open")) {
                // No blocker to play: the part opens at once.
                const_cast<EpisodePart*>(part)->mClosed = false;
                return;
            }
            QV::logLine(QV::formatString("MainModeMapState: part %d opens", current));
            mOpenPhase = 1;
            mCameraStart = getCameraPosition();
            mCameraTarget = cameraPositionFor(worldPoint(blocker));
            mTimer = kPanTime;
            return;
        }
    }
    if (mGroups.empty()) return;
    LevelButtonGroup& last = mGroups.back();
    EpisodePart* part = const_cast<EpisodePart*>(last.part);
    if (!part || !part->mClosed || stars < Store::getStarsRequirement(part->mId)) return;
    // The next episode's first part, or the last part of the last episode; only
    // once everything before it is won, the episodes before the shown one
    // included, so no part opens ahead of the player.
    const bool lastEpisode = size_t(mEpisodeIndex) + 1 >= episodes.size();
    for (int32_t e = 0; e < mEpisodeIndex; ++e)
        if (!episodeComplete(episodes[size_t(e)])) return;
    const size_t partsBefore = lastEpisode ? mGroups.size() - 1 : episode.mParts.size();
    for (size_t k = 0; k < partsBefore && k < episode.mParts.size(); ++k)
        if (!partComplete(episode.mParts[k])) return;
    part->mClosed = false;
    if (GameProperties* properties = GameProperties::instancePointer()) properties->saveProfile();
    if (lastEpisode) {
        playMarker(last.blocker, "open");
        return;
    }
    QV::logLine(QV::formatString("MainModeMapState: episode %d opens", mEpisodeIndex + 1));
    AE::Marker* open = last.blocker ? last.blocker->findMarker("open") : nullptr;
    if (!open) return;
    mBlockerOpenMarker = open;
    listen(open);
    open->play(true);
    mOpenPhase = 4;
    // The camera brings the opening gate and the way on into view, wherever
    // the map was left (the finished episode's last level, under the panel).
    mCameraStart = getCameraPosition();
    mCameraTarget = episodeEndView();
    mTimer = kPanTime;
}

QV::Vector2<float> MainModeMapState::episodeEndView() const {
    AE::ISceneNode* end = mMapRoot ? mMapRoot->findNode("#episodeEnd") : nullptr;
    return end ? cameraPositionFor(worldPoint(end)) : getCameraPosition();
}

void MainModeMapState::updateEpisodeOpening(float dt) {
    if (mOpenPhase == 4) {
        mTimer = std::max(mTimer - dt, 0.0f);
        setCameraPosition(lerp(mCameraStart, mCameraTarget, mTimer, kPanTime));
        if (mTimer <= 0.0f) mSettling = true;
    } else if (mOpenPhase == 1) {
        mTimer = std::max(mTimer - dt, 0.0f);
        setCameraPosition(lerp(mCameraStart, mCameraTarget, mTimer, kPanTime));
        if (mTimer > 0.0f) return;
        mSettling = true;
        mOpenPhase = 2;
        const int32_t current = mMode->getCurrentPart();
        AE::ISceneNode* blocker = size_t(current) < mGroups.size() ? mGroups[size_t(current)].blocker : nullptr;
        mBlockerOpenMarker = blocker ? blocker->findMarker("open") : nullptr;
        if (!mBlockerOpenMarker) {
            mOpenPhase = 3;
            return;
        }
        listen(mBlockerOpenMarker);
        mBlockerOpenMarker->play(true);
    } else if (mOpenPhase == 3) {
        mOpenPhase = 0;
        const EpisodeList& episodes = mMode->getEpisodes();
        Episode& episode = *episodes[size_t(mEpisodeIndex)];
        const int32_t current = mMode->getCurrentPart();
        episode.mParts[size_t(current)]->mClosed = false;
        // Opened for good: the part stays open in the saved progress.
        if (GameProperties* properties = GameProperties::instancePointer()) properties->saveProfile();
        if (mBlockerOpenMarker) stopListening(mBlockerOpenMarker);
        mBlockerOpenMarker = nullptr;
        // An episode's first part has no part behind it: the marker already
        // stands on its first level, which only opens.
        if (current == 0) {
            mMarkerPart = 0;
            mMarkerLevel = mMode->getCurrentLevel();
            mWalk = false;
            if (AE::ISceneNode* first = buttonAt(0, mMarkerLevel)) {
                if (AE::Marker* disable = first->findMarker("disable")) disable->skipToEnd();
                playMarker(first, "show");
            }
            return;
        }
        mMarkerPart = current - 1;
        mMarkerLevel = int32_t(episode.mParts[size_t(mMarkerPart)]->mLevels.size()) - 1;
        mWalk = true;
        beginPlayerMove();
    }
}

void MainModeMapState::onMarkerFinished(AE::Marker* marker) {
    if (marker == mPendingShow) {
        stopListening(marker);
        mPendingShow = nullptr;
    } else if (marker == mBlockerOpenMarker) {
        if (mOpenPhase == 4) {
            // The marker walks from its stone to the way on, the camera with it.
            mPlayerTargetSpot = mMapRoot ? mMapRoot->findNode("#episodeEnd") : nullptr;
            if (mPlayerTargetSpot) mPlayerTarget = worldPoint(mPlayerTargetSpot);
            if (mPlayerScene) mPlayerStart = worldPoint(mPlayerScene);
            mCameraStart = getCameraPosition();
            mCameraTarget = episodeEndView();
            mCameraWalks = true;
            mTimer = kWalkTime;
            playMarker(mPlayerScene, "move");
            QV::logLine("MainModeMapState: the marker walks to the way on");
            mMovePhase = 3;
            mOpenPhase = 0;
            mAutoAdvance = false;
            stopListening(marker);
            mBlockerOpenMarker = nullptr;
            if (GameProperties* properties = GameProperties::instancePointer()) properties->saveProfile();
        } else {
            mOpenPhase = 3;
        }
    }
}

void MainModeMapState::beginPlayerMove() {
    if (mMovePhase != 0 || mEpisodeIndex != mMode->getCurrentEpisode()) return;
    mMoveRequest = false;
    const Episode& episode = *mMode->getEpisodes()[size_t(mEpisodeIndex)];
    if (!mWalk) {
        mMovePhase = 4;
        return;
    }
    const int32_t current = mMode->getCurrentPart();
    AE::ISceneNode* to = buttonAt(current, mMode->getCurrentLevel());
    // No walk after all: the stone the build kept grey for it opens now.
    const auto noWalk = [&] {
        mMovePhase = 4;
        if (AE::Marker* show = to ? to->findMarker("show") : nullptr)
            if (levelButtonPose(episode, current, mMode->getCurrentLevel()) == LevelButtonPose::Open) show->skipToEnd();
    };
    if (mMarkerPart >= 0 && size_t(mMarkerPart) < episode.mParts.size()) {
        const EpisodePart* part = episode.mParts[size_t(mMarkerPart)];
        if (mMarkerLevel + 1 >= 0 && size_t(mMarkerLevel + 1) < part->mLevels.size() &&
            part->mLevels[size_t(mMarkerLevel + 1)]->mCompleted) {
            noWalk();
            return;
        }
    }
    if (current >= 0 && size_t(current) < episode.mParts.size() && episode.mParts[size_t(current)]->mClosed) return;
    AE::ISceneNode* from = buttonAt(mMarkerPart, mMarkerLevel);
    if (!from || !to || !mPlayerScene) {
        noWalk();
        return;
    }
    mWalk = false;
    mTimer = kPanTime;
    mMovePhase = 1;
    mCameraStart = getCameraPosition();
    mPlayerStartSpot = from->findNode("#user");
    mPlayerStart = worldPoint(mPlayerStartSpot);
    mPlayerScene->setEnabled(true);
    mSocial->showPlayerPhoto();
    mPlayerScene->setWorldPosition(mPlayerStart);
    mCameraTarget = cameraPositionForLevel(current, mMode->getCurrentLevel());
    mPlayerTargetSpot = to->findNode("#user");
    mPlayerTarget = worldPoint(mPlayerTargetSpot);
    // Locked until its show. A "disable" the build started plays on as the other
    // stones' do: cut short, that stone alone would run ahead of them.
    if (AE::Marker* disable = to->findMarker("disable"); disable && disable->getState() != AE::Marker::kPlaying)
        disable->skipToEnd();
    mPendingShow = to->findMarker("show");
    playMarker(from, "select");
}

void MainModeMapState::followLayoutWithPlayer() {
    if (mPlayerStartSpot) mPlayerStart = worldPoint(mPlayerStartSpot);
    if (mPlayerTargetSpot) mPlayerTarget = worldPoint(mPlayerTargetSpot);
    // A point kept from an earlier build has no node to follow: the marker stays.
    if (!mPlayerScene || !mPlayerStartSpot) return;
    // Anywhere but on the way the marker stands at the start (a walk's end makes its target the start).
    mPlayerScene->setWorldPosition(mMovePhase == 3 ? lerp(mPlayerStart, mPlayerTarget, mTimer, kWalkTime) : mPlayerStart);
}

void MainModeMapState::updatePlayerMove(float dt) {
    switch (mMovePhase) {
        case 1:
            if (mAwardFlights) return;
            mTimer = std::max(mTimer - dt, 0.0f);
            setCameraPosition(lerp(mCameraStart, mCameraTarget, mTimer, kPanTime));
            if (mTimer > 0.0f) return;
            mSettling = true;
            mMovePhase = 2;
            // The stone opens in view, before the marker sets off for it.
            if (mPendingShow) {
                listen(mPendingShow);
                mPendingShow->play(true);
                QV::logLine(QV::formatString("MainModeMapState: the stone of part %d level %d opens",
                                             mMode->getCurrentPart(), mMode->getCurrentLevel()));
            }
            return;
        case 2: {
            if (mPendingShow) return;
            playMarker(buttonAt(mMarkerPart, mMarkerLevel), "unselect");
            playMarker(buttonAt(mMode->getCurrentPart(), mMode->getCurrentLevel()), "select");
            mTimer = kWalkTime;
            mMovePhase = 3;
            playMarker(mPlayerScene, "move");
            // Said as it sets off, after its stone has opened: the log follows the screen.
            QV::logLine(QV::formatString("MainModeMapState: the marker walks to part %d level %d",
                                         mMode->getCurrentPart(), mMode->getCurrentLevel()));
            return;
        }
        case 3:
            mTimer = std::max(mTimer - dt, 0.0f);
            // What the steps' rounding leaves of the walk would hold the landing
            // back a frame with the marker drawn on its stone already.
            if (mTimer < kLandingSlack) mTimer = 0.0f;
            if (mPlayerScene) mPlayerScene->setWorldPosition(lerp(mPlayerStart, mPlayerTarget, mTimer, kWalkTime));
            if (mCameraWalks) setCameraPosition(lerp(mCameraStart, mCameraTarget, mTimer, kWalkTime));
            if (mTimer > 0.0f) return;
            mCameraWalks = false;
            mSettling = true;
            mMovePhase = 4;
            mPlayerStart = mPlayerTarget;
            mPlayerStartSpot = mPlayerTargetSpot;
            return;
        case 4: {
            mMovePhase = 0;
            if (!mAutoAdvance) return;
            const Episode& episode = *mMode->getEpisodes()[size_t(mEpisodeIndex)];
            int32_t p = mMarkerPart, l = mMarkerLevel + 1;
            if (p < 0 || size_t(p) >= episode.mParts.size()) return;
            if (size_t(l) >= episode.mParts[size_t(p)]->mLevels.size()) {
                p += 1;
                l = 0;
                if (size_t(p) >= episode.mParts.size()) {
                    mAutoAdvance = false;
                    return;
                }
            }
            selectLevel(p, l);
            return;
        }
        default:
            return;
    }
}

void MainModeMapState::updateAwardFlights(float dt) {
    if (mSilverDelay > 0.0f) {
        mSilverDelay -= dt;
        return;
    }
    const bool star = mAwardStar && mAwardStar->mEnabled;
    AE::ISceneNode* flying = star ? mAwardStar : mAwardSilver;
    if (mFlightTimer > 0.0f) {
        mFlightTimer = std::max(mFlightTimer - dt, 0.0f);
        const float f = mFlightTimer / kFlightTime;
        const QV::Vector2<float> s = worldPointOf(buttonAt(mMarkerPart, mMarkerLevel), "#center");
        AE::ISceneNode* icon = star ? mStarIcon : mSilverIcon;
        const QV::Vector2<float> t = scenePoint(worldPoint(icon));
        if (flying) placeAward(flying, QV::Vector2<float>(t.x - (t.x - s.x) * f, t.y - (t.y - s.y) * f));
        if (mFlightTimer > 0.0f) return;
    }
    // Arrival (also the first frame): the counter steps up, the next flight starts.
    if (mAwardStar && mAwardStar->mEnabled) playMarker(mInterfaceScene, "getStar");
    else if (mAwardSilver && mAwardSilver->mEnabled) playMarker(mInterfaceScene, "getSilver");
    if (mAwardStar) mAwardStar->setEnabled(false);
    if (mAwardSilver) mAwardSilver->setEnabled(false);
    mStarsCount.setTarget(starsShown());
    mSilverCount.setTarget(silverShown());
    const QV::Vector2<float> start = worldPointOf(buttonAt(mMarkerPart, mMarkerLevel), "#center");
    if (mPendingStars > 0) {
        mPendingStars -= 1;
        if (mAwardStar) {
            playMarker(mAwardStar, "init");
            mAwardStar->setEnabled(true);
            placeAward(mAwardStar, start);
        }
        mFlightTimer = kFlightTime;
    } else if (mPendingSilver > 0) {
        mSilverDelay = kSilverDelay;
        mPendingSilver = 0;
        if (mAwardSilver) {
            playMarker(mAwardSilver, "init");
            mAwardSilver->setEnabled(true);
            placeAward(mAwardSilver, start);
        }
        mFlightTimer = kFlightTime;
    } else {
        mAwardFlights = false;
    }
}

void MainModeMapState::sendBonusCoins(int32_t day, int32_t currency, int32_t amount) {
    if (amount <= 0 || !isLoaded() || !mMapRoot) return;
    // From the coin on the window's card of that day (or its middle when the card has none).
    QV::Vector2<float> from = designSize() * 0.5f;
    AE::ISceneNode* card = mBonusWindow && mBonusWindow->mScene
                               ? mBonusWindow->mScene->findNode(QV::formatString("#day_%d", day))
                               : nullptr;
    if (AE::ISceneNode* coin = card ? card->findNode(currency == 2 ? "#gold" : "#silver") : nullptr) {
        const QV::Vector2<float> size = coin->getSize();
        from = worldPoint(coin) + QV::Vector2<float>(size.x * 0.5f, size.y * 0.5f);
    }
    mBonusCoins.launch(currency == 2 ? mAwardGold : mAwardSilver, mMapRoot, currency, amount,
                       CoinFlights::coinsFor(currency, amount), from, currency == 2 ? mGoldIcon : mSilverIcon);
}

void MainModeMapState::updateBonusCoins(float dt) {
    if (!mBonusCoins.flying()) return;
    const int landed = mBonusCoins.update(dt, [this](const QV::Vector2<float>& p) { return scenePoint(p); });
    if (landed & (1 << 1)) {
        playMarker(mInterfaceScene, "getSilver");
        mSilverCount.setTarget(silverShown());
    }
    if (landed & (1 << 2)) {
        playMarker(mInterfaceScene, "getGold");
        mGoldCount.setTarget(goldShown());
    }
}
