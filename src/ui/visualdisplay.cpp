#include "visualdisplay.h"

#include "anchoredplaces.h"
#include "screentext.h"
#include "twips.h"
#include "valuetext.h"

#include "device/conversions.h"
#include "device/devices.h"
#include "device/program.h"
#include "widgets/chartmeasuretool.h"
#include "widgets/lineargauge.h"
#include "widgets/stripchart.h"

#include <QEvent>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

#include <limits>

namespace tq::ui {

using widgets::LinearGauge;
using widgets::StripChart;

namespace {

const QString kChartTip =
    QStringLiteral("Drag the arrows at the edges of this graph to zoom in and out");
const QString kGaugeTip = QStringLiteral("Drag the sliders to change the limits");
const QString kDegrees = QStringLiteral("\u00B0C");

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The gauge's caption: "##0.00" followed by "C". The decimal separator is the regional one; the
// digits and the minus are always ASCII, whatever digits and minus sign the locale writes.
QString gaugeCaption(double temperature)
{
    QString text = QString::number(temperature, 'f', 2);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text + QLatin1Char('C');
}

// The look both charts share: temperature on the left axis in °C.
void setUpChart(StripChart *chart)
{
    chart->setToolTip(kChartTip);
    chart->setSampleInterval(VisualDisplay::kTickMs / 1000.0);
    chart->setAxisUnit(StripChart::Axis::Left, kDegrees);
    chart->setAxisMinimumSpan(StripChart::Axis::Left, 2.0);
    chart->setTraceName(0, QStringLiteral("Temperature"));
}

// Adds the reading to trace at the time it was taken: its value, or a gap where no chip produced
// it.
void plot(StripChart &chart, int trace, const device::Reading &reading)
{
    chart.addPoint(trace, reading.time,
                   reading.value().value_or(std::numeric_limits<double>::quiet_NaN()));
}

// The chart's measuring tool (cursors, statistics, its opened window).
widgets::ChartMeasureTool *measureTool(const StripChart *chart)
{
    return chart->findChild<widgets::ChartMeasureTool *>();
}

// How each trace of the device's chart reads as codes: trace 0 carries the temperature, trace k
// the input read at address k.
widgets::TraceScales traceScales(const device::DeviceInfo &device)
{
    widgets::TraceScales scales;
    for (std::int16_t address = 0; address < StripChart::kTraceCount; ++address) {
        const device::Channel *channel = device::findChannel(device, address);
        if (channel != nullptr && channel->quantity != device::Quantity::Reference)
            scales[static_cast<std::size_t>(address)] = device::codeScale(*channel);
    }
    return scales;
}

} // namespace

VisualDisplay::VisualDisplay(device::Program &program, QWidget *tabPage, QObject *parent)
    : QObject(parent), m_program(program), m_page(tabPage)
{
    m_visualTimer.setInterval(kTickMs);
    connect(&m_visualTimer, &QTimer::timeout, this, &VisualDisplay::visualTick);

    // The temperature of the device with a chart of its own; its caption is part of its
    // stored settings.
    m_temperatureChart = new StripChart(tabPage);
    m_temperatureChart->setObjectName(QStringLiteral("Strip1"));
    m_temperatureChart->setAccessibleName(QStringLiteral("Temperature chart"));
    setUpChart(m_temperatureChart);
    for (const device::DeviceInfo &device : device::deviceTable()) {
        if (device.chart == device::ChartKind::Temperature)
            m_temperatureChart->setCaption(0, fromView(chartText(device).title));
    }

    // The shared chart: temperature on the left axis, the input voltages on the right one.
    m_inputsChart = new StripChart(tabPage);
    m_inputsChart->setObjectName(QStringLiteral("Strip2"));
    m_inputsChart->setAccessibleName(QStringLiteral("Temperature and inputs chart"));
    setUpChart(m_inputsChart);
    for (int trace = 1; trace <= 4; ++trace)
        m_inputsChart->setTraceAxis(trace, StripChart::Axis::Right);
    m_inputsChart->setAxisUnit(StripChart::Axis::Right, QStringLiteral("V"));
    m_inputsChart->setAxisBaseRange(StripChart::Axis::Right, 0.0, 2.5);
    m_inputsChart->setAxisMinimumSpan(StripChart::Axis::Right, 0.5);
    m_inputsChart->hide();
    connect(m_inputsChart, &StripChart::mouseMoved, this, &VisualDisplay::pointerAway);
    // Cursors, statistics and code histograms on both charts; the shared chart's scales follow
    // the device shown.
    for (const device::DeviceInfo &device : device::deviceTable()) {
        if (device.chart == device::ChartKind::Temperature)
            new widgets::ChartMeasureTool(*m_temperatureChart, traceScales(device));
    }
    new widgets::ChartMeasureTool(*m_inputsChart, widgets::TraceScales{});

    // The second gauge lies under the limits gauge, which is created after it and so drawn over
    // it.
    m_secondGauge = new LinearGauge(tabPage);
    m_secondGauge->setObjectName(QStringLiteral("LGauge2"));
    m_secondGauge->setAccessibleName(QStringLiteral("Second gauge"));
    m_secondGauge->setToolTip(kGaugeTip);
    m_secondGauge->setScaleRange(kGaugeMinimum, kGaugeMaximum);

    m_limitsGauge = new LinearGauge(tabPage);
    m_limitsGauge->setObjectName(QStringLiteral("limits_gauge"));
    m_limitsGauge->setAccessibleName(QStringLiteral("Temperature and limit gauge"));
    m_limitsGauge->setToolTip(kGaugeTip);
    m_limitsGauge->setScaleRange(kGaugeMinimum, kGaugeMaximum);
    m_limitsGauge->setUnit(kDegrees);
    m_limitsGauge->addPointer(kLimitPointer, QColor(20, 70, 170), QStringLiteral("Limit"));
    // While the limit is dragged, the readout beside it says the limit that is being written.
    m_limitsGauge->setReadoutFormat([](double celsius) {
        const auto code = device::limitCodeFromCelsius(celsius);
        return code ? QStringLiteral("Limit ") + limitValueText(*code) : QString();
    });
    connect(m_limitsGauge, &LinearGauge::pointerReleased, this, [this] {
        writeSliderLimit();
        emit pointerAway();
    });
    connect(m_limitsGauge, &LinearGauge::pointerMoved, this, &VisualDisplay::writeSliderLimit);
    connect(m_limitsGauge, &LinearGauge::mouseMoved, this, &VisualDisplay::pointerOverGauge);

    m_easySetup = new QPushButton(QStringLiteral("Easy Setup"), tabPage);
    m_easySetup->setObjectName(QStringLiteral("Command1"));
    m_easySetup->setAccessibleName(QStringLiteral("Easy Setup"));
    QFont bold = m_easySetup->font();
    bold.setBold(true);
    m_easySetup->setFont(bold);
    m_easySetup->setToolTip(QStringLiteral("Click for EasySetup"));
    m_easySetup->hide();
    connect(m_easySetup, &QPushButton::clicked, this, &VisualDisplay::easySetup);

    placeControls();
    tabPage->installEventFilter(this);
}

VisualDisplay::~VisualDisplay() = default;

bool VisualDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && (event->type() == QEvent::Show || event->type() == QEvent::Resize ||
                              event->type() == QEvent::Move))
        placeControls();
    return QObject::eventFilter(watched, event);
}

