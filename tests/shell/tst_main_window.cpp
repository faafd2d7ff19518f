/*
 * Tests the program's shell: the device chooser, the main window its OK opens, the pages and tools
 * inside that window, and the message boxes and status-bar clock. The fixture swaps the General
 * and PWM page factories for RecordingPage, which logs each protocol call into the shared events
 * list. Tests call ChooseOK to get the main window, then drive it through OpenDevicePage, menu
 * actions, toolbar clicks and key events. They check titles, the MDI child list, the stacking
 * order and the logged events. TearDown closes the main window and clears both factories and the
 * main form, so each test starts with no window.
 */
#include "fixture.h"
#include "font_size.h"
#include "../pages/text_fit.h"

#include "core/numbers.h"
#include "shell/frmDevice.h"
#include "shell/frmMain.h"
#include "shell/frmMultiDevice.h"
#include "shell/program_icon.h"
#include "shell/qt_prompts.h"
#include "shell/shell_windows.h"
#include "core/twips.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMessageBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QToolBar>

namespace {

// Shared log written by RecordingPage; tests clear it before the step they check, so comparisons
// see only the calls made since.
QStringList events;

// A page that records the protocol's calls, as every page will see them.
class RecordingPage : public PageWindow {
public:
    // When set, the page unloads itself from inside its own setup, so a test can check what the
    // opener does with a page that closed before it was shown.
    bool closeInSetup = false;
    void Form_Load() override { events << "load"; }
    void SetupFormAfterLoad() override {
        // Logs the caption, whether the frame is visible yet, and the device index; the protocol
        // test expects visible=0 on a first opening and visible=1 on a reopening.
        events << QStringLiteral("setup %1 visible=%2 device=%3").arg(windowTitle()).arg(IsShown()).arg(DeviceIndexOrNone());
        if (closeInSetup) Unload();
    }
    void Form_Unload() override { events << "unload"; }
    // A page inside the main window sits in an MDI frame, so the frame's visibility is checked
    // when there is a parent.
    bool IsShown() const { return parentWidget() ? parentWidget()->isVisible() : isVisible(); }
};

class MainWindowTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        events.clear();
        RegisterShellWindows();
        RegisterPageFactory(PageKind::General, [] { return new RecordingPage; });
        // The PWM factory reads closeNextPage when the page is created, so a test must set the
        // flag before opening.
        RegisterPageFactory(PageKind::PWM, [this] {
            auto* p = new RecordingPage;
            p->closeInSetup = closeNextPage;
            return p;
        });
    }
    void TearDown() override {
        // Closing and then processing events lets the pages' unload handlers run while their
        // factories are still registered.
        if (main) {
            main->close();
            QApplication::processEvents();
        }
        // The QPointer is null if the chooser already deleted itself, and deleting null does
        // nothing.
        delete chooser.data();
        RegisterPageFactory(PageKind::General, {});
        RegisterPageFactory(PageKind::PWM, {});
        SetMainForm(nullptr);
        RunFixture::TearDown();
    }
    // The chooser's OK, as the user presses it.
    void ChooseOK() {
        // Each call makes a new chooser and presses its OK; the main window is then fetched
        // through MainForm().
        chooser = new frmMultiDevice;
        chooser->show();
        chooser->cmdOK->click();
        main = MainForm();
        ASSERT_TRUE(main);
    }
    QStringList ChildTitles() const {
        QStringList t;
        // subWindowList without an order argument gives creation order.
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) t << s->windowTitle();
        return t;
    }
    bool closeNextPage = false;
    QPointer<frmMultiDevice> chooser;
    QPointer<frmMain> main;
};

}  // namespace

