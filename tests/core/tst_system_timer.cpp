#include "core/system_timer.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <ctime>

namespace {

// Runs with TZ set to a zone, and puts the old TZ back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

// Seconds since midnight in the zone now in force, read from UTC through the zone's own offset.
double ZoneSeconds(qint64 utcMsecs) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::LocalTime);
    return local.time().msecsSinceStartOfDay() / 1000.0;
}

}  // namespace

// The clock reads local time in whatever zone is in force when it is read, with whole-hour and
// part-hour offsets and on either side of UTC; it never runs ahead of the wall clock or behind it.
TEST(SystemTimer, SecondsSinceLocalMidnightInTheZoneInForce) {
    const struct {
        const char* zone;
        int offsetHint;  // seconds ahead of UTC in some season; only to tell a zone the system lacks
    } zones[] = {{"UTC", 0}, {"Europe/Berlin", 3600}, {"America/New_York", -18000},
                 {"Asia/Kathmandu", 20700}, {"Australia/Lord_Howe", 37800}};
    for (const auto& z : zones) {
        ZoneScope scope(z.zone);
        if (z.offsetHint != 0 && QDateTime::currentDateTime().offsetFromUtc() == 0)
            continue;  // no zone data for it here
        for (int i = 0; i < 20; ++i) {
            const qint64 before = QDateTime::currentMSecsSinceEpoch();
            const float seconds = SystemTimer();
            const qint64 after = QDateTime::currentMSecsSinceEpoch();
            const double from = ZoneSeconds(before), to = ZoneSeconds(after);
            if (to < from) continue;  // local midnight came between
            // Single precision: within a float's step of the local reading.
            EXPECT_GE(seconds, static_cast<float>(from)) << z.zone;
            EXPECT_LE(seconds, static_cast<float>(to)) << z.zone;
        }
    }
}

TEST(SystemTimer, ATestSourceStandsInForTheWallClockUntilCleared) {
    SetClockSource([] { return 86399.5; });
    EXPECT_FLOAT_EQ(SystemTimer(), 86399.5f);
    SetClockSource([] { return 0.1; });
    EXPECT_FLOAT_EQ(SystemTimer(), 0.1f);
    SetClockSource({});
    const double now = ZoneSeconds(QDateTime::currentMSecsSinceEpoch());
    EXPECT_NEAR(SystemTimer(), now, 1.0);
}
