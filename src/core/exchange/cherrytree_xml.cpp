/*
 * Parses CherryTree XML with QXmlStreamReader, either a whole ".ctd" stream or the rich-text and
 * table pieces that a ".ctb" stores per node. XmlReader walks the elements recursively and skips
 * those it does not know. Node elements become Nodes with runs, children and embedded objects
 * sorted by offset. Any reader error, bad number or bad Base64 throws damagedFile with line and
 * column, preceded by a context naming the ".ctb" node. Only a ".ctd" read passes a MemoryBudget,
 * charged per node, and a Progress, told the device position after each node. SharedAttributes
 * keeps attribute names, values and sets once across runs.
 */
#include "exchange/cherrytree_xml.h"

#include "support/progress.h"

#include <QXmlStreamReader>

namespace lexora::cherrytree {

namespace {

using namespace Qt::StringLiterals;

class XmlReader {
public:
    // context precedes the line and column in refusals ("Knoten 5, " for a piece of a ".ctb").
    XmlReader(QXmlStreamReader &xml, const QString &file, QString context, SharedAttributes &shared,
              Progress *progress = nullptr, MemoryBudget *budget = nullptr)
        : m_xml(xml), m_file(file), m_context(std::move(context)), m_shared(shared), m_progress(progress),
          m_budget(budget)
    {
    }

    // Enters the document element, which must be named name.
    void enterRoot(QStringView name, const QString &notFound)
    {
        // A document that ends before any element (an empty file) is none of ours rather than
        // a damaged one.
        if (!m_xml.readNextStartElement()) {
            // An empty document ends with PrematureEndOfDocumentError and is refused as "not
            // ours"; any other reader error is refused with the reader's own message.
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                failOnError();
            fail(notFound);
        }
        // A well-formed document with another root element is not ours either.
        if (m_xml.name() != name)
            fail(notFound);
    }

    std::vector<Node> topLevelNodes()
    {
        std::vector<Node> nodes;
        // This returns false at the root's end tag or on a reader error; finish() turns an error
        // into a refusal.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"node")
                nodes.push_back(node(1));
            else
                m_xml.skipCurrentElement();
        }
        finish();
        return nodes;
    }

    std::vector<TextRun> richTextOnly()
    {
        std::vector<TextRun> runs;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"rich_text")
                runs.push_back(richText());
            else
                m_xml.skipCurrentElement();
        }
        finish();
        return runs;
    }

    // At a "<table>" element.
    Table table()
    {
        Table table;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"row") {
                m_xml.skipCurrentElement();
                continue;
            }
            // A row is added even when it has no cells.
            std::vector<QString> &row = table.rows.emplace_back();
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"cell")
                    row.push_back(text());
                else
                    m_xml.skipCurrentElement();
            }
        }
        failOnError();
        return table;
    }

    // The end of the document: a damage after the last element is a damage too.
    void finish()
    {
        // atEnd() is also true after an error, so the loop ends on damaged input too.
        while (!m_xml.atEnd())
            m_xml.readNext();
        failOnError();
    }

