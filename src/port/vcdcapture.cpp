#include "vcdcapture.h"

#include "boardlines.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::port {

namespace {

// Output is handed to the writer once this much has gathered...
constexpr std::size_t kFlushBytes = 64 * 1024;
// ...or once this many microseconds have passed since the last hand-over.
constexpr std::int64_t kFlushMicros = 5000;

constexpr std::uint16_t bit(BoardLine line)
{
    return std::uint16_t(1u << int(line));
}

constexpr std::uint16_t kDataLines = bit(BoardLine::SensorDataOut) | bit(BoardLine::SensorWrite) |
                                     bit(BoardLine::SensorPulse) | bit(BoardLine::SensorClock) |
                                     bit(BoardLine::SwitchClock) | bit(BoardLine::SwitchFrame);
constexpr std::uint16_t kControlLines = bit(BoardLine::SensorSelectN) | bit(BoardLine::SwitchData);
constexpr std::uint16_t kStatusLines = bit(BoardLine::SensorDataIn) | bit(BoardLine::SwitchDataIn);

// The register bit of each line a register carries.
struct LineBit {
    std::uint8_t mask;
    BoardLine line;
};

constexpr LineBit kDataBits[] = {
    {boardlines::kSensorDataOut, BoardLine::SensorDataOut},
    {boardlines::kSensorWrite, BoardLine::SensorWrite},
    {boardlines::kSensorPulse, BoardLine::SensorPulse},
    {boardlines::kSensorClock, BoardLine::SensorClock},
    {boardlines::kSwitchClock, BoardLine::SwitchClock},
    {boardlines::kSwitchFrame, BoardLine::SwitchFrame},
};
constexpr LineBit kControlBits[] = {
    {boardlines::kSensorSelect, BoardLine::SensorSelectN},
    {boardlines::kSwitchDataOut, BoardLine::SwitchData},
};
constexpr LineBit kStatusBits[] = {
    {boardlines::kSensorDataIn, BoardLine::SensorDataIn},
    {boardlines::kSwitchDataIn, BoardLine::SwitchDataIn},
};

// Connector levels of a register's lines; inverted ones are high while their bit is clear.
template <std::size_t N>
std::uint16_t levels(std::int32_t value, const LineBit (&bits)[N], bool inverted)
{
    std::uint16_t result = 0;
    for (const LineBit &b : bits) {
        if (((value & b.mask) != 0) != inverted) {
            result |= bit(b.line);
        }
    }
    return result;
}

// Connector levels of the data register's lines: none inverted.
std::uint16_t dataLevels(std::int32_t value)
{
    return levels(value, kDataBits, false);
}

// Connector levels of the control register's lines: both inverted.
std::uint16_t controlLevels(std::int32_t value)
{
    return levels(value, kControlBits, true);
}

// Connector levels of the status register's lines: not inverted.
std::uint16_t statusLevels(std::int32_t value)
{
    return levels(value, kStatusBits, false);
}

std::int64_t steadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A header text may not contain the keyword that ends its section, nor break lines.
std::string headerText(std::string text)
{
    for (char &c : text) {
        if (c == '$') {
            c = '_';
        } else if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

std::string localDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[64] = "";
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    }
    return text;
}

void appendTime(std::string &out, std::int64_t time)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, time).ptr;
    out += '#';
    out.append(digits, end);
    out += '\n';
}

// An open file descriptor, closed with the last writer that holds it.
struct FileHandle {
    int fd = -1;
    ~FileHandle()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool writeAll(int fd, std::string_view bytes, std::string *error)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (error) {
                *error = std::strerror(errno);
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

VcdCapture::VcdCapture(PortLibrary &inner, Writer writer, Clock clock, std::string comment)
    : m_inner(inner), m_writer(std::move(writer)), m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = steadyMicros;
    }
    m_start = m_clock();
    m_lastFlush = 0;
    m_buffer.reserve(2 * kFlushBytes);

    m_buffer += "$date\n\t" + localDate() + "\n$end\n";
    m_buffer += "$version\n\ttq330x bus capture\n$end\n";
    if (!comment.empty()) {
        m_buffer += "$comment\n\t" + headerText(std::move(comment)) + "\n$end\n";
    }
    m_buffer += "$timescale 1us $end\n";
    m_buffer += "$scope module board $end\n";
    for (int i = 0; i < kBoardLineCount; ++i) {
        m_buffer += "$var wire 1 ";
        m_buffer += char('!' + i);
        m_buffer += ' ';
        m_buffer += kBoardLineNames[static_cast<std::size_t>(i)];
        m_buffer += " $end\n";
    }
    m_buffer += "$upscope $end\n$enddefinitions $end\n";
    flush();
}

