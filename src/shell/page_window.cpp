/*
 * Gives each child page its shared window behaviour: the device address, parsed from the caption
 * at each title change and then read from a field, sizing and centring in twips, and a close whose
 * unload handling runs once. When the page sits in an MDI sub-window, sizing, moving and closing
 * go to that sub-window.
 */
#include "shell/page_window.h"

#include "core/numbers.h"
#include "core/run_state.h"
#include "core/twips.h"
#include "shell/frmMain.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cmath>

PageWindow::PageWindow(QWidget* parent) : QWidget(parent) {}

// The text after the first "x" gets the "&H" prefix, so ParseNumber reads it as hexadecimal and
// stops at the first non-digit. For example, "PWM Output Control (0x48)" gives "&H48)", which
// reads as 0x48. A caption with no "x" leaves only "&H", which reads as 0.
int AddressFromCaption(const QString& caption) {
    const qsizetype x = caption.indexOf(u'x');
    const QString rest = x < 0 ? QString() : caption.mid(x + 1);
    return static_cast<int>(std::lround(ParseNumber(QStringLiteral("&H") + rest)));
}

int PageWindow::PageAddress() const { return address_; }

void PageWindow::changeEvent(QEvent* event) {
    // Pages ask for their address at every refresh; reading it from the caption each time was a
    // fortieth of the program's time with every page open.
    if (event->type() == QEvent::WindowTitleChange) address_ = AddressFromCaption(windowTitle());
    QWidget::changeEvent(event);
}

int PageWindow::DeviceIndexOrNone() const {
    const int a = PageAddress();
    if (a == Shared().DeviceAddress[0]) return 0;
    if (a == Shared().DeviceAddress[1]) return 1;
    return -1;
}

QWidget* PageWindow::Frame() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void PageWindow::SetFormSize(int widthTwips, int heightTwips) {
    Frame()->resize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

void PageWindow::CenterForm() {
    frmMain* main = MainForm();
    if (!main) return;
    QWidget* f = Frame();
    const QSize outer = main->frameGeometry().size();
    int left = outer.width() / 2 - f->frameGeometry().width() / 2;
    // The frame is centred on the main window's outer size and then raised by 1000 twips. For a
    // 1200-pixel-wide main window and a 400-pixel frame, left is 600 - 200 = 400.
    int top = outer.height() / 2 - f->frameGeometry().height() / 2 - TwipsToPixels(1000);
    // Keep the title bar reachable inside the main window.
    f->move(std::max(0, left), std::max(0, top));
}

void PageWindow::Unload() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void PageWindow::closeEvent(QCloseEvent* event) {
    // The flag limits Form_Unload to a single call, even if close events reach the page again.
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
    }
    QWidget::closeEvent(event);
}
