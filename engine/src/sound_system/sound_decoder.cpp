/*
 * Decodes Ogg Vorbis sounds held wholly in memory. openData copies the bytes into mData and hands
 * vorbisfile four static callbacks that read, seek and tell over that copy through mPosition. It
 * then checks the channel count, rate and length and records them. decodeChunk seeks to a frame
 * and fills a caller's buffer with 16-bit samples. oggDamage walks the Ogg page framing to say
 * where a file breaks, both when vorbisfile refuses it and after a successful open. close releases
 * the vorbisfile state; openData calls it first and the destructor calls it last.
 */
#include "sound_decoder.h"

#include <ogg/ogg.h>

#include <climits>
#include <cstring>

#include "file_system.h"
#include "format_string.h"
#include "log_system.h"

namespace QV {

namespace {

// The file a sound came from, with its path when the content holds it.
std::string soundFileText(const std::string& name) {
    // The name is looked up in the "default" package: when found there, the path comes with it;
    // otherwise only the quoted name is given.
    FileSystem* files = FileSystem::instancePointer();
    return files && files->hasFile("default", name) ? contentFileText(name) : "'" + name + "'";
}

// A sound registered again (a level's own sounds, each level) says its damage once a run.
void sayOnce(const std::string& line) {
    // With no log there is nowhere to say it, and the line is dropped.
    if (LogSystem* log = LogSystem::instancePointer()) log->writeOnce(line);
}

// Only vorbisfile's open errors are named; any other code reads as unknown.
const char* vorbisErrorText(int code) {
    switch (code) {
        case OV_EREAD: return "OV_EREAD, a read failed";
        case OV_ENOTVORBIS: return "OV_ENOTVORBIS, no Vorbis stream found";
        case OV_EVERSION: return "OV_EVERSION, a Vorbis version it does not know";
        case OV_EBADHEADER: return "OV_EBADHEADER, a damaged Vorbis header";
        case OV_EFAULT: return "OV_EFAULT, a fault inside the decoder";
        default: return "an unknown error";
    }
}

// Where the Ogg framing of the bytes breaks, or empty when every page is whole.
std::string oggDamage(const unsigned char* bytes, size_t count) {
    // An empty buffer is named at once, before any sync buffer is asked for.
    if (count == 0) return "the file is empty";
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes into one sync buffer. If none is given, damage stays empty, which reads
    // as "no damage found".
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(count));
    std::string damage;
    if (buffer) {
        std::memcpy(buffer, bytes, count);
        ogg_sync_wrote(&sync, static_cast<long>(count));
        ogg_page page;
        size_t offset = 0;
        while (offset < count) {
            // A positive step is a whole page consumed. Since every byte was written beforehand, a
            // zero step means the data ends inside a page. For example, with pages of 4000 and
            // 4000 bytes followed by 2000 bytes of a third, offset reaches 8000, the step is 0 and
            // the file is reported cut at byte 8000.
            const long step = ogg_sync_pageseek(&sync, &page);
            if (step > 0) {
                offset += static_cast<size_t>(step);
                continue;
            }
            const size_t left = count - offset;
            // The capture pattern is compared over at most the bytes left, so a tail of under 4
            // bytes is never read past. No pattern means stray bytes; a pattern with a negative
            // step is reported as a failed checksum.
            if (std::memcmp(bytes + offset, "OggS", left < 4 ? left : 4) != 0) {
                damage = offset == 0 ? "it does not begin an Ogg stream"
                                     : formatString("byte %zu begins no Ogg page", offset);
            } else if (step == 0) {
                damage = formatString("it ends inside the Ogg page at byte %zu: the file is cut short", offset);
            } else {
                damage = formatString("the Ogg page at byte %zu fails its checksum", offset);
            }
            break;
        }
    }
    // Reached on every path, including a null buffer, so the sync state is always freed.
    ogg_sync_clear(&sync);
    return damage;
}

}  // namespace

// The state is zeroed so that it is in a known state before any open.
SoundDecoder::SoundDecoder() { std::memset(&mVorbis, 0, sizeof(mVorbis)); }

SoundDecoder::~SoundDecoder() { close(); }

// ov_clear is called only after a successful open. The copied bytes in mData stay until the next
// openData.
void SoundDecoder::close() {
    if (mOpened) ov_clear(&mVorbis);
    mOpened = false;
    mChannels = 0;
    mRate = 0;
    mTotalFrames = 0;
}

// Works like fread and returns whole items. For example, with mSize 100, mPosition 95, itemSize 4
// and itemCount 10, 5 bytes are left and 1 item fits: 4 bytes are copied and mPosition becomes 99.
// The next call has 1 byte left, fits 0 items and returns 0, the end of the stream.
size_t SoundDecoder::readCallback(void* destination, size_t itemSize, size_t itemCount, void* source) {
    SoundDecoder* self = static_cast<SoundDecoder*>(source);
    if (!destination || !self || itemSize == 0 || itemCount == 0) return 0;
    // A position outside the data reads as the end of the stream.
    if (self->mPosition < 0 || self->mPosition >= self->mSize) return 0;
    size_t left = static_cast<size_t>(self->mSize - self->mPosition);
    // Whole items only; compared by division so a huge request cannot overflow.
    if (itemCount > left / itemSize) itemCount = left / itemSize;
    size_t bytes = itemCount * itemSize;
    if (bytes == 0) return 0;
    std::memcpy(destination, self->mData.data() + self->mPosition, bytes);
    self->mPosition += static_cast<int32_t>(bytes);
    return itemCount;
}

