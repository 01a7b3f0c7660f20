/*
 * Tests drive a real ProgressWindow as its callers would. begin opens it with a title, a text and
 * a total, where zero gives an endless bar; step reports progress, and end closes it.
 * runAbandonable runs work on another thread and offers a cancel button. Calls to begin nest, so
 * only the end that matches the first begin hides the window and enables again the windows it
 * disabled. Each test builds its own window and checks its widgets, its geometry and the enabled
 * state of the other top-level widgets.
 */
#include "dialogs/progress_window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace lexora;

namespace {

// A fresh window stays hidden until begin; the cancel test expects the same outer size again after
// runAbandonable.
TEST(ProgressWindow, LooksAsItShould)
{
    ProgressWindow form;
    EXPECT_EQ(form.size(), QSize(351, 54));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.ProgressBar->size(), QSize(347, 23));
    EXPECT_EQ(form.Label_Info->width(), 337);
    EXPECT_TRUE(form.Label_Info->alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(form.isVisible());
}

TEST(ProgressWindow, DisablesTheOtherWindowsWhileShown)
{
    // Four widgets cover the cases of begin: two shown ones it must disable, one never shown, and
    // one shown but already disabled that end must leave disabled.
    QWidget main, second, hidden, alreadyDisabled;
    main.show();
    second.show();
    alreadyDisabled.show();
    alreadyDisabled.setEnabled(false);

    ProgressWindow form;
    form.begin(QStringLiteral("Laden"), QStringLiteral("Datenbank wird geladen..."), 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(form.Label_Info->text(), QStringLiteral("Datenbank wird geladen..."));
    EXPECT_EQ(form.ProgressBar->maximum(), 0); // marquee
    // The centre is compared by frame geometry, so the whole window sits in the middle of the
    // primary screen.
    EXPECT_EQ(form.frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(second.isEnabled());

    // The disabled windows cannot be closed meanwhile.
    EXPECT_FALSE(main.close());
    // close() returned false above, so the disabled main window refused to close and is still
    // shown.
    EXPECT_TRUE(main.isVisible());

    form.end();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(second.isEnabled());
    EXPECT_TRUE(hidden.isEnabled());
    EXPECT_FALSE(alreadyDisabled.isEnabled()); // only what it disabled is enabled again
    // Once the progress window has ended, the main window can be closed again.
    EXPECT_TRUE(main.close());
}

TEST(ProgressWindow, NestedWorkClosesItAtTheOutermostEnd)
{
    QWidget main;
    main.show();
    ProgressWindow form;
    form.begin(QStringLiteral("Import"), QStringLiteral("Importieren..."), 0);
    // A nested begin replaces the text and the total but adds one more level, which the first end
    // below only removes.
    form.begin(QStringLiteral("Laden"), QStringLiteral("a.lxd wird geladen..."), 100);
    EXPECT_EQ(form.Label_Info->text(), QStringLiteral("a.lxd wird geladen..."));
    form.end();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(main.isEnabled());
    form.end();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(main.isEnabled());
    form.end(); // one end too many does no harm
    EXPECT_TRUE(main.isEnabled());
}

TEST(ProgressWindow, ShowsTheFractionOfAKnownTotal)
{
    ProgressWindow form;
    form.begin(QStringLiteral("Speichern"), QStringLiteral("Datenbank wird gespeichert..."), 4000);
    // The maximum is only required to be positive, not equal to the total, so values are compared
    // as fractions: 1000 of 4000 gives max / 4.
    const int max = form.ProgressBar->maximum();
    EXPECT_GT(max, 0);
    QTest::qWait(20);
    form.step(1000);
    EXPECT_EQ(form.ProgressBar->value(), max / 4);
    QTest::qWait(20);
    form.step(9999); // more than announced stays at full
    EXPECT_EQ(form.ProgressBar->value(), max);
    form.end();
}

TEST(ProgressWindow, StepLetsEventsRunButNotOnEveryCall)
{
    ProgressWindow form;
    int ticks = 0;
    // A zero-interval timer fires each time events are processed, so ticks counts how often step
    // lets the event loop run.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });

    form.begin(QStringLiteral("Laden"), QStringLiteral("..."), 0);
    timer.start();
    // Ticks are reset after begin and start, so that only the event runs made during the steps are
    // counted.
    ticks = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 calls = 0;
    while (clock.elapsed() < 200)
        form.step(++calls);
    const qint64 elapsed = clock.elapsed();
    form.end();
    timer.stop();

    EXPECT_GT(ticks, 0);                 // pending events ran during the work
    EXPECT_LE(ticks, elapsed / 15 + 2);  // but only every few milliseconds
    // Each run of events must come from many step calls. In a 200 ms run the bound above allows
    // 200 / 15 + 2 = 15 ticks, and 15 ticks would need more than 150 calls.
    EXPECT_GT(calls, ticks * 10);
}

} // namespace

namespace {

// Work that cannot report progress runs on another thread: the program keeps handling events,
// the window offers "Abbrechen", and a cancel returns at once while the work ends unseen.
TEST(ProgressWindow, WorkWithoutStepsRunsAsideAndCanBeCancelled)
{
    // Each pass runs the same work twice, once let finish and once cancelled; SCOPED_TRACE labels
    // any failure with its pass.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        ProgressWindow form;
        // The flags are shared pointers captured by value, because after a cancel the work can
        // outlive this pass and still reads release and writes ran.
        auto release = std::make_shared<std::atomic<bool>>(false);
        auto ran = std::make_shared<std::atomic<bool>>(false);
        int ticks = 0;
        QTimer ticking;
        QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
        // A 5 ms timer counts event runs while runAbandonable waits; at least ten ticks are
        // expected below.
        ticking.start(5);
        // Meanwhile: the button shows; then either a click on it, or the work is let go.
        QTimer::singleShot(200, [&] {
            // These checks run inside the single shot, 200 ms into runAbandonable, while the
            // window is still open.
            EXPECT_TRUE(form.Button_Cancel->isVisible());
            EXPECT_EQ(form.Button_Cancel->text(), QStringLiteral("Abbrechen"));
            EXPECT_EQ(form.Label_Info->text(), QStringLiteral("Das Passwort wird geprüft..."));
            if (cancel)
                QTest::mouseClick(form.Button_Cancel, Qt::LeftButton);
            else
                *release = true;
        });
        // runAbandonable returns true when the work finished and false when it was cancelled, and
        // it returns only after one of the two. The single shot above therefore has to fire during
        // this call.
        const bool done = form.runAbandonable(QStringLiteral("Passwort prüfen"),
                                              QStringLiteral("Das Passwort wird geprüft..."),
                                              [release, ran] {
                                                  // The work loops until it is released, so without a
                                                  // click it ends only when the single shot sets
                                                  // release.
                                                  while (!*release)
                                                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                                  *ran = true;
                                              });
        EXPECT_EQ(done, !cancel);
        EXPECT_EQ(ran->load(), !cancel) << "a cancel does not wait for the work";
        EXPECT_GE(ticks, 10) << "events ran meanwhile";
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.Button_Cancel->isVisible());
        // After runAbandonable the window is back at the size the first test checks for a fresh
        // window.
        EXPECT_EQ(form.size(), QSize(351, 54));
        *release = true; // the abandoned work ends now
    }
}

} // namespace
