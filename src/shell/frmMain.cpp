/*
 * Hosts every page and tool as a sub-window of one MDI area and gives them a single way to open.
 * Each page kind has a factory registered from elsewhere and one slot per device (two devices);
 * each tool has one slot. Slots are QPointers, so a deleted window empties its slot, and a closed
 * window still waiting for deletion counts as empty through IsUnloaded. The first open builds the
 * window through its factory, adds it to the area and calls Form_Load; every open then captions
 * it, sets it up and brings it forward. A 50 ms master timer passes this window to
 * MasterTimer::Tick as its targets, whose overrides forward to whichever pages are loaded, and
 * also keeps the status-bar clock current.
 */
#include "shell/frmMain.h"

#include "core/numbers.h"
#include "core/run_state.h"
#include "core/twips.h"
#include "registers/readings.h"
#include "shell/toolbar_icons.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

// Function-local statics are built on first use, so a factory can be registered from any other
// file's static initialisation, whatever order the files are initialised in.
std::array<WindowFactory, static_cast<size_t>(PageKind::Count)>& PageFactories() {
    static std::array<WindowFactory, static_cast<size_t>(PageKind::Count)> f;
    return f;
}
std::array<WindowFactory, static_cast<size_t>(ToolKind::Count)>& ToolFactories() {
    static std::array<WindowFactory, static_cast<size_t>(ToolKind::Count)> f;
    return f;
}
// A QPointer, so MainForm returns null by itself once the main window is deleted.
QPointer<frmMain>& MainFormPtr() {
    static QPointer<frmMain> p;
    return p;
}

struct MenuItem {
    PageKind kind;
    const char* name;
    const char* caption;
};
// The same nine items go into both Device menus; each object name gets the device number appended,
// e.g. mnuPWM2.
const MenuItem kDeviceMenu[] = {
    {PageKind::Device, "mnuBlockDiagram", "Block Diagram"},
    {PageKind::General, "mnuGeneral", "General Settings"},
    {PageKind::PWM, "mnuPWM", "PWM Control"},
    {PageKind::DigFilter, "mnuDigFilter", "Digital Filter"},
    {PageKind::Limits, "mnuLimits", "Readings and Limits"},
    {PageKind::CurrentSense, "mnuCurrentSense", "Current Sense Settings"},
    {PageKind::VoltageSense, "mnuVoltageSense", "Voltage Sense Settings"},
    {PageKind::Share, "mnuShare", "Share Bus Settings"},
    {PageKind::OrFET, "mnuOrFET", "OrFET Control"},
};

// Index helpers for the per-kind arrays; the Count members serve only as sizes, never as slots.
size_t K(PageKind k) { return static_cast<size_t>(k); }
size_t K(ToolKind k) { return static_cast<size_t>(k); }

}  // namespace

// A later registration replaces an earlier one; registering an empty function makes the kind
// unavailable again.
void RegisterPageFactory(PageKind kind, WindowFactory factory) { PageFactories()[K(kind)] = std::move(factory); }
void RegisterToolFactory(ToolKind kind, WindowFactory factory) { ToolFactories()[K(kind)] = std::move(factory); }

// Only the block diagram's title has no opening parenthesis, and OpenDevicePage adds the closing
// one for every other kind; Count gets an empty title.
QString PageTitle(PageKind kind) {
    switch (kind) {
    case PageKind::Device: return QStringLiteral("ZVC7140 at SMBus Address = 0x");
    case PageKind::General: return QStringLiteral("General Settings (0x");
    case PageKind::PWM: return QStringLiteral("PWM Output Control (0x");
    case PageKind::DigFilter: return QStringLiteral("Filter Settings (0x");
    case PageKind::Limits: return QStringLiteral("Limits and Graphs (0x");
    case PageKind::CurrentSense: return QStringLiteral("Current Sensing (0x");
    case PageKind::VoltageSense: return QStringLiteral("Voltage Sensing (0x");
    case PageKind::Share: return QStringLiteral("Share Bus Settings (0x");
    case PageKind::OrFET: return QStringLiteral("OrFET Control (0x");
    case PageKind::Count: break;
    }
    return {};
}

