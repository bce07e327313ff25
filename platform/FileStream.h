#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

/// The folder the files opened last are in, kept open (TOpenFile::Open) so that a folder's files
/// are opened by their names in it: the folders of a path are then looked up once a folder, not
/// once a file. Whoever stops opening files for a while closes it, so that no folder stays held.
class TOpenFolder {
public:
    TOpenFolder() = default;
    ~TOpenFolder() { Close(); }
    TOpenFolder(const TOpenFolder&) = delete;
    TOpenFolder& operator=(const TOpenFolder&) = delete;

    void Close();

private:
    friend class TOpenFile;
    /// The descriptor of `folder` (a path ending with "/"), opened unless it is the one open;
    /// -1 when it cannot be opened.
    int Open(std::string_view folder);

    std::string Path;
    int Descriptor = -1;
};

/// A file opened for reading by its path, a link at the path's end not followed, with what the
/// system says of it (its kind, size, owner, times and birth time). One look-up of the path gives
/// both the file's properties and its stream (TFileStream(path, TOpenFile&&)), where reading the
/// properties by the path first and opening it then look the path up three times: a cost that
/// shows on a folder of a million small files.
class TOpenFile {
public:
    TOpenFile() = default;
    ~TOpenFile();
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;

    /// Opens `path` as TFileStream opens it; false, with nothing open, when it cannot be opened
    /// or examined, or when the path ends with a symbolic link, whose own properties only the
    /// path tells: whoever gets false reads the properties by the path and opens it then.
    bool Open(const std::string& path);
    /// As Open(path), opening the file by its name in its folder, which `folder` keeps open for
    /// the next files.
    bool Open(const std::string& path, TOpenFolder& folder);
    /// The open file's descriptor, -1 when none is open.
    int Handle() const { return Descriptor; }
    /// What the system says of the open file.
    const struct statx& Status() const { return Entry; }

private:
    friend class TFileStream;
    bool OpenIn(const std::string& path, TOpenFolder* folder);

    int Descriptor = -1;
    struct statx Entry {};
};

/// A file opened for reading as the worker hashes it: read access, and a read lock that makes the
/// open fail while another program holds the file write-locked (it shares it for writing).
///
/// A regular file is read to its end, wherever that is: its size at opening is only a guide,
/// and pseudo-files say 0 (/proc) or a page (sysfs) whatever they hold. A file whose size changes
/// while it is read is read as it was opened: what is appended later is not part of the stream,
/// and one that shrank ends in an error.
///
/// FIFOs and devices never block it and never run on: it is opened non-blocking, they are read
/// no further than their size at opening (a block device's, 0 for a FIFO or character device),
/// and a read that finds no data ends short.
class TFileStream {
public:
    /// Opens `path` (bytes, used unchanged); EFOpenError "Unable to open file "<path>"" when the
    /// file cannot be opened or locked, or is a folder, with the system's reason.
    explicit TFileStream(const std::string& path);
    /// Takes over the file `file` opened for `path`, as TFileStream(path) would have opened it:
    /// EFOpenError when it is a folder or cannot be locked.
    TFileStream(const std::string& path, TOpenFile&& file);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    /// The end position at opening: the file's length as it reported it.
    std::int64_t Size() const { return StreamSize; }
    std::int64_t Position() const { return StreamPosition; }
    /// Whether the stream reads a regular file (not a device, FIFO or socket).
    bool IsRegular() const { return Regular; }

    /// Reads up to `count` bytes and returns how many arrived: fewer only at the end of the file
    /// or when a FIFO or device has no data now. EReadError "Stream read error" on a failed read,
    /// with the system's reason, and when a file ends short of its size because it shrank.
    std::size_t Read(void* buffer, std::size_t count);
    /// Reads exactly `count` bytes; EReadError "Stream read error" when fewer arrive.
    void ReadBuffer(void* buffer, std::size_t count);
    /// Reads up to `count` bytes from the file now and keeps them for Read, which returns them in
    /// their turn: the file is read on another thread than the one that hashes it. A read error
    /// is kept too, for the Read that reaches it. Returns the bytes kept; fewer than `count` when
    /// the file ended, which Read then knows without reading again. Only before any Read.
    std::size_t ReadAhead(std::size_t count);
    /// As ReadAhead(count), keeping the bytes in `buffer` of `capacity` bytes when it holds
    /// `count` of them: whoever reads ahead file after file hands one buffer on from stream to
    /// stream (TakeAheadBuffer) instead of allocating one for every file.
    std::size_t ReadAhead(std::size_t count, std::unique_ptr<char[]> buffer, std::size_t capacity);
    /// The buffer that kept the bytes read ahead, and its capacity (null and 0 when there is
    /// none), for the next stream: for a stream done with, as the bytes are read no more.
    std::unique_ptr<char[]> TakeAheadBuffer(std::size_t& capacity);
    /// Whether what was read ahead is the whole of a regular file: the read found its end, met no
    /// error, and nothing was read since. AheadBytes then holds the file's bytes.
    bool HoldsWholeFile() const { return Regular && Ended && !AheadError && AheadTaken == 0; }
    /// What was read ahead and not yet read.
    std::string_view AheadBytes() const {
        return {Ahead.get() + AheadTaken, AheadSize - AheadTaken};
    }

    /// The system call every stream reads with. Tests put a failing one in its place to make a
    /// read fault real (a disk that reports EIO, a file that ends early); nullptr restores read().
    using TReadCall = ssize_t (*)(int handle, void* buffer, std::size_t count);
    static void SetReadCall(TReadCall call);

private:
    /// Examines the open Handle whose kind and size are `mode` and `size`, and locks it; closes
    /// it and raises the open error when it is no file to read.
    void Begin(const std::string& path, mode_t mode, std::int64_t size);
    /// Reads from the file itself; Read without what was read ahead.
    std::size_t ReadFile(char* bytes, std::size_t count);

    /// Whether the file's size is no longer what it was at opening.
    bool SizeChanged() const;

    int Handle = -1;
    std::int64_t StreamSize = 0;
    std::int64_t OpenedSize = 0; ///< the size the file system gave at opening
    bool Ended = false;          ///< a grown file reached its length at opening
    std::int64_t StreamPosition = 0;
    std::int64_t FilePosition = 0; ///< what ReadFile has read, the read-ahead included
    bool Regular = false;
    std::unique_ptr<char[]> Ahead;
    std::size_t AheadCapacity = 0;
    bool AheadLent = false; ///< Ahead was handed in, to be handed back (TakeAheadBuffer)
    std::size_t AheadSize = 0;
    std::size_t AheadTaken = 0;
    std::exception_ptr AheadError;
};
