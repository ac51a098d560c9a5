/*
 * Runs the built tq330x as a child process and gathers its output, and checks text the tool
 * printed. The child's standard output and error go to pipes and its input comes from /dev/null.
 * The constructor spawns the child, and collect reads at most one chunk from each pipe that is
 * ready. waitForLines and finish call collect in loops until enough lines arrive, both pipes
 * close, or time runs out. finish then reaps the child for its status, and the destructor kills
 * and reaps any child that finish did not reap.
 */
#include "clitestsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child is given the test's own environment.
extern char **environ;

namespace tq::cli::testing {

ToolProcess::ToolProcess(const std::vector<std::string> &args)
{
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the pipe ends out of the child, apart from the two that the dup2 actions
    // place on descriptors 1 and 2.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> argvText = {TQ330X_PATH};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : argvText) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&m_pid, TQ330X_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the write ends: otherwise a read never sees end-of-file after the child
    // exits, and finish would wait out its whole limit.
    close(outPipe[1]);
    close(errPipe[1]);
    m_outFd = outPipe[0];
    m_errFd = errPipe[0];
    if (spawned != 0) {
        // Marking no child keeps the destructor from signalling; the read ends are already stored,
        // so the destructor still closes them.
        m_pid = -1;
        throw std::runtime_error("cannot start " TQ330X_PATH);
    }
}

ToolProcess::~ToolProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_outFd >= 0) {
        close(m_outFd);
    }
    if (m_errFd >= 0) {
        close(m_errFd);
    }
}

bool ToolProcess::collect(int timeoutMs)
{
    // poll skips entries whose descriptor is negative and leaves their revents at 0, so a closed
    // pipe is simply never read again.
    pollfd fds[2] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}};
    if (m_outFd < 0 && m_errFd < 0) {
        return false;
    }
    const int ready = poll(fds, 2, timeoutMs);
    if (ready <= 0) {
        // A timeout gives false, while an interrupted poll gives true so that the caller's loop
        // tries again.
        return ready < 0 && errno == EINTR;
    }
    const auto drain = [](int &fd, short revents, std::string &into) {
        // POLLHUP and POLLERR also lead to a read, and that read's 0 or error is what closes the
        // descriptor.
        if (fd < 0 || !(revents & (POLLIN | POLLHUP | POLLERR))) {
            return;
        }
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            close(fd);
            fd = -1;
        }
    };
    drain(m_outFd, fds[0].revents, m_result.out);
    drain(m_errFd, fds[1].revents, m_result.err);
    return true;
}

bool ToolProcess::waitForLines(std::size_t count, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // This recounts the whole output on each pass. A last line without its line end also counts,
    // so "a\nb" holds 2 lines.
    while (lines(m_result.out).size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Once both pipes are closed, no more output can come.
        if (left.count() <= 0 || (m_outFd < 0 && m_errFd < 0)) {
            return false;
        }
        collect(static_cast<int>(left.count()));
    }
    return true;
}

void ToolProcess::signal(int number)
{
    kill(m_pid, number);
}

ProcessResult ToolProcess::finish()
{
    // Draining is bounded at 60 s, but the waitpid that follows blocks until the child ends.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((m_outFd >= 0 || m_errFd >= 0) && std::chrono::steady_clock::now() < end) {
        collect(1000);
    }
    int status = 0;
    if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid) {
        // A child ended by a signal reports 128 plus its number, so SIGKILL (9) gives 137.
        m_result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        m_pid = -1;
    }
    return m_result;
}

ProcessResult runTool(const std::vector<std::string> &args)
{
    // finish clears m_pid, so the temporary's destructor only closes descriptors and sends no
    // kill.
    return ToolProcess(args).finish();
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream stream(text);
    // getline drops each '\n', so "a\n" gives one line and "" gives none.
    for (std::string line; std::getline(stream, line);) {
        out.push_back(line);
    }
    return out;
}

QJsonObject jsonObject(const std::string &line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        ADD_FAILURE() << "not a JSON object: " << line;
        return {};
    }
    return document.object();
}

std::vector<std::string> documentObjects(const std::string &output)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(output), &error);
    // Exactly one '\n', at the very end: "{}\n" passes, while "{}" and "{}\n\n" fail.
    if (error.error != QJsonParseError::NoError || output.empty() || output.back() != '\n' ||
        std::count(output.begin(), output.end(), '\n') != 1) {
        ADD_FAILURE() << "not one JSON document on one line: " << output;
        return {};
    }
    if (document.isArray()) {
        for (const QJsonValue &element : document.array()) {
            EXPECT_TRUE(element.isObject()) << "an element is not an object: " << output;
        }
    }
    // The objects' own text: from a brace that opens at the objects' depth (inside the array,
    // or the document itself) to the brace that closes it; a brace inside a string is text.
    std::vector<std::string> objects;
    // For "[{\"a\":{}}]": '[' takes depth to 1; the outer '{' records start and goes to 2; the
    // inner braces return to 2; the outer '}' drops to 1 and cuts out the outer object.
    const int objectDepth = document.isArray() ? 1 : 0;
    int depth = 0;
    bool inString = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        const char c = output[i];
        if (inString) {
            // A backslash skips the character after it, so an escaped quote never ends the string.
            i += c == '\\' ? 1 : 0;
            inString = c != '"';
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            start = c == '{' && depth == objectDepth ? i : start;
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
            if (c == '}' && depth == objectDepth) {
                objects.push_back(output.substr(start, i - start + 1));
            }
        }
    }
    return objects;
}

} // namespace tq::cli::testing
