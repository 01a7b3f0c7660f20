/*
 * Reads a ".ctb" SQLite file into the node tree that the import converts. CtbReader opens the file
 * read-only and checks that every table and column it will query exists. It then reads the nodes
 * into a hash by id and hangs the code boxes, tables and images on their nodes. Last, it builds
 * the tree from the table of children, taking each node out of the hash as it is placed. Rich text
 * and tables are XML pieces passed to the XML reader, with one SharedAttributes for the whole
 * file. Every failure throws the refusal of the file, and a MemoryBudget sized from the file
 * bounds the nodes.
 */
#include "exchange/cherrytree_sqlite.h"

#include "exchange/cherrytree_xml.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace lexora::cherrytree {

namespace {

struct CloseDatabase {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The columns read from each table; older files lack the times and the shared nodes.
struct TableColumns {
    const char *table;
    std::vector<const char *> required;
};
const TableColumns kSchema[] = {
    {"node", {"node_id", "name", "txt", "syntax"}},
    {"children", {"node_id", "father_id", "sequence"}},
    {"codebox", {"node_id", "offset", "txt", "syntax"}},
    {"grid", {"node_id", "offset", "txt"}},
    {"image", {"node_id", "offset", "anchor", "png", "filename"}},
};

// A child row: where a node hangs in the tree.
struct Placement {
    qint64 nodeId;
    qint64 fatherId;
    qint64 masterId;
};

class CtbReader {
public:
    // m_file refers to the caller's string, so the reader must not outlive it; the budget is sized
    // from the file's size on disk.
    explicit CtbReader(const QString &file) : m_file(file), m_budget(file, QFileInfo(file).size())
    {
        // An absolute path, so that no name is read as a "file:" URI.
        const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
        sqlite3 *db = nullptr;
        const int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        // The handle is kept even when the open fails: SQLite may return one that must still be
        // closed, and fail() reads its error message from it.
        m_db.reset(db);
        if (rc != SQLITE_OK)
            fail();
    }

    std::vector<Node> read()
    {
        // A database without CherryTree's tables is refused here, before any row is read.
        checkSchema();
        // Times are read only when both columns exist; otherwise created and modified stay 0.
        const bool hasTimes = columns("node").contains("ts_creation")
                              && columns("node").contains("ts_lastsave");
        // Nodes come first because addEmbedded drops rows for nodes not yet in m_nodes, and tree()
        // comes last because it takes nodes out of m_nodes.
        readNodes(hasTimes);
        readCodeBoxes();
        readTables();
        readImages();
        return tree();
    }

private:
    void checkSchema()
    {
        for (const TableColumns &table : kSchema) {
            const QSet<QByteArray> present = columns(table.table);
            if (present.isEmpty())
                refuse(QStringLiteral("Ihr fehlt die Tabelle »%1«.").arg(QLatin1StringView(table.table)));
            for (const char *column : table.required)
                if (!present.contains(column))
                    refuse(QStringLiteral("Der Tabelle »%1« fehlt die Spalte »%2«.")
                               .arg(QLatin1StringView(table.table), QLatin1StringView(column)));
        }
    }

