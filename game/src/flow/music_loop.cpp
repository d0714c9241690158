/*
 * Keeps at most one looped music sound: play() stops the old one, acquires the named resource, and
 * plays it. stop() stops and releases both. A handle or resource of 0 means nothing is held, and
 * isPlaying tests the handle.
 */
#include "flow/music_loop.h"

#include "format_string.h"
#include "log_system.h"
#include "sound_system/sound_description.h"
#include "sound_system/sound_manager.h"

void MusicLoop::play(const std::string& name) {
    stop();
    QV::SoundManager* sound = QV::SoundManager::instancePointer();
    if (!sound) return;
    QV::SoundDescription description;
    description.fileName = name;
    description.group = 1;
    description.looped = true;
    mResource = sound->acquireOrLoadResource(description);
    // When loading fails the handle stays 0 and nothing plays.
    if (mResource) mHandle = sound->play(mResource);
    if (mHandle) QV::logLine(QV::formatString("Music started: %s", name.c_str()));
}

void MusicLoop::stop() {
    QV::SoundManager* sound = QV::SoundManager::instancePointer();
    if (sound && mHandle) sound->stop(mHandle);
    if (sound && mResource) sound->releaseResource(mResource);
    // Both are cleared even without a sound manager, so the loop reads as stopped afterwards.
    mHandle = 0;
    mResource = 0;
}

void MusicLoop::setVolume(float volume) {
    QV::SoundManager* sound = QV::SoundManager::instancePointer();
    if (sound && mHandle) sound->setVolume(mHandle, volume);
}
