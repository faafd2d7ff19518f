// What the master timer's refreshes and the status-bar clock repaint: nothing when nothing shown
// changed, and only the widgets of a reading that did, in their own area.
#include "fixture.h"
#include "paint_counter.h"

#include "app/wiring.h"
#include "registers/readings.h"
#include "shell/frmMain.h"
#include "shell/frmRegMap.h"
#include "shell/frmSpy.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QStatusBar>
#include <QThread>
#include <set>

namespace {

QRegion InWindow(const QWidget* w, const QWidget* top, const QRegion& r) { return r.translated(w->mapTo(top, QPoint(0, 0))); }

// Counts the layouts a widget is asked for.
class LayoutRequests : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest) ++count;
        return false;
    }
};

class RefreshPaints : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // A time format with seconds, whatever the machine's: every new second is a new text.
        savedLocale_ = QLocale();
        QLocale::setDefault(QLocale::c());
        flashTime_ = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);  // no caret blinks between the refreshes
        UseBoardWithChips({0x48, 0x4A});
        board.Regs(0x48)[0x18] = 0x40;  // output current
        SetReadingScaleFactors();
        RegisterAllWindows();
        main = new frmMain;
        SetMainForm(main);
        main->resize(2700, 1400);
        main->show();
        // Every window side by side, so that each one's changes reach the screen.
        const struct {
            PageKind kind;
            int device, x, y;
        } pages[] = {{PageKind::Device, 0, 0, 0},          {PageKind::Device, 1, 900, 0},
                     {PageKind::VoltageSense, 0, 0, 650},  {PageKind::CurrentSense, 0, 560, 650},
                     {PageKind::VoltageSense, 1, 1290, 650}};
        for (const auto& p : pages) Frame(main->OpenDevicePage(p.kind, p.device))->move(p.x, p.y);
        regmap = qobject_cast<frmRegMap*>(main->OpenTool(ToolKind::RegMap, true));
        Frame(regmap)->move(1800, 0);
        regmap->Logic().AddrPtrText = QStringLiteral("18");
        regmap->Logic().DeviceIndex = 0;
        regmap->findChild<QCheckBox*>(QStringLiteral("chkContRead"))->click();
        spy = qobject_cast<frmSpy*>(main->OpenTool(ToolKind::Spy));
        Frame(spy)->move(1850, 650);
        PaintNow();
        RunTimer(2.0);  // every value shown once
        paints.Watch(main);
        paints.WatchAll<QWidget>(main);
        paints.Clear();
    }
    void TearDown() override {
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setCursorFlashTime(flashTime_);
        QLocale::setDefault(savedLocale_);
        RunFixture::TearDown();
    }
    static QWidget* Frame(PageWindow* page) {
        EXPECT_NE(page, nullptr);
        return page->parentWidget();
    }
    // Master timer ticks 50 ms apart over the given time, then the event loop's repaint.
    void RunTimer(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            clock.Now += 0.05;
            main->tmrMaster_Timer();
        }
        PaintNow();
    }
    // Exactly these widgets were painted, and nothing else was painted outside them (the widgets
    // under a box that is not opaque paint the box's area with it).
    void ExpectPaintedOnly(const std::set<QWidget*>& expected) {
        QRegion allowed;
        QStringList names;
        for (QWidget* w : expected) {
            allowed += InWindow(w, main, w->rect());
            names << PaintCounter::Name(w);
        }
        QStringList painted;
        for (auto it = paints.areas.begin(); it != paints.areas.end(); ++it) {
            auto* w = static_cast<const QWidget*>(it.key());
            EXPECT_TRUE((InWindow(w, main, it.value()) - allowed).isEmpty())
                << "painted outside what changed: " << PaintCounter::Name(w).toStdString();
            if (expected.count(const_cast<QWidget*>(w))) painted << PaintCounter::Name(w);
        }
        names.sort();
        painted.sort();
        EXPECT_EQ(painted, names);
    }
    template <class W = QLabel>
    W* Child(PageWindow* page, const char* name) {
        auto* w = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Waits for the wall clock's next second.
    static void NextSecond() {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        while (QDateTime::currentSecsSinceEpoch() == now) QThread::msleep(1);
    }
    // The status bar shows the wall clock's time, so a second that turns during a step repaints the
    // time too. Runs the step, with the paints counted, within one second: from the start of one,
    // again should the step outlast it.
    template <class Step>
    void InOneSecond(Step step) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            NextSecond();
            main->RefreshStatusClock();
            PaintNow();
            const qint64 second = QDateTime::currentSecsSinceEpoch();
            paints.Clear();
            step();
            if (QDateTime::currentSecsSinceEpoch() == second) return;
        }
        ADD_FAILURE() << "the step never fitted in one second";
    }
    QLabel* StatusTime() const { return main->statusBar()->findChildren<QLabel*>().back(); }

    QLocale savedLocale_;
    int flashTime_ = 0;
    frmMain* main = nullptr;
    frmRegMap* regmap = nullptr;
    frmSpy* spy = nullptr;
    PaintCounter paints;
};

