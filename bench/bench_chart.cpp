// The strip chart's cost over a long run: a day of the TQ3302's points (five traces, one point
// each every 50 ms tick, or one reading a tick in turn as the board is read), the memory they
// hold, and a full repaint of an 800 x 600 chart at several zooms, drawn offscreen into an image.

#include "widgets/stripchart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kTraces = 5;
constexpr std::int64_t kTicksPerDay = 24LL * 3600 * 20; // 50 ms ticks

void ensureApplication()
{
    static std::unique_ptr<QApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_chart";
        static char *argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
}

// Bytes the allocator has handed out, mapped blocks included.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What the visual display plots for the TQ3302: temperature and four slow inputs with noise.
double sample(int trace, std::int64_t tick)
{
    const double t = static_cast<double>(tick) * 0.05;
    const double noise = static_cast<double>((tick * 7919 + trace * 104729) % 1000) * 1e-4;
    if (trace == 0)
        return 25.0 + 3.0 * std::sin(t / 300.0) + noise;
    return 1.25 + 0.9 * std::sin(t / (40.0 + 15.0 * trace) + trace) + noise;
}

void fillDay(tq::widgets::StripChart &chart)
{
    for (std::int64_t tick = 0; tick < kTicksPerDay; ++tick) {
        for (int trace = 0; trace < kTraces; ++trace)
            chart.addPoint(trace, static_cast<double>(tick) * 0.05, sample(trace, tick));
    }
}

// The day as the board gives it: one channel a tick in turn, then a tick that reads nothing.
void fillDayOfReadings(tq::widgets::StripChart &chart)
{
    for (std::int64_t tick = 0; tick < kTicksPerDay; ++tick) {
        const auto trace = static_cast<int>(tick % (kTraces + 1));
        if (trace < kTraces)
            chart.addPoint(trace, static_cast<double>(tick) * 0.05, sample(trace, tick));
    }
}

// The chart after a whole day, shared by the repaint benchmarks.
tq::widgets::StripChart &dayChart()
{
    static std::unique_ptr<tq::widgets::StripChart> chart = [] {
        ensureApplication();
        auto c = std::make_unique<tq::widgets::StripChart>();
        for (int trace = 1; trace < kTraces; ++trace)
            c->setTraceAxis(trace, tq::widgets::StripChart::Axis::Right);
        c->setCaption(0, QStringLiteral("TQ3302 Temperature"));
        c->setCaption(1, QStringLiteral("TQ3302 Voltage"));
        c->setTraceName(0, QStringLiteral("Temperature"));
        for (int slot = 2; slot < 6; ++slot)
            c->setCaption(slot, QStringLiteral("Vin%1").arg(slot - 1));
        fillDay(*c);
        return c;
    }();
    return *chart;
}

void BM_DayOfPointsMemory(benchmark::State &state)
{
    ensureApplication();
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto chart = std::make_unique<tq::widgets::StripChart>();
        fillDay(*chart);
        const std::size_t after = heapInUse();
        state.counters["points"] = static_cast<double>(kTicksPerDay * kTraces);
        state.counters["chart_bytes"] = static_cast<double>(chart->memoryBytes());
        state.counters["heap_bytes"] = static_cast<double>(after - before);
        state.counters["ns_per_point"] = benchmark::Counter(
            static_cast<double>(kTicksPerDay * kTraces),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        if (chart->memoryBytes() >= 16u * 1024 * 1024)
            state.SkipWithError("a day of points takes 16 MB or more");
    }
}
BENCHMARK(BM_DayOfPointsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DayOfReadingsMemory(benchmark::State &state)
{
    ensureApplication();
    for (auto _ : state) {
        auto chart = std::make_unique<tq::widgets::StripChart>();
        fillDayOfReadings(*chart);
        const double points = static_cast<double>(kTicksPerDay * kTraces / (kTraces + 1));
        state.counters["points"] = points;
        state.counters["chart_bytes"] = static_cast<double>(chart->memoryBytes());
        state.counters["ns_per_point"] = benchmark::Counter(
            points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        if (chart->memoryBytes() >= 16u * 1024 * 1024)
            state.SkipWithError("a day of readings takes 16 MB or more");
    }
}
BENCHMARK(BM_DayOfReadingsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AddPoint(benchmark::State &state)
{
    ensureApplication();
    tq::widgets::StripChart chart;
    std::int64_t tick = 0;
    for (auto _ : state) {
        for (int trace = 0; trace < kTraces; ++trace)
            chart.addPoint(trace, static_cast<double>(tick) * 0.05, sample(trace, tick));
        ++tick;
    }
    state.SetItemsProcessed(state.iterations() * kTraces);
}
BENCHMARK(BM_AddPoint);

enum Zoom {
    FullDay,
    LastMinute,
    LastTenMinutes,
    LastThreeHours,
    MorningHour,      // an hour early in the day: only the coarser levels still hold it
    TenSecondsAtDawn, // zoomed far into old points: each column from a coarse bucket
    FixedValueAxes,
};

void BM_Repaint800x600(benchmark::State &state)
{
    tq::widgets::StripChart &chart = dayChart();
    chart.showFullView();
    const double day = static_cast<double>(kTicksPerDay);
    switch (state.range(0)) {
    case FullDay:
        state.SetLabel("full view, 24 h");
        break;
    case LastMinute:
        chart.setTimeSpan(1200);
        state.SetLabel("last minute (every point)");
        break;
    case LastTenMinutes:
        chart.setTimeSpan(12'000);
        state.SetLabel("last 10 min");
        break;
    case LastThreeHours:
        chart.setTimeSpan(216'000);
        state.SetLabel("last 3 h");
        break;
    case MorningHour:
        chart.setTimeRange(day * 0.25, day * 0.25 + 72'000);
        state.SetLabel("an hour 18 h ago");
        break;
    case TenSecondsAtDawn:
        chart.setTimeRange(1000, 1200);
        state.SetLabel("10 s, 24 h ago");
        break;
    case FixedValueAxes:
        chart.setValueRange(tq::widgets::StripChart::Axis::Left, 24.0, 26.0);
        chart.setValueRange(tq::widgets::StripChart::Axis::Right, 0.5, 1.5);
        state.SetLabel("full view, value axes zoomed");
        break;
    }
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        chart.paintChart(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    chart.showFullView();
}
BENCHMARK(BM_Repaint800x600)->DenseRange(FullDay, FixedValueAxes)->Unit(benchmark::kMicrosecond);

} // namespace
