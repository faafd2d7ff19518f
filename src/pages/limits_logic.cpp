/*
 * Holds the state of the limits page and the tables it is built from: fault-row captions and
 * items, gauges, charts and scale-factor rows. LimitsLogic binds each fault row's three lists to
 * bit masks of the fault registers. It keeps the slider limits, the visible chart, the
 * default-factor texts, the gauge needles and captions and the lamp states, and reads a device's
 * shared record on each refresh. cmdSet_Click checks the typed scale factors and stores only those
 * that keep each checked full-scale reading, the trimmed output and both powers finite.
 * SetupFormAfterLoad and Form_Unload set and clear the device's LimitsFormOpen flag.
 */
#include "pages/limits_logic.h"

#include "core/numbers.h"
#include "link/platform.h"
#include "link/register_access.h"
#include "pages/voltage_sense_logic.h"
#include "registers/readings.h"

#include <bit>
#include <cfloat>
#include <cmath>

QString FaultRowCaption(int row) {
    static const char* const captions[kFaultRows] = {
        "CS1 Fast OCP", "CS1 Accurate OCP", "CS2 Accurate OCP",        "Voltage Sense",   "UVP",
        "Reverse Voltage", "Load OVP (VS2 or VS3)", "Local OVP (VS1)", "OTP",             "Share Bus",
        "Ext Flag Input (FLAGIN)", "ACSNS", "ACSNS Amplitude",          "Ground Fault"};
    // Rows out of range get an empty caption.
    return row >= 0 && row < kFaultRows ? QString::fromLatin1(captions[row]) : QString();
}

QStringList FaultActionItems() {
    return {"Ignore Flag Completely", "Disable Sync Rec", "Disable OrFET", "Disable Power Supply"};
}
QStringList FaultResolveItems() {
    return {"Re-enable 1 second after flag=0", "Remain Disabled. Only PSON can re-enable"};
}
QStringList FaultTimingItems() { return {"After Delay", "Immediately"}; }

// Gauge numbers index needle, gaugeCaption, slider and the form's ggeReadings; number 8 has no
// gauge.
const std::vector<GaugeSpec>& Gauges() {
    static const std::vector<GaugeSpec> gauges = {
        {0, "Input", "I/P Voltage", &DeviceRecord::InputVoltage, "V", 0, 150},
        {1, "Input", "I/P Current", &DeviceRecord::InputCurrent, "A", 0, 1},
        {2, "Input", "I/P Power", &DeviceRecord::InputPower, "W", 0, 50},
        {3, "General", "VS1", &DeviceRecord::VS1Voltage, "V", 0, 15},
        {4, "General", "VS2", &DeviceRecord::VS2Voltage, "V", 0, 15},
        {5, "Output", "O/P Voltage", &DeviceRecord::OutputVoltage, "V", 0, 15},
        {6, "Output", "O/P Current", &DeviceRecord::OutputCurrent, "A", 0, 3},
        {7, "Output", "O/P Power", &DeviceRecord::OutputPower, "W", 0, 50},
        {9, "General", "ACSNS", &DeviceRecord::ACSNSVoltage, "V", 0, 60},
        {10, "General", "Temperature", &DeviceRecord::Temperature, "\u00B0C", -128, 127},
        {11, "General", "Share Bus", &DeviceRecord::ShareBusVoltage, "V", 0, 7},
        {12, "General", "Duty Cycle", &DeviceRecord::DutyCycle, "%", 0, 100},
    };
    return gauges;
}

