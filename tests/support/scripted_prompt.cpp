/*
 * Answers UserPrompt calls from queues the test fills and records every call in m_shown before
 * answering, so even an unexpected call shows up in shown().
 */
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

namespace lexora::test {

void ScriptedPrompt::message(Icon icon, const QString &caption, const QString &text)
{
    m_shown.append({QStringLiteral("message"), caption, text, icon});
}

UserPrompt::Answer ScriptedPrompt::question(const QString &caption, const QString &text,
                                            Buttons buttons, Icon icon)
{
    m_shown.append({QStringLiteral("question"), caption, text, icon});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        // With no queued answer, the failure is recorded and the answer is Cancel when the buttons
        // are YesNoCancel, and No otherwise.
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
    }
    return m_answers.dequeue().answer;
}

UserPrompt::Decision ScriptedPrompt::questionForAll(const QString &caption, const QString &text,
                                                    Buttons buttons)
{
    // questionForAll shares m_answers with question, so answers for both are queued in the order
    // the program asks. The icon is recorded as Question because none is passed in.
    m_shown.append({QStringLiteral("questionForAll"), caption, text, Icon::Question});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return {buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No, false};
    }
    // The whole Decision is returned here, including the "for all" flag; question keeps only the
    // answer.
    return m_answers.dequeue();
}

QByteArray ScriptedPrompt::password(const QString &caption, const QString &prompt)
{
    m_shown.append({QStringLiteral("password"), caption, prompt, Icon::Question});
    if (m_passwords.isEmpty()) {
        ADD_FAILURE() << "unexpected password request: " << prompt.toStdString();
        return {};
    }
    return m_passwords.dequeue();
}

std::optional<QString> ScriptedPrompt::input(const QString &caption, const QString &prompt,
                                             const QString &preset)
{
    m_shown.append({QStringLiteral("input"), caption, prompt + u'\n' + preset, Icon::Question});
    if (m_inputs.isEmpty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return std::nullopt;
    }
    return m_inputs.dequeue();
}

QStringList ScriptedPrompt::messages() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        if (s.kind == QLatin1String("message"))
            out.append(s.text);
    return out;
}

} // namespace lexora::test
