/*
 * Checks that GuiPrompt shows its questions, messages and password request as Qt message boxes and
 * input dialogs with German captions and buttons. It also checks that each button, Escape or
 * rejection turns into the expected UserPrompt answer. Each test first arms a handler with
 * test::whenModal and then makes the blocking GuiPrompt call. The handler records what the dialog
 * showed and ends the dialog; the test compares those records once the call returns. The German
 * translation is installed once for the suite, since buttons are found by their German wording.
 */
#include "support/german_translation.h"
#include "support/gui_prompt.h"

#include "support/gui_modal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace lexora;

namespace {

// The recorded fields keep the values from the last dialog handled by clickButton, so each check
// reads what that one dialog showed.
class GuiPromptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installGermanTranslation()); }

    // Clicks the button of the shown message box that has the text; records the texts seen.
    void clickButton(const QString &text)
    {
        // The handler captures this to write into the fixture's fields. Button texts are stored
        // without the '&' mnemonic marker, so a button shown as &Ja compares equal to Ja.
        test::whenModal([this, text](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            m_caption = box->windowTitle();
            m_text = box->text();
            m_icon = box->icon();
            // Cleared on each dialog so that buttons from an earlier box in the same loop do not
            // add up.
            m_buttons.clear();
            for (QAbstractButton *b : box->buttons())
                m_buttons << b->text().remove(u'&');
            for (QAbstractButton *b : box->buttons())
                if (b->text().remove(u'&') == text)
                    return b->click();
            // If no button matches, done(0) still closes the box, so the blocking call returns and
            // the test fails on its expectations instead of hanging.
            box->done(0);
        });
    }

    GuiPrompt m_prompt;
    QString m_caption, m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    QStringList m_buttons;
};

// Each row gives a button set, the German text of the button to click and the answer that question
// must return.
TEST_F(GuiPromptTest, QuestionsHaveGermanButtons)
{
    const struct {
        UserPrompt::Buttons buttons;
        const char *click;
        UserPrompt::Answer answer;
    } cases[] = {
        {UserPrompt::Buttons::YesNoCancel, "Ja", UserPrompt::Answer::Yes},
        {UserPrompt::Buttons::YesNoCancel, "Nein", UserPrompt::Answer::No},
        {UserPrompt::Buttons::YesNoCancel, "Abbrechen", UserPrompt::Answer::Cancel},
        {UserPrompt::Buttons::YesNo, "Ja", UserPrompt::Answer::Yes},
        {UserPrompt::Buttons::YesNo, "Nein", UserPrompt::Answer::No},
        {UserPrompt::Buttons::YesNoDiscard, "Ja", UserPrompt::Answer::Yes},
        {UserPrompt::Buttons::YesNoDiscard, "Nein", UserPrompt::Answer::No},
        {UserPrompt::Buttons::YesNoDiscard, "Verwerfen", UserPrompt::Answer::Discard},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.click);
        clickButton(QString::fromUtf8(c.click));
        EXPECT_EQ(m_prompt.question(QStringLiteral("Lexora"),
                                    QStringLiteral("Wollen Sie die aktuelle Datei vor dem Schließen speichern?"),
                                    c.buttons),
                  c.answer);
        EXPECT_EQ(m_caption, QStringLiteral("Lexora"));
        EXPECT_EQ(m_text, QStringLiteral("Wollen Sie die aktuelle Datei vor dem Schließen speichern?"));
        EXPECT_EQ(m_icon, QMessageBox::Question);
        // YesNo shows two buttons, while YesNoCancel and YesNoDiscard show three. Every set
        // contains Ja and Nein.
        EXPECT_EQ(m_buttons.size(), c.buttons == UserPrompt::Buttons::YesNo ? 2 : 3);
        EXPECT_TRUE(m_buttons.contains(QStringLiteral("Ja")) && m_buttons.contains(QStringLiteral("Nein")));
    }
}