// Each trace gives its axis as an index into the chart's axes and names the record field it plots;
// the chart order is the order of the graph list's items.
const std::vector<ChartSpec>& Charts() {
    using R = DeviceRecord;
    static const std::vector<ChartSpec> charts = {
        {"Voltage, Current and Power",
         {"Voltage (V)", "Current (A)", "Power (W)"},
         {{"I/P Voltage", 0, &R::InputVoltage},
          {"VS3 (O/P Voltage)", 0, &R::OutputVoltage},
          {"VS1", 0, &R::VS1Voltage},
          {"VS2", 0, &R::VS2Voltage},
          {"I/P Current", 1, &R::InputCurrent},
          {"O/P Current", 1, &R::OutputCurrent},
          {"I/P Power", 2, &R::InputPower},
          {"O/P Power", 2, &R::OutputPower}}},
        {"Voltage Only",
         {"Voltage (V)"},
         {{"I/P Voltage", 0, &R::InputVoltage},
          {"O/P Voltage (VS3)", 0, &R::OutputVoltage},
          {"VS1", 0, &R::VS1Voltage},
          {"VS2", 0, &R::VS2Voltage}}},
        {"Current Only", {"Current(A)"}, {{"I/P Current", 0, &R::InputCurrent}, {"O/P Current", 0, &R::OutputCurrent}}},
        {"Power Only", {"Power(W)"}, {{"I/P Power", 0, &R::InputPower}, {"O/P Power", 0, &R::OutputPower}}},
    };
    return charts;
}

QString ScaleRowCaption(int box) {
    static const char* const captions[kScaleBoxes] = {"I/P Voltage", "O/P Voltage (VS3)", "VS1",
                                                      "VS2",         "I/P Current",       "O/P Current"};
    return box >= 0 && box < kScaleBoxes ? QString::fromLatin1(captions[box]) : QString();
}

// Returns a reference into the shared defaults, so callers can read it or assign to it; any box
// outside 0 to 4, negatives included, gets OutputCurrentScale.
float& ScaleFactorOfBox(int box) {
    ScaleFactors& f = Shared().DefaultScaleFactors;
    switch (box) {
    case 0: return f.InputVoltageScale;
    case 1: return f.OutputVoltageScale;
    case 2: return f.VS1Scale;
    case 3: return f.VS2Scale;
    case 4: return f.InputCurrentScale;
    default: return f.OutputCurrentScale;
    }
}

// Maps a lamp index to a flag index, skipping the Reserved lamps 20 and 24. Lamps 0 to 19 keep
// their number, 21 to 23 give 20 to 22, and 25 to 31 give 23 to 29, so lamp 25 reads flag 23. Any
// other lamp gives -1.
int LampFlag(int lamp) {
    if (lamp < 0 || lamp > 31 || lamp == 20 || lamp == 24) return -1;
    if (lamp < 20) return lamp;
    if (lamp < 24) return lamp - 1;
    return lamp - 2;
}

namespace {

// True when the text starts (after blanks) with something ParseNumber reads as a number.
bool BeginsWithNumber(const QString& text) {
    // After leading blanks, accepts "&H" or "&h" followed by a hex digit, or an optional sign
    // followed by a digit or by a point and a digit. So " -.5" and "&H1F" pass, while ".", "+" and
    // "&HG" do not.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    auto digit = [&](qsizetype j) { return j < n && text[j] >= u'0' && text[j] <= u'9'; };
    if (i + 1 < n && text[i] == u'&' && (text[i + 1] == u'H' || text[i + 1] == u'h')) {
        const qsizetype j = i + 2;
        return j < n && (digit(j) || (text[j].toUpper() >= u'A' && text[j].toUpper() <= u'F'));
    }
    if (i < n && (text[i] == u'-' || text[i] == u'+')) ++i;
    if (digit(i)) return true;
    return i < n && text[i] == u'.' && digit(i + 1);
}

// True when the number the text begins with is zero: no digit but 0 before any exponent.
bool DenotesZero(const QString& text) {
    // Walks the same start as BeginsWithNumber, fails at the first nonzero digit and stops at any
    // other character, such as a second point or an "e". So "0.00e5", "-0" and "&H00" count as
    // zero, and "0.1" does not. Empty text also returns true, but cmdSet_Click asks only about
    // text that begins with a number.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    auto digit = [&](qsizetype j) { return j < n && text[j] >= u'0' && text[j] <= u'9'; };
    if (i + 1 < n && text[i] == u'&' && (text[i + 1] == u'H' || text[i + 1] == u'h')) {
        for (i += 2; i < n && (digit(i) || (text[i].toUpper() >= u'A' && text[i].toUpper() <= u'F')); ++i)
            if (text[i] != u'0') return false;
        return true;
    }
    if (i < n && (text[i] == u'-' || text[i] == u'+')) ++i;
    bool point = false;
    for (; digit(i) || (!point && i < n && text[i] == u'.'); ++i) {
        if (text[i] == u'.') point = true;
        else if (text[i] != u'0') return false;
    }
    return true;
}

}  // namespace