// Returns 0 on success and -1 on any refusal. The target must lie in [0, mSize - 1]. For example,
// with mSize 100, SEEK_END with offset 0 gives 99, while SEEK_SET to 100 is refused.
int SoundDecoder::seekCallback(void* source, ogg_int64_t offset, int origin) {
    SoundDecoder* self = static_cast<SoundDecoder*>(source);
    if (!self) return -1;
    ogg_int64_t target;
    switch (origin) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = static_cast<ogg_int64_t>(self->mPosition) + offset; break;
        // The end counts from the last byte.
        case SEEK_END: target = static_cast<ogg_int64_t>(self->mSize) - 1 + offset; break;
        default: return -1;
    }
    if (target < 0 || target > static_cast<ogg_int64_t>(self->mSize) - 1) return -1;
    self->mPosition = static_cast<int32_t>(target);
    return 0;
}

// Nothing is released here; the bytes belong to the decoder and stay in mData.
int SoundDecoder::closeCallback(void* source) { return source ? 0 : -1; }

long SoundDecoder::tellCallback(void* source) {
    SoundDecoder* self = static_cast<SoundDecoder*>(source);
    return self ? self->mPosition : -1;
}

// Returns false after saying why in one log line; mOpened is then false and decodeChunk gives 0.
bool SoundDecoder::openData(const void* bytes, size_t count, const std::string& name) {
    close();
    // One line names the file and why it does not play.
    auto refuse = [&name](const std::string& why) {
        sayOnce("ERROR: Sound " + soundFileText(name) + " does not play: " + why);
        return false;
    };
    // mSize and mPosition are int32_t, so a larger buffer cannot be addressed through the
    // callbacks.
    if (count > static_cast<size_t>(INT32_MAX)) return refuse("it is larger than 2 GB");
    mData.assign(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + count);
    mSize = static_cast<int32_t>(count);
    mPosition = 0;

    ov_callbacks callbacks;
    callbacks.read_func = &SoundDecoder::readCallback;
    callbacks.seek_func = &SoundDecoder::seekCallback;
    callbacks.close_func = &SoundDecoder::closeCallback;
    callbacks.tell_func = &SoundDecoder::tellCallback;
    // mVorbis keeps this pointer as its data source, so the decoder must stay at the same address
    // while it is open.
    const int opened = ov_open_callbacks(this, &mVorbis, nullptr, 0, callbacks);
    if (opened < 0) {
        // The half-built state is cleared and zeroed again, while mOpened stays false, so close
        // will not clear it a second time.
        ov_clear(&mVorbis);
        std::memset(&mVorbis, 0, sizeof(mVorbis));
        // The framing says where the file is damaged; vorbisfile only what it missed.
        const std::string damage = oggDamage(mData.data(), mData.size());
        return refuse(std::string("vorbisfile refuses it (") + vorbisErrorText(opened) + ")" +
                      (damage.empty() ? "" : ": " + damage));
    }
    mOpened = true;
    // Link -1 gives the current link's info and the total length of the whole stream.
    vorbis_info* info = ov_info(&mVorbis, -1);
    ogg_int64_t total = ov_pcm_total(&mVorbis, -1);
    // Two channels at most fit a chunk buffer and the two output formats.
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    if (channels < 1 || channels > 2) {
        close();
        return refuse(formatString("it has %i channels; only mono and stereo play", channels));
    }
    if (rate <= 0 || rate > INT32_MAX) {
        close();
        return refuse(formatString("its sample rate of %ld Hz does not play", rate));
    }
    // A negative total is vorbisfile's error value. The length is kept as a uint32_t frame count.
    if (total < 0 || total > static_cast<ogg_int64_t>(UINT32_MAX)) {
        close();
        return refuse("its length cannot be read");
    }
    mChannels = channels;
    mRate = static_cast<int32_t>(rate);
    mTotalFrames = static_cast<uint32_t>(total);
    // Damage past the headers only cuts the sound short where it lies: said once, here.
    const std::string damage = oggDamage(mData.data(), mData.size());
    if (!damage.empty()) sayOnce("ERROR: Sound " + soundFileText(name) + " is damaged: " + damage + "; it plays what decodes");
    return true;
}

// Returns bytes written, not frames. Each frame takes channels × 2 bytes: for example, stereo with
// 1024 frames wants 4096 bytes, cut to capacity if that is smaller. The seek result is not
// checked.
int SoundDecoder::decodeChunk(uint32_t firstFrame, uint32_t frameCount, void* destination, int capacity) {
    if (!mOpened || !destination || capacity <= 0) return 0;
    ov_pcm_seek(&mVorbis, firstFrame);
    int64_t wanted = static_cast<int64_t>(mChannels) * frameCount * 2;
    if (wanted > capacity) wanted = capacity;
    char* out = static_cast<char*>(destination);
    int total = 0;
    while (wanted > 0) {
        int section = 0;
        // The arguments ask for little-endian, 2-byte, signed samples. One call may return fewer
        // bytes than asked, hence the loop.
        long got = ov_read(&mVorbis, out, static_cast<int>(wanted), 0 /* little endian */, 2, 1, &section);
        // Zero is the end of the stream and a negative value an error; either way, what was read
        // so far is returned.
        if (got <= 0) break;
        // A later link of a chained stream may have other channels; never
        // accept more than was asked.
        if (got > wanted) got = static_cast<long>(wanted);
        total += static_cast<int>(got);
        out += got;
        wanted -= got;
    }
    return total;
}

}  // namespace QV