VcdCapture::~VcdCapture()
{
    close();
}

std::unique_ptr<VcdCapture> VcdCapture::createFile(PortLibrary &inner, const std::string &path,
                                                   std::string *error, Clock clock)
{
    const auto fail = [&](std::string reason) -> std::unique_ptr<VcdCapture> {
        if (error) {
            *error = std::move(reason);
        }
        return nullptr;
    };
    if (path.empty()) {
        return fail("no file name given");
    }
    // O_NOFOLLOW: a link placed where the user expects a new file must not redirect the write.
    // O_NONBLOCK: a named pipe without a reader fails at once instead of hanging.
    const int fd =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int code = errno;
        if (code == ELOOP) {
            return fail("it is a symbolic link; give the path of the file itself");
        }
        return fail(std::strerror(code));
    }
    auto file = std::make_shared<FileHandle>();
    file->fd = fd;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    Writer writer = [file](std::string_view bytes, std::string *why) {
        return writeAll(file->fd, bytes, why);
    };
    auto capture = std::make_unique<VcdCapture>(inner, std::move(writer), std::move(clock),
                                                "board: " + inner.description());
    if (capture->failed()) {
        return fail(capture->error());
    }
    return capture;
}

std::int32_t VcdCapture::GetParallelPortCount()
{
    return m_inner.GetParallelPortCount();
}

std::int32_t VcdCapture::ClaimParallelPort(std::int32_t port, std::int32_t flags)
{
    return m_inner.ClaimParallelPort(port, flags);
}

std::int32_t VcdCapture::GetParallelPortInfo(std::int32_t port, ParallelPortInfo *info)
{
    const std::int32_t result = m_inner.GetParallelPortInfo(port, info);
    if ((result & 0xFFFF) != 0 && info != nullptr) {
        m_base = info->baseAddress;
    }
    return result;
}

std::int32_t VcdCapture::OutByte(std::int32_t address, std::int32_t value)
{
    const std::int32_t result = m_inner.OutByte(address, value);
    if (m_open) {
        switch (registerOf(address)) {
        case 0:
            record(std::uint16_t((m_levels & ~kDataLines) | dataLevels(value)), kDataLines);
            break;
        case 2:
            record(std::uint16_t((m_levels & ~kControlLines) | controlLevels(value)),
                   kControlLines);
            break;
        default: // the status register is read only: a write moves no line
            record(m_levels, 0);
            break;
        }
    }
    return result;
}

std::int32_t VcdCapture::InByte(std::int32_t address)
{
    const std::int32_t result = m_inner.InByte(address);
    if (m_open) {
        if (registerOf(address) == 1) {
            record(std::uint16_t((m_levels & ~kStatusLines) | statusLevels(result)), kStatusLines);
        } else {
            record(m_levels, 0);
        }
    }
    return result;
}

int VcdCapture::registerOf(std::int32_t address) const
{
    const std::uint32_t offset = (static_cast<std::uint32_t>(address) - m_base) & 0xFFFFu;
    return offset <= 2 ? static_cast<int>(offset) : -1;
}

std::int64_t VcdCapture::advance()
{
    const std::int64_t elapsed = m_clock() - m_start;
    m_time = elapsed > m_time ? elapsed : m_time + 1;
    return elapsed;
}

void VcdCapture::record(std::uint16_t levels, std::uint16_t known)
{
    const std::int64_t elapsed = advance();
    const std::uint16_t changed =
        std::uint16_t(((levels ^ m_levels) & m_known) | (known & ~m_known));
    if (changed != 0) {
        appendTime(m_buffer, m_time);
        for (int i = 0; i < kBoardLineCount; ++i) {
            if (changed & (1u << i)) {
                m_buffer += (levels & (1u << i)) ? '1' : '0';
                m_buffer += char('!' + i);
                m_buffer += '\n';
            }
        }
        m_levels = levels;
        m_known |= known;
    }
    maybeFlush(elapsed);
}

void VcdCapture::maybeFlush(std::int64_t now)
{
    if (m_buffer.size() >= kFlushBytes || now - m_lastFlush >= kFlushMicros) {
        m_lastFlush = now;
        flush();
    }
}

void VcdCapture::flush()
{
    if (m_buffer.empty() || m_failed) {
        m_buffer.clear();
        return;
    }
    std::string why;
    if (!m_writer(m_buffer, &why)) {
        m_failed = true;
        m_open = false;
        m_error = why.empty() ? "write failed" : why;
    }
    m_buffer.clear();
}

void VcdCapture::close()
{
    if (!m_open) {
        return;
    }
    advance();
    appendTime(m_buffer, m_time);
    flush();
    m_open = false;
}

} // namespace tq::port