LimitsLogic::LimitsLogic() {
    for (int k = 0; k < kFaultRows; ++k) {
        const auto r = static_cast<size_t>(k);
        cmbConfig[r].SetItems(FaultActionItems());
        cmbResolve[r].SetItems(FaultResolveItems());
        cmbTiming[r].SetItems(FaultTimingItems());
    }
    // Register 0x08 + i: row 2i in the high nibble, row 2i + 1 in the low one.
    for (int i = 0; i < kFaultRows / 2; ++i) {
        const int reg = 0x08 + i;
        const auto hi = static_cast<size_t>(2 * i), lo = hi + 1;
        // 0x30, 0x40 and 0x80 hold the action, resolve and timing fields of the high-nibble row,
        // and 0x03, 0x04 and 0x08 those of the low row. The two-bit masks fit the four action
        // items, and the one-bit masks fit the two resolve and two timing items. Register 0x0A,
        // for example, holds rows 4 and 5.
        fields.Bind(cmbConfig[hi], {reg, 0x30}, WriteRule::ApplyFromZero);
        fields.Bind(cmbResolve[hi], {reg, 0x40}, WriteRule::ApplyFromZero);
        fields.Bind(cmbTiming[hi], {reg, 0x80}, WriteRule::ApplyFromZero);
        fields.Bind(cmbConfig[lo], {reg, 0x03}, WriteRule::ApplyFromZero);
        fields.Bind(cmbResolve[lo], {reg, 0x04}, WriteRule::ApplyFromZero);
        fields.Bind(cmbTiming[lo], {reg, 0x08}, WriteRule::ApplyFromZero);
    }
    QStringList graphs;
    for (const ChartSpec& c : Charts()) graphs << QString::fromLatin1(c.item);
    cmbGraph.SetItems(graphs);
    // Sliders start at each gauge's full scale, for example 0 and 150 for I/P Voltage.
    for (const GaugeSpec& g : Gauges()) slider[static_cast<size_t>(g.number)] = {g.min, g.max};
}

void LimitsLogic::SetupFormAfterLoad(int dev) {
    fields.SetUp(dev);
    // Selecting item 0 makes the first chart the visible one.
    Choose(cmbGraph, 0);
    // The boxes show the factors now in use.
    for (int b = 0; b < kScaleBoxes; ++b) txtDefault[static_cast<size_t>(b)] = NumberText(ScaleFactorOfBox(b));
    ShowDutyCycleLimits(dev);
    const int i = DeviceIndexOf(dev);
    // Only a device found in the shared list is flagged; an unknown address changes nothing.
    if (i >= 0) Shared().LimitsFormOpen[static_cast<size_t>(i)] = true;
}

void LimitsLogic::cmdApply_Click(int dev) { fields.Apply(dev); }

void LimitsLogic::Choose(ListControl& list, int index) {
    // When Select returns false, nothing else follows.
    if (!list.Select(index)) return;
    if (&list == &cmbGraph) cmbGraph_Click();
}