frmMain* MainForm() { return MainFormPtr().data(); }
void SetMainForm(frmMain* form) { MainFormPtr() = form; }

// The master timer gets its 50 ms interval here but runs only after StartMasterTimer; the first
// main window built becomes MainForm, and a later one does not replace it.
frmMain::frmMain() {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    mdi = new QMdiArea(this);
    mdi->setObjectName(QStringLiteral("MDIClient"));
    // Closing a window brings forward the one the user had active before it, not the next one
    // opened; the Window menu keeps listing them in the order they were opened.
    mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdi);
    // The area's resizes are watched for CentreOnFinalSize.
    mdi->installEventFilter(this);
    tmrMaster.setInterval(50);
    connect(&tmrMaster, &QTimer::timeout, this, &frmMain::tmrMaster_Timer);
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    if (!MainForm()) SetMainForm(this);
}

frmMain::~frmMain() {
    tmrMaster.stop();
    // The area is a child deleted only after this body has run, so its filter is removed now and
    // its last events never reach a half-destroyed window.
    mdi->removeEventFilter(this);
}

void frmMain::MDIForm_Load() {
    setWindowTitle(kAppTitle);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Every run starts with no saved topology index (-1) and topology 1.
    Shared().SavedTopologyIndex = -1;
    Shared().PowerStageTopology = 1;
    if (Shared().SimulationMode) setWindowTitle(windowTitle() + QStringLiteral(" (simulation mode)"));
}

void frmMain::BuildMenus() {
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction* save = mnuFile->addAction(QStringLiteral("Save/Recall Registers"));
    save->setObjectName(QStringLiteral("mnuSave"));
    connect(save, &QAction::triggered, this, [this] { OpenTool(ToolKind::Save); });
    QAction* log = mnuFile->addAction(QStringLiteral("Log Data"));
    log->setObjectName(QStringLiteral("mnuLog"));
    log->setEnabled(false);
    QAction* exitItem = mnuFile->addAction(QStringLiteral("Exit"));
    exitItem->setObjectName(QStringLiteral("mnuExit"));
    // Exit ends the run at once, without the windows' unload handling.
    connect(exitItem, &QAction::triggered, this, [] { QCoreApplication::exit(0); });

    for (int d = 0; d < 2; ++d) {
        // The & before the number makes the digit the menu's mnemonic, so the first device menu
        // opens with Alt+1.
        QMenu* m = menuBar()->addMenu(QStringLiteral("Device&%1").arg(d + 1));
        m->setObjectName(QStringLiteral("mnuDevice%1").arg(d + 1));
        for (const MenuItem& item : kDeviceMenu) {
            QAction* a = m->addAction(QString::fromLatin1(item.caption));
            a->setObjectName(QString::fromLatin1(item.name) + QString::number(d + 1));
            const PageKind kind = item.kind;
            // kind and d are captured by value, so each action opens its own page for its own
            // device.
            connect(a, &QAction::triggered, this, [this, kind, d] { OpenDevicePage(kind, d); });
        }
        mnuDevice[static_cast<size_t>(d)] = m;
    }

    mnuCommon = menuBar()->addMenu(QStringLiteral("&Common"));
    mnuCommon->setObjectName(QStringLiteral("mnuCommon"));
    QAction* spy = mnuCommon->addAction(QStringLiteral("Monitor Communications"));
    spy->setObjectName(QStringLiteral("mnuSpy"));
    connect(spy, &QAction::triggered, this, [this] { OpenTool(ToolKind::Spy); });
    QAction* regmap = mnuCommon->addAction(QStringLiteral("Register Map"));
    regmap->setObjectName(QStringLiteral("mnuRegMap"));
    connect(regmap, &QAction::triggered, this, [this] { OpenTool(ToolKind::RegMap); });

    mnuWindow = menuBar()->addMenu(QStringLiteral("&Window"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    // The Window menu is rebuilt each time it opens, so it lists the sub-windows as they are at
    // that moment.
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::FillWindowMenu);
}

void frmMain::FillWindowMenu() {
    // clear removes the actions added last time, together with their connections.
    mnuWindow->clear();
    int n = 0;
    for (QMdiSubWindow* sub : mdi->subWindowList()) {
        // Numbered from 1 in subWindowList order, each with a mnemonic, e.g. "&1 RegisterAccess"
        // for the register map.
        QAction* a = mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi->activeSubWindow());
        // A window closed after the menu was filled is skipped rather than activated.
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) mdi->setActiveSubWindow(target);
        });
    }
}