private:
    // At a "<node>" element.
    Node node(int depth)
    {
        // Checked before the node is read, so a nesting that would exhaust the stack is refused
        // first.
        if (depth > MaxDepth)
            fail(QStringLiteral("Die Knoten sind tiefer als %1 Ebenen verschachtelt.").arg(MaxDepth));
        // Only a ".ctd" read has a budget; the pieces of a ".ctb" are charged by the SQLite
        // reader.
        if (m_budget)
            m_budget->spend(NodeMemoryCost);
        const QXmlStreamAttributes a = m_xml.attributes();
        Node node;
        node.id = number(a, "unique_id"_L1);
        node.masterId = number(a, "master_id"_L1);
        node.name = a.value("name"_L1).toString();
        // Without prog_lang the node keeps the rich-text syntax.
        if (a.hasAttribute("prog_lang"_L1))
            node.syntax = a.value("prog_lang"_L1).toString();
        node.created = number(a, "ts_creation"_L1);
        node.modified = number(a, "ts_lastsave"_L1);
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == u"rich_text")
                node.runs.push_back(richText());
            else if (name == u"node")
                node.children.push_back(this->node(depth + 1));
            else if (name == u"codebox" || name == u"table" || name == u"encoded_png")
                node.embedded.push_back(embedded());
            else
                m_xml.skipCurrentElement();
        }
        failOnError();
        sortByOffset(node.embedded);
        // The device position is the number of bytes read so far.
        if (m_progress)
            m_progress->step(m_xml.device()->pos());
        return node;
    }

    TextRun richText()
    {
        TextRun run;
        run.attributes = m_shared.attributesOf(m_xml.attributes());
        run.text = text();
        return run;
    }

    // At a "<codebox>", "<table>" or "<encoded_png>" element.
    Embedded embedded()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        Embedded embedded;
        // A missing char_offset puts the object at offset 0.
        embedded.offset = number(a, "char_offset"_L1);
        if (m_xml.name() == u"codebox") {
            // The attributes were copied above because text() moves the reader past the element.
            embedded.object = CodeBox{a.value("syntax_highlighting"_L1).toString(), text()};
        } else if (m_xml.name() == u"table") {
            embedded.object = table();
        } else if (a.hasAttribute("anchor"_L1)) {
            embedded.object = Anchor{a.value("anchor"_L1).toString()};
            // The anchor's content is not read.
            m_xml.skipCurrentElement();
        } else if (const QString name = a.value("filename"_L1).toString(); !name.isEmpty()) {
            embedded.object = AttachedFile{name, base64()};
        } else {
            embedded.object = Picture{base64()};
        }
        return embedded;
    }

    // The decoded text of the current element. The text is let go before the decoding, which
    // works in place: a blob never takes more than three times its size in the file.
    QByteArray base64()
    {
        QByteArray ascii;
        {
            const QString encoded = text();
            ascii.reserve(encoded.size());
            for (QChar c : encoded) {
                // Only ASCII is allowed, which also makes the char cast below lossless.
                if (c.unicode() >= 0x80)
                    fail(QStringLiteral("Ein Bild oder eine Datei ist nicht Base64-kodiert."));
                // Line breaks and other whitespace are dropped, because the aborting decoder
                // refuses any character outside the Base64 alphabet.
                if (!c.isSpace())
                    ascii.append(char(c.unicode()));
            }
        }
        auto decoded = QByteArray::fromBase64Encoding(std::move(ascii), QByteArray::AbortOnBase64DecodingErrors);
        // The conversion to bool is false when decoding failed.
        if (!decoded)
            fail(QStringLiteral("Ein Bild oder eine Datei ist nicht Base64-kodiert."));
        return std::move(decoded.decoded);
    }

    QString text()
    {
        // Text inside child elements is skipped, not included.
        const QString read = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
        failOnError();
        // The reader's string grows as it goes and keeps room to spare: a copy of the text's own
        // size, while the reader's is freed for the next element, keeps a file's many runs from
        // taking twice their size in memory.
        return QString(read.constData(), read.size());
    }

    // An integer attribute; 0 when it is missing.
    qint64 number(const QXmlStreamAttributes &attributes, QLatin1StringView name)
    {
        if (!attributes.hasAttribute(name))
            return 0;
        bool ok = false;
        const qint64 value = attributes.value(name).toLongLong(&ok);
        // A value such as "12x" or an empty one is refused rather than read as 0.
        if (!ok)
            fail(QStringLiteral("Das Attribut »%1« ist keine Zahl.").arg(name));
        return value;
    }

    void failOnError()
    {
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    [[noreturn]] void fail(const QString &what)
    {
        // For a ".ctb" piece this gives, for example, "Knoten 5, Zeile 3, Spalte 7"; for a ".ctd"
        // the context is empty.
        throw damagedFile(m_file,
                          QStringLiteral("%1Zeile %2, Spalte %3")
                              .arg(m_context)
                              .arg(m_xml.lineNumber())
                              .arg(m_xml.columnNumber()),
                          what);
    }

    // The stream and the file name are references, so both must outlive the reader.
    QXmlStreamReader &m_xml;
    const QString &m_file;
    const QString m_context;
    SharedAttributes &m_shared;
    Progress *const m_progress;
    MemoryBudget *const m_budget;
};

QString nodeContext(qint64 nodeId)
{
    return QStringLiteral("Knoten %1, ").arg(nodeId);
}

} // namespace

QMap<QString, QString> SharedAttributes::attributesOf(const QXmlStreamAttributes &attributes)
{
    QMap<QString, QString> set;
    for (const QXmlStreamAttribute &attribute : attributes)
        set.insert(shared(attribute.name()),
                   attribute.name() == u"link" ? attribute.value().toString() : shared(attribute.value()));
    // Runs without attributes skip the search.
    if (set.isEmpty())
        return set;
    // Returning the kept map lets equal sets share one copy through Qt's implicit sharing.
    for (const QMap<QString, QString> &known : m_sets)
        if (known == set)
            return known;
    // At most 64 sets are kept, and a set with a link is never kept; later sets are returned
    // unshared.
    if (m_sets.size() < kKept && !set.contains(QStringLiteral("link")))
        m_sets.append(set);
    return set;
}

QString SharedAttributes::shared(QStringView text)
{
    for (const QString &known : m_strings)
        if (known == text)
            return known;
    QString string = text.toString();
    // At most 64 strings are kept; each lookup is a linear search over them.
    if (m_strings.size() < kKept)
        m_strings.append(string);
    return string;
}

std::vector<Node> readCtd(QIODevice &source, const QString &file, Progress &progress)
{
    QXmlStreamReader xml(&source);
    // The budget is about three times the stream's size.
    MemoryBudget budget(file, source.size());
    SharedAttributes shared;
    XmlReader reader(xml, file, {}, shared, &progress, &budget);
    reader.enterRoot(u"cherrytree", QStringLiteral("Sie ist keine CherryTree-Datei."));
    return reader.topLevelNodes();
}

std::vector<TextRun> readRichText(const QByteArray &xml, const QString &file, qint64 nodeId,
                                  SharedAttributes &shared)
{
    // Pieces get no progress and no budget.
    QXmlStreamReader stream(xml);
    XmlReader reader(stream, file, nodeContext(nodeId), shared);
    reader.enterRoot(u"node", QStringLiteral("Der Text eines Knotens ist kein CherryTree-Text."));
    return reader.richTextOnly();
}

Table readTable(const QByteArray &xml, const QString &file, qint64 nodeId)
{
    QXmlStreamReader stream(xml);
    SharedAttributes unused; // a table has no runs
    XmlReader reader(stream, file, nodeContext(nodeId), unused);
    reader.enterRoot(u"table", QStringLiteral("Eine Tabelle ist keine CherryTree-Tabelle."));
    Table table = reader.table();
    // Refuses damage after the table's end tag as well.
    reader.finish();
    return table;
}

} // namespace lexora::cherrytree
