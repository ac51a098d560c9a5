#include "boardwatch.h"

#include <chrono>

namespace tq::device {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

BoardWatch::BoardWatch(SecondsClock clock) : m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = steadySeconds;
    }
}

double BoardWatch::now() const
{
    return m_clock();
}

bool BoardWatch::due() const
{
    // Clock readings are sums of fractions that do not add up exactly in binary: a reading
    // within a microsecond of the interval counts as on time.
    return !m_lastJudged || now() - *m_lastJudged + 1e-6 >= kCheckInterval;
}

void BoardWatch::judged()
{
    m_lastJudged = now();
}

} // namespace tq::device