TEST_F(MainWindowTest, ChooserListsTheDevicesFound) {
    struct Case {
        std::vector<int> chips;
        QStringList lines;
    } cases[] = {{{0x48}, {"ZVC7140 at address 0x48"}},
                 {{0x48, 0x4A}, {"ZVC7140 at address 0x48", "ZVC7140 at address 0x4A"}},
                 {{0x05}, {"ZVC7140 at address 0x5"}}};
    // Addresses are appended by post-incrementing DeviceCount, so the two-chip case fills indexes
    // 0 and 1. A one-digit address prints without padding: 0x05 becomes "0x5".
    for (const Case& c : cases) {
        ResetRunState();
        for (int a : c.chips) {
            Shared().DeviceAddress[static_cast<size_t>(Shared().DeviceCount++)] = static_cast<uint8_t>(a);
        }
        frmMultiDevice dlg;
        EXPECT_EQ(dlg.windowTitle(), "ZVC7140 Devices Found");
        EXPECT_EQ(dlg.Label1->text(), "The following devices have  been detected:");
        QStringList lines;
        for (int i = 0; i < dlg.lstDevices->count(); ++i) lines << dlg.lstDevices->item(i)->text();
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(MainWindowTest, OKInSimulationOpensTheMainWindowAndTheFirstBlockDiagram) {
    EnterSimulation();
    ChooseOK();
    EXPECT_EQ(main->windowTitle(), "ZVC7140 Evaluation Software (simulation mode)");
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(main->isVisible());
    // The chooser counts as gone if it was deleted (null pointer) or only hidden.
    EXPECT_TRUE(chooser.isNull() || !chooser->isVisible());

    QStringList menus;
    for (QAction* a : main->menuBar()->actions()) menus << a->text() + (a->isEnabled() ? "" : " (greyed)");
    // In simulation only the first device's menu is enabled.
    EXPECT_EQ(menus, QStringList({"&File", "Device&1", "Device&2 (greyed)", "&Common", "&Window"}));
    QStringList items;
    for (QAction* a : main->mnuDevice[0]->actions()) items << a->text();
    EXPECT_EQ(items, QStringList({"Block Diagram", "General Settings", "PWM Control", "Digital Filter",
                                  "Readings and Limits", "Current Sense Settings", "Voltage Sense Settings",
                                  "Share Bus Settings", "OrFET Control"}));
    QStringList buttons;
    for (QAction* a : main->tbToolBar->actions())
        buttons << (a->isSeparator() ? QStringLiteral("|") : a->text() + (a->isEnabled() ? "" : " (greyed)"));
    // Separators are shown as "|" so their places in the toolbar are checked too.
    EXPECT_EQ(buttons, QStringList({"Reg", "File", "Spy", "|", "|", "Dev1", "Dev2 (greyed)"}));

    EXPECT_EQ(ChildTitles(), QStringList{"ZVC7140 at SMBus Address = 0x48"});
    EXPECT_TRUE(Shared().DeviceFormOpen[0]);
    EXPECT_TRUE(main->MasterTimerRunning());
    // OK also fills the shared state: the register table, the default scale factors, both devices'
    // loop models and a saved topology index of -1.
    EXPECT_EQ(Shared().RegTable.size(), 132u);
    EXPECT_FLOAT_EQ(Shared().DefaultScaleFactors.InputVoltageScale, 670);
    EXPECT_FLOAT_EQ(Shared().Devices[0].LoopModel.ESR[1], 10000000);
    EXPECT_FLOAT_EQ(Shared().Devices[1].LoopModel.Duty, 80);
    EXPECT_FALSE(Shared().Devices[1].LoopModel.L2C2Enabled);
    EXPECT_EQ(Shared().SavedTopologyIndex, -1);
}

TEST_F(MainWindowTest, TwoDevicesKeepTheSecondMenu) {
    UseBoardWithChips({0x48, 0x4A});
    ChooseOK();
    EXPECT_EQ(main->windowTitle(), "ZVC7140 Evaluation Software");
    EXPECT_TRUE(main->mnuDevice[1]->menuAction()->isEnabled());
    // Index 6 counts the separators: Reg, File, Spy, |, |, Dev1, Dev2, so it is the Dev2 button.
    EXPECT_TRUE(main->tbButtons[6]->isEnabled());
    main->tbToolBar_ButtonClick("Device2");
    EXPECT_EQ(ChildTitles(), QStringList({"ZVC7140 at SMBus Address = 0x48", "ZVC7140 at SMBus Address = 0x4A"}));
    EXPECT_TRUE(Shared().DeviceFormOpen[1]);
    EXPECT_TRUE(board.Log.empty());  // opening windows writes nothing
}

TEST_F(MainWindowTest, PageOpeningProtocol) {
    UseBoardWithChips({0x48, 0x4A});
    ChooseOK();
    events.clear();
    // Device index 1 is the second chip, 0x4A, which gives the caption "General Settings (0x4A)".
    PageWindow* page = main->OpenDevicePage(PageKind::General, 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(events, QStringList({"load", "setup General Settings (0x4A) visible=0 device=1"}));
    EXPECT_TRUE(page->parentWidget()->isVisible());
    EXPECT_EQ(page->PageAddress(), 0x4A);

    // Again: no second window, set up anew, brought forward.
    main->OpenDevicePage(PageKind::Device, 0);
    events.clear();
    // A reopening returns the same page and runs setup again, but not load.
    EXPECT_EQ(main->OpenDevicePage(PageKind::General, 1), page);
    EXPECT_EQ(events, QStringList({"setup General Settings (0x4A) visible=1 device=1"}));
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), page->parentWidget());
    EXPECT_EQ(ChildTitles().count("General Settings (0x4A)"), 1);

    // Closing unloads it once; the next opening loads a new instance.
    events.clear();
    page->Unload();
    QApplication::processEvents();
    EXPECT_EQ(events, QStringList({"unload"}));
    EXPECT_FALSE(main->Form(PageKind::General, 1));
    main->OpenDevicePage(PageKind::General, 1);
    // mid(1) skips the "unload" logged just before, leaving only the new instance's calls.
    EXPECT_EQ(events.mid(1), QStringList({"load", "setup General Settings (0x4A) visible=0 device=1"}));
}

TEST_F(MainWindowTest, ThePageTellsItsDeviceFromTheCaption) {
    UseBoardWithChips({0x48, 0x4A});
    ChooseOK();
    // The block diagram gives its own address to the pages it opens.
    PageWindow* page = main->OpenDevicePage(PageKind::General, 0, "General Settings (0x", 0x4A);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->DeviceIndexOrNone(), 1);
    page->setWindowTitle("General Settings (0x3F)");
    EXPECT_EQ(page->DeviceIndexOrNone(), -1);
    // The digits after "0x" are read as hex: "0x5" gives 5.
    EXPECT_EQ(AddressFromCaption("ZVC7140 at SMBus Address = 0x5"), 5);
    EXPECT_EQ(AddressFromCaption("Limits and Graphs (0x4A)"), 0x4A);
}

