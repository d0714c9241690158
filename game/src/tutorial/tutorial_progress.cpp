/*
 * Writes and reads the tutorial section of the profile. The section is a little-endian record
 * count followed by records, each a zero-terminated name, a four-byte payload length and the
 * payload. saveTutorialProgress writes one record per sequence, holding its current index.
 * decodeTutorialProgress parses the bytes with bounds checks and never reads past the end.
 * loadTutorialProgress reads the rest of a stream, decodes it and maps names to indices, then
 * moves each matching sequence, falling back to its former name.
 */
#include "tutorial/tutorial_progress.h"

#include <cstring>
#include <map>

#include "animationeditor/vector_stream.h"
#include "format_string.h"
#include "tutorial/tutorial_sequence.h"

namespace {

// Little-endian regardless of the host: bytes {0x10, 0x27, 0, 0} give 10000.
uint32_t readU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void writeU32(AE::DataStream& stream, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.write(bytes, 4);
}

}  // namespace

bool TutorialProgressRecord::index(int32_t* value) const {
    // Only the first four bytes are read; a longer payload is accepted and the rest is ignored.
    if (payload.size() < 4) return false;
    *value = static_cast<int32_t>(readU32(payload.data()));
    return true;
}

bool decodeTutorialProgress(const uint8_t* bytes, std::size_t size,
                            std::vector<TutorialProgressRecord>* records, std::string* error) {
    records->clear();
    std::size_t at = 0;
    // Stores the reason when a string was given and returns false, so each check can simply return
    // fail(...).
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (size < 4) return fail("no sequence count");
    const uint32_t count = readU32(bytes);
    at = 4;
    // The count is not trusted for allocation: records are read while bytes last.
    for (uint32_t i = 0; i < count; ++i) {
        // Looks for the name's zero byte only within the remaining bytes; when at == size nothing
        // is left, and the name counts as unterminated.
        const void* end = at < size ? std::memchr(bytes + at, 0, size - at) : nullptr;
        if (!end) return fail(QV::formatString("record %u: name not terminated", i));
        TutorialProgressRecord record;
        const std::size_t nameEnd = static_cast<const uint8_t*>(end) - bytes;
        record.name.assign(reinterpret_cast<const char*>(bytes + at), nameEnd - at);
        at = nameEnd + 1;
        // Here at is at most size, so size - at cannot wrap. Comparing the bytes left, rather than
        // computing at + 4, avoids overflow.
        if (size - at < 4) return fail(QV::formatString("record %u: no payload length", i));
        const uint32_t length = readU32(bytes + at);
        at += 4;
        // A length larger than what is left fails instead of reading past the end; for example, 10
        // bytes left with a length of 12 fails.
        if (size - at < length) return fail(QV::formatString("record %u: payload cut short", i));
        record.payload.assign(bytes + at, bytes + at + length);
        at += length;
        records->push_back(std::move(record));
    }
    // Bytes after the counted records are ignored.
    return true;
}

void saveTutorialProgress(AE::DataStream& stream, const TutorialSequenceList& list) {
    // Every sequence in the list is written, names with their terminating zero byte, so a later
    // load can find each one.
    writeU32(stream, static_cast<uint32_t>(list.size()));
    for (const TutorialSequence* sequence : list) {
        stream.write(sequence->mName.c_str(), static_cast<unsigned>(sequence->mName.size() + 1));
        // The payload length is always 4; a finished sequence's index equals its lesson count.
        writeU32(stream, 4);
        writeU32(stream, static_cast<uint32_t>(sequence->mCurrentIndex));
    }
}

bool loadTutorialProgress(AE::VectorStream& stream, TutorialSequenceList& list, std::string* problem) {
    // Takes the bytes from the current position to the end. A non-positive size, or a position at
    // or past the end, gives an empty buffer, which decoding reports as having no sequence count.
    const int32_t total = stream.size();
    const unsigned left = total > 0 && static_cast<unsigned>(total) > stream.position()
                              ? static_cast<unsigned>(total) - stream.position()
                              : 0;
    std::vector<uint8_t> bytes(left);
    if (left) stream.read(bytes.data(), left);

    std::vector<TutorialProgressRecord> records;
    std::string error;
    // A damaged section returns here, before any sequence is touched.
    if (!decodeTutorialProgress(bytes.data(), bytes.size(), &records, &error)) {
        if (problem) *problem = "damaged (" + error + ")";
        return false;
    }
    bool whole = true;
    std::map<std::string, int32_t> indices;  // a repeated name keeps the later record
    for (const TutorialProgressRecord& record : records) {
        int32_t index = 0;
        if (!record.index(&index)) {
            // Only the first fault is told: one line is enough to find the file.
            if (whole && problem)
                *problem = QV::formatString("of '%s' holds %u bytes, not an index", record.name.c_str(),
                                            static_cast<unsigned>(record.payload.size()));
            whole = false;
            // Erasing means a short record also cancels an earlier good record with the same name.
            indices.erase(record.name);
            continue;
        }
        // operator[] overwrites, so of two records with the same name the later one wins.
        indices[record.name] = index;
    }
    for (TutorialSequence* sequence : list) {
        auto it = indices.find(sequence->mName);
        if (it != indices.end()) {
            // setCurrentIndex accepts any index; one outside the lessons leaves no current lesson.
            sequence->setCurrentIndex(it->second);
        } else if (!sequence->mFormerName.empty()) {
            // A profile saved before the sequence existed: where its lessons
            // stood in the sequence they came from.
            auto former = indices.find(sequence->mFormerName);
            // indexFromFormer turns the former sequence's index into this sequence's, clamped to
            // its lessons.
            if (former != indices.end()) sequence->setCurrentIndex(sequence->indexFromFormer(former->second));
        }
    }
    // True only when every record held an index.
    return whole;
}
