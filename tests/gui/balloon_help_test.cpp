// The balloon component: showing at a control, the occasions that hide it, the hide timer, the
// help key and what screen readers see.
#include "help/balloon_help.h"
#include "help/balloon_window.h"
#include "support/gui_activation.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace lexora;
using lexora::test::activate;

namespace {

// A window with an edit field, a second field, a panel holding a label, a tree and a disabled
// button.
class Form : public QWidget {
public:
    // Every child except the label goes into the vertical layout; the label sits at a fixed spot
    // inside the panel, so the panel has area of its own beside it.
    Form()
    {
        setObjectName(QStringLiteral("TestForm"));
        auto *layout = new QVBoxLayout(this);
        edit = add<QLineEdit>("Edit_Name");
        other = add<QLineEdit>("Edit_Other");
        panel = add<QFrame>("Panel1");
        // Leaves room in the panel around the label, so a point near the panel's bottom right
        // corner is over the panel and not over the label.
        panel->setMinimumHeight(40);
        label = new QLabel(QStringLiteral("Beschriftung"), panel);
        label->setObjectName(QStringLiteral("Label_Name"));
        label->move(10, 10);
        tree = add<QTreeWidget>("TreeView_Items");
        button = add<QPushButton>("Button_OK");
        button->setText(QStringLiteral("OK"));
        // Disabled on purpose: the help key test checks that a disabled control is still reported.
        button->setEnabled(false);
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(other),
                           static_cast<QWidget *>(panel), static_cast<QWidget *>(tree),
                           static_cast<QWidget *>(button)})
            layout->addWidget(w);
        resize(320, 400);
        move(200, 200);
    }

    // Creates a child of the form with the given object name; the form owns it and deletes it.
    template <typename W> W *add(const char *name)
    {
        auto *w = new W(this);
        w->setObjectName(QLatin1String(name));
        return w;
    }

    QLineEdit *edit;
    QLineEdit *other;
    QFrame *panel;
    QLabel *label;
    QTreeWidget *tree;
    QPushButton *button;
};

// Each test starts with the form shown and active and the balloon set to point at half the width
// and half the height of its control, which centreOf computes independently.
class BalloonHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(activate(&form));
        // The first test checks every wrapped line against this width in the balloon's text font.
        balloon.MaxLineWidth = 300;
        balloon.PositionMode = TQZBalloonHelp::pmRelative;
        balloon.PosX = 0.5;
        balloon.PosY = 0.5;
        balloon.Title = QStringLiteral("Information");
    }

    // The middle of the control's outermost pixels, rounded half to even.
    QPoint centreOf(QWidget *w) const
    {
        // Example: a control at global x 200 and width 51 gives 200 + 25 = 225; width 50 gives
        // 224.5, which nearbyint in the default rounding mode turns into 224.
        const QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
        return QPoint(int(std::nearbyint(topLeft.x() + (w->width() - 1) * 0.5)),
                      int(std::nearbyint(topLeft.y() + (w->height() - 1) * 0.5)));
    }

    // Members are destroyed in reverse order, so the balloon goes before the form whose controls
    // it may point at.
    Form form;
    TQZBalloonHelp balloon;
};

