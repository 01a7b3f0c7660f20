/*
 * Reads a CherryTree file, SQLite or XML, into a new Database holding one top-level node named
 * after the file. ReadCherryTreeFile opens the file, rejects files that are too large or password
 * protected, and parses the content into cherrytree::Node trees. TreeBuilder then indexes every
 * source node by id, places each one as a Node, and writes the pages last, so that node links find
 * final names. m_targets maps source ids to placed nodes. m_pages groups the items that show the
 * same source, so that its HTML is built only once.
 */
#include "exchange/cherrytree_import.h"

#include "database/free_name.h"
#include "database/win1252.h"
#include "exchange/cherrytree_html.h"
#include "exchange/cherrytree_sqlite.h"
#include "exchange/cherrytree_xml.h"
#include "exchange/import_notes.h"
#include "setup/user_name.h"
#include "support/error.h"
#include "support/progress.h"
#include "text/code_field_text.h"
#include "text/date_value.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unordered_map>

namespace lexora {

namespace {

// A name for the tree or the included files: no line breaks in a title, and in a file name
// nothing that the file system or a "%file%name>" placeholder would read otherwise.
Text titleText(const QString &name)
{
    QString title = name;
    // Control characters become spaces before trimming, so a name made only of line breaks ends up
    // empty and is replaced by "Ohne Namen".
    for (QChar &c : title)
        if (c.unicode() < 0x20)
            c = u' ';
    title = title.trimmed();
    return win1252::fromUnicode(title.isEmpty() ? QStringLiteral("Ohne Namen") : title);
}

Text fileNameText(const QString &name)
{
    QString safe = name.trimmed();
    // Characters that Windows-1252 cannot hold (fromCodePoint gives '?') also become '_'. For
    // example, "a/b%.png" becomes "a_b_.png".
    for (QChar &c : safe)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|%").contains(c)
            || win1252::fromCodePoint(c.unicode()) == '?')
            c = u'_';
    // An empty result, or a name that the file system reads as a directory, falls back to "Datei".
    if (safe.isEmpty() || safe == u"." || safe == u"..")
        safe = QStringLiteral("Datei");
    return win1252::fromUnicode(safe);
}

class TreeBuilder {
public:
    TreeBuilder(Database &db, const QString &file)
        : m_db(db), m_file(file), m_fileTime(dateValue(QFileInfo(file).lastModified())), m_user(userName()),
          m_budget(file, QFileInfo(file).size())
    {
    }

    QStringList build(std::vector<cherrytree::Node> &topLevel)
    {
        // Indexing has to come first, because content() looks up masters by id anywhere in the
        // tree.
        for (cherrytree::Node &node : topLevel)
            index(node);
        // The cost of the nodes is charged before any of them is placed.
        m_budget.spend(qint64(m_nodes.size()) * cherrytree::NodeMemoryCost);
        Node *root = m_db.topLevel().appendChild(titleText(QFileInfo(m_file).completeBaseName()));
        placeChildren(topLevel, *root);
        writePages();
        return m_notes.take();
    }

private:
    void index(cherrytree::Node &node)
    {
        m_nodes.insert(node.id, &node);
        for (cherrytree::Node &child : node.children)
            index(child);
    }

    // A shared node shows its master's name and text.
    cherrytree::Node &content(cherrytree::Node &node) const
    {
        // Only one level of sharing is followed. A master that is missing, or that is itself
        // shared, leaves the node with its own content.
        cherrytree::Node *master = node.masterId > 0 ? m_nodes.value(node.masterId) : nullptr;
        return master && master->masterId <= 0 ? *master : node;
    }

    static bool hasText(const cherrytree::Node &node)
    {
        if (!node.embedded.empty())
            return true;
        for (const cherrytree::TextRun &run : node.runs)
            if (!run.text.trimmed().isEmpty())
                return true;
        return false;
    }

    void placeChildren(std::vector<cherrytree::Node> &children, Node &parent,
                       UniqueNames names = UniqueNames(NumberPlace::AtEnd))
    {
        for (cherrytree::Node &child : children)
            place(child, parent, names);
    }

    void place(cherrytree::Node &node, Node &parent, UniqueNames &siblingNames)
    {
        cherrytree::Node &source = content(node);
        // siblingNames numbers duplicate titles among siblings, so every placed name is unique
        // within its parent.
        const Text name = siblingNames.take(titleText(source.name));
        Node *placed = parent.appendChild(name);
        m_targets.insert(node.id, placed);
        // A leaf becomes an item. A node with children but no text becomes a plain container. A
        // node with both keeps its text in a first child of the same name.
        if (node.children.empty()) {
            addItem(*placed, source);
            return;
        }
        if (!hasText(source)) {
            placeChildren(node.children, *placed);
            return;
        }
        Node *item = placed->appendChild(name);
        addItem(*item, source);
        // This replaces the mapping made at 593, so a link to this node leads to its text item and
        // not to the container.
        m_targets.insert(node.id, item);
        UniqueNames childNames(NumberPlace::AtEnd);
        // The text item's name is reserved first, so a child with the same title gets a number.
        childNames.take(name);
        placeChildren(node.children, *placed, std::move(childNames));
    }