TEST_F(MainWindowTest, APageThatClosesItselfDuringSetUpIsNotShown) {
    EnterSimulation();
    ChooseOK();
    closeNextPage = true;
    events.clear();
    // The PWM page closes during setup, so the opener returns null; processing events lets the
    // pending close finish before the last event is checked.
    EXPECT_EQ(main->OpenDevicePage(PageKind::PWM, 0), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(events.last(), "unload");
    EXPECT_FALSE(ChildTitles().contains("PWM Output Control (0x48)"));
}

TEST_F(MainWindowTest, PagesNotBuiltOpenNothing) {
    EnterSimulation();
    ChooseOK();
    // No factory is registered for OrFET, and device 5 is beyond the two devices, so both openings
    // return null.
    EXPECT_EQ(main->OpenDevicePage(PageKind::OrFET, 0), nullptr);
    main->tbToolBar_ButtonClick("Spy");  // may not exist yet: nothing happens
    EXPECT_EQ(main->OpenDevicePage(PageKind::General, 5), nullptr);
}

TEST_F(MainWindowTest, ClosingTheMainWindowUnloadsEveryChild) {
    EnterSimulation();
    ChooseOK();
    main->OpenDevicePage(PageKind::General, 0);
    events.clear();
    main->close();
    QApplication::processEvents();
    // Only the RecordingPage logs, so one "unload" shows that the General page was unloaded
    // exactly once.
    EXPECT_EQ(events, QStringList{"unload"});
    EXPECT_FALSE(Shared().DeviceFormOpen[0]);
    EXPECT_FALSE(MainForm());
}

// As on any desktop: the window that comes forward when one closes is the one the user had
// active before it, whatever order the windows were opened in.
TEST_F(MainWindowTest, ClosingAWindowBringsForwardTheOneActiveBeforeIt) {
    UseBoardWithChips({0x48, 0x4A});
    ChooseOK();
    QMdiArea* mdi = main->MdiArea();
    // frame gives a page's MDI frame; front reads the last entry of StackingOrder, which lists the
    // windows from back to front.
    auto frame = [](PageWindow* w) { return w ? w->parentWidget() : nullptr; };
    auto front = [mdi]() -> QWidget* {
        const QList<QMdiSubWindow*> stack = mdi->subWindowList(QMdiArea::StackingOrder);
        return stack.isEmpty() ? nullptr : stack.last();
    };
    PageWindow* first = main->Form(PageKind::Device, 0);
    PageWindow* second = main->OpenDevicePage(PageKind::Device, 1);
    // The tools are opened through their menu actions, so the Spy, opened last, is active.
    main->findChild<QAction*>(QStringLiteral("mnuRegMap"))->trigger();
    PageWindow* regMap = main->Tool(ToolKind::RegMap);
    main->findChild<QAction*>(QStringLiteral("mnuSpy"))->trigger();
    PageWindow* monitor = main->Tool(ToolKind::Spy);
    ASSERT_TRUE(first && second && regMap && monitor);
    ASSERT_EQ(mdi->activeSubWindow(), frame(monitor));
    // The Window menu lists them in the order they were opened, as before.
    EXPECT_EQ(ChildTitles(), QStringList({first->windowTitle(), second->windowTitle(), regMap->windowTitle(),
                                          monitor->windowTitle()}));

    monitor->Unload();
    QApplication::processEvents();
    EXPECT_EQ(mdi->activeSubWindow(), frame(regMap));
    EXPECT_EQ(front(), frame(regMap));

    // The user brings the first block diagram forward and closes it with its close box.
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame(first)));
    ASSERT_EQ(front(), frame(first));
    qobject_cast<QMdiSubWindow*>(frame(first))->close();
    QApplication::processEvents();
    EXPECT_EQ(mdi->activeSubWindow(), frame(regMap));
    EXPECT_EQ(front(), frame(regMap));

    regMap->Unload();
    QApplication::processEvents();
    // With regMap closed, second is the next most recent window that was active.
    EXPECT_EQ(mdi->activeSubWindow(), frame(second));
    EXPECT_EQ(front(), frame(second));
}

