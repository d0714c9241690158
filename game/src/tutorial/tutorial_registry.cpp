/*
 * Keeps the list of tutorial sequences and the calls the game makes on it: build, dispatch events,
 * ask whether a lesson is active or a cell allowed, update, reset and destroy.
 * getTutorialSequences creates the global list on first use, and releaseTutorialSequences frees
 * it. Each update or dispatch pass first moves past lessons that are already done, then deals only
 * with each sequence's current lesson.
 */
#include "tutorial/tutorial_registry.h"

extern "C" {
#include <lua.h>
}

#include <string>

#include "log_system.h"
#include "lua_script2.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_sequence.h"

namespace {

TutorialSequenceList* gSequences = nullptr;

// Logging is skipped while the log system singleton does not exist.
void logIfPossible(const std::string& message) {
    if (QV::LogSystem::instancePointer()) QV::logLine(message);
}

}  // namespace

TutorialSequenceList& getTutorialSequences() {
    if (!gSequences) gSequences = new TutorialSequenceList;
    return *gSequences;
}

void loadTutorialSequences(TutorialSequenceList& list, const TutorialLessonFactory* factory) {
    QV::LuaScript2 script(QV::createLuaState());
    std::string why;
    // A failed load is logged and leaves the list unchanged.
    if (!script.loadTable("tutorial_lua", "default", "load", &why)) {
        logIfPossible("ERROR: Failed to load the tutorial list " + why + "; no tutorial sequences");
        return;
    }
    std::vector<std::string> names;
    // lua_objlen gives the length of the table's array part; entries that are not strings are
    // skipped.
    const int count = static_cast<int>(lua_objlen(script.state(), -1));
    for (int i = 1; i <= count; ++i) {
        std::string name;
        if (script.getStringAt(i, &name)) names.push_back(name);
    }
    script.closeTable();
    // The sequences are built after the list table is closed. Each one is told it is named in
    // "tutorial_lua", so a bad name is reported against that list.
    for (const std::string& name : names) list.push_back(new TutorialSequence(name, factory, "tutorial_lua"));
}

bool dispatchTutorialEvent(GameEvent* event, TutorialSequenceList& list) {
    // A null event yields true.
    if (!event) return true;
    for (TutorialSequence* sequence : list) {
        sequence->skipDoneLessons();
        TutorialLesson* offered = sequence->mCurrentLesson;
        if (!offered) continue;
        offered->onGameEvent(event);
        // One event may finish a lesson and start its successor.
        while (sequence->mCurrentLesson && sequence->mCurrentLesson != offered) {
            offered = sequence->mCurrentLesson;
            offered->onGameEvent(event);
        }
        // A consumed event stops the pass, and later sequences do not see it.
        if (event->mConsumed) break;
    }
    const bool result = event->mResult;
    // The dispatcher deletes the event, so callers must not use it after this call.
    delete event;
    return result;
}

bool isTutorialLessonActive(const TutorialSequenceList& list) {
    for (const TutorialSequence* sequence : list) {
        if (sequence->mCurrentLesson && sequence->mCurrentLesson->mState == TutorialLesson::Active) {
            return true;
        }
    }
    return false;
}

bool isTutorialCellAllowed(const TutorialSequenceList& list, int column, int row) {
    for (const TutorialSequence* sequence : list) {
        // Any sequence's current lesson can forbid a cell.
        if (sequence->mCurrentLesson && !sequence->mCurrentLesson->isCellAllowed(column, row)) return false;
    }
    return true;
}

void updateTutorials(TutorialSequenceList& list, float dt) {
    for (TutorialSequence* sequence : list) {
        sequence->skipDoneLessons();
        if (sequence->mCurrentLesson) sequence->mCurrentLesson->update(dt);
    }
}

void resetTutorials(TutorialSequenceList& list) {
    for (TutorialSequence* sequence : list) {
        // Each sequence goes back to its first lesson, and every lesson is reset and set to
        // waiting.
        sequence->mCurrentIndex = 0;
        if (!sequence->mLessons.empty()) sequence->mCurrentLesson = sequence->mLessons.front();
        for (TutorialLesson* lesson : sequence->mLessons) {
            lesson->reset();
            lesson->setState(TutorialLesson::Waiting);
        }
    }
}

void destroyTutorialSequences(TutorialSequenceList& list) {
    // Deleting a sequence also deletes its lessons, through its destructor.
    for (TutorialSequence* sequence : list) delete sequence;
    list.clear();
}

void releaseTutorialSequences() {
    if (!gSequences) return;
    destroyTutorialSequences(*gSequences);
    delete gSequences;
    gSequences = nullptr;
}