TEST_F(RefreshPaints, ARefreshThatChangesNothingPaintsNothing) {
    ASSERT_FALSE(Child(main->Form(PageKind::Device, 0), "lblOutputCurrent")->text().isEmpty());
    InOneSecond([this] {
        RunTimer(2.0);
        main->RefreshStatusClock();  // the clock in the same second: the same texts
        PaintNow();
    });
    EXPECT_EQ(paints.Painted(), QStringList());
}

// The status-bar clock: a new second repaints the time alone, neither the date nor the bar, while
// the master timer is stopped (the clock's own timer) and at the next tick while it runs.
TEST_F(RefreshPaints, ANewSecondRepaintsTheTimeAlone) {
    QLabel* time = StatusTime();
    LayoutRequests layouts;
    main->statusBar()->installEventFilter(&layouts);
    InOneSecond([] {});
    const QString before = time->text();
    QElapsedTimer waited;
    waited.start();
    while (time->text() == before && waited.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(time->text(), before) << "the clock's own timer showed no new second";
    PaintNow();
    ExpectPaintedOnly({time});
    EXPECT_EQ(paints.count.value(main->statusBar()), 0) << "the panel is opaque: the bar stays as it is";
    EXPECT_EQ(layouts.count, 0) << "a new time laid the bar out again";

    paints.Clear();
    NextSecond();  // with no event handled meanwhile: the clock's own timer has not come due
    clock.Now += 0.05;
    main->tmrMaster_Timer();
    EXPECT_EQ(time->text(), QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    PaintNow();
    ExpectPaintedOnly({time});
}

// A new output current of the first chip: its value boxes on the block diagram and the current-sense
// page, and the register map's value and changed bits, repaint; the pictures under them and every
// other window do not, and nothing paints outside those widgets.
TEST_F(RefreshPaints, ANewReadingRepaintsOnlyItsOwnWidgets) {
    board.Regs(0x48)[0x18] = 0x50;
    RunTimer(1.0);
    PageWindow* device = main->Form(PageKind::Device, 0);
    PageWindow* current = main->Form(PageKind::CurrentSense, 0);
    EXPECT_EQ(Child(device, "lblOutputCurrent")->text(), QStringLiteral(" 1.03A"));
    // 0x404 becomes 0x505, shown as its 16 bits 0x4040 and 0x5050: bits 4 and 12 change.
    const std::set<QWidget*> expected = {Child(device, "lblOutputCurrent"), Child(current, "lblCS2Val"),
                                   Child(regmap, "lblHexVal"),       Child(regmap, "lblDecVal"),
                                   Child(regmap, "lblBit4"),          Child(regmap, "lblBit12")};
    ExpectPaintedOnly(expected);
    // The drawings under the value boxes are dear to paint: the boxes cover them.
    for (QWidget* picture : {static_cast<QWidget*>(device->findChild<QWidget*>(QStringLiteral("pctDevice"))),
                             current->findChild<QWidget*>(QStringLiteral("Picture1"))})
        EXPECT_EQ(paints.count.value(picture), 0) << PaintCounter::Name(picture).toStdString();
    // The box on screen is what a whole repaint draws: white, framed in the text's dark red.
    QLabel* value = Child(device, "lblOutputCurrent");
    const QRect box(value->mapTo(main, QPoint(0, 0)), value->size());
    const QImage shown = Shown(*main).copy(box);
    EXPECT_EQ(shown, Whole(*main).copy(box));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(192, 0, 0));
    EXPECT_EQ(shown.pixel(box.width() - 1, box.height() - 1), qRgb(192, 0, 0));
    EXPECT_EQ(shown.pixel(2, 2), qRgb(255, 255, 255));
}

}  // namespace
