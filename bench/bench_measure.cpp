// The cost of measuring: the figures of every trace over a whole day of the TQ3302's points (five
// traces, one point each every 50 ms tick), over a span reaching from old buckets into the newest
// points, and a repaint of the code histogram window's plot at 800 x 600.

#include "text/statistics.h"
#include "widgets/histogramview.h"
#include "widgets/tracehistory.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kTraces = 5;
constexpr std::int64_t kTicksPerDay = 24LL * 3600 * 20; // 50 ms ticks
constexpr tq::text::CodeScale kDegrees{0.25, -103.0, 1024};
constexpr tq::text::CodeScale kVolts{2.5 / 1024, 0.0, 1024};

void ensureApplication()
{
    static std::unique_ptr<QApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_measure";
        static char *argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
}

// A day of five traces: the temperature and four inputs as codes with 8 codes rms of noise.
std::array<tq::widgets::TraceHistory, kTraces> &day()
{
    static std::unique_ptr<std::array<tq::widgets::TraceHistory, kTraces>> traces = [] {
        auto t = std::make_unique<std::array<tq::widgets::TraceHistory, kTraces>>();
        std::mt19937 random(19);
        std::normal_distribution<double> noise(0.0, 8.0);
        for (int trace = 0; trace < kTraces; ++trace)
            (*t)[trace].setCodeScale(trace == 0 ? kDegrees : kVolts);
        for (std::int64_t tick = 0; tick < kTicksPerDay; ++tick) {
            for (int trace = 0; trace < kTraces; ++trace) {
                const auto &scale = trace == 0 ? kDegrees : kVolts;
                const double code =
                    std::clamp(std::round(512 + 100 * trace + noise(random)), 0.0, 1023.0);
                (*t)[trace].append(static_cast<float>(scale.valueOf(code)));
            }
        }
        return t;
    }();
    return *traces;
}

// The figures of every trace over [first, last) of the day, as the statistics window asks them.
void figuresOfSpan(benchmark::State &state, std::int64_t first, std::int64_t last)
{
    auto &traces = day();
    for (auto _ : state) {
        for (int trace = 0; trace < kTraces; ++trace) {
            const auto span = traces[trace].summary(first, last);
            benchmark::DoNotOptimize(
                tq::text::figures(span.summary, trace == 0 ? kDegrees : kVolts));
        }
    }
    state.counters["points"] = static_cast<double>((last - first) * kTraces);
}

void BM_StatisticsWholeDay(benchmark::State &state)
{
    figuresOfSpan(state, 0, kTicksPerDay);
}
BENCHMARK(BM_StatisticsWholeDay)->Unit(benchmark::kMillisecond);

void BM_StatisticsLastHourAndAHalf(benchmark::State &state)
{
    figuresOfSpan(state, kTicksPerDay - 108'000 + 7, kTicksPerDay);
}
BENCHMARK(BM_StatisticsLastHourAndAHalf)->Unit(benchmark::kMillisecond);

// The raw part of a span counted into codes, as the histogram of a span is made.
void BM_SpanHistogramLastHour(benchmark::State &state)
{
    auto &traces = day();
    for (auto _ : state) {
        std::vector<std::uint64_t> counts(1024, 0);
        benchmark::DoNotOptimize(
            traces[1].countRawCodes(kTicksPerDay - 72'000, kTicksPerDay, kVolts, counts));
    }
}
BENCHMARK(BM_SpanHistogramLastHour)->Unit(benchmark::kMicrosecond);

// The histogram window's plot: the whole day's codes of Vin1 (wide bars) or of a trace spread
// over many codes (narrow bars), painted into an 800 x 600 image.
void BM_HistogramRepaint800x600(benchmark::State &state)
{
    ensureApplication();
    const int trace = static_cast<int>(state.range(0));
    tq::widgets::HistogramData data{
        QStringLiteral("Vin1"), QStringLiteral("V"), kVolts, {}, QStringLiteral("Whole run")};
    const auto counts = day()[trace].codeCounts();
    data.counts.assign(counts.begin(), counts.end());
    if (state.range(1) != 0) {
        // Spread over 600 codes: a bar narrower than a pixel.
        std::fill(data.counts.begin(), data.counts.end(), 0);
        for (int c = 200; c < 800; ++c)
            data.counts[static_cast<std::size_t>(c)] = static_cast<std::uint64_t>(1000 + c % 7);
    }
    tq::widgets::HistogramView view;
    view.setData(std::move(data));
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        view.paintHistogram(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(state.range(1) ? "600 codes" : "a day of Vin1, 8 codes rms");
}
BENCHMARK(BM_HistogramRepaint800x600)->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

} // namespace
