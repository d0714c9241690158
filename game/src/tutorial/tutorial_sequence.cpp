/*
 * Builds a tutorial sequence from its Lua file and steps through its lessons. The constructor
 * reads the "lessons" array and asks the factory for one lesson per table, using its "class" and
 * "data". It then reads the optional "formerly" table and starts at the first lesson.
 * onLessonCompleted advances the index and chains past lessons that are already done when they
 * come up, while setCurrentIndex jumps straight to a saved index.
 */
#include "tutorial/tutorial_sequence.h"

extern "C" {
#include <lua.h>
}

#include "file_system.h"
#include "format_string.h"
#include "lua_script2.h"
#include "report_assert.h"
#include "tutorial/tutorial_lesson_factory.h"

TutorialSequence::TutorialSequence(const std::string& name, const TutorialLessonFactory* factory,
                                   const std::string& namedIn)
    : mName(name) {
    if (!factory) factory = &getTutorialLessonFactory();
    // The list that names the sequence is where a wrong name is mended.
    const std::string listedBy = namedIn.empty() ? std::string() : "; it is named in " + QV::contentFileText(namedIn);
    QV::LuaScript2 script(QV::createLuaState());
    std::string why;
    if (!script.loadTable(mName, "default", "lessons", &why)) {
        QV::reportAssert("QV", "Failed to load tutorial sequence " + why + listedBy,
                         "..\\src\\tutorial\\tutorial_sequence", 18);
        QV::breakpointTrap();
    }
    // Set while lessons are created, so a lesson that reports done during construction does not
    // advance the sequence.
    mBuilding = true;
    {
        lua_State* L = script.state();
        const int count = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= count; ++i) {
            // Pushes entry i; entries that are not tables are popped and skipped.
            lua_rawgeti(L, -1, i);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            script.openTopTable();
            std::string className;
            script.getString("class", &className);
            // An entry without a "data" table builds no lesson, and a null result from the factory
            // adds nothing.
            if (script.openTable("data")) {
                if (TutorialLesson* lesson = factory->create(className, script, this)) {
                    mLessons.push_back(lesson);
                }
                script.closeTable();
            }
            script.closeTable();
            // Pops the entry pushed by lua_rawgeti, leaving the lessons table on top for the next
            // i.
            lua_pop(L, 1);
        }
        script.closeTable();
    }
    readFormerPlace(script);
    if (script.failed()) {
        // Data that raised or met its limit: no lesson is built from the rest.
        QV::reportAssert("QV", "Failed to load tutorial sequence " + script.describeLoadFailure(mName) + listedBy,
                         "..\\src\\tutorial\\tutorial_sequence", 18);
        QV::breakpointTrap();
    }
    mBuilding = false;
    // mCurrentIndex is still 0 here, so the first lesson becomes current.
    if (!mLessons.empty()) mCurrentLesson = mLessons[mCurrentIndex];
}

void TutorialSequence::readFormerPlace(QV::LuaScript2& script) {
    if (!script.openTable("formerly")) return;
    script.getString("sequence", &mFormerName);
    int first = 0;
    script.pushField("first");
    // Only a positive "first" is kept; otherwise mFormerFirst stays 0. The pushed field is popped
    // whether or not it converted.
    if (script.topToInt(&first) && first > 0) mFormerFirst = first;
    lua_pop(script.state(), 1);
    script.closeTable();
}

int32_t TutorialSequence::indexFromFormer(int32_t formerIndex) const {
    const int32_t count = static_cast<int32_t>(mLessons.size());
    // A damaged index finishes a sequence, as it does its own.
    if (formerIndex < 0) return count;
    // Example: a former index of 7 with first 5 gives 2. With 3 lessons, a former index of 9 gives
    // 3 (finished) and 4 gives 0. The 64-bit subtraction cannot overflow.
    const int64_t index = int64_t(formerIndex) - mFormerFirst;
    return index <= 0 ? 0 : index >= count ? count : static_cast<int32_t>(index);
}

TutorialSequence::~TutorialSequence() {
    for (TutorialLesson* lesson : mLessons) delete lesson;
}

void TutorialSequence::onLessonCompleted() {
    // Completions reported while the lessons are being read leave the index unchanged.
    if (mBuilding) return;
    mCurrentIndex += 1;
    // Running past the end ends the sequence: the index becomes the lesson count and there is no
    // current lesson.
    if (mCurrentIndex < 0 || mCurrentIndex >= static_cast<int32_t>(mLessons.size())) {
        mCurrentIndex = static_cast<int32_t>(mLessons.size());
        mCurrentLesson = nullptr;
        return;
    }
    TutorialLesson* lesson = mLessons[mCurrentIndex];
    mCurrentLesson = lesson;
    // onBecameCurrent may finish the lesson at once. The mCurrentLesson check stops a second
    // advance if that call already moved the sequence.
    lesson->onBecameCurrent();
    // A lesson that is already done when it comes up (one with nothing to
    // teach) must not hold the sequence.
    if (mCurrentLesson == lesson && lesson->mState == TutorialLesson::Done) onLessonCompleted();
}

void TutorialSequence::skipDoneLessons() {
    if (mCurrentLesson && mCurrentLesson->mState == TutorialLesson::Done) onLessonCompleted();
}

void TutorialSequence::setCurrentIndex(int32_t index) {
    // The index is stored even when it is out of range, so a finished sequence saves its lesson
    // count.
    mCurrentIndex = index;
    if (index >= 0 && index < static_cast<int32_t>(mLessons.size())) {
        mCurrentLesson = mLessons[index];
    } else {
        mCurrentLesson = nullptr;
    }
}
