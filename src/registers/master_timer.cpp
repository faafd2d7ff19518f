/*
 * Runs one tick of the schedule. Unless polling is disabled, the readings poll whenever a device
 * or limits form is open, and each form's refresh runs when that form is open and its own clock is
 * due. The register map's read lies outside that switch.
 */
#include "registers/master_timer.h"

#include "core/run_state.h"
#include "core/system_timer.h"

#include <optional>

// now < t catches a clock that went back, so a refresh is not held off for a day. The clocks start
// at 0, so the first check is due once now passes the period.
bool MasterTimer::Due(Clock c, double period, double now) {
    double& t = LastPollTime_[c];
    if (now > t + period || now < t) {
        t = now;
        return true;
    }
    return false;
}

void MasterTimer::Tick(MasterTimerTargets& targets) {
    const RunState& s = Shared();
    // The clock is read once a tick, at the first check: local time is looked up in the time-zone
    // file at every read.
    std::optional<double> read;
    // The clock is read only if some check reaches due. Because && puts due last, a closed form
    // leaves its clock untouched.
    auto due = [&](Clock c, double period) {
        if (!read) read = SystemTimer();
        return Due(c, period, *read);
    };
    if (!s.PollingDisabled) {
        if (s.DeviceFormOpen[0] || s.DeviceFormOpen[1] || s.LimitsFormOpen[0] || s.LimitsFormOpen[1])
            targets.PollReadings();
        if (s.DeviceFormOpen[0] && due(Device0, 0.5)) targets.DeviceDisplayValues(0);
        if (s.DeviceFormOpen[1] && due(Device1, 0.5)) targets.DeviceDisplayValues(1);
        if (s.VoltageSenseFormOpen[0] && due(VoltageSense0, 0.5)) targets.VoltageSenseDisplayValues(0);
        if (s.VoltageSenseFormOpen[1] && due(VoltageSense1, 0.5)) targets.VoltageSenseDisplayValues(1);
        if (s.CurrentSenseFormOpen[0] && due(CurrentSense0, 0.5)) targets.CurrentSenseDisplayValues(0);
        if (s.CurrentSenseFormOpen[1] && due(CurrentSense1, 0.5)) targets.CurrentSenseDisplayValues(1);
        if (s.LimitsFormOpen[0] && due(Limits0, 0.1)) targets.LimitsRefresh(0);
        if (s.LimitsFormOpen[1] && due(Limits1, 0.1)) targets.LimitsRefresh(1);
    }
    // The box is asked before due, so an unticked box leaves the RegMap clock alone.
    if (s.RegMapOpen && targets.RegMapContinuousRead() && due(RegMap, 0.5)) targets.RegMapRead();
}
