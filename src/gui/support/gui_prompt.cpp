/*
 * Shows the program's messages, questions and input boxes with QMessageBox and QInputDialog. They
 * are parented to the given widget while it exists, otherwise to the active window. question() and
 * questionForAll() share ask(), which builds the requested buttons and may add the "Für alle"
 * check box. ask() then turns the box's result into an Answer paired with that check box's state.
 */
#include "support/gui_prompt.h"

#include "database/win1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace lexora {

namespace {

QMessageBox::Icon boxIcon(UserPrompt::Icon icon)
{
    switch (icon) {
    case UserPrompt::Icon::Information: return QMessageBox::Information;
    case UserPrompt::Icon::Warning: return QMessageBox::Warning;
    case UserPrompt::Icon::Error: return QMessageBox::Critical;
    case UserPrompt::Icon::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoIcon;
}

} // namespace

QWidget *GuiPrompt::parentWidget() const
{
    // The QPointer reads null once the given widget is destroyed, so the prompt falls back to the
    // active window, which may itself be null.
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

void GuiPrompt::message(Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parentWidget());
    box.exec();
}

UserPrompt::Answer GuiPrompt::question(const QString &caption, const QString &text, Buttons buttons,
                                      Icon icon)
{
    return ask(caption, text, buttons, icon, false).answer;
}

UserPrompt::Decision GuiPrompt::questionForAll(const QString &caption, const QString &text,
                                               Buttons buttons)
{
    return ask(caption, text, buttons, Icon::Question, true);
}

UserPrompt::Decision GuiPrompt::ask(const QString &caption, const QString &text, Buttons buttons,
                                    Icon icon, bool offerForAll)
{
    QApplication::beep();
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parentWidget());
    if (buttons == Buttons::YesNoCancel)
        box.addButton(QMessageBox::Cancel);
    if (buttons == Buttons::YesNoDiscard)
        box.addButton(QMessageBox::Discard)->setText(QStringLiteral("Verwerfen"));
    // The keep-both button is a custom button, so exec() returns no standard button for it; it is
    // recognised through clickedButton() before the switch.
    QPushButton *keepBoth = buttons == Buttons::YesNoKeepBoth
                                ? box.addButton(QStringLiteral("Beide behalten"),
                                                QMessageBox::AcceptRole)
                                : nullptr;
    if (keepBoth)
        keepBoth->setObjectName(QStringLiteral("KeepBoth"));
    if (offerForAll)
        box.setCheckBox(new QCheckBox(QStringLiteral("Für alle"), &box));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape maps to Cancel when it is offered, otherwise to No.
    box.setEscapeButton(buttons == Buttons::YesNoCancel ? QMessageBox::Cancel : QMessageBox::No);
    const int result = box.exec();
    // The check box exists only with offerForAll, so forAll is false otherwise.
    const bool forAll = box.checkBox() && box.checkBox()->isChecked();
    if (keepBoth && box.clickedButton() == keepBoth)
        return {Answer::KeepBoth, forAll};
    switch (result) {
    case QMessageBox::Yes: return {Answer::Yes, forAll};
    case QMessageBox::Discard: return {Answer::Discard, forAll};
    case QMessageBox::No: return {Answer::No, forAll};
    default: return {buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No, forAll};
    }
}

QByteArray GuiPrompt::password(const QString &caption, const QString &prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parentWidget(), caption, prompt, QLineEdit::Password,
                                               QString(), &ok);
    // OK with an empty field also gives an empty array, the same as cancelling.
    return ok ? win1252::fromUnicode(text) : QByteArray();
}

std::optional<QString> GuiPrompt::input(const QString &caption, const QString &prompt,
                                        const QString &preset)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parentWidget(), caption, prompt, QLineEdit::Normal,
                                               preset, &ok);
    // Unlike password(), an accepted empty text comes back as an empty string, distinct from
    // cancelling.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

} // namespace lexora