QStringList LimitsLogic::cmdSet_Click() {
    std::array<bool, kScaleBoxes> refused{};
    // factor starts from the factors in use, and refuse puts the old factor back, so a refused box
    // enters the later checks with its old value.
    std::array<float, kScaleBoxes> factor{};
    for (int b = 0; b < kScaleBoxes; ++b) factor[static_cast<size_t>(b)] = ScaleFactorOfBox(b);
    auto refuse = [&](int b) {
        refused[static_cast<size_t>(b)] = true;
        factor[static_cast<size_t>(b)] = ScaleFactorOfBox(b);
    };
    // The reading that the full-scale code gives with box b's candidate factor.
    auto full = [&](int b) { return ScaledReading(kFullScaleCode, factor[static_cast<size_t>(b)]); };
    for (int b = 0; b < kScaleBoxes; ++b) {
        const QString& text = txtDefault[static_cast<size_t>(b)];
        // A factor of 0 from stray text or from a number too small for single precision, or one
        // whose greatest reading overflows, would turn the readings into nonsense.
        const double v = ParseNumber(text);
        // Text that does not begin with a number, or a value beyond float range, is refused before
        // the cast to float; NaN fails the comparison as well.
        if (!BeginsWithNumber(text) || !(std::fabs(v) <= FLT_MAX)) {
            refuse(b);
            continue;
        }
        factor[static_cast<size_t>(b)] = static_cast<float>(v);
        // A nonzero text that becomes 0 as a float, such as "1e-50", is refused, while "0" or
        // "0.0" is accepted.
        if ((factor[static_cast<size_t>(b)] == 0 && !DenotesZero(text)) || !std::isfinite(full(b))) refuse(b);
    }
    // The voltage sensing page trims the output voltage up to its highest setting, and the powers
    // multiply two readings: those must stay finite too. A power that would not keeps both old
    // factors, which always went together.
    const QString top = OutputTrimItem(255);
    // The percentage before the "%" of the highest trim item, divided by 100: an item such as
    // "110%" would give 1.1.
    const float highestTrim = static_cast<float>(ParseNumber(top.left(top.indexOf(u'%')))) / 100;
    // Box 1 is the output-voltage factor.
    if (!std::isfinite(highestTrim * full(1))) refuse(1);
    const struct {
        int a, b, digits;
    } powers[] = {{0, 4, 0}, {5, 1, 3}};
    for (const auto& p : powers)
        if (!std::isfinite(PowerReading(full(p.a), full(p.b), p.digits))) {
            refuse(p.a);
            refuse(p.b);
        }

    QStringList names;
    // Refused boxes get their old factor's text back and are named in the message; the others are
    // written to the shared defaults.
    for (int b = 0; b < kScaleBoxes; ++b) {
        const auto k = static_cast<size_t>(b);
        if (refused[k]) {
            names << ScaleRowCaption(b);
            txtDefault[k] = NumberText(ScaleFactorOfBox(b));
        } else {
            ScaleFactorOfBox(b) = factor[k];
        }
    }
    if (!names.isEmpty())
        MsgBox(QStringLiteral("Each scale factor must be a number within the single-precision range. Not changed: ") +
                   names.join(QStringLiteral(", ")),
               MsgButtons::OK, MsgIcon::Exclamation);
    // Returns the refused captions, or an empty list when every box was taken.
    return names;
}

void LimitsLogic::cmbGraph_Click() {
    visibleGraph = -1;
    // Only the first four items count; a text not among them leaves visibleGraph at -1, so no
    // chart shows.
    const int k = static_cast<int>(cmbGraph.items.mid(0, 4).indexOf(cmbGraph.Text()));
    if (k >= 0) visibleGraph = k;
}

void LimitsLogic::Form_Unload(int dev) {
    const int i = DeviceIndexOf(dev);
    if (i >= 0) Shared().LimitsFormOpen[static_cast<size_t>(i)] = false;
}

