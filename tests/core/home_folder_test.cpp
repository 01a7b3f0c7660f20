/*
 * Checks where the program keeps its home folder and how the Templates folder in it is set up.
 * homeFolder(program) takes LEXORA_HOME when it is set, the program folder itself when a Templates
 * folder or a Settings.ini lies beside the program, and otherwise a Lexora folder in
 * XDG_DATA_HOME, always returning a path that ends in a slash. setUpTemplatesFolder(home, program
 * folder) creates home/Templates with a Default.lxd taken from the installation's share/lexora or
 * from the built-in bytes, leaves an existing Templates folder alone and throws Error when a
 * folder cannot be made. Each test works inside its own temporary folder.
 */
#include "setup/home_folder.h"

#include "database/default_database.h"
#include "support/error.h"

#include "support/database_fixtures.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;
using lexora::test::readFileBytes;
using lexora::test::ScopedEnv;
using lexora::test::writeFileBytes;

namespace {

class HomeFolder : public ::testing::Test {
protected:
    QString sub(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(HomeFolder, IsChosenByOverridePortableUseOrDataFolder)
{
    const QString program = sub(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(program));
    // The data folder points into the temporary folder, so the fallback path is predictable and no
    // real user folder is touched.
    const ScopedEnv data("XDG_DATA_HOME", sub(QStringLiteral("data")));

    {
        const ScopedEnv home("LEXORA_HOME", sub(QStringLiteral("override")));
        EXPECT_EQ(homeFolder(program), sub(QStringLiteral("override/")));
    }
    // An empty LEXORA_HOME counts as no override.
    const ScopedEnv noOverride("LEXORA_HOME", QString());
    EXPECT_EQ(homeFolder(program), sub(QStringLiteral("data/Lexora/")));
    EXPECT_FALSE(QFileInfo::exists(sub(QStringLiteral("data/Lexora")))); // not created here

    // A Templates folder beside the program means portable use; it is removed again so the next
    // check shows that a Settings.ini alone is enough.
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Templates")));
    EXPECT_EQ(homeFolder(program), program + u'/');
    ASSERT_TRUE(QDir(program).rmdir(QStringLiteral("Templates")));

    writeFileBytes(program + QStringLiteral("/Settings.ini"), "[View]\n");
    EXPECT_EQ(homeFolder(program), program + u'/');
}

// The first start writes the default database an installed program carries in
// <prefix>/share/lexora/, or the built-in one when there is none or it is no database file.
TEST_F(HomeFolder, FirstStartWritesTheDefaultDatabase)
{
    // Starting with the built-in bytes lets the packaged file pass as a database file while it
    // still differs from the built-in one.
    const QByteArray packaged = DefaultDatabaseBytes() + "packaged";
    const struct {
        const char *what;
        QByteArray installed; // empty: no file
        QByteArray expected;
    } cases[] = {
        {"a build folder", {}, DefaultDatabaseBytes()},
        {"installed", packaged, packaged},
        {"installed with a broken file", "kaputt", DefaultDatabaseBytes()},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own prefix, so the installed file of one case cannot leak into the
        // next.
        const QString prefix = sub(QStringLiteral("prefix%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
        if (!c.installed.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/lexora")));
            writeFileBytes(prefix + QStringLiteral("/share/lexora/Default.lxd"), c.installed);
        }
        // The home folder does not exist yet; setUpTemplatesFolder creates it along with Templates
        // and returns the Templates path with a trailing slash.
        const QString home = prefix + QStringLiteral("/new home");
        const QString templates = setUpTemplatesFolder(home, prefix + QStringLiteral("/bin"));
        EXPECT_EQ(templates, home + QStringLiteral("/Templates/"));
        EXPECT_EQ(readFileBytes(templates + QStringLiteral("Default.lxd")), c.expected);
    }
    // Pins the size of the built-in database bytes, so any change to them shows up here.
    EXPECT_EQ(DefaultDatabaseBytes().size(), 2055);
}

TEST_F(HomeFolder, AnExistingTemplatesFolderIsLeftAsItIs)
{
    const QString home = m_dir.path();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Templates")));
    // An existing Templates folder, even an empty one, gets no default database; a second call
    // also keeps a file the user changed.
    setUpTemplatesFolder(home, m_dir.path());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Templates/Default.lxd")));

    writeFileBytes(home + QStringLiteral("/Templates/Default.lxd"), "changed by the user");
    setUpTemplatesFolder(home, m_dir.path());
    EXPECT_EQ(readFileBytes(home + QStringLiteral("/Templates/Default.lxd")), "changed by the user");
}

TEST_F(HomeFolder, AFolderThatCannotBeCreatedIsAnError)
{
    // A plain file where a folder must go makes creating the home folder fail.
    writeFileBytes(sub(QStringLiteral("plain file")), "x");
    EXPECT_THROW(setUpTemplatesFolder(sub(QStringLiteral("plain file/home")), m_dir.path()), Error);
}

} // namespace