TEST_F(MainWindowTest, CancelEndsTheProgram) {
    EnterSimulation();
    chooser = new frmMultiDevice;
    chooser->show();
    // The handler is called directly rather than through a click, so the exception does not leave
    // from inside event delivery.
    EXPECT_THROW(chooser->cmdCancel_Click(), ProgramEnded);
}

TEST_F(MainWindowTest, TheTimerTickDrivesOpenPages) {
    EnterSimulation();
    ChooseOK();
    // The timer is stopped and the clock frozen, so only the ticks below advance time.
    main->StopMasterTimer();
    clock.AutoStep = 0;
    clock.Now = 1000;
    int shown = 0;
    class Values : public RecordingPage {
    public:
        int* count;
        void DisplayValues() override { ++*count; }
    };
    RegisterPageFactory(PageKind::CurrentSense, [&shown] {
        auto* p = new Values;
        p->count = &shown;
        return p;
    });
    main->OpenDevicePage(PageKind::CurrentSense, 0);
    // This flag is set after opening; the timer checks it before refreshing the page.
    Shared().CurrentSenseFormOpen[0] = true;
    // 30 ticks of 0.05 s are 1.5 s of clock time, over which the page is expected to display its
    // values 3 times.
    for (int i = 0; i < 30; ++i) {
        clock.Now += 0.05;
        main->tmrMaster_Timer();
    }
    EXPECT_EQ(shown, 3);
    RegisterPageFactory(PageKind::CurrentSense, {});
}

