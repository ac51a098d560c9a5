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

} // namespace tq::log
