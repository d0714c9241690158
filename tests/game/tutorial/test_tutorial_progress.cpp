/*
 * Tests for saving and loading tutorial progress, and for decoding it. The section is a
 * little-endian record count followed by records, and each record is a zero-terminated sequence
 * name, a four-byte payload length and a payload whose first four bytes hold that sequence's
 * current index. The helpers below build such sections byte by byte. The fixture loads three
 * scripted sequences; each test then resets them, loads a section or saves one, and checks the
 * indices. It also checks that each current lesson still matches its index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animationeditor/vector_stream.h"
#include "scripted_lesson.h"
#include "tutorial/tutorial_progress.h"
#include "tutorial/tutorial_registry.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial_content.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends b to a copy of a, so byte sections can be written as sums of their parts.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Little-endian, lowest byte first: u32(2) is {2, 0, 0, 0} and u32(0xFFFFFFFFu) is four 0xFF
// bytes.
Bytes u32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// The name is followed by its zero terminator, so "a_lua" takes six bytes.
Bytes name(const std::string& text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}
// Lays out one record as name, payload length, then payload; record("a_lua", u32(1)) is 6 + 4 + 4
// = 14 bytes.
Bytes record(const std::string& sequence, const Bytes& payload) {
    return name(sequence) + u32(static_cast<uint32_t>(payload.size())) + payload;
}

// The two-sequence example: a_lua at lesson 1, b_lua at lesson 2.
const Bytes kExample = u32(2) + record("a_lua", u32(1)) + record("b_lua", u32(2));

// a_lua and b_lua each get three lessons and empty_lua none, so the fixture covers in-range,
// past-the-end and empty sequences.
class TutorialProgressTest : public testing::Test {
protected:
    void SetUp() override {
        std::string three = lessons(lesson("name = 'x'") + lesson("name = 'y'") + lesson("name = 'z'"));
        // The content object lives only through SetUp, and the sequences come out in the order of
        // the load list: a_lua, b_lua, empty_lua.
        TutorialContent content({{"tutorial_lua", "load = { \"a_lua\", \"b_lua\", \"empty_lua\" }\n"},
                                 {"a_lua", three},
                                 {"b_lua", three},
                                 {"empty_lua", "lessons = {}\n"}});
        TutorialLessonFactory factory = ScriptedLesson::factory();
        loadTutorialSequences(list, &factory);
        ASSERT_EQ(list.size(), 3u);
    }
    void TearDown() override { destroyTutorialSequences(list); }

    // Writes the whole progress section for the current list into a fresh byte vector.
    Bytes save() {
        Bytes bytes;
        AE::VectorStream stream(&bytes);
        saveTutorialProgress(stream, list);
        return bytes;
    }
    // Returns the loader's verdict: true when the whole section decodes, even if some names are
    // unknown.
    bool load(Bytes bytes) {
        AE::VectorStream stream(&bytes);
        return loadTutorialProgress(stream, list);
    }
    // One index per sequence, in list order, which is the order the expected vectors use.
    std::vector<int> indices() {
        std::vector<int> out;
        for (TutorialSequence* s : list) out.push_back(s->mCurrentIndex);
        return out;
    }
    // The invariant the loader must keep: an in-range index means the current lesson is
    // mLessons[index], and anything else (the count, past it, or negative) means no current
    // lesson.
    void expectConsistent() {
        for (TutorialSequence* s : list) {
            const int count = static_cast<int>(s->mLessons.size());
            if (s->mCurrentIndex >= 0 && s->mCurrentIndex < count) {
                EXPECT_EQ(s->mCurrentLesson, s->mLessons[s->mCurrentIndex]) << s->mName;
            } else {
                EXPECT_EQ(s->mCurrentLesson, nullptr) << s->mName;
            }
        }
    }

    TutorialSequenceList list;
};

// Loading sets a_lua to 1 and b_lua to 2, and empty_lua keeps its 0 because no record names it.
// With empty_lua removed, saving writes the two remaining sequences in list order and must
// reproduce the same bytes.
TEST_F(TutorialProgressTest, ExampleRoundTripsByteForByte) {
    ASSERT_TRUE(load(kExample));
    EXPECT_EQ(indices(), (std::vector<int>{1, 2, 0}));
    expectConsistent();
    delete list.back();  // the example names two sequences
    list.pop_back();
    EXPECT_EQ(save(), kExample);
}

TEST_F(TutorialProgressTest, FreshAndFinishedSequencesSaveAndReload) {
    // Fresh: every index 0; the empty sequence is finished from the start.
    EXPECT_EQ(save(), u32(3) + record("a_lua", u32(0)) + record("b_lua", u32(0)) +
                          record("empty_lua", u32(0)));
    // The last lesson of a_lua done: the lesson count is saved.
    for (int i = 0; i < 3; ++i) list[0]->mCurrentLesson->setState(TutorialLesson::Done);
    // Three Done states walk a_lua through all its lessons, so the saved index is 3, the lesson
    // count, not the last lesson's 2.
    Bytes saved = save();
    EXPECT_EQ(saved, u32(3) + record("a_lua", u32(3)) + record("b_lua", u32(0)) +
                         record("empty_lua", u32(0)));

    // Resetting first means that the indices checked afterwards come from the loaded bytes and not
    // from the state left by the Done calls.
    resetTutorials(list);
    ASSERT_TRUE(load(saved));
    EXPECT_EQ(indices(), (std::vector<int>{3, 0, 0}));
    EXPECT_EQ(list[0]->mCurrentLesson, nullptr);
    EXPECT_EQ(list[2]->mCurrentLesson, nullptr);
    expectConsistent();
}

TEST_F(TutorialProgressTest, RecordsApplyByName) {
    struct Case {
        const char* what;
        Bytes section;
        std::vector<int> expected;
    } cases[] = {
        {"unknown sequence ignored, missing ones kept", u32(1) + record("zzz_lua", u32(2)), {0, 0, 0}},
        {"later record of a name wins", u32(2) + record("b_lua", u32(1)) + record("b_lua", u32(2)),
         {0, 2, 0}},
        {"index out of range leaves it finished", u32(2) + record("a_lua", u32(7)) +
                                                       record("b_lua", u32(0xFFFFFFFFu)),
         {7, -1, 0}},
        {"longer payload: its first four bytes", u32(1) + record("a_lua", u32(2) + u32(9)), {2, 0, 0}},
        {"bytes after the records are not read", u32(1) + record("a_lua", u32(1)) + Bytes{1, 2, 3},
         {1, 0, 0}},
    };
    // Each case starts from a reset list. 0xFFFFFFFF reads as the signed index -1, and a load that
    // passes all sizes returns true even when it ignores names or bytes.
    for (const Case& c : cases) {
        resetTutorials(list);
        EXPECT_TRUE(load(c.section)) << c.what;
        EXPECT_EQ(indices(), c.expected) << c.what;
        expectConsistent();
    }
}

// The whole section is checked before any record is applied. b_lua is moved to 2 first, so in
// every damaged case load returns false and b_lua still reads 2. A count of 0xFFFFFFFF cannot be
// met by the one record that follows.
TEST_F(TutorialProgressTest, DamagedSectionChangesNothing) {
    struct Case {
        const char* what;
        Bytes section;
    } cases[] = {
        {"empty", {}},
        {"count cut", {2, 0}},
        {"fewer records than counted", u32(3) + record("a_lua", u32(1))},
        {"name without its zero", u32(1) + Bytes{'a', '_', 'l'}},
        {"length cut", u32(1) + name("a_lua") + Bytes{4, 0}},
        {"payload cut", u32(1) + name("a_lua") + u32(4) + Bytes{1, 0}},
        {"length far past the end", u32(1) + name("a_lua") + u32(0xFFFFFFF0u) + u32(1)},
        {"huge count", u32(0xFFFFFFFFu) + record("a_lua", u32(1))},
    };
    for (const Case& c : cases) {
        resetTutorials(list);
        // A non-default starting state, so that a partly applied load would show up as a changed
        // index.
        list[1]->setCurrentIndex(2);
        EXPECT_FALSE(load(c.section)) << c.what;
        EXPECT_EQ(indices(), (std::vector<int>{0, 2, 0})) << c.what;
        expectConsistent();
    }
}

// A payload of 0, 1 or 3 bytes holds no full index. That record is skipped while the later b_lua
// record still applies, yet load reports false.
TEST_F(TutorialProgressTest, RecordTooShortForAnIndexIsSkipped) {
    for (size_t length : {0u, 1u, 3u}) {
        resetTutorials(list);
        Bytes section = u32(2) + record("a_lua", Bytes(length, 1)) + record("b_lua", u32(1));
        EXPECT_FALSE(load(section)) << length;
        EXPECT_EQ(indices(), (std::vector<int>{0, 1, 0})) << length;
    }
}

// Three sequences that replaced one of five lessons ("old_lua"): lessons 0-1,
// 2 and 3-4 of it. A profile saved with only the old record starts each
// where the old one had got to; a record of its own wins; the next save
// writes the new names only.
TEST(TutorialProgressFormer, SequencesThatReplacedOneStartWhereItHadGot) {
    // Builds a sequence of count lessons that names old_lua and the old index of its first lesson
    // there.
    auto withFormer = [](int first, int count) {
        std::string entries;
        for (int i = 0; i < count; ++i) entries += lesson("name = 'l" + std::to_string(i) + "'");
        return "formerly = { sequence = \"old_lua\", first = " + std::to_string(first) + " }\n" + lessons(entries);
    };
    TutorialContent content({{"tutorial_lua", "load = { \"p_lua\", \"q_lua\", \"r_lua\", \"plain_lua\" }\n"},
                             {"p_lua", withFormer(0, 2)},
                             {"q_lua", withFormer(2, 1)},
                             {"r_lua", withFormer(3, 2)},
                             {"plain_lua", lessons(lesson("name = 'x'") + lesson("name = 'y'"))}});
    TutorialLessonFactory factory = ScriptedLesson::factory();
    TutorialSequenceList list;
    loadTutorialSequences(list, &factory);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2]->mFormerName, "old_lua");
    EXPECT_EQ(list[2]->mFormerFirst, 3);
    EXPECT_TRUE(list[3]->mFormerName.empty());
    // Resets before every load, so each case starts from index 0 everywhere.
    auto load = [&list](Bytes bytes) {
        resetTutorials(list);
        AE::VectorStream stream(&bytes);
        return loadTutorialProgress(stream, list);
    };
    // The old index minus each sequence's first, clamped to 0 through its lesson count. For old
    // index 4: p gets min(4, 2) = 2, q gets 4 - 2 = 2 clamped to 1, and r gets 4 - 3 = 1.
    struct Case {
        Bytes section;
        std::vector<int> expected;  // p, q, r, plain
    } cases[] = {
        {u32(1) + record("old_lua", u32(0)), {0, 0, 0, 0}},
        {u32(1) + record("old_lua", u32(1)), {1, 0, 0, 0}},
        {u32(1) + record("old_lua", u32(2)), {2, 0, 0, 0}},
        {u32(1) + record("old_lua", u32(3)), {2, 1, 0, 0}},
        {u32(1) + record("old_lua", u32(4)), {2, 1, 1, 0}},
        {u32(1) + record("old_lua", u32(5)), {2, 1, 2, 0}},
        {u32(1) + record("old_lua", u32(80)), {2, 1, 2, 0}},
        // A damaged index finishes them, as it would the old sequence.
        {u32(1) + record("old_lua", u32(0xFFFFFFFFu)), {2, 1, 2, 0}},
        // Saved since: the sequence's own record counts, the old one only for the others.
        {u32(2) + record("old_lua", u32(5)) + record("q_lua", u32(0)), {2, 0, 2, 0}},
        {u32(1) + record("plain_lua", u32(1)), {0, 0, 0, 1}},
    };
    // Besides the indices, each sequence must have no current lesson exactly when its index has
    // reached its lesson count.
    for (const Case& c : cases) {
        EXPECT_TRUE(load(c.section));
        std::vector<int> got;
        for (const TutorialSequence* sequence : list) {
            got.push_back(sequence->mCurrentIndex);
            const bool finished = sequence->mCurrentIndex >= static_cast<int>(sequence->mLessons.size());
            EXPECT_EQ(sequence->mCurrentLesson == nullptr, finished) << sequence->mName;
        }
        EXPECT_EQ(got, c.expected);
    }
    // Old index 3 puts p at 2, q at 1 and r at 0. Saving then writes one record per loaded
    // sequence under its own name, and no old_lua record.
    load(u32(1) + record("old_lua", u32(3)));
    Bytes saved;
    AE::VectorStream out(&saved);
    saveTutorialProgress(out, list);
    EXPECT_EQ(saved, u32(4) + record("p_lua", u32(2)) + record("q_lua", u32(1)) + record("r_lua", u32(0)) +
                         record("plain_lua", u32(0)));
    destroyTutorialSequences(list);
}

// The decoder keeps the records in file order, and index() reads each payload's first four bytes
// into an int32.
TEST(TutorialProgressDecoder, ReadsRecordsInFileOrder) {
    std::vector<TutorialProgressRecord> records;
    std::string error;
    ASSERT_TRUE(decodeTutorialProgress(kExample.data(), kExample.size(), &records, &error));
    ASSERT_EQ(records.size(), 2u);
    int32_t index = -9;
    EXPECT_EQ(records[0].name, "a_lua");
    EXPECT_TRUE(records[0].index(&index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(records[1].name, "b_lua");
    EXPECT_TRUE(records[1].index(&index));
    EXPECT_EQ(index, 2);

    // Dropping the last byte leaves the second record's payload one byte short; the error message
    // counts records from 0.
    Bytes cut(kExample.begin(), kExample.end() - 1);
    EXPECT_FALSE(decodeTutorialProgress(cut.data(), cut.size(), &records, &error));
    EXPECT_EQ(error, "record 1: payload cut short");
}

}  // namespace
