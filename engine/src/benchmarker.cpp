/*
 * Times up to kRecordCount numbered sections and collects a measured run's frames for a text
 * report. begin resets a record's timer and marks it active; end adds the elapsed seconds once and
 * clears the flag, so an end without a begin adds nothing. usedRecords threads the records holding
 * time into a list through their next fields, while addFrame and noteFirstDrawn gather what
 * writeReport prints. Every gathering method does nothing while disabled, which is the starting
 * state.
 */
#include "benchmarker.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace QV {

Benchmarker::Benchmarker() {
    for (Record& record : mRecords) {
        record.accumulated = 0.0f;
        record.timer.reset();
    }
}

void Benchmarker::begin(int index) {
    if (mDisabled || index < 0 || index >= kRecordCount) return;
    mRecords[index].timer.reset();
    mRecords[index].active = true;
}

void Benchmarker::end(int index) {
    if (mDisabled || index < 0 || index >= kRecordCount || !mRecords[index].active) return;
    mRecords[index].accumulated += mRecords[index].timer.getElapsed();
    mRecords[index].active = false;
}

const Benchmarker::Record* Benchmarker::record(int index) const {
    if (index < 0 || index >= kRecordCount) return nullptr;
    return &mRecords[index];
}

const Benchmarker::Record* Benchmarker::usedRecords() {
    if (mDisabled) return nullptr;
    Record* head = nullptr;
    // Walks backwards and pushes onto the head, so the list runs in index order: time in records 2
    // and 5 gives 2, then 5, then null. Every next is reset first, so records linked by an earlier
    // call drop out.
    for (int i = kRecordCount - 1; i >= 0; --i) {
        mRecords[i].next = nullptr;
        if (mRecords[i].accumulated > 0.0f) {
            mRecords[i].next = head;
            head = &mRecords[i];
        }
    }
    return head;
}

void Benchmarker::addFrame(const Frame& frame) {
    if (mDisabled) return;
    // Reserves only before the first frame; later pushes grow within that room.
    if (mFrames.capacity() == 0) mFrames.reserve(kReservedFrames);
    mFrames.push_back(frame);
}

void Benchmarker::noteFirstDrawn(const std::string& state, double clockSeconds) {
    if (mDisabled) return;
    for (const auto& noted : mFirstDrawn)
        if (noted.first == state) return;
    mFirstDrawn.emplace_back(state, clockSeconds);
}

bool Benchmarker::writeReport(const std::string& path, std::uint64_t peakResident, std::string* error) const {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    // Times become milliseconds and bytes become whole KiB by integer division, so 1536 resident
    // bytes prints as 1.
    for (const auto& noted : mFirstDrawn) std::fprintf(file, "first_drawn %s %.6f\n", noted.first.c_str(), noted.second);
    for (const Frame& frame : mFrames)
        std::fprintf(file, "frame %d %.3f %.3f %.3f %llu %.3f %d\n", frame.frame, frame.seconds * 1000.0,
                     frame.update * 1000.0, frame.draw * 1000.0, static_cast<unsigned long long>(frame.resident / 1024),
                     frame.processor * 1000.0, frame.filled ? 1 : 0);
    std::fprintf(file, "peak_resident %llu\n", static_cast<unsigned long long>(peakResident / 1024));
    const bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !written) {
        if (error) *error = "write failed";
        return false;
    }
    return true;
}

}  // namespace QV
