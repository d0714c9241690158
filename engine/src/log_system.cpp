/*
 * A mutex-guarded singleton sends each message to its streams: standard output, and a file emptied
 * at construction and reopened for every line, each line with a clock prefix. writeOnce keeps a
 * set of keys, so a message is written at most once per key for the life of the singleton. The
 * free functions route through the singleton instance, while appendToLogFile writes straight to
 * the log file without the streams.
 */
#include "log_system.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "format_string.h"
#include "mutex_lock.h"

namespace QV {

const char* const kLogFileName = "QV.log";

LocalClock localClockNow() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    // localtime_r fills the caller's own tm, so threads logging at the same time do not share
    // localtime's static buffer.
    localtime_r(&now, &parts);
    return LocalClock{parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void StdoutLogStream::write(const std::string& message) {
    LocalClock c = localClockNow();
    std::printf("%.2i:%.2i:%.2i: %s \n", c.hour, c.minute, c.second, message.c_str());
    // A pipe is fully buffered; without this a crash loses the last lines.
    std::fflush(stdout);
}

FileLogStream::FileLogStream(const std::string& fileName) : mFileName(fileName) {
    // Opening with "w" and closing at once empties the file, so each run starts a fresh log; if
    // the open fails, each write just returns.
    if (FILE* f = std::fopen(mFileName.c_str(), "w")) std::fclose(f);
}

void FileLogStream::write(const std::string& message) {
    FILE* f = std::fopen(mFileName.c_str(), "a");
    if (!f) return;
    LocalClock c = localClockNow();
    std::fprintf(f, "%02d:%02d:%02d: ", c.hour, c.minute, c.second);
    std::fwrite(message.data(), 1, message.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
    std::fclose(f);
}

LogSystem::LogSystem() {
    pthread_mutex_init(&mMutex, nullptr);
    mMutexCreated = true;
    MutexLock lock(&mMutex);
    mStreams.push_back(new StdoutLogStream());
    mStreams.push_back(new FileLogStream(kLogFileName));
}

LogSystem::~LogSystem() {
    {
        MutexLock lock(&mMutex);
        for (LogStream*& stream : mStreams) {
            delete stream;
            stream = nullptr;
        }
        mStreams.clear();
    }
    pthread_mutex_destroy(&mMutex);
    mMutexCreated = false;
}

void LogSystem::write(const std::string& message) {
    MutexLock lock(&mMutex);
    for (LogStream* stream : mStreams) stream->write(message);
}

void LogSystem::writeOnce(const std::string& message) { writeOnce(message, message); }

void LogSystem::writeOnce(const std::string& key, const std::string& message) {
    MutexLock lock(&mMutex);
    // The key is recorded under the lock before the streams are written, so of two threads with
    // the same key only one writes.
    if (!mKeysWritten.insert(key).second) return;
    for (LogStream* stream : mStreams) stream->write(message);
}

void logLine(const std::string& message) { Singleton<LogSystem>::instance()->write(message); }

void logLineOnce(const std::string& key, const std::string& message) {
    Singleton<LogSystem>::instance()->writeOnce(key, message);
}

void logFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatStringV(format, args);
    va_end(args);
    logLine(message);
}

// No log mutex and no singleton are used here, so this works even when no LogSystem exists.
void appendToLogFile(const std::string& text) {
    FILE* f = std::fopen(kLogFileName, "a");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace QV