namespace {

void PressEnter(QWidget* target) {
    // The key event carries the "\r" text as well as the key code, as a real key press does.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &press);
}

// Enter in the chooser presses OK, wherever the focus is but on Cancel, which Enter presses.
TEST_F(MainWindowTest, EnterInTheChooserPressesOK) {
    EnterSimulation();
    chooser = new frmMultiDevice;
    chooser->show();
    EXPECT_EQ(CutTexts(chooser), QStringList());
    chooser->lstDevices->setFocus();
    PressEnter(chooser->lstDevices);
    main = MainForm();
    ASSERT_TRUE(main);
    EXPECT_EQ(ChildTitles(), QStringList{"ZVC7140 at SMBus Address = 0x48"});
    EXPECT_TRUE(chooser.isNull() || !chooser->isVisible());
}

// (Cancel's own handler ends the program, which a test cannot let happen inside an event.)
TEST_F(MainWindowTest, EnterOnTheFocusedCancelPressesCancel) {
    EnterSimulation();
    chooser = new frmMultiDevice;
    chooser->show();
    // The real Cancel handler is disconnected and replaced by a counter, because the real handler
    // ends the program.
    QObject::disconnect(chooser->cmdCancel, &QPushButton::clicked, chooser, nullptr);
    int cancels = 0;
    QObject::connect(chooser->cmdCancel, &QPushButton::clicked, [&cancels] { ++cancels; });
    chooser->cmdCancel->setFocus();
    PressEnter(chooser->cmdCancel);
    EXPECT_EQ(cancels, 1);
    // Pressing Cancel opened no main window.
    EXPECT_FALSE(MainForm());
}

// Where CenterForm puts a child of the main window at its present size.
QPoint CentredIn(const frmMain* main, const QWidget* sub) {
    // Example: a main window 1000 wide and a frame 400 wide give left = 500 - 200 = 300. The top
    // is raised by TwipsToPixels(1000), and both values are clamped at 0.
    const int left = main->frameGeometry().width() / 2 - sub->frameGeometry().width() / 2;
    const int top = main->frameGeometry().height() / 2 - sub->frameGeometry().height() / 2 - TwipsToPixels(1000);
    return {std::max(0, left), std::max(0, top)};
}

// The first block diagram stays centred while the main window takes its final size, until the
// user moves it.
TEST_F(MainWindowTest, FirstBlockDiagramIsCentredOnTheFinalSize) {
    EnterSimulation();
    ChooseOK();
    QMdiSubWindow* sub = main->MdiArea()->subWindowList().value(0);
    ASSERT_TRUE(sub);
    // A maximized window would ignore resize, so the window state is cleared first.
    main->setWindowState(Qt::WindowNoState);
    for (QSize size : {QSize(1000, 760), QSize(1500, 1100)}) {
        main->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(main->size(), size);
        EXPECT_EQ(sub->pos(), CentredIn(main, sub)) << size.width();
    }
    const QPoint moved(12, 34);
    // Once the user has moved the frame, a later resize must leave it where the user put it.
    sub->move(moved);
    main->resize(1200, 900);
    QApplication::processEvents();
    EXPECT_EQ(sub->pos(), moved);
}

// Every window shows the program's icon, the page frames inside the main window too.
TEST_F(MainWindowTest, WindowsShowTheProgramIcon) {
    // The application icon is saved and restored, so later tests see it unchanged.
    const QIcon before = QApplication::windowIcon();
    QApplication::setWindowIcon(ProgramIcon());
    EnterSimulation();
    ChooseOK();
    // Icons are compared as 16x16 images, because QIcon objects do not compare by content.
    const QImage icon = ProgramIcon().pixmap(16, 16).toImage();
    EXPECT_FALSE(icon.isNull());
    QMdiSubWindow* sub = main->MdiArea()->subWindowList().value(0);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->windowIcon().pixmap(16, 16).toImage(), icon);
    EXPECT_EQ(main->windowIcon().pixmap(16, 16).toImage(), icon);
    QApplication::setWindowIcon(before);
}

}  // namespace

