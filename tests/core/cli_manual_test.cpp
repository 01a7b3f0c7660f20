// The verbs of lexora-cli as its --help lists them, as its manual page describes them and as
// the bash completion offers them: three places a new verb must reach.
#include "support/database_fixtures.h"
#include "support/run_cli.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace lexora::test;

namespace {

QSet<QString> matches(const QString &text, const QString &pattern)
{
    QSet<QString> found;
    auto it = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured(1));
    return found;
}

QString sourceFile(const char *relative)
{
    return QString::fromUtf8(readFileBytes(QStringLiteral(LEXORA_SOURCE_DIR "/") + QLatin1String(relative)));
}

TEST(CliManual, HelpManualAndCompletionNameTheSameVerbs)
{
    const CliRun help = runCli({QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0);
    const QSet<QString> verbs = matches(QString::fromUtf8(help.out), QStringLiteral("^  lexora-cli ([a-z-]+)"));
    ASSERT_GE(verbs.size(), 8);

    // In the manual page's source each verb opens a paragraph of the section BEFEHLE in bold.
    const QString manual = sourceFile("docs/man/lexora-cli.1.scd");
    const qsizetype from = manual.indexOf(QLatin1String("\n# BEFEHLE\n"));
    const qsizetype to = manual.indexOf(QLatin1String("\n# "), from + 1);
    ASSERT_GT(from, 0);
    EXPECT_EQ(matches(manual.mid(from, to - from), QStringLiteral("^\\*([a-z-]+)\\* ")), verbs);

    const QString completion = sourceFile("tools/completion/lexora-cli.bash");
    const QString listed = QRegularExpression(QStringLiteral("local verbs=\"([^\"]*)\"")).match(completion).captured(1);
    const QStringList completed = listed.split(u' ', Qt::SkipEmptyParts);
    EXPECT_EQ(QSet<QString>(completed.begin(), completed.end()), verbs);
}

} // namespace