// A question that may come for many files: "Beide behalten" beside Ja and Nein, and "Für alle"
// whose tick comes back with the answer; Escape keeps what is there.
TEST_F(GuiPromptTest, AQuestionForAllOffersKeepBothAndTheCheckBox)
{
    // A null click means the dialog is closed with Escape instead of a button.
    const struct {
        const char *click; // nullptr: Escape
        bool tick;
        UserPrompt::Answer answer;
    } cases[] = {
        {"Beide behalten", true, UserPrompt::Answer::KeepBoth},
        {"Beide behalten", false, UserPrompt::Answer::KeepBoth},
        {"Ja", true, UserPrompt::Answer::Yes},
        {"Nein", false, UserPrompt::Answer::No},
        {nullptr, false, UserPrompt::Answer::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.click ? c.click : "Escape");
        QString checkBoxText;
        test::whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->checkBox(), nullptr);
            checkBoxText = box->checkBox()->text();
            box->checkBox()->setChecked(c.tick);
            m_buttons.clear();
            for (QAbstractButton *b : box->buttons())
                m_buttons << b->text().remove(u'&');
            // Escape goes to the box itself, and the handler returns before looking for a button.
            if (!c.click)
                return QTest::keyClick(box, Qt::Key_Escape);
            for (QAbstractButton *b : box->buttons())
                if (b->text().remove(u'&') == QString::fromUtf8(c.click))
                    return b->click();
        });
        const UserPrompt::Decision d = m_prompt.questionForAll(
            QStringLiteral("Datei existiert bereits"),
            QStringLiteral("Die eingebundene Datei »bild.png« ist bereits vorhanden. Ersetzen?"),
            UserPrompt::Buttons::YesNoKeepBoth);
        EXPECT_EQ(d.answer, c.answer);
        EXPECT_EQ(d.forAll, c.tick);
        EXPECT_EQ(checkBoxText, QStringLiteral("Für alle"));
        // Sorted so that the check does not depend on the order in which the box lays out its
        // buttons.
        m_buttons.sort();
        EXPECT_EQ(m_buttons, (QStringList{QStringLiteral("Beide behalten"), QStringLiteral("Ja"),
                                          QStringLiteral("Nein")}));
    }
}

// Passing Icon::Warning as the extra argument must give the box QMessageBox's Warning icon instead
// of the default Question icon.
TEST_F(GuiPromptTest, AQuestionBeforeSomethingFinalShowsTheWarningIcon)
{
    clickButton(QStringLiteral("Nein"));
    EXPECT_EQ(m_prompt.question(QStringLiteral("Lexora"), QStringLiteral("Wirklich?"),
                                UserPrompt::Buttons::YesNo, UserPrompt::Icon::Warning),
              UserPrompt::Answer::No);
    EXPECT_EQ(m_icon, QMessageBox::Warning);
}

// Escape on YesNoCancel gives Cancel. On the two sets that have no Cancel button it gives No.
TEST_F(GuiPromptTest, ClosingAQuestionIsCancelOrNo)
{
    test::whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(m_prompt.question(QStringLiteral("T"), QStringLiteral("?"), UserPrompt::Buttons::YesNoCancel),
              UserPrompt::Answer::Cancel);
    for (const UserPrompt::Buttons buttons : {UserPrompt::Buttons::YesNo, UserPrompt::Buttons::YesNoDiscard}) {
        // A new handler is armed for each question in the loop.
        test::whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        EXPECT_EQ(m_prompt.question(QStringLiteral("T"), QStringLiteral("?"), buttons),
                  UserPrompt::Answer::No)
            << "closing keeps what the question would let go";
    }
}

// The three UserPrompt icons map to Information, Warning and Critical. Each message box must carry
// the single button OK, whose click ends message.
TEST_F(GuiPromptTest, MessagesShowCaptionTextAndIcon)
{
    const struct {
        UserPrompt::Icon icon;
        QMessageBox::Icon shown;
    } cases[] = {
        {UserPrompt::Icon::Information, QMessageBox::Information},
        {UserPrompt::Icon::Warning, QMessageBox::Warning},
        {UserPrompt::Icon::Error, QMessageBox::Critical},
    };
    for (const auto &c : cases) {
        clickButton(QStringLiteral("OK"));
        m_prompt.message(c.icon, QStringLiteral("Falsches Passwort"),
                         QStringLiteral("Das angegebene Passwort ist nicht korrekt."));
        EXPECT_EQ(m_caption, QStringLiteral("Falsches Passwort"));
        EXPECT_EQ(m_text, QStringLiteral("Das angegebene Passwort ist nicht korrekt."));
        EXPECT_EQ(m_icon, c.shown);
        EXPECT_EQ(m_buttons, QStringList({QStringLiteral("OK")}));
    }
}

// The handler checks that the dialog hides what is typed, enters text with non-ASCII characters
// and accepts. password returns bytes in Windows-1252, where the five characters of Käse€ become
// five bytes. Rejecting the dialog returns an empty array.
TEST_F(GuiPromptTest, PasswordIsAskedHiddenAndGivenAsWindows1252)
{
    QString caption, label;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    test::whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        label = dialog->labelText();
        echo = dialog->textEchoMode();
        dialog->setTextValue(QStringLiteral("Käse€"));
        dialog->accept();
    });
    EXPECT_EQ(m_prompt.password(QStringLiteral("Passwort"), QStringLiteral("Die Datei \"a.lxd\" ist passwortgeschützt.")),
              QByteArray("K\xE4se\x80"));
    EXPECT_EQ(caption, QStringLiteral("Passwort"));
    EXPECT_EQ(label, QStringLiteral("Die Datei \"a.lxd\" ist passwortgeschützt."));
    EXPECT_EQ(echo, QLineEdit::Password);

    test::whenModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    EXPECT_TRUE(m_prompt.password(QStringLiteral("Passwort"), QStringLiteral("?")).isEmpty());
}

} // namespace
