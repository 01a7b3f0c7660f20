/*
 * Checks the node tree and database model: parent links, levels, pre-order numbering, lookup by
 * name, moving nodes, template lookup and clearing. Most tests build a SampleTree, whose two
 * top-level nodes named "A" show that lookups take the first exact match in tree order. The last
 * test also writes the copy of an included file to disk. It then checks that ClearDatabase deletes
 * that copy and leaves other files and the folder in place.
 */
#include "database/model.h"

#include "database/included_file_copies.h"
#include "database/win1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;

namespace {

// A tree: A(A1(A1a), A2), B, A   — a second top-level "A" on purpose.
struct SampleTree {
    Database db;
    Node *a, *a1, *a1a, *a2, *b, *a_again;
    // The nodes are appended in this order, so each parent exists before its children and the
    // second "A" comes after B, at top-level index 2.
    SampleTree()
    {
        Node &top = db.topLevel();
        a = top.appendChild("A");
        a1 = a->appendChild("A1");
        a1a = a1->appendChild("A1a");
        a2 = a->appendChild("A2");
        b = top.appendChild("B");
        a_again = top.appendChild("A");
    }
};

} // namespace

TEST(Model, ParentsLevelsAndSiblingOrder)
{
    SampleTree t;
    EXPECT_EQ(t.a->parent(), nullptr);
    EXPECT_EQ(t.a1a->parent(), t.a1);
    // Levels count from 0 at the top: A is 0, A1 is 1 and A1a is 2.
    EXPECT_EQ(t.a1a->level(), 2);
    EXPECT_EQ(t.b->indexInParent(), 1);
    EXPECT_TRUE(t.a->isAncestorOf(t.a1a));
    EXPECT_FALSE(t.a1a->isAncestorOf(t.a));
    // A node is not its own ancestor, so code that walks up with isAncestorOf cannot treat a node
    // as lying inside itself.
    EXPECT_FALSE(t.a->isAncestorOf(t.a));
}

TEST(Model, AbsoluteIndexIsPreOrder)
{
    SampleTree t;
    const std::vector<Node *> expected{t.a, t.a1, t.a1a, t.a2, t.b, t.a_again};
    // Pre-order lists each node before its children and then its later siblings, which gives A,
    // A1, A1a, A2, B, A; A2 therefore has absolute index 3.
    EXPECT_EQ(t.db.preorder(), expected);
    EXPECT_EQ(t.db.absoluteIndex(t.a2), 3);
    Node stranger("x");
    // A node that belongs to no tree of this database gets -1, not an index.
    EXPECT_EQ(t.db.absoluteIndex(&stranger), -1);
}

TEST(Model, FindChildNodeTakesTheFirstExactMatchOrCreatesAKey)
{
    SampleTree t;
    EXPECT_EQ(t.db.FindChildNode(nullptr, "A", false), t.a);
    // The match is exact and case-sensitive, so "a" finds nothing and, with false, nothing is
    // created.
    EXPECT_EQ(t.db.FindChildNode(nullptr, "a", false), nullptr);
    EXPECT_EQ(t.db.FindChildNode(t.a, "A2", false), t.a2);
    // With true, a missing name is added as the last child of A, after A1 and A2, at index 2, and
    // it is a key with no item.
    Node *created = t.db.FindChildNode(t.a, "A3", true);
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->isItem());
    EXPECT_EQ(created->parent(), t.a);
    EXPECT_EQ(t.a->child(2), created);
}

TEST(Model, NodesKeepTheirIdentityWhenMoved)
{
    SampleTree t;
    // TrayNodes keeps a plain pointer. takeChild and insertChild pass the node's own object along
    // in its unique_ptr, so the pointer in the tray still names the moved node under B.
    t.db.TrayNodes.push_back(t.a1a);
    std::unique_ptr<Node> moved = t.a1->takeChild(0);
    t.b->insertChild(0, std::move(moved));
    EXPECT_EQ(t.b->child(0), t.a1a);
    EXPECT_EQ(t.a1a->parent(), t.b);
    EXPECT_EQ(t.db.TrayNodes.front(), t.a1a);
}

TEST(Model, TemplateLookupsAreCaseSensitive)
{
    Database db;
    db.HTMLTemplates.push_back(std::make_unique<TTemplate>(TTemplate{"Code", "c", ""}));
    db.HTMLTemplates.push_back(std::make_unique<TTemplate>(TTemplate{"code", "d", ""}));
    // The two names differ only in case, and the lookup for "code" returns the second entry. The
    // CSS list is empty, so the same name finds nothing there.
    EXPECT_EQ(db.FindTemplate(HtmlTemplates, "code"), db.HTMLTemplates[1].get());
    EXPECT_EQ(db.FindTemplate(CssTemplates, "code"), nullptr);
    EXPECT_EQ(db.templateIndex(HtmlTemplates, db.HTMLTemplates[1].get()), 1);
    EXPECT_EQ(db.templateIndex(HtmlTemplates, nullptr), -1);
}

TEST(Model, ClearDatabaseEmptiesEverythingAndDeletesTheCopiesOfIncludedFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleTree t;
    t.db.IncludedFilesFolder = dir.path() + QLatin1Char('/');
    t.db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{"b\xE4r.txt", "abc"}));
    const TInclFile &file = *t.db.IncludedFiles.back();
    // writeCopiesForPage writes a copy for each included file whose copy path appears in the
    // page's HTML. The page here names the copy by the folder path and copyName, as a shown page
    // would.
    ASSERT_TRUE(writeCopiesForPage(t.db, "<img src=\"" + win1252::fromUnicode(t.db.IncludedFilesFolder)
                                             + copyName(file) + "\">"));
    QFile f(t.db.IncludedFilesFolder + win1252::toUnicode(copyName(file)));
    ASSERT_TRUE(f.exists());
    // This file lies in the same folder but is no copy of an included file, so ClearDatabase must
    // leave it alone.
    const QString other = t.db.IncludedFilesFolder + QStringLiteral("0.txt");
    QFile stray(other);
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    t.db.HTMLTemplates.push_back(std::make_unique<TTemplate>());
    t.db.DefaultHTMLTemplate = t.db.HTMLTemplates.front().get();
    t.db.Encrypted = true;
    t.db.Password = "pw";
    t.db.TrayNodes.push_back(t.b);

    t.db.ClearDatabase();

    EXPECT_EQ(t.db.topLevel().childCount(), 0);
    EXPECT_TRUE(t.db.HTMLTemplates.empty());
    EXPECT_EQ(t.db.DefaultHTMLTemplate, nullptr);
    EXPECT_TRUE(t.db.IncludedFiles.empty());
    EXPECT_TRUE(t.db.TrayNodes.empty());
    EXPECT_FALSE(t.db.Encrypted);
    EXPECT_TRUE(t.db.Password.isEmpty());
    EXPECT_FALSE(QFile::exists(f.fileName()));
    EXPECT_TRUE(QFile::exists(other)) << "what is no copy of the database's stays";
    EXPECT_TRUE(QDir(dir.path()).exists()); // the folder stays until the program ends
}