void frmMain::BuildToolBar() {
    tbToolBar = addToolBar(QStringLiteral("tbToolBar"));
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbToolBar->setMovable(false);
    // The style's toolbar icon size, passed through ScaledPixels.
    const int icon = ScaledPixels(tbToolBar->style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, tbToolBar));
    tbToolBar->setIconSize(QSize(icon, icon));
    struct Button {
        const char* text;
        const char* key;
        const char* icon;
    };
    // key is what tbToolBar_ButtonClick dispatches on, text is the caption and icon the name given
    // to ToolbarIcon; the two null entries become separators at positions 3 and 4.
    const Button buttons[] = {{"Reg", "Reg", "Tree"},         {"File", "File", "File"}, {"Spy", "Spy", "Graph"},
                              {nullptr, nullptr, nullptr},     {nullptr, nullptr, nullptr},
                              {"Dev1", "Device1", "Config"},   {"Dev2", "Device2", "Config"}};
    // tbButtons keeps all seven positions, separators included, so DisableSecondDeviceUI finds
    // Dev2 at 6.
    for (size_t i = 0; i < 7; ++i) {
        if (!buttons[i].text) {
            tbButtons[i] = tbToolBar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(buttons[i].key);
        QAction* a = tbToolBar->addAction(ToolbarIcon(QString::fromLatin1(buttons[i].icon)),
                                          QString::fromLatin1(buttons[i].text));
        a->setObjectName(QStringLiteral("tb") + key);
        a->setData(key);
        connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
        tbButtons[i] = a;
    }
}

void frmMain::BuildStatusBar() {
    // The status text stretches over the free width; date and time are permanent widgets at the
    // right.
    auto* status = new QLabel(QStringLiteral("Status"));
    sbDate = new QLabel;
    sbTime = new QLabel;
    statusBar()->addWidget(status, 1);
    statusBar()->addPermanentWidget(sbDate);
    statusBar()->addPermanentWidget(sbTime);
    sbDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);  // room to spare away from the time
    for (QLabel* panel : {sbDate, sbTime}) {
        // Opaque: a new time repaints its panel alone, not the bar and the window under it.
        panel->setAutoFillBackground(true);
        FitClockPanel(panel);
        // Font changes on the two panels reach eventFilter, which fits them again.
        panel->installEventFilter(this);
    }
    connect(&sbClock, &QTimer::timeout, this, &frmMain::RefreshStatusClock);
    // Fills both panels at once and starts sbClock.
    RefreshStatusClock();
}

// A panel whose size may change makes the status bar lay itself out and repaint whole at every new
// text, so each is fixed to the widest text its format gives: every month (with its day and month
// names, where the format has them) and both halves of the day. Again with a new font.
void frmMain::FitClockPanel(QLabel* panel) {
    const QLocale locale;
    QStringList samples;
    if (panel == sbDate) {
        // 84 sample dates, the 22nd to the 28th of every month of 2000, so every month name and
        // every weekday name is measured.
        for (int month = 1; month <= 12; ++month)
            for (int day = 22; day <= 28; ++day)  // a week: every weekday's name
                samples << locale.toString(QDate(2000, month, day), QLocale::ShortFormat);
    } else {
        // One afternoon and one morning time, so a 12-hour format measures both of its day halves.
        samples << locale.toString(QTime(23, 58, 58), QLocale::ShortFormat)
                << locale.toString(QTime(10, 58, 58), QLocale::ShortFormat);
    }
    const QFontMetrics fm(panel->font());
    QSize text;
    for (const QString& sample : samples) text = text.expandedTo(fm.size(0, sample));  // as the label measures
    // margin() applies on each side, so it is counted twice in each direction, on top of the
    // contents margins.
    const int room = 2 * panel->margin();
    panel->setFixedSize(text.grownBy(panel->contentsMargins()) + QSize(room, room));
}

