#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Byte streams that whole texts are written through and read from: the checksum writer and the
// settings file use them, and tests swap a file for memory. Paths are bytes, never display text.
// Files are read with the platform's TFileStream.

/// A sequential byte stream.
class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    /// Reads up to `size` bytes and returns how many were read; 0 only at the end.
    virtual std::size_t Read(void* buffer, std::size_t size) = 0;
    /// Writes every byte or raises EWriteError; never writes part silently.
    virtual void WriteBuffer(const void* data, std::size_t size) = 0;

    /// Reads to the end.
    std::string ReadAll();
};

/// A new file, written from its start; owns its descriptor. Cannot be read.
class TFileCreateStream : public TStream {
public:
    /// fmCreate creates the file or truncates an existing one (mode 0666 less the umask);
    /// fmCreateNew creates it and fails when the name is taken.
    enum TMode { fmCreate, fmCreateNew };

    /// EFOpenError naming the path when the file cannot be created. Errors name `shownName`
    /// instead when it is given: the file the user asked for, of which this one is a stand-in.
    TFileCreateStream(const std::string& fileName, TMode mode, const std::string& shownName = {});
    ~TFileCreateStream() override;

    /// EReadError: the stream is for writing only.
    std::size_t Read(void* buffer, std::size_t size) override;
    /// EWriteError naming the path when a byte cannot be written.
    void WriteBuffer(const void* data, std::size_t size) override;
    /// Flushes the written bytes to the disk; EWriteError on failure.
    void Sync();
    /// Closes the descriptor; EWriteError when the system reports that written data was lost.
    void Close();

private:
    std::string Name; ///< the name errors give
    int Handle = -1;
};

/// A stream held in memory: writes append to `Data`, reads consume it from `Position`.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string data) : Data(std::move(data)) {}

    std::size_t Read(void* buffer, std::size_t size) override;
    void WriteBuffer(const void* data, std::size_t size) override;

    std::string Data;
    std::size_t Position = 0;
};

/// Gathers small writes into blocks for the stream below, so that many short lines cost one
/// system call per block instead of one each. Flush hands on what is gathered and raises the
/// stream's errors; bytes not flushed when this object goes are dropped, never written later.
class TBufferedWriteStream : public TStream {
public:
    static constexpr std::size_t DefaultBlockSize = 256 * 1024;

    explicit TBufferedWriteStream(TStream& target, std::size_t blockSize = DefaultBlockSize);

    /// EReadError: the stream is for writing only.
    std::size_t Read(void* buffer, std::size_t size) override;
    void WriteBuffer(const void* data, std::size_t size) override;
    void Flush();

private:
    TStream& Target;
    std::size_t BlockSize;
    std::string Block;
};

/// Reads a whole regular file of at most `maxSize` bytes with the platform's shared-read file
/// stream. EFOpenError for anything else (a device, a FIFO), EReadError when it is larger.
std::string ReadFileContent(const std::string& fileName, std::size_t maxSize);
/// Reads the regular file `fileName` to its end and hands its bytes to `take` piece after piece,
/// as ReadFileContent checks and reports it, without holding the whole content.
void ReadFilePieces(const std::string& fileName, std::size_t maxSize,
                    const std::function<void(std::string_view)>& take);

/// Replaces the file's content with `content` so that the file holds either its old or its new
/// content, never a part: writes a new file beside it, flushes it and renames it over the old one,
/// keeping the old file's permissions. Symbolic links are followed, not replaced: a link that
/// names nothing gets the file created where it points. An empty name, a folder, a device, a FIFO
/// or a socket is refused with EFOpenError before anything is written.
void ReplaceFileContent(const std::string& fileName, std::string_view content);
/// ReplaceFileContent with the content that `write` writes into the new file, so that a long
/// content need not be held in memory first. An error `write` raises leaves the old file as it
/// was and removes the new one.
void ReplaceFileContent(const std::string& fileName,
                        const std::function<void(TStream& stream)>& write);
