/*
 * Plays a cutscene scene part by part. findCutsceneParts lists its "#part:N" and "#part:Na"
 * markers. initialize() runs as a job on load or activation: it loads the scene and starts part 1,
 * unless a video is still playing. update() advances the scene, starts the waiting part once the
 * video ends, and moves on after a click release; onMarkerFinished moves on by itself for
 * automatic parts. After the last part the listener's onMovieFinished decides what follows, and
 * unload on deactivation or destruction frees the scene.
 */
#include "flow/movie_state.h"

#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "file_system.h"
#include "format_string.h"
#include "function.h"
#include "flow/game_state_manager.h"
#include "input_manager.h"
#include "job_manager.h"
#include "flow/layout_markers.h"
#include "log_system.h"
#include "ui/ui_manager.h"
#include "video_player.h"

std::vector<CutscenePart> findCutsceneParts(AE::ISceneNode* root) {
    std::vector<CutscenePart> parts;
    if (!root) return parts;
    // Example: markers "#part:1", "#part:2a" and no part 3 give two parts, the second automatic.
    // When both forms of a number exist, the plain one wins.
    for (int n = 1;; ++n) {
        CutscenePart part;
        part.marker = root->findMarker(QV::formatString("#part:%d", n));
        if (!part.marker) {
            part.marker = root->findMarker(QV::formatString("#part:%da", n));
            part.automatic = true;
        }
        if (!part.marker) break;
        parts.push_back(part);
    }
    return parts;
}

namespace {

bool videoPlaying() {
    QV::VideoPlayer* video = QV::Singleton<QV::VideoPlayer>::instancePointer();
    return video && video->isPlaying();
}

}  // namespace

MovieState::~MovieState() { unload(); }

void MovieState::load() { initializeAsync(); }

void MovieState::onActivate() { initializeAsync(); }

void MovieState::onDeactivate() { unload(); }

void MovieState::initializeAsync() {
    QV::logLine("void MovieState::initializeAsync() -begin");
    QV::Job* job = QV::Singleton<QV::JobManager>::instance()->addJob(new QV::Function<MovieState>(this, &MovieState::initialize));
    // The job is started here only if the manager has not already started it.
    if (job && !job->isStarted()) job->start();
    QV::logLine("void MovieState::initializeAsync() -end");
}

void MovieState::initialize() {
    // load and onActivate both queue a build, so a second build returns at once.
    if (isLoaded()) return;
    mCurrentPart = 0;
    mBroken = false;
    std::string why;
    mSceneRoot = AE::loadScene(mSceneName, &why);
    mParts = findCutsceneParts(mSceneRoot);
    if (mParts.empty()) {
        // Nothing to play: the listener hears of the end at the first update.
        QV::logLine("ERROR: Cutscene " + QV::contentFileText(mSceneName) +
                    (mSceneRoot ? std::string(" has no part 1") : " could not be loaded: " + why));
        mBroken = true;
    }
    // While a video plays, part 1 waits; update starts it when the video stops.
    mWaitingForVideo = videoPlaying();
    if (!mWaitingForVideo && !mBroken) startCurrentPart();
    setLoaded(true);
    GameStateManager* manager = QV::Singleton<GameStateManager>::instancePointer();
    // Orientation 0 is used when there is no manager; this lays the new scene out for the screen.
    onOrientationChanged(manager ? manager->getOrientation() : 0);
}

void MovieState::startCurrentPart() {
    // Plays the "init" marker whenever a part is started this way.
    if (AE::Marker* init = mSceneRoot->findMarker("init")) init->play(true);
    AE::Marker* marker = mParts[size_t(mCurrentPart)].marker;
    marker->addListener(this);
    marker->play(true);
}

void MovieState::unload() {
    if (!isLoaded()) return;
    setLoaded(false);
    // Detaches from the markers before deleting the scene that owns them.
    for (CutscenePart& part : mParts) part.marker->removeListener(this);
    delete mSceneRoot;
    mSceneRoot = nullptr;
    mParts.clear();
    mBroken = false;
}

bool MovieState::clickReleased() const {
    QV::InputManager* input = QV::Singleton<QV::InputManager>::instancePointer();
    return input && input->isMouseReleased();
}

void MovieState::update(float dt) {
    if (!isLoaded()) return;
    // The failure is reported once, from update rather than from the job.
    if (mBroken) {
        mBroken = false;
        if (mListener) mListener->onMovieFinished();
        return;
    }
    if (mWaitingForVideo && !videoPlaying()) {
        mWaitingForVideo = false;
        if (!mParts.empty()) startCurrentPart();
    }
    if (mSceneRoot) mSceneRoot->update(dt);
    // The guard is for the click that started the game, released no later
    // than the state's first update (a press still held at the change of
    // state is the change's own). A click made while the state plays counts.
    const bool guarded = mSkipFirstClick;
    // Cleared at every update, so the guard lasts a single update.
    mSkipFirstClick = false;
    if (clickReleased() && !guarded) nextPart();
}

void MovieState::nextPart() {
    // At the last part the current part stays, and every further call tells the listener again.
    if (mCurrentPart + 1 >= int(mParts.size())) {
        if (mListener) mListener->onMovieFinished();
        return;
    }
    AE::Marker* previous = mParts[size_t(mCurrentPart)].marker;
    ++mCurrentPart;
    previous->removeListener(this);
    // Its last frame stays on screen under the next part.
    previous->skipToEnd();
    previous->stop(false);
    AE::Marker* current = mParts[size_t(mCurrentPart)].marker;
    current->addListener(this);
    current->play(true);
}

void MovieState::onMarkerFinished(AE::Marker* marker) {
    // Detaches first, so a finished marker does not notify this state again.
    marker->removeListener(this);
    // Only the current part's own marker, and only when that part is automatic, moves on; a manual
    // part waits for a click.
    if (!mParts.empty() && mParts[size_t(mCurrentPart)].automatic && marker == mParts[size_t(mCurrentPart)].marker)
        nextPart();
}

void MovieState::render() {
    if (!isLoaded()) return;
    if (mSceneRoot) AE::drawScene(mSceneRoot);
    // The UI is drawn over the scene.
    if (QV::UIManager* ui = QV::UIManager::instancePointer()) ui->draw();
}

void MovieState::onOrientationChanged(int) {
    if (mSceneRoot) adaptSceneLayout(mSceneRoot);
}