void frmMain::RefreshStatusClock() {
    const QDateTime now = QDateTime::currentDateTime();
    // Kept for tmrMaster_Timer to compare against the current second.
    shownSecond_ = now.toSecsSinceEpoch();
    // An unchanged text repaints nothing.
    sbDate->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    sbTime->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
    // While the master timer runs, its ticks show each new second and this timer never comes due.
    sbClock.start(tmrMaster.isActive() ? 2000 : 1000);
}

void frmMain::tbToolBar_ButtonClick(const QString& key) {
    // Only Reg brings its tool to the front; File and Spy are shown without being raised, and an
    // unknown key does nothing.
    if (key == QLatin1String("Reg"))
        OpenTool(ToolKind::RegMap, true);
    else if (key == QLatin1String("File"))
        OpenTool(ToolKind::Save);
    else if (key == QLatin1String("Spy"))
        OpenTool(ToolKind::Spy);
    else if (key == QLatin1String("Device1"))
        OpenDevicePage(PageKind::Device, 0);
    else if (key == QLatin1String("Device2"))
        OpenDevicePage(PageKind::Device, 1);
}

void frmMain::DisableSecondDeviceUI() {
    // Only with exactly one device are the second Device menu, its menu-bar entry and the Dev2
    // button disabled.
    if (Shared().DeviceCount != 1) return;
    mnuDevice[1]->setEnabled(false);
    mnuDevice[1]->menuAction()->setEnabled(false);
    tbButtons[6]->setEnabled(false);
}

QMdiSubWindow* frmMain::AddChild(PageWindow* page) {
    // The page becomes the sub-window's widget; deleting the sub-window on close deletes the page
    // too, which empties its slot.
    QMdiSubWindow* sub = mdi->addSubWindow(page);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

void frmMain::BringForward(PageWindow* page) {
    // A page outside the MDI area, with no sub-window parent, is shown and raised by itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(page->parentWidget())) {
        sub->show();
        sub->raise();
        mdi->setActiveSubWindow(sub);
    } else {
        page->show();
        page->raise();
    }
}

PageWindow* frmMain::OpenDevicePage(PageKind kind, int index, const QString& title, int address) {
    // Only device indexes 0 and 1 have slots.
    if (index < 0 || index > 1) return nullptr;
    QPointer<PageWindow>& slot = forms_[K(kind)][static_cast<size_t>(index)];
    // A closed page waits for deletion until the event loop runs: it counts as not loaded.
    if (slot && slot->IsUnloaded()) slot = nullptr;
    if (!slot) {
        const WindowFactory& make = PageFactories()[K(kind)];
        if (!make) return nullptr;
        PageWindow* page = make();
        if (!page) return nullptr;
        slot = page;
        AddChild(page);
        // Form_Load runs once per window, right after it joins the area and before any caption or
        // set-up.
        page->Form_Load();
    }
    QPointer<PageWindow> page = slot;
    // E.g. General gets "General Settings (0x", the address's HexText digits and ")"; the block
    // diagram's caption ends at the digits.
    page->setWindowTitle(title + HexText(address) + (kind == PageKind::Device ? QString() : QStringLiteral(")")));
    // The block diagram is brought forward before its set-up and returned without checking whether
    // set-up closed it.
    if (kind == PageKind::Device) {
        BringForward(page);
        page->SetupFormAfterLoad();
        return page;
    }
    page->SetupFormAfterLoad();
    // A page may close itself while it is set up: it must not come back on screen.
    if (!page || page->IsUnloaded()) return nullptr;
    BringForward(page);
    return page;
}

PageWindow* frmMain::OpenDevicePage(PageKind kind, int index) {
    if (index < 0 || index > 1) return nullptr;
    // The caption address is the menu device's address from the shared address table.
    return OpenDevicePage(kind, index, PageTitle(kind), Shared().DeviceAddress[static_cast<size_t>(index)]);
}

