// A copy of the database for another thread: equal in everything a save writes, its own in
// everything the document changes afterwards.
#include "database/database_copy.h"

#include "support/database_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;

namespace {

class DatabaseCopyTest : public ::testing::Test {
protected:
    DatabaseCopyTest()
    {
        db.IncludedFilesFolder = dir.path() + '/';
        buildVariedDatabase(db);
        db.Encrypted = true;
        db.Encryption = EncryptionMode::Strong;
        db.Password = "geheim";
        db.CurrentFileName = QStringLiteral("/tmp/notizen.lxd");
        db.DatabaseModified = true;
    }

    QTemporaryDir dir;
    Database db;
};

TEST_F(DatabaseCopyTest, TheCopyIsEqualAndPointsOnlyIntoItself)
{
    ASSERT_FALSE(db.TrayNodes.empty());
    const std::unique_ptr<Database> copy = CopyDatabase(db);
    EXPECT_EQ(describeDatabase(*copy), describeDatabase(db));
    EXPECT_EQ(copy->CurrentFileName, db.CurrentFileName);
    EXPECT_TRUE(copy->DatabaseModified);
    EXPECT_EQ(copy->IncludedFilesFolder, db.IncludedFilesFolder);

    // Templates, defaults and the tray refer to the copy's own objects.
    for (int list : {HtmlTemplates, CssTemplates})
        EXPECT_GE(copy->templateIndex(list, copy->defaultTemplate(list)), 0);
    for (const Node *node : copy->preorder()) {
        if (const TTipItem *item = node->item()) {
            EXPECT_GE(copy->templateIndex(HtmlTemplates, item->HTMLTemplate), item->HTMLTemplate ? 0 : -1);
            EXPECT_GE(copy->templateIndex(CssTemplates, item->CSSTemplate), item->CSSTemplate ? 0 : -1);
        }
    }
    for (const Node *node : copy->TrayNodes)
        EXPECT_GE(copy->absoluteIndex(node), 0);
}

TEST_F(DatabaseCopyTest, ChangesAfterTheCopyStayOutOfIt)
{
    const std::unique_ptr<Database> copy = CopyDatabase(db);
    const std::string before = describeDatabase(*copy);
    Node *first = db.topLevel().child(0);
    first->setName("umbenannt");
    for (Node *node : db.preorder())
        if (node->item())
            node->item()->Code.append("<p>neu</p>");
    db.HTMLTemplates.front()->Code = "anders";
    db.TrayNodes.clear();
    db.topLevel().takeChild(db.topLevel().childCount() - 1);
    EXPECT_EQ(describeDatabase(*copy), before);
}

// The top-level subtrees are copied in two halves side by side: every count of them, with tray
// nodes on both sides and top-level nodes in the tray, comes out whole and in order.
// Taken a piece at a time, with steps so short that each one ends after a few nodes: wide and
// deep parts of the tree are left and taken up again in the middle of a child list.
TEST_F(DatabaseCopyTest, AStepwiseCopyEqualsTheCopyAtOnce)
{
    Node *wide = db.topLevel().appendChild("Breit");
    for (int i = 0; i < 300; ++i) {
        Node *item = wide->appendChild("Eintrag " + QByteArray::number(i));
        auto tip = std::make_unique<TTipItem>();
        tip->Code = "<p>" + QByteArray::number(i) + "</p>";
        tip->CSSTemplate = db.CSSTemplates.at(std::size_t(i) % db.CSSTemplates.size()).get();
        item->setItem(std::move(tip));
        if (i % 100 == 7)
            db.TrayNodes.push_back(item);
    }
    Node *deep = db.topLevel().appendChild("Tief");
    for (int level = 0; level < 300; ++level)
        deep = deep->appendChild(QByteArray::number(level));

    StepwiseDatabaseCopy stepwise(db);
    int steps = 1;
    while (!stepwise.step(std::chrono::microseconds(0)))
        ++steps;
    EXPECT_GT(steps, 5) << "the copy was taken in pieces";
    const std::unique_ptr<Database> copy = stepwise.take();
    EXPECT_EQ(describeDatabase(*copy), describeDatabase(*CopyDatabase(db)));
    EXPECT_EQ(copy->CurrentFileName, db.CurrentFileName);
    ASSERT_EQ(copy->TrayNodes.size(), db.TrayNodes.size());
    for (const Node *node : copy->TrayNodes)
        EXPECT_GE(copy->absoluteIndex(node), 0);
    for (const Node *node : copy->preorder()) {
        if (const TTipItem *item = node->item()) {
            EXPECT_GE(copy->templateIndex(CssTemplates, item->CSSTemplate), item->CSSTemplate ? 0 : -1);
        }
    }
}

TEST(DatabaseCopyHalves, EveryCountOfTopLevelNodesComesOutWholeAndInOrder)
{
    for (int count : {0, 1, 2, 3, 8}) {
        SCOPED_TRACE(count);
        Database db;
        buildVariedDatabase(db);
        while (db.topLevel().childCount() > 0)
            db.topLevel().takeChild(0);
        db.TrayNodes.clear();
        for (int i = 0; i < count; ++i) {
            Node *key = db.topLevel().appendChild("Schlüssel " + QByteArray::number(i));
            Node *item = key->appendChild("Eintrag " + QByteArray::number(i));
            auto tip = std::make_unique<TTipItem>();
            tip->Code = "<p>" + QByteArray::number(i) + "</p>";
            tip->HTMLTemplate = db.HTMLTemplates.at(std::size_t(i) % db.HTMLTemplates.size()).get();
            item->setItem(std::move(tip));
            db.TrayNodes.push_back(i % 2 ? key : item);
        }
        const std::unique_ptr<Database> copy = CopyDatabase(db);
        EXPECT_EQ(describeDatabase(*copy), describeDatabase(db));
        for (const Node *node : copy->TrayNodes)
            EXPECT_GE(copy->absoluteIndex(node), 0);
    }
}

TEST(DatabaseCopyDepth, AVeryDeepTreeIsCopied)
{
    Database db;
    Node *node = db.topLevel().appendChild("0");
    for (int level = 1; level < 100000; ++level)
        node = node->appendChild(QByteArray::number(level));
    const std::unique_ptr<Database> copy = CopyDatabase(db);
    int depth = 0;
    for (const Node *n = &copy->topLevel(); n->childCount() > 0; n = n->child(0))
        ++depth;
    EXPECT_EQ(depth, 100000);
    // Both trees are torn down from the leaves, so that freeing them needs no deep stack either.
    for (Database *d : {&db, copy.get()}) {
        std::vector<std::unique_ptr<Node>> chain;
        for (Node *n = &d->topLevel(); n->childCount() > 0;) {
            chain.push_back(n->takeChild(0));
            n = chain.back().get();
        }
        while (!chain.empty())
            chain.pop_back();
    }
}

} // namespace