TEST_F(BalloonHelp, PointsAtTheCentreOfItsControlWithWrappedTextAndTitle)
{
    // Long enough to need several lines at 300 pixels, with a blank line between two paragraphs,
    // so the result has at least four lines.
    const QString text = QStringLiteral("Hier steht ein Hilfetext, der so lang ist, dass er auf "
                                        "mehrere Zeilen umbrochen werden muss, damit der Ballon "
                                        "nicht zu breit wird.\r\n\r\nZweiter Absatz.");
    // The spy is made before showing so the single OnShow emission is caught.
    QSignalSpy shown(&balloon, &TQZBalloonHelp::OnShow);
    balloon.ShowBalloon(form.edit, text);
    ASSERT_TRUE(balloon.isVisible());
    EXPECT_EQ(shown.count(), 1);
    BalloonWindow *window = balloon.window();
    EXPECT_TRUE(window->isVisible());
    // The tip is at the centre of the edit field, and the body keeps clear of the field.
    EXPECT_EQ(window->placement().tip, centreOf(form.edit));
    EXPECT_FALSE(window->placement().body.intersects(QRect(form.edit->mapToGlobal(QPoint()), form.edit->size())));
    EXPECT_EQ(window->geometry(), window->placement().window);
    EXPECT_EQ(window->title(), QStringLiteral("Information"));
    EXPECT_EQ(window->icon(), BalloonWindow::Icon::Information);

    const QFontMetrics fm(window->textFont());
    // The balloon joins its lines with CRLF; each line must fit the 300 pixel limit.
    const QStringList lines = window->text().split(QStringLiteral("\r\n"));
    EXPECT_GE(lines.size(), 4);
    for (const QString &line : lines)
        EXPECT_LE(fm.horizontalAdvance(line), 300) << line.toStdString();
    // Wrapping may only change spaces and line breaks; every other character stays in order.
    EXPECT_EQ(window->text().remove(QStringLiteral("\r\n")).remove(u' '),
              QString(text).remove(QStringLiteral("\r\n")).remove(u' '));

    // Screen readers find a tool tip named by the title, described by the text.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::ToolTip);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Information"));
    // Screen readers get the same text with CRLF turned into a plain line feed.
    EXPECT_EQ(a->text(QAccessible::Description), QString(window->text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The painted body has the tool tip colour; the stem reaches the control.
    const QImage image = window->grab().toImage();
    // Sampled three pixels above the body's bottom edge, inside the body and away from its
    // outline.
    const QPoint inside = window->placement().body.center() - window->geometry().topLeft();
    EXPECT_EQ(image.pixelColor(inside.x(), window->placement().body.bottom() - window->geometry().top() - 3),
              QToolTip::palette().color(QPalette::ToolTipBase));
    // The tip lies below the body, so the stem runs down from the body to the control.
    EXPECT_GT(window->placement().tip.y(), window->placement().body.bottom());
}

TEST_F(BalloonHelp, TheOccasionsThatHideIt)
{
    // Each case names an occasion and says whether it must hide the balloon; moves, resizes,
    // typing and right clicks into the control keep it up.
    const struct {
        const char *occasion;
        std::function<void(Form &)> act;
        bool hides;
    } cases[] = {
        {"left click into the control",
         [](Form &f) { QTest::mouseClick(f.edit, Qt::LeftButton); }, true},
        {"right click into the control",
         [](Form &f) { QTest::mouseClick(f.edit, Qt::RightButton); }, false},
        {"click into another control", [](Form &f) { QTest::mouseClick(f.tree->viewport(), Qt::LeftButton); }, true},
        {"the control loses the focus", [](Form &f) { f.other->setFocus(); }, true},
        {"the window is deactivated",
         [](Form &f) {
             // The deactivation event is sent directly, so the case needs no second window to take
             // the activation.
             QEvent e(QEvent::WindowDeactivate);
             QApplication::sendEvent(&f, &e);
         },
         true},
        {"the window is activated",
         [](Form &f) {
             QEvent e(QEvent::WindowActivate);
             QApplication::sendEvent(&f, &e);
         },
         true},
        {"the window closes", [](Form &f) { f.close(); }, true},
        {"the window moves", [](Form &f) { f.move(f.pos() + QPoint(30, 40)); }, false},
        {"the control gets larger", [](Form &f) { f.edit->setMinimumHeight(60); }, false},
        {"typing in the control", [](Form &f) { QTest::keyClicks(f.edit, QStringLiteral("abc")); }, false},
    };
    // Each case starts from the same state; the form is shown again if an earlier case closed it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.occasion);
        if (!form.isVisible()) {
            form.show();
            ASSERT_TRUE(activate(&form));
        }
        form.edit->setFocus();
        balloon.ShowBalloon(form.edit, QStringLiteral("Text"));
        ASSERT_TRUE(balloon.isVisible());
        // Made after showing, so only a hide caused by the occasion is counted.
        QSignalSpy hidden(&balloon, &TQZBalloonHelp::OnHide);
        c.act(form);
        // Lets queued reactions to the occasion run before the result is checked.
        QApplication::processEvents();
        EXPECT_EQ(!balloon.isVisible(), c.hides);
        EXPECT_EQ(balloon.window()->isVisible(), !c.hides);
        EXPECT_EQ(hidden.count(), c.hides ? 1 : 0);
        if (!c.hides) { // the balloon follows its control
            EXPECT_EQ(balloon.window()->placement().tip, centreOf(form.edit));
        }
        // Hides the balloon so the next case shows it afresh.
        balloon.Hide();
    }
}

TEST_F(BalloonHelp, AClickElsewhereHidesItAndStillReachesItsTarget)
{
    // Controls that take no focus from a click: only the click itself can hide the balloon.
    form.button->setEnabled(true);
    // A button that takes no focus from a click leaves the edit field focused, so only the click
    // can hide the balloon.
    form.button->setFocusPolicy(Qt::NoFocus);
    QSignalSpy pressed(form.button, &QPushButton::clicked);
    const struct {
        const char *where;
        QWidget *target;
        Qt::MouseButton button;
    } cases[] = {
        {"left click on a button", form.button, Qt::LeftButton},
        {"left click on a label", form.label, Qt::LeftButton},
        {"right click on a label", form.label, Qt::RightButton},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        form.edit->setFocus();
        balloon.ShowBalloon(form.edit, QStringLiteral("Text"));
        ASSERT_TRUE(balloon.isVisible());
        // Unlike a right click into the balloon's own control, a right click on another control
        // hides the balloon.
        QTest::mouseClick(c.target, c.button);
        QApplication::processEvents();
        EXPECT_FALSE(balloon.isVisible());
        EXPECT_TRUE(form.edit->hasFocus());
    }
    EXPECT_EQ(pressed.count(), 1) << "the button's click went through";
}

TEST_F(BalloonHelp, AClickOnTheBalloonIsReportedAndRemovingTheControlHidesIt)
{
    QSignalSpy clicked(&balloon, &TQZBalloonHelp::OnClick);
    balloon.ShowBalloon(form.edit, QStringLiteral("Text"));
    // The body's centre in the balloon window's own coordinates, which QTest::mouseClick expects.
    const QPoint body = balloon.window()->placement().body.center() - balloon.window()->pos();
    QTest::mouseClick(balloon.window(), Qt::RightButton, {}, body);
    // A right click on the balloon is not reported.
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(balloon.window(), Qt::LeftButton, {}, body);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(balloon.isVisible()); // the owner decides what a click means

    // The balloon is pointed at a control that is then deleted: it hides and tipControl gives null
    // afterwards.
    auto *extra = new QLineEdit(&form);
    extra->show();
    balloon.ShowBalloon(extra, QStringLiteral("Text"));
    delete extra;
    EXPECT_FALSE(balloon.isVisible());
    EXPECT_EQ(balloon.tipControl(), nullptr);
}

TEST_F(BalloonHelp, TheHideTimerStartsAgainWithEveryShowing)
{
    // With 1500 ms the first showing's timer would end about 1000 ms after the second showing, and
    // the second one's about 1500 ms after it.
    balloon.AutoHideMSec = 1500;
    // At a point of the screen: no window whose activation (another test's window on the same
    // display) could hide it.
    balloon.PositionMode = TQZBalloonHelp::pmAbsolute;
    balloon.PosX = 300;
    balloon.PosY = 300;
    QElapsedTimer clock;
    clock.start();
    // A null control with absolute placement puts the balloon at screen point 300, 300.
    balloon.ShowBalloon(nullptr, QStringLiteral("Text"));
    QTest::qWait(500);
    ASSERT_TRUE(balloon.isVisible());
    // Time of the second showing, from which the hide must be measured.
    const qint64 again = clock.elapsed();
    balloon.Show();
    // Waits up to 5000 ms for the hide.
    QTRY_VERIFY_WITH_TIMEOUT(!balloon.isVisible(), 5000);
    // Hidden a period after the second showing (the timer may be a little early), not when the
    // first one's ran out, 1000 ms after it.
    EXPECT_GE(clock.elapsed() - again, 1350);
}

TEST_F(BalloonHelp, ARectangularTipHasNoStem)
{
    // Rectangular style: the window is the body alone, with no stem.
    balloon.setBalloonStyle(false);
    balloon.ShowBalloon(form.edit, QStringLiteral("Text"));
    EXPECT_EQ(balloon.window()->placement().window, balloon.window()->placement().body);
    EXPECT_FALSE(balloon.window()->hasStem());
}

TEST_F(BalloonHelp, TheHelpKeyReportsTheControlUnderThePointer)
{
    // OnHelp's second argument carries the control found under the pointer.
    QSignalSpy help(&balloon, &TQZBalloonHelp::OnHelp);
    const struct {
        const char *over;
        QWidget *pointAt;
        QWidget *reported;
    } cases[] = {
        {"a label inside a panel", form.label, form.label},
        {"the panel beside the label", form.panel, form.panel},
        {"the tree's viewport", form.tree->viewport(), form.tree},
        {"a disabled button", form.button, form.button},
        {"an edit field", form.edit, form.edit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.over);
        ASSERT_TRUE(activate(&form)); // another test's window on the display may have taken it
        QPoint at = c.pointAt->mapToGlobal(QPoint(c.pointAt->width() / 2, c.pointAt->height() / 2));
        if (c.pointAt == form.panel) // beside the label
            at = form.panel->mapToGlobal(QPoint(form.panel->width() - 5, form.panel->height() - 5));
        QCursor::setPos(at);
        // Polls until the pointer has really moved there before the key is sent.
        QTRY_COMPARE(QCursor::pos(), at);
        help.clear();
        // The key goes to the focused widget, or to the form if none; the reported control depends
        // on the pointer, not on the key's receiver.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_F1);
        ASSERT_EQ(help.count(), 1);
        // Pointing into the tree's viewport reports the tree itself, and the disabled button is
        // still reported.
        EXPECT_EQ(help[0][1].value<QWidget *>(), c.reported)
            << qPrintable(help[0][1].value<QWidget *>() ? help[0][1].value<QWidget *>()->objectName() : QStringLiteral("none"));
    }
    // Other keys pass; the help key is not given to the control.
    form.edit->setFocus();
    form.edit->clear();
    QTest::keyClick(form.edit, Qt::Key_A);
    QTest::keyClick(form.edit, Qt::Key_F1);
    EXPECT_EQ(form.edit->text(), QStringLiteral("a"));
}

TEST_F(BalloonHelp, WithoutAHelpHandlerTheKeyIsLeftToTheControls)
{
    bool seen = false;
    // Only observes: returning false lets every event go on to the edit field.
    struct Watcher : QObject {
        bool *seen;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1)
                *seen = true;
            return false;
        }
    } watcher;
    watcher.seen = &seen;
    form.edit->installEventFilter(&watcher);
    // The fixture's balloon has nothing connected to OnHelp, and the edit field still receives F1.
    QTest::keyClick(form.edit, Qt::Key_F1);
    EXPECT_TRUE(seen);
}

} // namespace
