/*
 * Implements the Progress interface as a frameless, always-on-top window with a bar, a text line
 * and a cancel button at fixed pixel positions. begin() and end() keep a nesting depth, so only
 * the outermost pair shows, centres and hides the window and disables and re-enables the other
 * top-level windows. step() moves the bar and runs pending events at most once per interval.
 * runAbandonable() runs work on a std::thread while a local event loop waits until the work
 * finishes or the cancel button is clicked.
 */
#include "dialogs/progress_window.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace lexora {

namespace {

// How often step() lets pending events run: often enough for a smooth bar and a responsive
// program, rarely enough that the work itself is not slowed down.
constexpr qint64 eventIntervalMs = 15;
// This is the bar's range when the total is known. done is scaled into 0..1000, so a qint64 total
// fits the bar's int range.
constexpr int fractionSteps = 1000;
// These are the window heights without and with the cancel row. The button sits at y 54, just
// below the plain height, and ends at 79, within 86.
constexpr int plainHeight = 54;
constexpr int withCancelHeight = 86;

} // namespace

ProgressWindow::ProgressWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TForm10"));
    setFixedSize(351, plainHeight);

    auto *panel = m_panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, 351, plainHeight);

    ProgressBar = new QProgressBar(panel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(2, 2, 347, 23);
    ProgressBar->setTextVisible(false);

    Label_Info = new QLabel(panel);
    Label_Info->setObjectName(QStringLiteral("Label_Info"));
    Label_Info->setGeometry(7, 29, 337, 20);
    Label_Info->setAlignment(Qt::AlignCenter);

    Button_Cancel = new QPushButton(QStringLiteral("Abbrechen"), panel);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    Button_Cancel->setGeometry(138, 54, 75, 25);
    Button_Cancel->hide();
}

ProgressWindow::~ProgressWindow()
{
    enableOtherWindows();
}

void ProgressWindow::begin(const QString &caption, const QString &text, qint64 total)
{
    setWindowTitle(caption);
    Label_Info->setText(text);
    m_total = total;
    // Without a known amount the bar runs as a marquee.
    ProgressBar->setRange(0, total > 0 ? fractionSteps : 0);
    ProgressBar->setValue(0);
    // Only the outermost begin() disables windows and centres and shows the window. A nested
    // begin() only replaces the caption, text and bar range.
    if (m_depth++ > 0)
        return;

    disableOtherWindows();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    raise();
    // Lets the window paint at once. Starting the timer afterwards makes the first step() wait a
    // full interval.
    QCoreApplication::processEvents();
    m_sinceEvents.start();
}

void ProgressWindow::step(qint64 done)
{
    // Outside a begin/end pair, or within 15 ms of the last run, step() does nothing, so most
    // calls are cheap.
    if (m_depth == 0 || m_sinceEvents.elapsed() < eventIntervalMs)
        return;
    showFraction(done);
    QCoreApplication::processEvents();
    m_sinceEvents.start();
}

void ProgressWindow::end()
{
    // An end() without a matching begin() is ignored, and a nested end() only lowers the depth.
    if (m_depth == 0 || --m_depth > 0)
        return;
    hide();
    enableOtherWindows();
}

bool ProgressWindow::runAbandonable(const QString &caption, const QString &text,
                                    std::function<void()> work)
{
    // The flag outlives this call: a cancelled work ends on its own, after the window forgot it.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The thread owns its copies of work and of the shared flag, so it stays valid after this call
    // returns.
    std::thread worker([finished, work = std::move(work)] {
        work();
        *finished = true;
    });
    QEventLoop loop;
    bool cancelled = false;
    QTimer poll;
    poll.setInterval(int(eventIntervalMs));
    // The worker only sets the flag. This timer checks it every 15 ms and quits the loop once it
    // is set.
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (*finished)
            loop.quit();
    });
    const QMetaObject::Connection cancel = connect(Button_Cancel, &QPushButton::clicked, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    offerCancel(true);
    // A total of 0 makes the bar a marquee, because the work reports no steps.
    begin(caption, text, 0);
    poll.start();
    loop.exec();
    end();
    offerCancel(false);
    disconnect(cancel);
    // A finished thread is joined. A cancelled, unfinished one is detached and runs on alone, and
    // the caller learns of the cancel from the false result.
    if (*finished)
        worker.join();
    else
        worker.detach();
    return !cancelled;
}

void ProgressWindow::offerCancel(bool offered)
{
    const int height = offered ? withCancelHeight : plainHeight;
    setFixedSize(351, height);
    m_panel->setGeometry(0, 0, 351, height);
    Button_Cancel->setVisible(offered);
}

void ProgressWindow::showFraction(qint64 done)
{
    // With a total of 0 the bar stays a marquee. For example, total 400 and done 100 give
    // 100*1000/400 = 250, a quarter of the bar. A done beyond the total is clamped to 1000.
    if (m_total > 0)
        ProgressBar->setValue(int(std::clamp<qint64>(done, 0, m_total) * fractionSteps / m_total));
}

void ProgressWindow::disableOtherWindows()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Only windows that are visible and enabled are recorded, so end() never enables a window
        // that was disabled before.
        if (window != this && window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            m_disabled.append(window);
        }
    }
    // The application-wide filter lets eventFilter refuse Close on the windows disabled here.
    qApp->installEventFilter(this);
}

void ProgressWindow::enableOtherWindows()
{
    // The destructor runs this too. After end() the list is already empty, so only the filter
    // removal repeats.
    qApp->removeEventFilter(this);
    // A window deleted in the meantime leaves a null QPointer and is skipped.
    for (const QPointer<QWidget> &window : std::as_const(m_disabled))
        if (window)
            window->setEnabled(true);
    m_disabled.clear();
}

// A disabled window does not take input, but the window manager could still close it in the
// middle of the work.
bool ProgressWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only close events of windows this window disabled are swallowed. Those of the progress
    // window itself and of any other window pass on.
    if (event->type() == QEvent::Close && watched != this) {
        for (const QPointer<QWidget> &window : std::as_const(m_disabled)) {
            if (window == watched) {
                event->ignore();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lexora
