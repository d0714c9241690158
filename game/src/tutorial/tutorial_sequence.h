#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tutorial/tutorial_lesson.h"

class TutorialLessonFactory;
namespace QV {
class LuaScript2;
}

// One scripted tutorial: the lessons of one Lua file, met in file order.
// Only the current lesson sees events and updates.
class TutorialSequence : public TutorialLessonListener {
public:
    // Reads the file `name` of package "default"; a file that cannot be loaded,
    // or that has no "lessons", is fatal, the report naming the list `namedIn`
    // (a resource name) where the name is to be mended. Lessons are built by
    // the game's factory unless one is given.
    explicit TutorialSequence(const std::string& name, const TutorialLessonFactory* factory = nullptr,
                              const std::string& namedIn = std::string());
    ~TutorialSequence() override;
    TutorialSequence(const TutorialSequence&) = delete;
    TutorialSequence& operator=(const TutorialSequence&) = delete;

    // Moves on to the next lesson (a lesson reached done).
    void onLessonCompleted() override;

    // Moves past a current lesson that is already done (one finished while
    // the sequence was being read).
    void skipDoneLessons();

    // Makes the lesson at `index` current, or none when the index is outside
    // the lessons. Lesson states are not touched.
    void setCurrentIndex(int32_t index);

    // The index this sequence starts at when only the progress of the
    // sequence its lessons came from was saved: lessons that sequence had
    // passed count as done.
    int32_t indexFromFormer(int32_t formerIndex) const;

    std::string mName;                     // resource name; also its key in the saved progress
    std::vector<TutorialLesson*> mLessons; // owned, in file order
    TutorialLesson* mCurrentLesson = nullptr;
    int32_t mCurrentIndex = 0;             // the lesson count once finished
    // The file's optional "formerly" table: the sequence that held these
    // lessons before (its name) and the index the first had there.
    std::string mFormerName;
    int32_t mFormerFirst = 0;

private:
    void readFormerPlace(QV::LuaScript2& script);

    // Lessons may report done while they are read; that must not move the sequence.
    bool mBuilding = false;
};
