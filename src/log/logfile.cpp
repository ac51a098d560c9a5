#include "logfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::log {

namespace {

// Puts the system's text for error into *reason (when asked for); false.
bool failed(int error, std::string *reason)
{
    if (reason != nullptr) {
        *reason = std::strerror(error);
    }
    return false;
}

} // namespace

bool appendToFile(const std::string &path, std::string_view bytes, std::string *reason)
{
    if (path.empty() || path.find('\0') != std::string::npos) {
        return failed(path.empty() ? ENOENT : EINVAL, reason);
    }
    // O_NONBLOCK only for the open: a FIFO without a reader fails at once instead of hanging the
    // caller; the write itself blocks as usual.
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return failed(errno, reason);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }

    struct stat before {};
    const bool regular = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);

    bool ok = true;
    int error = 0;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that takes nothing without an error: the device is full.
            error = n < 0 ? errno : ENOSPC;
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (!ok && written > 0 && regular) {
        // Take back the piece of a line so the file ends where the last whole line ended; if
        // that fails too, the write's own reason is still the one to tell.
        if (::ftruncate(fd, before.st_size) != 0) {
            ok = false;
        }
    }
    if (::close(fd) != 0 && errno != EINTR && ok) {
        error = errno;
        ok = false;
    }
    return ok || failed(error, reason);
}

namespace {

// Reads up to count bytes at offset into out; false on an error other than an interruption.
bool readAt(int fd, std::string &out, std::size_t count, off_t offset)
{
    out.assign(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, out.data() + got, count - got, offset + off_t(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

} // namespace

std::optional<FileLook> lookAtFile(const std::string &path, std::size_t headBytes,
                                   std::string *reason)
{
    FileLook look;
    if (path.empty() || path.find('\0') != std::string::npos) {
        failed(path.empty() ? ENOENT : EINVAL, reason);
        return std::nullopt;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return look;
        }
        failed(errno, reason);
        return std::nullopt;
    }
    look.exists = true;
    if (!S_ISREG(info.st_mode)) {
        return look; // a device or a FIFO: nothing in it to read back
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        failed(errno, reason);
        return std::nullopt;
    }
    std::string last;
    const bool read = ::fstat(fd, &info) == 0 && readAt(fd, look.head, headBytes, 0) &&
                      (info.st_size == 0 || readAt(fd, last, 1, info.st_size - 1));
    const int error = errno;
    ::close(fd);
    if (!read) {
        failed(error, reason);
        return std::nullopt;
    }
    look.regular = true;
    look.size = static_cast<std::uint64_t>(info.st_size);
    look.endsWithLineEnd = last.empty() || last == "\n";
    return look;
}

} // namespace tq::log