PageWindow* frmMain::OpenTool(ToolKind kind, bool bringToFront) {
    QPointer<PageWindow>& slot = tools_[K(kind)];
    if (slot && slot->IsUnloaded()) slot = nullptr;
    if (!slot) {
        const WindowFactory& make = ToolFactories()[K(kind)];
        if (!make) return nullptr;
        PageWindow* w = make();
        if (!w) return nullptr;
        slot = w;
        AddChild(w);
        w->Form_Load();
        // Form_Load may close or delete the tool; it is then neither shown nor returned.
        if (!slot || w->IsUnloaded()) return nullptr;
    }
    // The sub-window is shown on every call; it is raised and activated only when asked.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(slot->parentWidget())) sub->show();
    if (bringToFront) BringForward(slot);
    return slot;
}

PageWindow* frmMain::Form(PageKind kind, int index) const {
    if (index < 0 || index > 1) return nullptr;
    PageWindow* p = forms_[K(kind)][static_cast<size_t>(index)].data();
    // A page closed but not yet deleted counts as absent, as it does in the open calls.
    return p && !p->IsUnloaded() ? p : nullptr;
}

PageWindow* frmMain::Tool(ToolKind kind) const {
    PageWindow* p = tools_[K(kind)].data();
    return p && !p->IsUnloaded() ? p : nullptr;
}

void frmMain::tmrMaster_Timer() {
    // The clock's new second rides on a tick rather than waking the program once more a second.
    if (QDateTime::currentSecsSinceEpoch() != shownSecond_) RefreshStatusClock();
    // Every tick hands this window to the master timer as the target of its readings and display
    // updates.
    clock_.Tick(*this);
}

// The global function, reached with :: because this member has the same name.
void frmMain::PollReadings() { ::PollReadings(); }

void frmMain::DeviceDisplayValues(int i) {
    if (PageWindow* p = Form(PageKind::Device, i)) p->DisplayValues();
}
void frmMain::VoltageSenseDisplayValues(int i) {
    if (PageWindow* p = Form(PageKind::VoltageSense, i)) p->DisplayValues();
}
void frmMain::CurrentSenseDisplayValues(int i) {
    if (PageWindow* p = Form(PageKind::CurrentSense, i)) p->DisplayValues();
}
void frmMain::LimitsRefresh(int i) {
    // Checked before each call, so a page deleted during one call gets no further calls.
    QPointer<PageWindow> p = Form(PageKind::Limits, i);
    if (p) p->PlotData();
    if (p) p->DisplayData();
    if (p) p->UpdateFlags();
}
bool frmMain::RegMapContinuousRead() {
    PageWindow* p = Tool(ToolKind::RegMap);
    // False while the register map is not loaded.
    return p && p->ContinuousReadTicked();
}
void frmMain::RegMapRead() {
    if (PageWindow* p = Tool(ToolKind::RegMap)) p->cmdRead_Click();
}

namespace {
// The widget whose position the user moves: the sub-window for an MDI page, otherwise the page
// itself.
QWidget* OuterFrame(PageWindow* page) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(page->parentWidget())) return sub;
    return page;
}
}  // namespace

void frmMain::CentreOnFinalSize(PageWindow* page) {
    // A new page replaces any page tracked before; null stops the tracking.
    centred_ = page;
    if (!page) return;
    page->CenterForm();
    // eventFilter compares against this position to tell whether the user has moved the page
    // since.
    centredAt_ = OuterFrame(page)->pos();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == sbDate || watched == sbTime) && event->type() == QEvent::FontChange)
        FitClockPanel(static_cast<QLabel*>(watched));
    // Each resize of the area centres the page again, as long as it is loaded and still where the
    // last centring put it.
    if (watched == mdi && event->type() == QEvent::Resize && centred_ && !centred_->IsUnloaded()) {
        // A page the user has moved stays where it was put.
        if (OuterFrame(centred_)->pos() == centredAt_)
            CentreOnFinalSize(centred_);
        else
            centred_ = nullptr;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The timer stops first, so no tick reaches pages while they close.
    tmrMaster.stop();
    // Each sub-window gets its own close event, so each page goes through its own close.
    mdi->closeAllSubWindows();
    // chooser_ is a QPointer: the chooser is closed only if it still exists.
    if (chooser_) chooser_->close();
    // Cleared only if this window is the registered main form.
    if (MainForm() == this) SetMainForm(nullptr);
    QMainWindow::closeEvent(event);
}