void VisualDisplay::placeControls()
{
    // Positions are given on the tab control; the page sits inside it below the tab row. The
    // charts and the gauges take the room the tab control has beyond its opening size.
    QPoint origin;
    QSize growth;
    const qreal dpi = logicalDpi(m_page);
    for (QWidget *w = m_page->parentWidget(); w; w = w->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            origin = m_page->mapTo(tabs, QPoint(0, 0));
            growth = growthBeyond(tabs->size(), openingSurfaceSize(dpi));
            break;
        }
    }
    auto place = [&](QWidget *widget, int left, int top, int width, int height,
                     Anchoring anchoring) {
        const QRect opening = twipsRect(left, top, width, height, dpi).translated(-origin);
        widget->setGeometry(anchoredRect(opening, anchoring, growth));
    };
    const Anchoring taller{Follow::Stay, Follow::Grow};
    const Anchoring larger{Follow::Grow, Follow::Grow};
    place(m_limitsGauge, 240, 960, 1080, 4335, taller);
    place(m_secondGauge, 360, 960, 960, 3735, taller);
    place(m_temperatureChart, 3600, 600, 5895, 4695, larger);
    place(m_inputsChart, 3600, 600, 5895, 4695, larger);
    place(m_easySetup, 1800, 4920, 1455, 375, {});
}

void VisualDisplay::nameInputTraces(const device::DeviceInfo &device)
{
    for (int trace = 1; trace <= 4; ++trace)
        m_inputsChart->setTraceName(trace, QString());
    // Each trace carries the input read at its number's address; the legend names it after
    // that input, so the caption that says "Vin1" marks the trace of address 3.
    for (const device::Channel &input : device.inputs) {
        const QString name = fromView(input.name);
        m_inputsChart->setTraceName(input.address, name);
        for (int slot = 2; slot < StripChart::kCaptionSlots; ++slot) {
            if (m_inputsChart->caption(slot) == name)
                m_inputsChart->setLegendTrace(slot, input.address);
        }
    }
}