    QSet<QByteArray> columns(const char *table)
    {
        Statement statement = prepare(QByteArray("PRAGMA table_info(") + table + ')');
        QSet<QByteArray> names;
        while (step(statement))
            names.insert(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 1))));
        return names;
    }

    void readNodes(bool hasTimes)
    {
        Statement statement = prepare(hasTimes
            ? "SELECT node_id, name, txt, syntax, ts_creation, ts_lastsave FROM node"
            : "SELECT node_id, name, txt, syntax FROM node");
        while (step(statement)) {
            sqlite3_stmt *s = statement.get();
            // Charged before the node is built, so a file of many empty nodes is refused while it
            // is being read.
            m_budget.spend(NodeMemoryCost);
            Node node;
            node.id = sqlite3_column_int64(s, 0);
            node.name = text(s, 1);
            node.syntax = text(s, 3);
            if (hasTimes) {
                node.created = sqlite3_column_int64(s, 4);
                node.modified = sqlite3_column_int64(s, 5);
            }
            // A code node's txt is its plain text as one run without attributes. A rich node's txt
            // is XML, and an empty one leaves the node without runs.
            if (node.syntax != RichTextSyntax)
                node.runs.push_back({text(s, 2), {}});
            else if (sqlite3_column_bytes(s, 2) > 0)
                node.runs = readRichText(bytes(s, 2), m_file, node.id, m_shared);
            // A second row with the same node_id replaces the first.
            m_nodes.insert(node.id, std::move(node));
        }
    }

    void readCodeBoxes()
    {
        // Within a node the rows come in offset order; the kinds are merged by sortByOffset when
        // the node is placed.
        Statement statement = prepare("SELECT node_id, offset, txt, syntax FROM codebox ORDER BY node_id, offset");
        while (step(statement)) {
            sqlite3_stmt *s = statement.get();
            // Column 3 (syntax) becomes the language and column 2 the code.
            addEmbedded(s, CodeBox{text(s, 3), text(s, 2)});
        }
    }

    void readTables()
    {
        Statement statement = prepare("SELECT node_id, offset, txt FROM grid ORDER BY node_id, offset");
        while (step(statement)) {
            sqlite3_stmt *s = statement.get();
            addEmbedded(s, readTable(bytes(s, 2), m_file, sqlite3_column_int64(s, 0)));
        }
    }

    void readImages()
    {
        Statement statement = prepare(
            "SELECT node_id, offset, anchor, png, filename FROM image ORDER BY node_id, offset");
        while (step(statement)) {
            sqlite3_stmt *s = statement.get();
            // The anchor wins over the file name, and the file name over the picture: a row with
            // both an anchor and a filename becomes an Anchor.
            if (const QString anchor = text(s, 2); !anchor.isEmpty())
                addEmbedded(s, Anchor{anchor});
            else if (const QString name = text(s, 4); !name.isEmpty())
                addEmbedded(s, AttachedFile{name, bytes(s, 3)});
            else
                addEmbedded(s, Picture{bytes(s, 3)});
        }
    }

    // The object of a row whose first two columns are node and offset; rows of a node that is
    // not in the table of nodes have nowhere to go.
    void addEmbedded(sqlite3_stmt *s, decltype(Embedded::object) object)
    {
        const auto node = m_nodes.find(sqlite3_column_int64(s, 0));
        if (node != m_nodes.end())
            node->embedded.push_back({sqlite3_column_int64(s, 1), std::move(object)});
    }

    // The nodes hung as the table of children says, in its order; a node placed already is not
    // placed again (a loop). Nodes that the top does not reach (a damaged table) follow on the
    // top level by id, so that no text is lost.
    std::vector<Node> tree()
    {
        // Files without shared nodes get master_id 0, which means the node is not shared.
        const bool hasMasters = columns("children").contains("master_id");
        Statement statement = prepare(hasMasters
            ? "SELECT node_id, father_id, master_id FROM children ORDER BY father_id, sequence"
            : "SELECT node_id, father_id, 0 FROM children ORDER BY father_id, sequence");
        while (step(statement)) {
            sqlite3_stmt *s = statement.get();
            const Placement placement{sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1),
                                      sqlite3_column_int64(s, 2)};
            // Ordered by father and then sequence, so each father's list holds its children in
            // CherryTree's order.
            m_children[placement.fatherId].push_back(placement);
        }
        // Father 0 is the top of the tree, and its children are at depth 1.
        std::vector<Node> topLevel = childrenOf(0, 1);
        QList<qint64> unreached = m_nodes.keys();
        // Sorted so that unreached nodes follow in id order rather than in hash order; for
        // example, a node whose father_id names no node lands here.
        std::sort(unreached.begin(), unreached.end());
        for (qint64 id : unreached)
            if (!m_placed.contains(id))
                topLevel.push_back(placed(id, 0, 1));
        return topLevel;
    }

    std::vector<Node> childrenOf(qint64 fatherId, int depth)
    {
        std::vector<Node> children;
        const auto placements = m_children.constFind(fatherId);
        if (placements == m_children.constEnd())
            return children;
        // Checked only when the father has children, so a chain of exactly MaxDepth levels passes.
        if (depth > MaxDepth)
            refuse(QStringLiteral("Die Knoten sind tiefer als %1 Ebenen verschachtelt.").arg(MaxDepth));
        for (const Placement &placement : *placements) {
            // A node listed twice (a loop or a duplicate row) is kept only at its first place.
            if (m_placed.contains(placement.nodeId))
                continue;
            // A row naming a node that is in neither the table of nodes nor a master is dropped.
            if (m_nodes.contains(placement.nodeId) || placement.masterId > 0)
                children.push_back(placed(placement.nodeId, placement.masterId, depth));
        }
        return children;
    }

    // A node taken out of the table of nodes, with its subtree.
    Node placed(qint64 id, qint64 masterId, int depth)
    {
        // Marked before the subtree is read, so a child row that leads back to this node is
        // skipped.
        m_placed.insert(id);
        // A shared node's place is a node of its own, not in the table of nodes.
        if (!m_nodes.contains(id))
            m_budget.spend(NodeMemoryCost);
        // For a shared node's place, take yields a default Node with rich-text syntax and no text;
        // id and masterId are set below.
        Node node = m_nodes.take(id);
        node.id = id;
        node.masterId = masterId;
        // Merges the kinds, which were read from separate tables, by offset.
        sortByOffset(node.embedded);
        node.children = childrenOf(id, depth + 1);
        return node;
    }

    Statement prepare(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db.get(), sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            fail();
        return Statement(statement);
    }

    // Whether a row is there; a failure of the file throws.
    bool step(const Statement &statement)
    {
        switch (sqlite3_step(statement.get())) {
        case SQLITE_ROW: return true;
        case SQLITE_DONE: return false;
        // fail() does not return, so no value is needed here.
        default: fail();
        }
    }

    static QString text(sqlite3_stmt *s, int column)
    {
        // The text is fetched before its size, as SQLite requires; a NULL column gives a null
        // pointer and 0 bytes, and so an empty string.
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        return QString::fromUtf8(utf8, sqlite3_column_bytes(s, column));
    }

    static QByteArray bytes(sqlite3_stmt *s, int column)
    {
        // A NULL column gives an empty array.
        const auto *data = static_cast<const char *>(sqlite3_column_blob(s, column));
        return QByteArray(data, sqlite3_column_bytes(s, column));
    }

    [[noreturn]] void fail()
    {
        refuse(QStringLiteral("SQLite meldet: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db.get()))));
    }

    // An SQLite failure has no line or column, so the place is left empty.
    [[noreturn]] void refuse(const QString &what) { throw damagedFile(m_file, {}, what); }

    const QString &m_file;
    std::unique_ptr<sqlite3, CloseDatabase> m_db;
    QHash<qint64, Node> m_nodes;
    QHash<qint64, std::vector<Placement>> m_children;
    QSet<qint64> m_placed;
    MemoryBudget m_budget;
    // One set for all the rich-text pieces of the file, so runs across nodes share their
    // attributes.
    SharedAttributes m_shared;
};

} // namespace

std::vector<Node> readCtb(const QString &file)
{
    // The reader is a temporary, and file outlives it, which keeps m_file valid.
    return CtbReader(file).read();
}

} // namespace lexora::cherrytree