namespace {

// The platform sizes a message box for its text and buttons only: our boxes are at least as wide
// as their title needs, and a box with wider text keeps its own width.
TEST(MessageBoxes, AreWideEnoughForTheirWholeTitle) {
    struct Case {
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"Apply?", "ZVC7140 Evaluation Software"},
        {"No ZVC7140 devices found - Continue in simulation mode?", "ZVC7140 Evaluation Software"},
        {"OK", "A considerably longer title than any box text, to be read whole"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMessageBox> box = MakeMessageBox(QString::fromLatin1(c.text), MsgButtons::YesNo, MsgIcon::None,
                                                          QString::fromLatin1(c.title), nullptr);
        box->show();
        QApplication::processEvents();
        EXPECT_GE(box->width(), MessageBoxTitleWidth(box->windowTitle(), box->font())) << c.title;
        const int textWidth = QFontMetrics(box->font()).horizontalAdvance(QString::fromLatin1(c.text));
        // Text wider than 500 pixels is only required to reach 500, since such a box may wrap its
        // text.
        EXPECT_GE(box->width(), std::min(textWidth, 500)) << c.text;
        EXPECT_EQ(box->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.text));
    }
}

}  // namespace

// The status bar shows the date and time in the locale's short formats (with month names, day
// first, a 12-hour clock), in panels that hold every date of a year and every minute of a day
// whole, at the default font and after the user's font grows.
TEST_F(MainWindowTest, StatusBarShowsTheLocalesDateAndTimeWhole) {
    // The destructor restores the default locale even when an ASSERT leaves the loop early.
    struct RestoreLocale {
        QLocale saved;
        ~RestoreLocale() { QLocale::setDefault(saved); }
    } restore;
    for (const char* name : {"C", "en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QLocale locale;
        frmMain window;
        window.show();
        const QList<QLabel*> labels = window.statusBar()->findChildren<QLabel*>();
        // The status bar holds three labels; the date and the time are the last two.
        ASSERT_EQ(labels.size(), 3);
        QLabel* date = labels[1];
        QLabel* time = labels[2];
        // now and then bracket the refresh, so a date or minute that turns between the two reads
        // still matches.
        const QDateTime now = QDateTime::currentDateTime();
        window.RefreshStatusClock();
        const QDateTime then = QDateTime::currentDateTime();
        EXPECT_TRUE(date->text() == locale.toString(now.date(), QLocale::ShortFormat) ||
                    date->text() == locale.toString(then.date(), QLocale::ShortFormat)) << date->text().toStdString();
        EXPECT_TRUE(time->text() == locale.toString(now.time(), QLocale::ShortFormat) ||
                    time->text() == locale.toString(then.time(), QLocale::ShortFormat)) << time->text().toStdString();

        auto expectWhole = [&](double points) {
            SCOPED_TRACE(points);
            QLabel probe;  // what a label of the panel's font asks for each text
            probe.setFont(date->font());
            // 2028 is a leap year, so all 366 short dates are measured against the date panel.
            for (QDate d(2028, 1, 1); d.year() == 2028; d = d.addDays(1)) {
                probe.setText(locale.toString(d, QLocale::ShortFormat));
                ASSERT_LE(probe.sizeHint().width(), date->width()) << probe.text().toStdString();
                ASSERT_LE(probe.sizeHint().height(), date->height());
            }
            probe.setFont(time->font());
            for (int minute = 0; minute < 24 * 60; ++minute) {
                // The seconds repeat the minute, as in 01:15:15 for minute 75, so the seconds vary
                // too in case the format shows them.
                probe.setText(locale.toString(QTime(minute / 60, minute % 60, minute % 60), QLocale::ShortFormat));
                ASSERT_LE(probe.sizeHint().width(), time->width()) << probe.text().toStdString();
                ASSERT_LE(probe.sizeHint().height(), time->height());
            }
        };
        expectWhole(QApplication::font().pointSizeF());
        const int before = time->height();
        // The larger font lasts for the rest of this loop pass; processing events lets it reach
        // the widgets before the panels are measured again.
        FontSize larger(14);
        QApplication::processEvents();  // the new font reaches the widgets
        EXPECT_GT(time->height(), before);
        expectWhole(14);
    }
}
