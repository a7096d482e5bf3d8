/*
 * Writes a zip archive from a list of files, compressing on several threads while the calling
 * thread writes the results in order. Files are cut into blocks that workers claim by rising
 * index, read, checksum and pack; the writer waits for each block in turn, joins the pieces of a
 * file and patches the file's header once its sizes are known. One mutex with two condition
 * variables links both sides, and a window limits how far workers run ahead. Everything goes to a
 * temporary file, which is renamed over the archive only after complete success.
 */
#include "RezovodIzizuduZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

// Counts the processors this thread may run on, which can be fewer than the machine has when an
// affinity mask is set. hardware_concurrency() may return 0 when the number is unknown, so both
// paths give at least 1.
int UsableProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

namespace {

// Large enough that the per-block costs (the primed dictionary, the flush
// marker) vanish, small enough that even a project of one big file keeps
// every core busy.
constexpr qint64 BlockBytes = 1 << 20;
// Deflate cannot refer back further than 32 KB, so a longer dictionary would gain nothing.
constexpr qint64 DictionaryBytes = 32 * 1024;
// The zip command line's default level: the same size, far less time than
// the best compression.
constexpr int DeflateLevel = 6;
// Files larger than SampledFileBytes are judged by their first SampleBytes
// before deflating: already compressed data (pictures, archives, media) is
// stored as it is.
constexpr qint64 SampledFileBytes = 64 * 1024;
constexpr qint64 SampleBytes = 32 * 1024;
// Besides being the largest 32-bit value, this is the zip marker for "the real number is in the
// 64-bit field". A value equal to it must therefore use the 64-bit field too, which is why the
// comparisons use >=.
constexpr quint32 Zip32Limit = 0xFFFFFFFFu;

QString FileText(const QByteArray& path)
{
    return QDir::toNativeSeparators(QFile::decodeName(path));
}

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// pread until len bytes or the end of the file; the count read, -1 on error.
qint64 ReadFully(int fd, char* buffer, qint64 len, qint64 offset)
{
    qint64 done = 0;
    while (done < len) {
        const ssize_t n = ::pread(fd, buffer + done, size_t(len - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Compares size and modification time down to the nanosecond, not the contents.
bool SameVersion(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec
        && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The packed size of a sample at the fastest level with strategy.
qint64 SampleSize(const char* data, qint64 len, int strategy)
{
    z_stream zs {};
    if (deflateInit2(&zs, 1, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK)
        return len;
    std::unique_ptr<Bytef[]> out(new Bytef[deflateBound(&zs, uLong(len))]);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = uInt(len);
    zs.next_out = out.get();
    zs.avail_out = uInt(deflateBound(&zs, uLong(len)));
    const qint64 packed = deflate(&zs, Z_FINISH) == Z_STREAM_END ? qint64(zs.total_out) : len;
    deflateEnd(&zs);
    return packed;
}

enum class TPacking { Store, Deflate, HuffmanOnly };

// How a file is packed, judged by a sample of its start: data that does not
// shrink is stored; data whose repeats gain almost nothing (samples,
// bitmaps, mostly random resources) is only entropy coded, which is far
// faster than searching for repeats and packs it as small.
TPacking ChoosePacking(const char* data, qint64 len)
{
    // With a 32768 byte sample: matched 10000 is below 19661, so Deflate at once. Matched 32000
    // and coded 32100 both miss the 3% saving, so Store. Matched 28000 and coded 28500 lie within
    // 2% of each other, so HuffmanOnly. Matched 25000 and coded 27000 do not, so Deflate.
    const qint64 matched = SampleSize(data, len, Z_DEFAULT_STRATEGY);
    // Text and the like shrink far below what entropy coding alone reaches:
    // no need to try it (a project has hundreds of such files).
    if (double(matched) < 0.6 * double(len))
        return TPacking::Deflate;
    const qint64 coded = SampleSize(data, len, Z_HUFFMAN_ONLY);
    if (double(std::min(matched, coded)) >= 0.97 * double(len))
        return TPacking::Store;
    if (double(coded) <= 1.02 * double(matched))
        return TPacking::HuffmanOnly;
    return TPacking::Deflate;
}

// Zip numbers are little-endian. The wider writers build on this one, low half first, so the byte
// order does not depend on the processor.
void Put16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& out, quint32 v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void Put64(QByteArray& out, quint64 v)
{
    Put32(out, quint32(v & 0xFFFFFFFFu));
    Put32(out, quint32(v >> 32));
}

// MS-DOS date and time of the archive entries, in local time as zip tools
// write them; dates before 1980 cannot be written and become 1980-01-01.
void DosDateTime(time_t t, quint32* date, quint32* time)
{
    struct tm tm { };
    localtime_r(&t, &tm);
    // tm_year counts from 1900, so 80 is 1980, the first year the format can hold. For 2024-03-15
    // 13:45:31 the date is 44, 3 and 15 packed to 0x586F, and the time is 0x6DAF. Seconds are kept
    // in steps of two, so 31 is stored as 15 and reads back as 30.
    if (tm.tm_year < 80) {
        *date = (1 << 5) | 1;
        *time = 0;
        return;
    }
    *date = quint32(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    *time = quint32((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// Strict check: besides the bit patterns it refuses overlong forms, surrogates and values above
// 0x10FFFF. An empty string passes.
bool IsUtf8(const QByteArray& s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.constData());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra = 0;
        quint32 cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Smallest code point that needs each sequence length, indexed by the number of
        // continuation bytes. The bytes C0 80 decode to 0, below the 0x80 required for two bytes,
        // so they are refused.
        const quint32 minimum[] = { 0, 0x80, 0x800, 0x10000 };
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool IsAscii(const QByteArray& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// One block of one file.
struct Block {
    size_t File;
    qint64 Offset;
    // Unpacked length. It is BlockBytes except in a file's last block, and 0 only for an empty
    // file.
    qint64 Length;
    bool First;
    bool Last;
};

// A block once deflated (or read, when the file is stored).
struct BlockOut {
    QByteArray Data;
    uLong Crc = 0;
    // Set under FMutex after Data and Crc are filled; the writer reads those two only once it has
    // seen this flag.
    bool Ready = false;
};

// What the workers share about one file. The fields filled by Open() are written inside call_once,
// before any block of the file is read.
struct FileState {
    std::once_flag Opened;
    int Fd = -1;
    // Status taken at opening, compared with a second one after the last block has been read.
    struct stat Before { };
    bool Deflate = true;
    bool HuffmanOnly = false;
    bool Stored = false; // decided after the fact for one-block files
    // Blocks not yet finished. The worker that brings it to 0 closes the file, whichever block
    // that worker had.
    std::atomic<qint64> Remaining { 0 };
    qint64 ModTime = 0;
    quint32 Mode = 0;
};

// Buffered output to the archive's temporary file, with headers patched in
// place once their sizes and checksums are known.
class ArchiveOut {
public:
    explicit ArchiveOut(int fd)
        : FFd(fd)
    {
        FBuffer.reserve(BufferBytes);
    }
    // Small pieces collect in the buffer; pieces of BufferBytes or more bypass it. The bypass
    // keeps the order because such a piece first flushes whatever is buffered, so FFlushed is then
    // the true end of the output.
    bool Append(const char* data, qint64 len)
    {
        if (FBuffer.size() + len > BufferBytes && !Flush())
            return false;
        if (len >= BufferBytes) {
            if (!WriteAll(data, len, FFlushed))
                return false;
            FFlushed += len;
            return true;
        }
        FBuffer.append(data, len);
        return true;
    }
    bool Append(const QByteArray& data) { return Append(data.constData(), data.size()); }
    qint64 Position() const { return FFlushed + FBuffer.size(); }
    // Overwrites bytes that were appended earlier; at plus the length must not pass Position().
    // Writing by offset leaves the append position unchanged.
    bool Patch(qint64 at, const QByteArray& bytes)
    {
        if (at >= FFlushed) {
            std::memcpy(FBuffer.data() + (at - FFlushed), bytes.constData(), size_t(bytes.size()));
            return true;
        }
        // A header that already went out: the part in the file, then the part
        // still in the buffer.
        const qint64 inFile = std::min<qint64>(bytes.size(), FFlushed - at);
        if (!WriteAll(bytes.constData(), inFile, at))
            return false;
        if (inFile < bytes.size())
            std::memcpy(FBuffer.data(), bytes.constData() + inFile, size_t(bytes.size() - inFile));
        return true;
    }
    bool Flush()
    {
        if (FBuffer.isEmpty())
            return true;
        if (!WriteAll(FBuffer.constData(), FBuffer.size(), FFlushed))
            return false;
        FFlushed += FBuffer.size();
        FBuffer.resize(0); // keeps the capacity
        return true;
    }
    int Error() const { return FError; }

private:
    static constexpr qint64 BufferBytes = 4 << 20;
    // pwrite may accept only part of the data, so the loop moves on by what was taken. On failure
    // the errno is kept in FError, where later calls cannot overwrite it.
    bool WriteAll(const char* data, qint64 len, qint64 at)
    {
        while (len > 0) {
            const ssize_t n = ::pwrite(FFd, data, size_t(len), off_t(at));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                FError = errno;
                return false;
            }
            // No progress without an error would loop forever, so it is reported as a full disk.
            if (n == 0) {
                FError = ENOSPC;
                return false;
            }
            data += n;
            len -= n;
            at += n;
        }
        return true;
    }
    int FFd;
    QByteArray FBuffer;
    qint64 FFlushed = 0;
    int FError = 0;
};

struct CentralEntry {
    QByteArray Name;
    // Remembers that the local header carries 64-bit sizes, so the central record uses them as
    // well, even when the packed size turned out small.
    bool Zip64Local = false;
    bool Utf8Flag;
    bool Deflated;
    quint32 Crc;
    quint64 Packed;
    quint64 Size;
    quint64 Offset;
    quint32 DosDate;
    quint32 DosTime;
    quint32 Mode;
};

class ParallelZip {
public:
    ParallelZip(const std::vector<TZipSourceFile>& files, TZipProgress* progress, int threads)
        : FFiles(files)
        , FProgress(progress)
        , FThreads(threads > 0 ? threads : UsableProcessorCount())
        , FStates(files.size())
    {
        // Cuts each file into blocks: 2.5 MB gives three of 1, 1 and 0.5 MB. An empty file still
        // gets one block of length 0, because the writer makes entries from blocks and would
        // otherwise leave the file out. The blocks of a file are adjacent and in file order, which
        // WriteEntries relies on.
        for (size_t f = 0; f < files.size(); ++f) {
            const qint64 size = std::max<qint64>(0, files[f].Size);
            const qint64 count = std::max<qint64>(1, (size + BlockBytes - 1) / BlockBytes);
            FStates[f].Remaining = count;
            for (qint64 b = 0; b < count; ++b) {
                const qint64 offset = b * BlockBytes;
                FBlocks.push_back({ f, offset, std::min(BlockBytes, size - offset), b == 0, b == count - 1 });
            }
        }
        FOut = std::vector<BlockOut>(FBlocks.size());
        // Bounds memory: with 8 threads, at most 32 blocks beyond the written ones may be in work
        // or waiting, about 32 MB of file data.
        FWindow = size_t(std::max(4, 4 * FThreads));
    }

    // Runs the workers and writes every entry through out; false with
    // FError (or FCancelled) set when it stopped.
    bool Run(ArchiveOut& out, QString* error, bool* cancelled)
    {
        std::vector<std::thread> workers;
        // No more threads than blocks. With an empty file list one worker starts, finds nothing to
        // claim and ends.
        const int count = int(std::min<size_t>(size_t(FThreads), std::max<size_t>(1, FBlocks.size())));
        for (int i = 0; i < count; ++i)
            workers.emplace_back([this] { Work(); });
        const bool ok = WriteEntries(out);
        {
            // The stop flag is set even after success and before joining, since a worker still
            // waiting for window space would never return otherwise. Once all have joined, the
            // fields below can be read without the lock.
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FSpace.notify_all();
        for (std::thread& t : workers)
            t.join();
        // After an early stop some files never reached their last block and are still open. Files
        // that finished have Fd at -1 and are skipped.
        for (FileState& s : FStates)
            if (s.Fd >= 0)
                ::close(s.Fd);
        if (!ok) {
            *error = FError;
            *cancelled = FCancelled;
            return false;
        }
        return WriteCentralDirectory(out, error);
    }

    size_t EntryCount() const { return FEntries.size(); }

private:
    bool Cancelled() const { return FProgress && FProgress->CancelRequested.load(); }

    // Ends the run from either side. The first message is kept, so follow-up failures do not hide
    // the cause; an empty message means a cancel. Both conditions are notified because the writer
    // waits on one and the workers on the other.
    void Stop(const QString& message)
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (FError.isEmpty() && !FCancelled)
                FError = message;
            FStop = true;
        }
        FReady.notify_all();
        FSpace.notify_all();
    }

    // Opens the file of a block once, with the size and time to compare
    // against when its last block is done.
    bool Open(size_t f)
    {
        FileState& s = FStates[f];
        std::call_once(s.Opened, [&] {
            const TZipSourceFile& file = FFiles[f];
            // O_NONBLOCK keeps the open from hanging on a named pipe, which the regular file test
            // then refuses. O_NOFOLLOW makes a path whose last part is a symbolic link fail here.
            const int fd
                = ::open(file.Path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
            if (fd < 0) {
                Stop(QCoreApplication::translate(
                    "RezovodIzizuduZipWriter", "The file %1 could not be read: %2.")
                         .arg(FileText(file.Path), ErrnoText(errno)));
                return;
            }
            if (::fstat(fd, &s.Before) != 0 || !S_ISREG(s.Before.st_mode)) {
                ::close(fd);
                Stop(QCoreApplication::translate(
                    "RezovodIzizuduZipWriter", "The file %1 is not a regular file.")
                         .arg(FileText(file.Path)));
                return;
            }
            // The blocks were laid out from the listed size, so a file that has another size by
            // now cannot be read with them.
            if (s.Before.st_size != file.Size) {
                ::close(fd);
                Stop(QCoreApplication::translate(
                    "RezovodIzizuduZipWriter", "The file %1 changed while it was zipped.")
                         .arg(FileText(file.Path)));
                return;
            }
            s.ModTime = s.Before.st_mtim.tv_sec;
            s.Mode = quint32(s.Before.st_mode);
            // Smaller files keep the default, deflating; one-block files that do not shrink are
            // caught later in DoBlock.
            if (file.Size > SampledFileBytes) {
                std::unique_ptr<char[]> head(new char[SampleBytes]);
                const qint64 n = ReadFully(fd, head.get(), SampleBytes, 0);
                if (n < 0) {
                    // Saved first, because close may change errno.
                    const int code = errno;
                    ::close(fd);
                    Stop(QCoreApplication::translate(
                        "RezovodIzizuduZipWriter", "The file %1 could not be read: %2.")
                             .arg(FileText(file.Path), ErrnoText(code)));
                    return;
                }
                const TPacking packing = ChoosePacking(head.get(), n);
                s.Deflate = packing != TPacking::Store;
                s.HuffmanOnly = packing == TPacking::HuffmanOnly;
            }
            // Set last, after every check has passed: a valid Fd is what tells callers that the
            // file is usable.
            s.Fd = fd;
        });
        return s.Fd >= 0;
    }

    void Work()
    {
        // One compressor per way of packing, reset for every block.
        z_stream zs[2] {};
        if (deflateInit2(&zs[0], DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK
            || deflateInit2(&zs[1], DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_HUFFMAN_ONLY) != Z_OK) {
            Stop(QCoreApplication::translate(
                "RezovodIzizuduZipWriter", "The compressor could not be started."));
            return;
        }
        // Kept across blocks so its memory is reused.
        QByteArray input;
        for (;;) {
            // Indexes are handed out in rising order, so the block the writer needs next is always
            // claimed before later ones.
            const size_t j = FNext.fetch_add(1);
            if (j >= FBlocks.size())
                break;
            {
                std::unique_lock<std::mutex> lock(FMutex);
                // Block FWritten itself always fits the window, so the worker holding the block
                // the writer waits for is never held back here and the two sides cannot block each
                // other.
                FSpace.wait(lock, [&] { return FStop || j < FWritten + FWindow; });
                if (FStop)
                    break;
            }
            if (Cancelled()) {
                Stop(QString());
                break;
            }
            if (!DoBlock(j, zs, input))
                break;
            {
                // The lock also publishes what this worker wrote before it: the block's data and
                // the file's packing, mode and time, which the writer reads without the lock.
                std::lock_guard<std::mutex> lock(FMutex);
                FOut[j].Ready = true;
            }
            FReady.notify_all();
        }
        deflateEnd(&zs[0]);
        deflateEnd(&zs[1]);
    }

    // Reads, checksums and packs one block into FOut[j]. Returns false only after a Stop(), so the
    // worker can simply leave its loop.
    bool DoBlock(size_t j, z_stream* streams, QByteArray& input)
    {
        const Block& b = FBlocks[j];
        const TZipSourceFile& file = FFiles[b.File];
        if (!Open(b.File))
            return false;
        FileState& s = FStates[b.File];
        z_stream& zs = streams[s.HuffmanOnly ? 1 : 0];
        // Entropy coding alone looks back at nothing: no dictionary.
        const qint64 primed
            = (s.Deflate && !s.HuffmanOnly && !b.First) ? std::min(DictionaryBytes, b.Offset) : 0;
        input.resize(primed + b.Length);
        const qint64 n = ReadFully(s.Fd, input.data(), primed + b.Length, b.Offset - primed);
        if (n < 0) {
            Stop(QCoreApplication::translate("RezovodIzizuduZipWriter", "The file %1 could not be read: %2.")
                     .arg(FileText(file.Path), ErrnoText(errno)));
            return false;
        }
        if (n != primed + b.Length) {
            Stop(QCoreApplication::translate(
                "RezovodIzizuduZipWriter", "The file %1 changed while it was zipped.")
                     .arg(FileText(file.Path)));
            return false;
        }
        const char* data = input.constData() + primed;
        BlockOut& out = FOut[j];
        // Covers the unpacked bytes of this block alone, without the dictionary; the writer joins
        // the checksums.
        out.Crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data), uInt(b.Length));
        bool stored = !s.Deflate;
        if (s.Deflate) {
            deflateReset(&zs);
            // Level 6 with a longer lazy search (32 instead of 16): smaller
            // than the zip command's level 6 on source text, in the same time.
            // A reset restores the level's own values, so this comes after it.
            if (!s.HuffmanOnly)
                deflateTune(&zs, 8, 32, 128, 128);
            if (primed > 0)
                deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(input.constData()), uInt(primed));
            // deflateBound is meant for a single finishing call; the extra bytes leave room for
            // the flush marker.
            out.Data.resize(qsizetype(deflateBound(&zs, uLong(b.Length)) + 16));
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            zs.avail_in = uInt(b.Length);
            zs.next_out = reinterpret_cast<Bytef*>(out.Data.data());
            zs.avail_out = uInt(out.Data.size());
            // Every block but the last ends on a byte boundary without
            // ending the stream, so the blocks join into one stream.
            const int rc = deflate(&zs, b.Last ? Z_FINISH : Z_SYNC_FLUSH);
            // The block must be taken in completely, and a last block must also have ended the
            // stream; otherwise the joined data would be cut short.
            if (rc == Z_STREAM_ERROR || zs.avail_in != 0 || (b.Last && rc != Z_STREAM_END)) {
                Stop(QCoreApplication::translate(
                    "RezovodIzizuduZipWriter", "The file %1 could not be compressed.")
                         .arg(FileText(file.Path)));
                return false;
            }
            out.Data.resize(out.Data.size() - qsizetype(zs.avail_out));
            // A file of one block that does not shrink is stored instead.
            if (b.First && b.Last && out.Data.size() >= b.Length) {
                stored = true;
                s.Stored = true;
            }
        }
        if (stored)
            out.Data = QByteArray(data, b.Length);
        // The count is atomic, so exactly one worker sees 0, and by then no other worker needs the
        // descriptor. Comparing the status after the last read detects changes made while the
        // blocks were being read.
        if (--s.Remaining == 0) {
            struct stat after { };
            const bool same = ::fstat(s.Fd, &after) == 0 && SameVersion(s.Before, after);
            // Closed here: a project of thousands of files would otherwise
            // run out of descriptors.
            ::close(s.Fd);
            s.Fd = -1;
            if (!same) {
                Stop(QCoreApplication::translate(
                    "RezovodIzizuduZipWriter", "The file %1 changed while it was zipped.")
                         .arg(FileText(file.Path)));
                return false;
            }
        }
        return true;
    }

    // Waits for block j; false when the run stopped instead.
    bool WaitFor(size_t j)
    {
        std::unique_lock<std::mutex> lock(FMutex);
        FReady.wait(lock, [&] { return FStop || FOut[j].Ready; });
        return FOut[j].Ready && !FStop;
    }

    // Passes the errno as text behind a \x01 mark, so WriteZipArchive can tell it from a finished
    // message and add the archive's name.
    bool Failed(ArchiveOut& out)
    {
        Stop(QStringLiteral("\x01%1").arg(out.Error()));
        return false;
    }

    // Runs on the calling thread and is the only user of out while workers are active. Each outer
    // pass writes one file: it starts with j at the file's first block and leaves it at the first
    // block of the next.
    bool WriteEntries(ArchiveOut& out)
    {
        size_t j = 0;
        while (j < FBlocks.size()) {
            const size_t f = FBlocks[j].File;
            const TZipSourceFile& file = FFiles[f];
            // The first block must be ready before the header is built: only then are the file's
            // mode, time and packing method settled.
            if (!WaitFor(j))
                return StopReason();
            const FileState& s = FStates[f];
            CentralEntry e;
            e.Name = file.Name;
            // The name's bytes are written unchanged; the flag only tells readers to take them as
            // UTF-8. Plain ASCII does not need it, and other encodings must not claim it.
            e.Utf8Flag = !IsAscii(file.Name) && IsUtf8(file.Name);
            e.Deflated = s.Deflate && !s.Stored;
            e.Size = quint64(file.Size);
            e.Offset = quint64(out.Position());
            e.Mode = s.Mode;
            DosDateTime(time_t(s.ModTime), &e.DosDate, &e.DosTime);
            // Sizes that may pass 4 GiB get their 64-bit fields now: the
            // header is written before the packed size is known.
            const bool zip64Local = e.Size >= 0xFFFF0000ull;
            QByteArray header;
            Put32(header, 0x04034b50);
            Put16(header, zip64Local ? 45 : 20);
            Put16(header, e.Utf8Flag ? (1 << 11) : 0);
            Put16(header, e.Deflated ? 8 : 0);
            Put16(header, e.DosTime);
            Put16(header, e.DosDate);
            // Checksum and sizes are placeholders of the final width, so patching them later does
            // not move the data behind them.
            Put32(header, 0);
            Put32(header, zip64Local ? Zip32Limit : 0);
            Put32(header, zip64Local ? Zip32Limit : 0);
            Put16(header, quint32(e.Name.size()));
            Put16(header, zip64Local ? 20 : 0);
            header += e.Name;
            if (zip64Local) {
                Put16(header, 0x0001);
                Put16(header, 16);
                Put64(header, 0);
                Put64(header, 0);
            }
            if (!out.Append(header))
                return Failed(out);
            uLong crc = crc32(0, nullptr, 0);
            quint64 packed = 0;
            for (;; ++j) {
                if (!WaitFor(j))
                    return StopReason();
                BlockOut& b = FOut[j];
                if (!out.Append(b.Data))
                    return Failed(out);
                // Joins the checksums of two neighbouring pieces without rereading them; it needs
                // the unpacked length of the second piece, not its packed size.
                crc = crc32_combine(crc, b.Crc, z_off_t(FBlocks[j].Length));
                packed += quint64(b.Data.size());
                if (FProgress)
                    FProgress->BytesDone += FBlocks[j].Length;
                const bool last = FBlocks[j].Last;
                // The memory is released before the window moves on, so the window really limits
                // what is held.
                b.Data = QByteArray();
                {
                    std::lock_guard<std::mutex> lock(FMutex);
                    FWritten = j + 1;
                }
                FSpace.notify_all();
                if (last)
                    break;
            }
            ++j;
            e.Crc = quint32(crc);
            e.Packed = packed;
            // A header without 64-bit fields cannot hold this packed size, and there is no room to
            // add them now that the data follows it.
            if (!zip64Local && packed >= Zip32Limit) {
                Stop(QCoreApplication::translate(
                    "RezovodIzizuduZipWriter", "The file %1 is too large to be packed.")
                         .arg(FileText(file.Path)));
                return false;
            }
            QByteArray fix;
            Put32(fix, e.Crc);
            Put32(fix, zip64Local ? Zip32Limit : quint32(e.Packed));
            Put32(fix, zip64Local ? Zip32Limit : quint32(e.Size));
            // The checksum starts 14 bytes into the local header, followed by the packed and then
            // the unpacked size.
            if (!out.Patch(qint64(e.Offset) + 14, fix))
                return Failed(out);
            if (zip64Local) {
                QByteArray sizes;
                Put64(sizes, e.Size);
                Put64(sizes, e.Packed);
                // Skips the 30 fixed bytes, the name and the 4 byte head of the extra field. Here
                // the unpacked size comes first, the reverse of the header's order.
                if (!out.Patch(qint64(e.Offset) + 30 + e.Name.size() + 4, sizes))
                    return Failed(out);
            }
            e.Zip64Local = zip64Local;
            FEntries.push_back(e);
            if (FProgress)
                ++FProgress->FilesDone;
            if (Cancelled()) {
                Stop(QString());
                return StopReason();
            }
        }
        return true;
    }

    // Called when the writer gives up because of a stop. No message by then means the user
    // cancelled. Returns false so callers can return it directly.
    bool StopReason()
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (FError.isEmpty())
            FCancelled = true;
        return false;
    }

    // Writes the list of entries and the end record after all file data. Runs after the workers
    // have joined, so it needs no lock.
    bool WriteCentralDirectory(ArchiveOut& out, QString* error)
    {
        const quint64 start = quint64(out.Position());
        for (const CentralEntry& e : FEntries) {
            // The central record says what the local header says.
            const bool bigSize = e.Zip64Local || e.Size >= Zip32Limit || e.Packed >= Zip32Limit;
            const bool bigOffset = e.Offset >= Zip32Limit;
            QByteArray extra;
            // Only values whose 32-bit field holds the marker may appear here. A small file behind
            // 5 GB of data gets just its offset, 8 bytes; a large one there gets both sizes and
            // the offset, 24 bytes.
            if (bigSize || bigOffset) {
                Put16(extra, 0x0001);
                Put16(extra, (bigSize ? 16 : 0) + (bigOffset ? 8 : 0));
                if (bigSize) {
                    Put64(extra, e.Size);
                    Put64(extra, e.Packed);
                }
                if (bigOffset)
                    Put64(extra, e.Offset);
            }
            const quint32 version = extra.isEmpty() ? 20 : 45;
            QByteArray h;
            Put32(h, 0x02014b50);
            Put16(h, (3 << 8) | version); // made on Unix: the mode below is a Unix mode
            Put16(h, version);
            Put16(h, e.Utf8Flag ? (1 << 11) : 0);
            Put16(h, e.Deflated ? 8 : 0);
            Put16(h, e.DosTime);
            Put16(h, e.DosDate);
            Put32(h, e.Crc);
            Put32(h, bigSize ? Zip32Limit : quint32(e.Packed));
            Put32(h, bigSize ? Zip32Limit : quint32(e.Size));
            Put16(h, quint32(e.Name.size()));
            Put16(h, quint32(extra.size()));
            Put16(h, 0);
            Put16(h, 0);
            Put16(h, 0);
            // The Unix mode sits in the upper half: a regular file with 0644 has mode 0x81A4 and
            // gives 0x81A40000.
            Put32(h, (e.Mode & 0xFFFF) << 16);
            Put32(h, bigOffset ? Zip32Limit : quint32(e.Offset));
            h += e.Name;
            h += extra;
            if (!out.Append(h))
                return WriteError(out, error);
        }
        const quint64 end = quint64(out.Position());
        const quint64 size = end - start;
        const quint64 count = FEntries.size();
        QByteArray tail;
        // The 64-bit end record and its locator come before the classic one when the entry count
        // or the directory's size or start no longer fits there. 0xFFFF entries already count as
        // too many, because that value is the marker.
        if (count >= 0xFFFF || start >= Zip32Limit || size >= Zip32Limit) {
            Put32(tail, 0x06064b50);
            // Length of the rest of this record, not counting the signature and this field:
            // 2+2+4+4 and four times 8.
            Put64(tail, 44);
            Put16(tail, (3 << 8) | 45);
            Put16(tail, 45);
            Put32(tail, 0);
            Put32(tail, 0);
            Put64(tail, count);
            Put64(tail, count);
            Put64(tail, size);
            Put64(tail, start);
            Put32(tail, 0x07064b50);
            Put32(tail, 0);
            // The tail has not been appended yet, so end is where the 64-bit record will start,
            // which is what the locator has to name.
            Put64(tail, end);
            Put32(tail, 1);
        }
        Put32(tail, 0x06054b50);
        Put16(tail, 0);
        Put16(tail, 0);
        // Values that do not fit are clamped to the marker, sending readers to the 64-bit record.
        Put16(tail, quint32(std::min<quint64>(count, 0xFFFF)));
        Put16(tail, quint32(std::min<quint64>(count, 0xFFFF)));
        Put32(tail, quint32(std::min<quint64>(size, Zip32Limit)));
        Put32(tail, quint32(std::min<quint64>(start, Zip32Limit)));
        Put16(tail, 0);
        // The flush is part of success: until then the last bytes are only in memory.
        if (!out.Append(tail) || !out.Flush())
            return WriteError(out, error);
        return true;
    }

    // Same marked errno as Failed(), but given straight to the caller, as no workers are left to
    // stop.
    bool WriteError(ArchiveOut& out, QString* error)
    {
        *error = QStringLiteral("\x01%1").arg(out.Error());
        return false;
    }

    const std::vector<TZipSourceFile>& FFiles;
    TZipProgress* FProgress;
    int FThreads;
    std::vector<FileState> FStates;
    std::vector<Block> FBlocks;
    std::vector<BlockOut> FOut;
    std::vector<CentralEntry> FEntries;
    size_t FWindow = 8;
    std::atomic<size_t> FNext { 0 };
    std::mutex FMutex;
    std::condition_variable FReady;
    std::condition_variable FSpace;
    // Number of blocks written so far, guarded by FMutex like FStop, FError and the Ready flags.
    size_t FWritten = 0;
    bool FStop = false;
    bool FCancelled = false;
    QString FError;
};

} // namespace

// Every failure removes the temporary file and leaves an existing archive as it was. Ok is set
// only after the rename.
TZipWriteResult WriteZipArchive(
    const QString& archivePath, const std::vector<TZipSourceFile>& files, TZipProgress* progress, int threads)
{
    TZipWriteResult result;
    const QString shown = QDir::toNativeSeparators(archivePath);
    auto writeFailure = [&](int code) {
        return QCoreApplication::translate(
            "RezovodIzizuduZipWriter", "The archive %1 could not be written: %2.")
            .arg(shown, ErrnoText(code));
    };
    if (progress) {
        progress->FilesTotal = qint64(files.size());
        qint64 bytes = 0;
        for (const TZipSourceFile& f : files)
            bytes += f.Size;
        progress->BytesTotal = bytes;
    }
    // Beside the archive, so the rename stays on one file system; hidden,
    // so it never shows up among the project's files.
    const QFileInfo info(archivePath);
    QByteArray temp = QFile::encodeName(
        info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX"));
    // Replaces the X characters in temp with a unique ending, so temp holds the real name from
    // here on.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        result.Error = writeFailure(errno);
        return result;
    }
    auto discard = [&] {
        ::close(fd);
        ::unlink(temp.constData());
    };

    QString error;
    bool cancelled = false;
    bool ok = false;
    {
        ArchiveOut out(fd);
        ParallelZip zip(files, progress, threads);
        ok = zip.Run(out, &error, &cancelled);
        // An archive that reads as written but misses a file must never
        // replace the previous one.
        if (ok && zip.EntryCount() != files.size()) {
            error = QCoreApplication::translate(
                "RezovodIzizuduZipWriter", "The archive %1 holds %2 of %3 files, so it was not kept.")
                        .arg(shown)
                        .arg(zip.EntryCount())
                        .arg(files.size());
            ok = false;
        }
    }
    if (!ok) {
        discard();
        result.Cancelled = cancelled;
        // Errors of the archive itself come back as their errno.
        if (error.startsWith(QChar(1)))
            result.Error = writeFailure(error.mid(1).toInt());
        else
            result.Error = cancelled
                ? QCoreApplication::translate("RezovodIzizuduZipWriter", "Zipping was cancelled.")
                : error;
        return result;
    }
    // The replaced archive's permissions carry over; a new one gets what the
    // user's file creation mask allows.
    struct stat old { };
    const QByteArray target = QFile::encodeName(archivePath);
    // The temporary file was created for its owner only, so its permissions have to be set
    // explicitly.
    mode_t mode;
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a
        // new archive gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0 || ::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        result.Error = writeFailure(code);
        return result;
    }
    // Replaces the old archive in one step: a program opening that name finds either the old
    // archive or the complete new one.
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        result.Error = writeFailure(code);
        return result;
    }
    result.Ok = true;
    return result;
}