void LimitsLogic::ShowDutyCycleLimits(int dev) {
    // Bits 0 and 1 give the low limit in steps of 5, and bits 4 to 6 give the high limit from 40
    // in steps of 5. A value of 0x23 gives 15 and 50, so the ranges are 0 to 15 and 40 to 75.
    const int v = ReadRegister(dev, 0x2E) & 0x7F;
    slider[12][0] = (v & 3) * 5;
    slider[12][1] = ((v & 0x70) / 16) * 5 + 40;
}

void LimitsLogic::ggeReadings_SliderChange(int k) {
    // Only gauge 12 has its limits taken from that register; its sliders are held to those ranges
    // at the near end, so the low limit is at most 15 and the high limit at least 40.
    if (k != 12) return;
    if (slider[12][0] > 15) slider[12][0] = 15;
    if (slider[12][1] < 40) slider[12][1] = 40;
}

std::vector<PlotSample> LimitsLogic::PlotData(int dev) const {
    std::vector<PlotSample> samples;
    const int i = DeviceIndexOf(dev);
    // An unknown device gives no samples.
    if (i < 0) return samples;
    const DeviceRecord& r = Shared().Devices[static_cast<size_t>(i)];
    const auto& charts = Charts();
    // One sample per trace per chart, chart by chart, each reading cast to double from the
    // record's field.
    for (std::size_t c = 0; c < charts.size(); ++c)
        for (std::size_t t = 0; t < charts[c].traces.size(); ++t)
            samples.push_back({static_cast<int>(c), static_cast<int>(t), static_cast<double>(r.*charts[c].traces[t].reading)});
    return samples;
}

bool LimitsLogic::DisplayData(int dev) {
    const int i = DeviceIndexOf(dev);
    if (i < 0) return false;
    const DeviceRecord& r = Shared().Devices[static_cast<size_t>(i)];
    // The units as texts once, not made again for every caption ten times a second.
    static const std::array<QString, 13> units = [] {
        std::array<QString, 13> u;
        for (const GaugeSpec& g : Gauges()) u[static_cast<size_t>(g.number)] = QString::fromUtf8(g.unit);
        return u;
    }();
    for (const GaugeSpec& g : Gauges()) {
        const float reading = r.*g.reading;
        const auto k = static_cast<size_t>(g.number);
        needle[k] = reading;
        const double rounded = RoundHalfEven(reading, 2);
        // Rounding the largest readings must not step outside single precision.
        const float shown = std::fabs(rounded) <= FLT_MAX || !std::isfinite(reading) ? static_cast<float>(rounded) : reading;
        // The caption is remade only when the shown value's bit pattern changes, so a steady
        // reading costs no new text.
        const uint32_t bits = std::bit_cast<uint32_t>(shown);
        if (captionFrom_[k] == bits) continue;
        gaugeCaption[k] = LiveValueText(shown, units[k]);
        captionFrom_[k] = bits;
    }
    return true;
}

bool LimitsLogic::UpdateFlags(int dev) {
    const int i = DeviceIndexOf(dev);
    if (i < 0) return false;
    const FaultStatus& f = Shared().Devices[static_cast<size_t>(i)].Faults;
    // Without a valid first flag, the name and value are blank and the first-flag lamp is off.
    lblFlag = f.FirstFlagValid ? f.FirstFlagName : QString();
    // The value is rounded half-even to a whole number and shown in hex after "0x".
    lblFlagValue = f.FirstFlagValid ? QStringLiteral("0x") + HexText(static_cast<int64_t>(RoundHalfEven(f.FirstFlagValue, 0)))
                                    : QString();
    tglStatus[kFirstFlagLamp] = f.FirstFlagValid ? 1 : 0;
    for (int j = 0; j < 32; ++j) {
        const int flag = LampFlag(j);
        // Reserved lamps, for which LampFlag gives -1, keep their previous state.
        if (flag >= 0) tglStatus[static_cast<size_t>(j)] = f.Flags[static_cast<size_t>(flag)] ? 1 : 0;
    }
    return true;
}
