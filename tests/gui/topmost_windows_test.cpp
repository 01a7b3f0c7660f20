// The program's stay-on-top windows while a modal window is up: they give way so that no
// question or dialog of the program opens hidden beneath them, and stay on top again after.
#include "app/item_windows.h"
#include "itemwindow/item_window.h"
#include "search/search_window.h"
#include "tray/tray_window.h"
#include "support/gui_main_window.h"
#include "support/gui_modal.h"

#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;

namespace {

bool staysOnTop(const QWidget *w)
{
    return w->windowHandle() && w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

class TopmostWindowsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
        first = addItem(nullptr, "Erster", "eins");
        second = addItem(nullptr, "Zweiter", "zwei");
        doc().setModified(false);
        app->search().showSearch();
        app->tray().show();
        firstWindow = openItemWindow(first);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->search()));
        for (QWidget *w : onTop())
            ASSERT_TRUE(staysOnTop(w)) << w->objectName().toStdString();
    }
    void TearDown() override
    {
        finish();
        MainWindowTest::TearDown();
    }
    ItemWindow *openItemWindow(Node *item)
    {
        select({item});
        window->ShowSelected();
        window->command("ToolButton_NewWindow")->trigger();
        return app->itemWindows().FindItemWindow(item);
    }
    QList<QWidget *> onTop() { return {&app->search(), &app->tray(), firstWindow}; }

    Node *first = nullptr;
    Node *second = nullptr;
    ItemWindow *firstWindow = nullptr;
};

// Every kind of modal window the program shows: its own dialogs run from a menu, and a plain
// message box.
TEST_F(TopmostWindowsTest, StayOnTopWindowsGiveWayWhileAModalWindowIsUp)
{
    const struct {
        const char *name;
        std::function<void()> open;
    } modals[] = {
        {"Sortierreihenfolge",
         [&] { window->findChild<QAction *>("MenuItem_SortCriteriums")->trigger(); }},
        {"message box",
         [&] {
             QMessageBox box(QMessageBox::Question, "Lexora", "Frage?", QMessageBox::Yes,
                             window);
             box.exec();
         }},
    };
    for (const auto &m : modals) {
        SCOPED_TRACE(m.name);
        QList<bool> whileUp;
        bool modalOnTop = true;
        whenModal([&](QWidget *modal) {
            for (QWidget *w : onTop())
                whileUp.append(staysOnTop(w));
            modalOnTop = modal->isVisible();
            static_cast<QDialog *>(modal)->reject();
        });
        m.open();
        EXPECT_EQ(whileUp, (QList<bool>{false, false, false}));
        EXPECT_TRUE(modalOnTop);
        for (QWidget *w : onTop())
            EXPECT_TRUE(staysOnTop(w)) << w->objectName().toStdString();
    }
}

// An item window opened while a question is up waits below it too, and comes on top with the
// others when the question has gone; so does a window whose modal was destroyed while shown.
TEST_F(TopmostWindowsTest, WindowsShownOrModalsDestroyedMeanwhileEndOnTop)
{
    ItemWindow *secondWindow = nullptr;
    bool secondOnTopWhileUp = true;
    whenModal([&](QWidget *modal) {
        secondWindow = openItemWindow(second);
        secondOnTopWhileUp = secondWindow && staysOnTop(secondWindow);
        static_cast<QDialog *>(modal)->reject();
    });
    QMessageBox box(QMessageBox::Question, "Lexora", "Frage?", QMessageBox::Yes, window);
    box.exec();
    ASSERT_NE(secondWindow, nullptr);
    EXPECT_FALSE(secondOnTopWhileUp);
    EXPECT_TRUE(staysOnTop(secondWindow));

    auto *shownThenDestroyed = new QDialog(window);
    shownThenDestroyed->setModal(true);
    shownThenDestroyed->show();
    EXPECT_FALSE(staysOnTop(&app->search()));
    delete shownThenDestroyed;
    for (QWidget *w : onTop())
        EXPECT_TRUE(staysOnTop(w)) << w->objectName().toStdString();
}

} // namespace