void VisualDisplay::setUpForSelectedDevice()
{
    const device::DeviceInfo *device = &m_program.selectedDevice();
    if (device != nullptr && device->chart == device::ChartKind::Temperature) {
        showChart(*m_temperatureChart, *m_inputsChart);
    } else if (device != nullptr) {
        showChart(*m_inputsChart, *m_temperatureChart);
        // Title, value caption, then the inputs' names where the device's legend shows them.
        const ChartText &text = chartText(*device);
        QStringList captions = {fromView(text.title), fromView(text.valueCaption)};
        for (int slot = 2; slot < StripChart::kCaptionSlots; ++slot) {
            const auto input = static_cast<std::size_t>(slot - 2);
            captions.append(text.namesInputs && input < device->inputs.size()
                                ? fromView(device->inputs[input].name)
                                : QString());
        }
        for (int slot = 0; slot < StripChart::kCaptionSlots; ++slot) {
            m_inputsChart->selectCaptionSlot(slot);
            m_inputsChart->setCaption(captions[slot]);
        }
        for (int trace = 2; trace <= 4; ++trace) {
            m_inputsChart->selectTrace(trace);
            m_inputsChart->setSelectedTraceVisible(device::findChannel(*device, trace) != nullptr);
        }
        nameInputTraces(*device);
        if (auto *tool = measureTool(m_inputsChart))
            tool->setScales(traceScales(*device));
    }
    easySetup();
}

void VisualDisplay::showChart(StripChart &shown, StripChart &hidden)
{
    // A window opened on the chart that goes goes on with the chart that comes, so that it
    // never shows one device's points under another's names.
    if (hidden.isVisibleTo(m_page)) {
        widgets::ChartMeasureTool *from = measureTool(&hidden);
        widgets::ChartMeasureTool *to = measureTool(&shown);
        if (from != nullptr && to != nullptr)
            from->handWindowTo(*to);
    }
    hidden.hide();
    shown.show();
}

void VisualDisplay::easySetup()
{
    clearMultiTraceChart();
    m_active = true;
    m_visualTimer.start();
    showTemperatureAndLimit();
}

void VisualDisplay::showTemperatureAndLimit()
{
    const double limit = device::limitTemperature(m_program.limitCode());
    m_limitsGauge->setCurrentPointer(kLimitPointer);
    m_limitsGauge->setPointerValue(limit);
    showTemperature();
}

void VisualDisplay::showTemperature()
{
    const double temperature = m_program.lastTemperature();
    m_limitsGauge->setValueStyle(LinearGauge::ValueStyle::Bar);
    m_limitsGauge->setValue(temperature);
    m_limitsGauge->setPointerStep(0.0);
    m_limitsGauge->setCaption(gaugeCaption(temperature));
    // The chip's over-temperature output as the program expects it: the temperature above the
    // limit written.
    m_limitsGauge->setAlarm(temperature > device::limitTemperature(m_program.limitCode()));
}

void VisualDisplay::writeSliderLimit()
{
    if (m_limitsGauge->currentPointer() != kLimitPointer)
        return;
    if (const auto code = device::limitCodeFromCelsius(m_limitsGauge->pointerValue())) {
        m_program.setLimit(*code);
    }
}

void VisualDisplay::visualTick()
{
    const device::DeviceInfo *device = &m_program.selectedDevice();
    if (device != nullptr && device->chart == device::ChartKind::Temperature) {
        plot(*m_temperatureChart, device::kTemperatureAddress,
             m_program.read(device->registerList.front()));
    } else if (device != nullptr) {
        // One reading a tick: the temperature, each input by address, then a tick that reads
        // nothing. Only the trace of the channel read gets a point: a value held from an
        // earlier tick is not a new sample.
        const std::span<const device::Channel> inputs = device->inputsByAddress;
        const auto last = static_cast<int>(inputs.size() + 1);
        if (m_readingStep == 0) {
            plot(*m_inputsChart, device::kTemperatureAddress,
                 m_program.read(device->registerList.front()));
        } else if (m_readingStep >= 1 && m_readingStep < last) {
            const device::Channel &input = inputs[static_cast<std::size_t>(m_readingStep - 1)];
            plot(*m_inputsChart, input.address, m_program.read(input));
        }
        m_readingStep = m_readingStep < last ? m_readingStep + 1 : 0;
    }
    showTemperature();
}

void VisualDisplay::clearMultiTraceChart()
{
    m_inputsChart->clear();
    m_inputsChart->setTimeZoom(0);
}

} // namespace tq::ui
