/*
 * Terminal side of the core's prompts and argument handling for lexora-cli. TerminalPrompt writes
 * messages and questions to stderr and reads answers line by line from stdin; passwords come from
 * the password file or from the terminal with echo off. takeOption and takeDocumentOptions remove
 * options from the argument list, so requireArguments can then check that only the positional
 * arguments are left.
 */
#include "terminal.h"

#include "database/win1252.h"
#include "support/error.h"
#include "support/system_error.h"

#include <QFile>

#include <cstdio>
#include <string>
#include <vector>

#include <termios.h>
#include <unistd.h>

namespace lexora::cli {
namespace {

void printErr(const QString &text)
{
    // The text is written as UTF-8 and flushed, so a question appears before the blocking read of
    // the answer.
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// One line from stdin without its line end; nullopt at the end of the input.
std::optional<std::string> readLine()
{
    std::string line;
    int c;
    // Bytes are read up to the newline; a last line without a newline is still returned, and only
    // end of input with nothing read gives nullopt.
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(char(c));
    if (c == EOF && line.empty())
        return std::nullopt;
    // A trailing carriage return is dropped so that CRLF input gives the same answer.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Reads a line from the terminal with echo switched off.
std::optional<std::string> readHiddenLine()
{
    // The terminal settings are saved, ECHO is cleared for the read, and the settings are restored
    // afterwards. TCSAFLUSH also discards any input typed before the change.
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::optional<std::string> line = readLine();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The newline is printed because the user's Enter was not echoed.
    printErr(QStringLiteral("\n"));
    return line;
}

} // namespace

void TerminalPrompt::message(Icon, const QString &caption, const QString &text)
{
    printErr(caption + QStringLiteral(": ") + text + QLatin1Char('\n'));
}

UserPrompt::Answer TerminalPrompt::question(const QString &caption, const QString &text,
                                            Buttons buttons, Icon)
{
    // A plain question drops the "for all" part of the decision; the icon is not shown.
    return ask(caption, text, buttons, false).answer;
}

UserPrompt::Decision TerminalPrompt::questionForAll(const QString &caption, const QString &text,
                                                    Buttons buttons)
{
    return ask(caption, text, buttons, true);
}

UserPrompt::Decision TerminalPrompt::ask(const QString &caption, const QString &text,
                                         Buttons buttons, bool offerForAll)
{
    struct Choice {
        const char *letter;
        const char *word;
        Answer answer;
    };
    // Yes and no are always offered, and at most one third choice depends on buttons; for example,
    // YesNoCancel gives the hint " [j/n/a] ".
    std::vector<Choice> choices{{"j", "ja", Answer::Yes}, {"n", "nein", Answer::No}};
    if (buttons == Buttons::YesNoCancel)
        choices.push_back({"a", "abbrechen", Answer::Cancel});
    if (buttons == Buttons::YesNoDiscard)
        choices.push_back({"v", "verwerfen", Answer::Discard});
    if (buttons == Buttons::YesNoKeepBoth)
        choices.push_back({"b", "beide", Answer::KeepBoth});
    QString letters;
    for (const Choice &c : choices)
        letters += (letters.isEmpty() ? QString() : QStringLiteral("/")) + QLatin1String(c.letter);
    const QString hint = offerForAll ? QStringLiteral(" [%1, mit \"!\" für alle] ").arg(letters)
                                     : QStringLiteral(" [%1] ").arg(letters);
    // An answer that matches no choice asks the same question again.
    for (;;) {
        printErr(caption + QStringLiteral(": ") + text + hint);
        const std::optional<std::string> line = readLine();
        // Without an answer nothing is changed, and the question is not asked again.
        if (!line)
            return {buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No, true};
        QString answer = QString::fromStdString(*line).trimmed().toLower();
        // For example, "j!" gives Yes for all that follow. Where "for all" is not offered, the "!"
        // stays in the answer, matches no choice, and the question is repeated.
        const bool forAll = offerForAll && answer.endsWith(QLatin1Char('!'));
        if (forAll)
            answer.chop(1);
        for (const Choice &c : choices)
            if (answer == QLatin1String(c.letter) || answer == QLatin1String(c.word))
                return {c.answer, forAll};
    }
}

QByteArray TerminalPrompt::password(const QString &caption, const QString &prompt)
{
    // A password file takes precedence over the terminal.
    if (!m_passwordFile.isEmpty()) {
        QFile file(m_passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(Error::Kind::IoError, QStringLiteral("Die Passwortdatei \"%1\" kann nicht gelesen werden: %2")
                            .arg(m_passwordFile, fileErrorText(file)));
        if (file.size() == 0)
            throw Error(Error::Kind::InvalidInput, QStringLiteral("Die Passwortdatei \"%1\" ist leer.").arg(m_passwordFile));
        // Only the first line is read; anything after it is ignored.
        QByteArray line = file.readLine();
        // Editors that write UTF-8 may put a byte order mark first; it is no part of the password.
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        // The loop removes every trailing CR and LF, so both LF and CRLF line ends are handled.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            throw Error(Error::Kind::InvalidInput, QStringLiteral("Die erste Zeile der Passwortdatei \"%1\" ist leer; das "
                                       "Passwort muss in der ersten Zeile stehen.")
                            .arg(m_passwordFile));
        // The UTF-8 line is converted to Windows-1252, the encoding the database uses for its
        // text.
        return win1252::fromUtf8(line);
    }
    // Without a terminal, the password is not read from stdin as visible input; an error is thrown
    // instead.
    if (!isatty(STDIN_FILENO))
        throw Error(Error::Kind::InvalidInput, QStringLiteral("%1 Ohne Terminal kann das Passwort nicht abgefragt werden; "
                                   "geben Sie es mit --password-file DATEI an.").arg(prompt));
    printErr(caption + QStringLiteral(": ") + prompt + QLatin1Char(' '));
    const std::optional<std::string> line = readHiddenLine();
    // End of input gives an empty password, which resave, for example, refuses.
    return line ? win1252::fromUtf8(QByteArray::fromStdString(*line)) : QByteArray();
}

QString takeOption(QStringList &args, const QString &name)
{
    // Only the first occurrence is taken out; a repeated option stays in args and is then rejected
    // by requireArguments because it starts with "--".
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return {};
    // An option given as the last argument, with nothing after it, has no value and throws.
    if (at + 1 >= args.size())
        throw Error(Error::Kind::InvalidInput, QStringLiteral("Der Option %1 fehlt ihr Wert.").arg(name));
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

void requireArguments(const QStringList &args, qsizetype count, const QString &usage)
{
    // For example, with count 2 the arguments "a.lxd --x" fail: the count matches, but the second
    // one is an option.
    bool fits = args.size() == count;
    for (const QString &arg : args)
        fits = fits && !arg.startsWith(QLatin1String("--"));
    if (!fits)
        throw Error(Error::Kind::InvalidInput, QStringLiteral("Aufruf: lexora-cli %1").arg(usage));
}

DocumentOptions takeDocumentOptions(QStringList &args)
{
    DocumentOptions options;
    options.passwordFile = takeOption(args, QStringLiteral("--password-file"));
    options.filesDir = takeOption(args, QStringLiteral("--files-dir"));
    return options;
}

} // namespace lexora::cli