    void addItem(Node &node, cherrytree::Node &source)
    {
        auto item = std::make_unique<TTipItem>();
        item->Created = date(source.created);
        item->Modified = date(source.modified);
        item->CreatedBy = item->ModifiedBy = m_user;
        item->AutoFormat = false;
        // The page is keyed by the source node. The first item that shows a source creates the
        // page at index m_pages.size(), and later items that share the source join that page.
        auto [page, added] = m_pageOf.try_emplace(&source, m_pages.size());
        if (added)
            m_pages.push_back({&source, {}});
        m_pages[page->second].items.push_back(item.get());
        node.setItem(std::move(item));
    }

    DateTime date(qint64 unixSeconds) const
    {
        // A missing or zero time falls back to the file's modification time.
        return unixSeconds > 0 ? dateValue(QDateTime::fromSecsSinceEpoch(unixSeconds)) : m_fileTime;
    }

    // Once every node has its final name, so that links find it; a shared node's text is
    // written once and given to every item that shows it.
    void writePages()
    {
        const cherrytree::PageTargets targets{
            [this](qint64 id) {
                const Node *node = m_targets.value(id);
                return node ? win1252::toUnicode(node->name()) : QString();
            },
            [this](const QString &wanted, QByteArray bytes) { return includeFile(wanted, std::move(bytes)); },
            [this](const QString &note) { m_notes.add(note); },
        };
        for (Page &page : m_pages) {
            // codeFromField turns the HTML into the item code, and pageHtml moves the picture and
            // file bytes out of the source on the way.
            const Text code = codeFromField(cherrytree::pageHtml(*page.source, targets));
            // Items share the code here, but each holds a copy of its own once merged.
            m_budget.spend(code.size() * qint64(page.items.size()));
            for (TTipItem *item : page.items)
                item->Code = code;
            // The source's text is not needed again; this keeps the memory within bounds.
            page.source->runs = {};
            page.source->embedded = {};
        }
    }

    QString includeFile(const QString &wanted, QByteArray bytes)
    {
        m_budget.spend(bytes.size());
        // BeforeExtension numbering keeps the extension at the end when the name is already taken.
        const Text name = m_fileNames.take(fileNameText(wanted));
        m_db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{name, std::move(bytes)}));
        return win1252::toUnicode(name);
    }

    Database &m_db;
    const QString m_file;
    const DateTime m_fileTime;
    const Text m_user;
    // What the keys and items may take in memory.
    cherrytree::MemoryBudget m_budget;
    ImportNotes m_notes;
    QHash<qint64, cherrytree::Node *> m_nodes;
    QHash<qint64, Node *> m_targets;
    // The pages in tree order, so that the included files are named alike on every import.
    struct Page {
        cherrytree::Node *source;
        std::vector<TTipItem *> items;
    };
    std::vector<Page> m_pages;
    std::unordered_map<const cherrytree::Node *, std::size_t> m_pageOf;
    UniqueNames m_fileNames{NumberPlace::BeforeExtension};
};

} // namespace

CherryTreeFile ReadCherryTreeFile(const QString &file, Progress &progress)
{
    const QString shown = QDir::toNativeSeparators(file);
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(Error::Kind::IoError, QStringLiteral("Die Datei »%1« kann nicht geöffnet werden: %2")
                                              .arg(shown, source.errorString()));
    // The size is checked before anything is read, so an oversized file is rejected without being
    // parsed.
    if (source.size() > MaxCherryTreeSize)
        throw Error(Error::Kind::NotADatabase,
                    QStringLiteral("Die Datei »%1« ist mit %2 MB zu groß für den Import (höchstens %3 MB).")
                        .arg(shown)
                        .arg(source.size() >> 20)
                        .arg(MaxCherryTreeSize >> 20));
    // peek does not advance the device, so the XML reader still starts at the beginning of the
    // file.
    const QByteArray head = source.peek(16);
    // These bytes begin a 7z archive, which is how a password-protected file is recognised here.
    if (head.startsWith("7z\xBC\xAF\x27\x1C"))
        throw Error(Error::Kind::NotADatabase,
                    QStringLiteral("Die Datei »%1« ist eine mit Passwort geschützte CherryTree-Datei. "
                                   "Speichern Sie sie in CherryTree ohne Passwort (als .ctd oder .ctb) "
                                   "und importieren Sie diese Datei.")
                        .arg(shown));
    std::vector<cherrytree::Node> topLevel;
    {
        ProgressScope scope(progress, QStringLiteral("CherryTree lesen"),
                            QStringLiteral("Die CherryTree-Datei wird gelesen..."), source.size());
        // The comparison covers all 16 header bytes, including the trailing NUL. The file is
        // closed because readCtb opens it by path.
        if (head == QByteArrayView("SQLite format 3\0", 16)) {
            source.close();
            topLevel = cherrytree::readCtb(file);
        } else if (QFileInfo(file).suffix().compare(u"ctb", Qt::CaseInsensitive) == 0) {
            throw cherrytree::damagedFile(file, {}, QStringLiteral("Sie ist keine SQLite-Datenbank."));
        } else {
            topLevel = cherrytree::readCtd(source, file, progress);
        }
    }
    CherryTreeFile result{std::make_unique<Database>(), {}};
    // The notes gathered while the pages were written (links, anchors and files left out) are
    // returned alongside the database.
    result.notes = TreeBuilder(*result.db, file).build(topLevel);
    return result;
}

} // namespace lexora
