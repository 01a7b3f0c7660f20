// Speed of the imports of other programs' files, each beside what a user would compare it with:
// a CherryTree file of 10,000 nodes (".ctd", and the same tree as ".ctb") against CherryTree
// opening it (target: within 2x), and a folder of 10,000 Markdown files against cat over the same
// files plus md4c's own conversion of them (target: within 3x). The inputs come from the
// generator below. The runs are interleaved (one of each per round, after an untimed one that
// warms the page cache) and the medians compared. Run it with a display (xvfb-run) in a Release
// build; without one, or without cherrytree and xdotool, the CherryTree comparison is left out.
// CherryTree's time runs from its start with the file until its window, titled with the file's
// name, is visible and the program has then fallen idle; the import's time is ImportDatabases
// into an empty database in this process, and for comparison lexora-cli import as a process
// (start, import, save). Last, the peak memory of lexora-cli import beyond the program's own,
// against the source's size (target: within 3x).
#include "support/bench_prompt.h"

#include "database/model.h"
#include "exchange/import.h"
#include "sorting/sort_criteria.h"
#include "support/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamWriter>

#include <md4c-html.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lexora;

namespace {

constexpr int kRounds = 5;
constexpr int kNodes = 10000;
constexpr int kMarkdownFiles = 10000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

const char *verdict(bool met)
{
    return met ? "ok" : "TOO SLOW";
}

// Writes bytes to path; a file that cannot be written ends the benchmark.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// ---- a small picture, written here so that no sample file is needed -------------------------

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(QByteArray &out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    appendBigEndian(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    png += typed;
    appendBigEndian(png, crc32(typed));
}

// A 32x32 RGB gradient as PNG, its colours varied by seed.
QByteArray picture(int seed)
{
    constexpr int side = 32;
    QByteArray header;
    appendBigEndian(header, side);
    appendBigEndian(header, side);
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, no interlace
    QByteArray pixels;
    for (int y = 0; y < side; ++y) {
        pixels.append('\0'); // no filter
        for (int x = 0; x < side; ++x) {
            pixels.append(char(x * 8 + seed));
            pixels.append(char(y * 8));
            pixels.append(char(seed * 37));
        }
    }
    // qCompress puts the length in four bytes before the zlib stream PNG wants.
    const QByteArray zlib = qCompress(pixels).mid(4);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    return png;
}

// ---- the CherryTree tree --------------------------------------------------------------------

struct Run {
    QString text;
    std::vector<std::pair<QString, QString>> attributes;
};

struct Embedded {
    enum Kind { Code, Table, Picture };
    Kind kind = Code;
    int offset = 0;
    QString text;                         // code
    std::vector<std::vector<QString>> rows; // table, the header last as CherryTree keeps it
    QByteArray png;                       // picture
};

struct CtNode {
    int id = 0;
    int parent = 0; // 0: top level
    int sequence = 0;
    int level = 0;
    QString name;
    std::vector<Run> runs;
    std::vector<Embedded> embedded;
    std::vector<int> children; // indexes into the node list
};

const char *const kWords[] = {"Ablage", "Rückgabe", "Bestand", "Vorgang", "Übersicht", "Prüfung",
                              "Lieferung", "Größe", "Anfrage", "Zusammenfassung", "Notiz", "Termin"};

QString sentence(int seed, int words)
{
    QString s;
    for (int w = 0; w < words; ++w) {
        if (w)
            s += QLatin1Char(' ');
        s += QString::fromUtf8(kWords[(seed * 7 + w * 3) % std::size(kWords)]);
    }
    return s + QLatin1String(". ");
}

// 100 top-level nodes of 99 children each: every node has rich text (plain, bold, italic,
// coloured, a link, a heading), every fifth a code box, every seventh a table, every fiftieth a
// picture.
std::vector<CtNode> cherryTree()
{
    std::vector<CtNode> nodes;
    nodes.reserve(kNodes);
    auto make = [&](int parent, int sequence, int level) {
        CtNode node;
        node.id = int(nodes.size()) + 1;
        node.parent = parent;
        node.sequence = sequence;
        node.level = level;
        const int n = node.id;
        node.name = QStringLiteral("Knoten %1 %2").arg(n).arg(QString::fromUtf8(kWords[n % std::size(kWords)]));
        int offset = 0;
        auto text = [&](const QString &t, std::vector<std::pair<QString, QString>> attributes = {}) {
            node.runs.push_back({t, std::move(attributes)});
            offset += int(t.size());
        };
        auto object = [&](Embedded e) {
            e.offset = offset++;
            node.embedded.push_back(std::move(e));
        };
        text(QStringLiteral("Abschnitt %1\n").arg(n), {{QStringLiteral("scale"), QStringLiteral("h2")}});
        text(sentence(n, 14) + QLatin1Char('\n') + sentence(n + 1, 20));
        text(QStringLiteral("wichtig"), {{QStringLiteral("weight"), QStringLiteral("heavy")}});
        text(QStringLiteral(" und "));
        text(QStringLiteral("betont"), {{QStringLiteral("style"), QStringLiteral("italic")}});
        text(QStringLiteral(", "));
        text(QStringLiteral("rot"), {{QStringLiteral("foreground"), QStringLiteral("#ff0000")}});
        text(QStringLiteral(", siehe "));
        text(QStringLiteral("Verweis"),
             {{QStringLiteral("link"), QStringLiteral("webs https://example.org/seite/%1").arg(n)}});
        text(QStringLiteral(".\n") + sentence(n + 2, 30) + QLatin1Char('\n'));
        if (n % 5 == 0) {
            Embedded code;
            code.kind = Embedded::Code;
            code.text = QStringLiteral("#!/bin/sh\nfor i in 1 2 3; do\n  echo \"Knoten %1: $i\"\ndone\n").arg(n);
            object(std::move(code));
            text(QStringLiteral("\n") + sentence(n + 3, 10) + QLatin1Char('\n'));
        }
        if (n % 7 == 0) {
            Embedded table;
            table.kind = Embedded::Table;
            for (int r = 1; r <= 4; ++r)
                table.rows.push_back({QStringLiteral("Zeile %1").arg(r), QString::number(n * r),
                                      QString::fromUtf8(kWords[(n + r) % std::size(kWords)])});
            table.rows.push_back({QStringLiteral("Name"), QStringLiteral("Wert"), QStringLiteral("Art")});
            object(std::move(table));
            text(QStringLiteral("\n"));
        }
        if (n % 50 == 0) {
            Embedded png;
            png.kind = Embedded::Picture;
            png.png = picture(n / 50);
            object(std::move(png));
            text(QStringLiteral("\nBildunterschrift ") + QString::number(n) + QLatin1Char('\n'));
        }
        nodes.push_back(std::move(node));
        return int(nodes.size()) - 1;
    };
    for (int top = 0; top < 100; ++top) {
        const int t = make(0, top + 1, 1);
        for (int child = 0; child < 99; ++child) {
            const int c = make(nodes[t].id, child + 1, 2);
            nodes[t].children.push_back(c);
        }
    }
    return nodes;
}

constexpr qint64 kTimestamp = 1700000000;

void writeEmbedded(QXmlStreamWriter &xml, const Embedded &e)
{
    const QString offset = QString::number(e.offset);
    switch (e.kind) {
    case Embedded::Code:
        xml.writeStartElement(QStringLiteral("codebox"));
        xml.writeAttribute(QStringLiteral("char_offset"), offset);
        xml.writeAttribute(QStringLiteral("justification"), QStringLiteral("left"));
        xml.writeAttribute(QStringLiteral("frame_width"), QStringLiteral("500"));
        xml.writeAttribute(QStringLiteral("frame_height"), QStringLiteral("100"));
        xml.writeAttribute(QStringLiteral("width_in_pixels"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("syntax_highlighting"), QStringLiteral("sh"));
        xml.writeAttribute(QStringLiteral("highlight_brackets"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("show_line_numbers"), QStringLiteral("0"));
        xml.writeCharacters(e.text);
        xml.writeEndElement();
        break;
    case Embedded::Table:
        xml.writeStartElement(QStringLiteral("table"));
        xml.writeAttribute(QStringLiteral("char_offset"), offset);
        xml.writeAttribute(QStringLiteral("justification"), QStringLiteral("left"));
        xml.writeAttribute(QStringLiteral("col_min"), QStringLiteral("40"));
        xml.writeAttribute(QStringLiteral("col_max"), QStringLiteral("400"));
        xml.writeAttribute(QStringLiteral("col_widths"), QStringLiteral("0,0,0"));
        for (const auto &row : e.rows) {
            xml.writeStartElement(QStringLiteral("row"));
            for (const QString &cell : row)
                xml.writeTextElement(QStringLiteral("cell"), cell);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        break;
    case Embedded::Picture:
        xml.writeStartElement(QStringLiteral("encoded_png"));
        xml.writeAttribute(QStringLiteral("char_offset"), offset);
        xml.writeAttribute(QStringLiteral("justification"), QStringLiteral("left"));
        xml.writeAttribute(QStringLiteral("link"), QString());
        xml.writeCharacters(QString::fromLatin1(e.png.toBase64()));
        xml.writeEndElement();
        break;
    }
}

void writeRuns(QXmlStreamWriter &xml, const CtNode &node)
{
    for (const Run &run : node.runs) {
        xml.writeStartElement(QStringLiteral("rich_text"));
        for (const auto &[name, value] : run.attributes)
            xml.writeAttribute(name, value);
        xml.writeCharacters(run.text);
        xml.writeEndElement();
    }
}

void writeCtdNode(QXmlStreamWriter &xml, const std::vector<CtNode> &nodes, const CtNode &node)
{
    xml.writeStartElement(QStringLiteral("node"));
    xml.writeAttribute(QStringLiteral("name"), node.name);
    xml.writeAttribute(QStringLiteral("unique_id"), QString::number(node.id));
    xml.writeAttribute(QStringLiteral("prog_lang"), QStringLiteral("custom-colors"));
    xml.writeAttribute(QStringLiteral("tags"), QString());
    xml.writeAttribute(QStringLiteral("readonly"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("custom_icon_id"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("is_bold"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("foreground"), QString());
    xml.writeAttribute(QStringLiteral("ts_creation"), QString::number(kTimestamp + node.id));
    xml.writeAttribute(QStringLiteral("ts_lastsave"), QString::number(kTimestamp + node.id));
    writeRuns(xml, node);
    for (const Embedded &e : node.embedded)
        writeEmbedded(xml, e);
    for (const int child : node.children)
        writeCtdNode(xml, nodes, nodes[child]);
    xml.writeEndElement();
}

void writeCtd(const std::vector<CtNode> &nodes, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("cherrytree"));
    for (const CtNode &node : nodes)
        if (node.parent == 0)
            writeCtdNode(xml, nodes, node);
    xml.writeEndElement();
    xml.writeEndDocument();
}

// ---- the same tree as ".ctb" ----------------------------------------------------------------

struct Sqlite {
    sqlite3 *db = nullptr;
    ~Sqlite() { sqlite3_close(db); }
    void exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("sqlite: %s", error);
    }
};

struct Statement {
    sqlite3_stmt *s = nullptr;
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            qFatal("sqlite: %s", sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement &text(int i, const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &integer(int i, qint64 value)
    {
        sqlite3_bind_int64(s, i, value);
        return *this;
    }
    Statement &blob(int i, const QByteArray &value)
    {
        sqlite3_bind_blob(s, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void step()
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            qFatal("sqlite: %s", sqlite3_errmsg(sqlite3_db_handle(s)));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

QString xmlOf(const std::function<void(QXmlStreamWriter &)> &body)
{
    QString out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    body(xml);
    xml.writeEndDocument();
    return out;
}

// The tables and columns CherryTree writes; the rich text and the tables are XML in columns.
void writeCtb(const std::vector<CtNode> &nodes, const QString &path)
{
    QFile::remove(path);
    Sqlite db;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db.db) != SQLITE_OK)
        qFatal("cannot write %s", qPrintable(path));
    db.exec("CREATE TABLE node (node_id INTEGER UNIQUE, name TEXT, txt TEXT, syntax TEXT, tags TEXT, "
            "is_ro INTEGER, is_richtxt INTEGER, has_codebox INTEGER, has_table INTEGER, "
            "has_image INTEGER, level INTEGER, ts_creation INTEGER, ts_lastsave INTEGER);"
            "CREATE TABLE codebox (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, "
            "syntax TEXT, width INTEGER, height INTEGER, is_width_pix INTEGER, do_highl_bra INTEGER, "
            "do_show_linenum INTEGER);"
            "CREATE TABLE grid (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, "
            "col_min INTEGER, col_max INTEGER);"
            "CREATE TABLE image (node_id INTEGER, offset INTEGER, justification TEXT, anchor TEXT, "
            "png BLOB, filename TEXT, link TEXT, time INTEGER);"
            "CREATE TABLE children (node_id INTEGER UNIQUE, father_id INTEGER, sequence INTEGER, "
            "master_id INTEGER);"
            "CREATE TABLE bookmark (node_id INTEGER UNIQUE, sequence INTEGER);"
            "BEGIN;");
    Statement node(db.db, "INSERT INTO node VALUES (?1, ?2, ?3, 'custom-colors', '', 0, 1, ?4, ?5, ?6, ?7, ?8, ?8)");
    Statement code(db.db, "INSERT INTO codebox VALUES (?1, ?2, 'left', ?3, 'sh', 500, 100, 1, 1, 0)");
    Statement grid(db.db, "INSERT INTO grid VALUES (?1, ?2, 'left', ?3, 40, 400)");
    Statement image(db.db, "INSERT INTO image VALUES (?1, ?2, 'left', '', ?3, '', '', 0)");
    Statement child(db.db, "INSERT INTO children VALUES (?1, ?2, ?3, 0)");
    for (const CtNode &n : nodes) {
        bool hasCode = false, hasTable = false, hasImage = false;
        for (const Embedded &e : n.embedded) {
            switch (e.kind) {
            case Embedded::Code:
                hasCode = true;
                code.integer(1, n.id).integer(2, e.offset).text(3, e.text).step();
                break;
            case Embedded::Table:
                hasTable = true;
                grid.integer(1, n.id).integer(2, e.offset).text(3, xmlOf([&](QXmlStreamWriter &xml) {
                    xml.writeStartElement(QStringLiteral("table"));
                    xml.writeAttribute(QStringLiteral("col_widths"), QStringLiteral("0,0,0"));
                    for (const auto &row : e.rows) {
                        xml.writeStartElement(QStringLiteral("row"));
                        for (const QString &cell : row)
                            xml.writeTextElement(QStringLiteral("cell"), cell);
                        xml.writeEndElement();
                    }
                    xml.writeEndElement();
                })).step();
                break;
            case Embedded::Picture:
                hasImage = true;
                image.integer(1, n.id).integer(2, e.offset).blob(3, e.png).step();
                break;
            }
        }
        node.integer(1, n.id)
            .text(2, n.name)
            .text(3, xmlOf([&](QXmlStreamWriter &xml) {
                xml.writeStartElement(QStringLiteral("node"));
                writeRuns(xml, n);
                xml.writeEndElement();
            }))
            .integer(4, hasCode)
            .integer(5, hasTable)
            .integer(6, hasImage)
            .integer(7, n.level)
            .integer(8, kTimestamp + n.id)
            .step();
        child.integer(1, n.id).integer(2, n.parent).integer(3, n.sequence).step();
    }
    db.exec("COMMIT;");
}

// ---- the Markdown folder --------------------------------------------------------------------

// Ten subfolders of 1,000 files: headings, emphasis, lists, a code block, links to the web and
// to the next file, a table on some files and a picture on every hundredth.
QStringList writeMarkdownFolder(const QString &folder)
{
    QStringList relativePaths;
    QDir().mkpath(folder + QStringLiteral("/bilder"));
    for (int p = 0; p < 10; ++p) {
        writeBytes(folder + QStringLiteral("/bilder/bild%1.png").arg(p), picture(p));
    }
    for (int n = 0; n < kMarkdownFiles; ++n) {
        const QString sub = QStringLiteral("Bereich %1").arg(n / 1000);
        QDir().mkpath(folder + QLatin1Char('/') + sub);
        const QString name = QStringLiteral("Notiz %1.md").arg(n, 5, 10, QLatin1Char('0'));
        const QString next = QStringLiteral("Notiz%20%1.md").arg(n / 1000 * 1000 + (n + 1) % 1000, 5, 10,
                                                                  QLatin1Char('0'));
        QString md;
        md += QStringLiteral("# Notiz %1\n\n").arg(n);
        md += sentence(n, 16) + QStringLiteral("**wichtig** und *betont*, siehe [die Seite](https://example.org/seite/%1) "
                                              "und [die nächste Notiz](%2).\n\n").arg(n).arg(next);
        md += QStringLiteral("## Punkte\n\n");
        for (int i = 0; i < 5; ++i)
            md += QStringLiteral("- ") + sentence(n + i, 6) + QLatin1Char('\n');
        md += QStringLiteral("\n1. erstens\n2. zweitens\n   - darunter `inline`\n\n");
        md += QStringLiteral("```sh\nfor i in 1 2 3; do\n  echo \"Notiz %1: $i\"\ndone\n```\n\n").arg(n);
        if (n % 7 == 0)
            md += QStringLiteral("| Name | Wert |\n|---|---:|\n| a | %1 |\n| b | %2 |\n\n").arg(n).arg(n * 2);
        if (n % 100 == 0)
            md += QStringLiteral("![Bild](../bilder/bild%1.png)\n\n").arg(n / 100 % 10);
        md += QStringLiteral("> ") + sentence(n + 9, 25) + QStringLiteral("\n\n") + sentence(n + 5, 40) + QLatin1Char('\n');
        const QString relative = sub + QLatin1Char('/') + name;
        writeBytes(folder + QLatin1Char('/') + relative, md.toUtf8());
        relativePaths.append(relative);
    }
    return relativePaths;
}

// ---- sources that are all structure: the most items a byte can make ---------------------------

// A ".ctd" file of these top-level nodes.
QByteArray ctdDocument(const QByteArray &nodes)
{
    return "<?xml version=\"1.0\"?>\n<cherrytree>\n" + nodes + "</cherrytree>\n";
}

// A ".ctd" of count empty sibling nodes, about 35 bytes each.
void writeTinyNodes(const QString &path, int count)
{
    QByteArray nodes;
    for (int id = 1; id <= count; ++id)
        nodes += "<node name=\"k\" unique_id=\"" + QByteArray::number(id) + "\"/>\n";
    writeBytes(path, ctdDocument(nodes));
}

// A ".ctd" of one node of 100 KB of text and copies nodes showing it (CherryTree's shared nodes).
void writeSharedNode(const QString &path, int copies)
{
    QByteArray nodes = "<node name=\"Text\" unique_id=\"1\"><rich_text>" + QByteArray(100 * 1024, 'x')
                       + "</rich_text></node>\n";
    for (int id = 2; id <= copies + 1; ++id)
        nodes += "<node name=\"Kopie\" unique_id=\"" + QByteArray::number(id) + "\" master_id=\"1\"/>\n";
    writeBytes(path, ctdDocument(nodes));
}

// A folder of count Markdown files of one short line each (shorter ones are refused: their HTML
// would be more than three times their size).
void writeTinyFiles(const QString &folder, int count)
{
    QDir().mkpath(folder);
    for (int n = 0; n < count; ++n)
        writeBytes(folder + QStringLiteral("/n%1.md").arg(n), "Eine Notiz.\n");
}

// The size of a source: its bytes, and the space it takes on disk (as du counts it: whole blocks
// for every file and folder), which for a folder of many small files is the larger by far.
struct SourceSize {
    qint64 bytes = 0;
    qint64 onDisk = 0;
};

SourceSize sourceSize(const QString &path)
{
    SourceSize size;
    const auto add = [&size](const QString &entry) {
        struct stat status {};
        if (::lstat(QFile::encodeName(entry).constData(), &status) != 0)
            qFatal("cannot stat %s", qPrintable(entry));
        if (S_ISREG(status.st_mode))
            size.bytes += status.st_size;
        size.onDisk += qint64(status.st_blocks) * 512;
    };
    add(path);
    QDirIterator entries(path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext())
        add(entries.next());
    return size;
}

// ---- the timed steps ------------------------------------------------------------------------

// What an import brought, shown once so that the figures are known to cover the whole input.
struct Imported {
    int items = 0;
    int files = 0;
};

// The import of the import window into an empty database: read, convert, merge, sort.
double importSeconds(const QString &source, ImportSource kind, const QString &filesFolder,
                     Imported *imported = nullptr)
{
    Database db;
    db.IncludedFilesFolder = filesFolder;
    bench::BenchPrompt prompt(UserPrompt::Answer::Yes);
    NoProgress progress;
    QElapsedTimer timer;
    timer.start();
    const ImportResult result = ImportDatabases(db, {source}, lpNewEntries | lpIncludedFiles,
                                                DefaultSortCriteria(), prompt, progress, nullptr, kind);
    const double s = seconds(timer);
    if (result.inputError || !result.refused.isEmpty())
        qFatal("the import of %s was refused", qPrintable(source));
    if (imported) {
        for (const Node *node : db.preorder())
            imported->items += node->isItem();
        imported->files = int(db.IncludedFiles.size());
    }
    return s;
}

// Wall time of a process; a failed one ends the benchmark, since its time would mean nothing.
double processSeconds(const QString &program, const QStringList &arguments,
                      const QString &workingDirectory = {})
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return seconds(timer);
}

// Starts processes and tells their peak resident memory. The kernel gives a started program the
// peak of the process that started it as its own first peak, so the programs are started by a
// launcher forked at the start of the benchmark, while it is still small.
class PeakMemoryLauncher {
public:
    PeakMemoryLauncher()
    {
        int toLauncher[2];
        int fromLauncher[2];
        if (pipe(toLauncher) != 0 || pipe(fromLauncher) != 0)
            qFatal("no pipes for the launcher");
        m_pid = fork();
        if (m_pid < 0)
            qFatal("the launcher cannot be started");
        if (m_pid == 0) {
            ::close(toLauncher[1]);
            ::close(fromLauncher[0]);
            serve(toLauncher[0], fromLauncher[1]);
            _exit(0);
        }
        ::close(toLauncher[0]);
        ::close(fromLauncher[1]);
        m_commands = toLauncher[1];
        m_results = fromLauncher[0];
    }
    ~PeakMemoryLauncher()
    {
        ::close(m_commands);
        ::close(m_results);
        waitpid(m_pid, nullptr, 0);
    }

    struct Run {
        qint64 peak = 0; // resident memory, bytes
        bool succeeded = false;
    };

    // The program run with the arguments; one that cannot be started ends the benchmark.
    Run run(const QString &program, const QStringList &arguments)
    {
        QByteArray command = QFile::encodeName(program) + '\0';
        for (const QString &argument : arguments)
            command += argument.toLocal8Bit() + '\0';
        const quint32 size = quint32(command.size());
        qint64 result[2] = {-1, 0};
        if (!writeAll(m_commands, &size, sizeof size) || !writeAll(m_commands, command.data(), size)
            || !readAll(m_results, result, sizeof result) || result[0] < 0)
            qFatal("%s cannot be started", qPrintable(program));
        return {result[0], result[1] != 0};
    }

private:
    static bool writeAll(int fd, const void *data, size_t size)
    {
        return ::write(fd, data, size) == ssize_t(size);
    }
    static bool readAll(int fd, void *data, size_t size)
    {
        auto *bytes = static_cast<char *>(data);
        while (size > 0) {
            const ssize_t n = ::read(fd, bytes, size);
            if (n <= 0)
                return false;
            bytes += n;
            size -= size_t(n);
        }
        return true;
    }

    // The launcher: runs each command it reads and answers with its peak (-1 when it could not
    // be started) and whether it succeeded.
    static void serve(int commands, int results)
    {
        quint32 size = 0;
        while (readAll(commands, &size, sizeof size)) {
            std::vector<char> command(size);
            if (!readAll(commands, command.data(), size))
                break;
            std::vector<char *> argv;
            for (size_t at = 0; at < size; at += strlen(&command[at]) + 1)
                argv.push_back(&command[at]);
            argv.push_back(nullptr);
            qint64 result[2] = {-1, 0};
            const pid_t child = fork();
            if (child == 0) {
                const int null = ::open("/dev/null", O_WRONLY);
                dup2(null, 1);
                dup2(null, 2);
                execv(argv[0], argv.data());
                _exit(127);
            }
            int status = 0;
            rusage usage{};
            if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status)
                && WEXITSTATUS(status) != 127) {
                result[0] = qint64(usage.ru_maxrss) * 1024;
                result[1] = WEXITSTATUS(status) == 0;
            }
            if (!writeAll(results, result, sizeof result))
                break;
        }
    }

    pid_t m_pid = -1;
    int m_commands = -1;
    int m_results = -1;
};

// md4c's own conversion, as its md_html gives it, of texts already read (cat stands for the
// reading), with the flags of Lexora's conversion.
double md4cSeconds(const std::vector<QByteArray> &texts)
{
    QByteArray html;
    auto append = [](const MD_CHAR *text, MD_SIZE size, void *out) {
        static_cast<QByteArray *>(out)->append(text, qsizetype(size));
    };
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &text : texts) {
        html.clear();
        if (md_html(text.constData(), MD_SIZE(text.size()), append, &html,
                    MD_DIALECT_GITHUB | MD_FLAG_WIKILINKS, 0) != 0)
            qFatal("md4c refused a file");
    }
    return seconds(timer);
}

// The processor time (user + system) of a process so far, in clock ticks; -1 once it is gone.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong(); // utime, stime
}

struct OpenTime {
    double window = 0; // its window, titled with the file's name, is visible
    double loaded = 0; // its last use of the processor before it fell idle
};

// CherryTree opening file in a fresh configuration, so that a first start shows no dialog: the
// time until its main window, titled with the file's name, is visible, and the time until it
// falls idle afterwards (no processor time for kIdle): the window may come before the tree.
std::optional<OpenTime> cherryTreeOpen(const QString &file)
{
    constexpr double kIdle = 0.6;
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(name));
    QProcess cherrytree;
    cherrytree.setProcessEnvironment(environment);
    cherrytree.setStandardOutputFile(QProcess::nullDevice());
    const QString log = home.filePath(QStringLiteral("cherrytree.log"));
    cherrytree.setStandardErrorFile(log);
    // The window title begins with the file's name; xdotool takes a regular expression.
    const QString title = QLatin1Char('^') + QRegularExpression::escape(QFileInfo(file).fileName());
    QElapsedTimer timer;
    timer.start();
    cherrytree.start(QStringLiteral("cherrytree"), {file});
    if (!cherrytree.waitForStarted())
        return std::nullopt;
    const qint64 pid = cherrytree.processId();
    OpenTime time;
    bool visible = false;
    bool ended = false;
    while (!visible && !ended && timer.elapsed() < 120000) {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
        search.waitForFinished(-1);
        visible = search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
        // Waiting on the process also notices when it has ended.
        if (!visible)
            ended = cherrytree.waitForFinished(10);
    }
    time.window = seconds(timer);
    if (visible) {
        qint64 ticks = cpuTicks(pid);
        double lastBusy = time.window;
        while (seconds(timer) - lastBusy < kIdle && timer.elapsed() < 120000) {
            QThread::msleep(20);
            const qint64 now = cpuTicks(pid);
            if (now < 0)
                break;
            if (now != ticks) {
                ticks = now;
                lastBusy = seconds(timer);
            }
        }
        time.loaded = lastBusy;
    }
    ::kill(pid_t(pid), SIGTERM);
    if (!cherrytree.waitForFinished(5000)) {
        cherrytree.kill();
        cherrytree.waitForFinished(-1);
    }
    if (!visible) {
        QFile messages(log);
        if (messages.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "cherrytree %s:\n%s\n", ended ? "ended" : "showed no window",
                         messages.readAll().right(2000).constData());
        return std::nullopt;
    }
    return time;
}

bool cherryTreeAvailable(QString &why)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        why = QStringLiteral("no display (run it under xvfb-run)");
    else if (QStandardPaths::findExecutable(QStringLiteral("cherrytree")).isEmpty())
        why = QStringLiteral("cherrytree is not installed (apt-get install cherrytree)");
    else if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        why = QStringLiteral("xdotool is not installed");
    return why.isEmpty();
}

bool judge(const char *what, double ours, const char *against, double theirs, double target)
{
    const bool met = ours <= target * theirs;
    std::printf("  %-36s %7.3f s   %-30s %7.3f s   %5.2fx  (target %.0fx) %s\n", what, ours, against,
                theirs, ours / theirs, target, verdict(met));
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    // Before anything else, while this process is small.
    PeakMemoryLauncher launcher;
    QCoreApplication app(argc, argv);
    // Each line as it is done, also when the output goes to a file and a later step fails.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    const QString ctd = dir.filePath(QStringLiteral("Wissen.ctd"));
    const QString ctb = dir.filePath(QStringLiteral("Wissen.ctb"));
    const QString markdown = dir.filePath(QStringLiteral("Notizen"));
    const QString filesFolder = dir.filePath(QStringLiteral("files/"));
    const QString base = dir.filePath(QStringLiteral("base.lxd"));
    const QString output = dir.filePath(QStringLiteral("out.lxd"));
    QDir().mkpath(filesFolder);

    const std::vector<CtNode> tree = cherryTree();
    writeCtd(tree, ctd);
    writeCtb(tree, ctb);
    const QStringList markdownFiles = writeMarkdownFolder(markdown);
    processSeconds(QStringLiteral(LEXORA_CLI_PATH), {QStringLiteral("new"), base});

    QString why;
    const bool withCherryTree = cherryTreeAvailable(why);
    std::printf("imports of other programs' files; medians of %d interleaved runs after a warm-up\n", kRounds);
    std::printf("  CherryTree: %d nodes, .ctd %.1f MB, .ctb %.1f MB; Markdown: %d files, %.1f MB\n",
                int(tree.size()), double(QFileInfo(ctd).size()) / (1 << 20),
                double(QFileInfo(ctb).size()) / (1 << 20), int(markdownFiles.size()),
                [&] {
                    qint64 size = 0;
                    for (const QString &f : markdownFiles)
                        size += QFileInfo(markdown + QLatin1Char('/') + f).size();
                    return double(size) / (1 << 20);
                }());
    std::fflush(stdout);

    const QString cli = QStringLiteral(LEXORA_CLI_PATH);
    auto cliImport = [&](const QString &source, const char *from) {
        QFile::remove(output);
        return processSeconds(cli, {QStringLiteral("import"), base, source, QStringLiteral("--parts"),
                                    QStringLiteral("new,files"), QStringLiteral("--from"),
                                    QString::fromLatin1(from), QStringLiteral("--output"), output});
    };
    std::vector<QByteArray> markdownTexts;
    for (const QString &f : markdownFiles) {
        QFile file(markdown + QLatin1Char('/') + f);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(f));
        markdownTexts.push_back(file.readAll());
    }

    struct Samples {
        std::vector<double> ctdImport, ctdCli, ctbImport, ctbCli, ctdWindow, ctdLoaded, ctbWindow,
            ctbLoaded, mdImport, mdCli, cat, md4c;
    } s;
    Imported fromCtd, fromCtb, fromMarkdown;
    bool cherryTreeFailed = false;
    // Round 0 warms the page cache and is not counted.
    for (int round = 0; round <= kRounds; ++round) {
        const bool counted = round > 0;
        auto add = [&](std::vector<double> &to, double value) {
            if (counted)
                to.push_back(value);
        };
        // One CherryTree file: Lexora in process and as a process, then CherryTree itself.
        auto cherryTreeRound = [&](const QString &file, std::vector<double> &imports,
                                   std::vector<double> &cliImports, std::vector<double> &windows,
                                   std::vector<double> &loads, Imported &imported) {
            add(imports, importSeconds(file, ImportSource::CherryTree, filesFolder,
                                       counted ? nullptr : &imported));
            add(cliImports, cliImport(file, "cherrytree"));
            if (!withCherryTree || cherryTreeFailed)
                return;
            if (const auto t = cherryTreeOpen(file)) {
                add(windows, t->window);
                add(loads, t->loaded);
            } else {
                cherryTreeFailed = true;
            }
        };
        cherryTreeRound(ctd, s.ctdImport, s.ctdCli, s.ctdWindow, s.ctdLoaded, fromCtd);
        cherryTreeRound(ctb, s.ctbImport, s.ctbCli, s.ctbWindow, s.ctbLoaded, fromCtb);
        add(s.mdImport, importSeconds(markdown, ImportSource::MarkdownFolder, filesFolder,
                                      counted ? nullptr : &fromMarkdown));
        add(s.mdCli, cliImport(markdown, "markdown"));
        add(s.cat, processSeconds(QStringLiteral("cat"), markdownFiles, markdown));
        add(s.md4c, md4cSeconds(markdownTexts));
    }

    std::printf("  imported: .ctd %d items, %d included files; .ctb %d items, %d files; "
                "Markdown %d items, %d files\n", fromCtd.items, fromCtd.files, fromCtb.items,
                fromCtb.files, fromMarkdown.items, fromMarkdown.files);
    bool met = true;
    std::printf("\nCherryTree (target: within 2x of CherryTree opening the file)\n");
    if (!withCherryTree || cherryTreeFailed) {
        std::printf("  CherryTree not measured: %s\n",
                    withCherryTree ? "its window titled with the file's name did not appear"
                                   : qPrintable(why));
        std::printf("  Lexora import .ctd (in process) %.3f s, lexora-cli import .ctd %.3f s, "
                    ".ctb %.3f s / %.3f s\n", median(s.ctdImport), median(s.ctdCli),
                    median(s.ctbImport), median(s.ctbCli));
        met = false;
    } else {
        std::printf("  CherryTree opening .ctd: window %.3f s, idle after loading %.3f s; "
                    ".ctb: window %.3f s, idle %.3f s\n", median(s.ctdWindow), median(s.ctdLoaded),
                    median(s.ctbWindow), median(s.ctbLoaded));
        met = judge(".ctd import (in process)", median(s.ctdImport), "CherryTree opens .ctd",
                    median(s.ctdLoaded), 2.0) && met;
        met = judge(".ctd lexora-cli import (process)", median(s.ctdCli), "CherryTree opens .ctd",
                    median(s.ctdLoaded), 2.0) && met;
        met = judge(".ctb import (in process)", median(s.ctbImport), "CherryTree opens .ctb",
                    median(s.ctbLoaded), 2.0) && met;
        met = judge(".ctb lexora-cli import (process)", median(s.ctbCli), "CherryTree opens .ctb",
                    median(s.ctbLoaded), 2.0) && met;
    }
    const double catAndMd4c = median(s.cat) + median(s.md4c);
    std::printf("\nMarkdown (target: within 3x of cat plus md4c's conversion)\n");
    std::printf("  cat over the files %.3f s + md4c md_html over them %.3f s = %.3f s\n",
                median(s.cat), median(s.md4c), catAndMd4c);
    met = judge("folder import (in process)", median(s.mdImport), "cat + md4c", catAndMd4c, 3.0) && met;
    met = judge("folder lexora-cli import (process)", median(s.mdCli), "cat + md4c", catAndMd4c, 3.0) && met;

    // Memory: what an import adds to the peak of lexora-cli importing a folder of one tiny note
    // (the program itself), against the source's size on disk. The last three sources are all
    // structure, the most items a byte of either format can make; the CherryTree files among
    // them are refused before they take more (their memory until then is shown).
    const QString tinyNodes = dir.filePath(QStringLiteral("Knoten.ctd"));
    const QString sharedNode = dir.filePath(QStringLiteral("Geteilt.ctd"));
    const QString tinyFiles = dir.filePath(QStringLiteral("Winzig"));
    const QString oneNote = dir.filePath(QStringLiteral("Eine"));
    writeTinyNodes(tinyNodes, 200000);
    writeSharedNode(sharedNode, 1000);
    writeTinyFiles(tinyFiles, 20000);
    writeTinyFiles(oneNote, 1);
    auto cliRun = [&](const QString &source, const char *from) {
        QFile::remove(output);
        return launcher.run(cli, {QStringLiteral("import"), base, source, QStringLiteral("--parts"),
                                  QStringLiteral("new,files"), QStringLiteral("--from"),
                                  QString::fromLatin1(from), QStringLiteral("--output"), output});
    };
    const PeakMemoryLauncher::Run program = cliRun(oneNote, "markdown");
    if (!program.succeeded)
        qFatal("lexora-cli cannot import one note");
    std::printf("\nMemory of lexora-cli import (target: at most 3x the source's size on disk beyond the "
                "%.1f MB of the program importing one tiny note)\n", double(program.peak) / (1 << 20));
    struct MemorySource {
        const char *what;
        QString path;
        const char *from;
        bool refused; // expected
    };
    for (const MemorySource &source :
         {MemorySource{"CherryTree .ctd", ctd, "cherrytree", false},
          MemorySource{"CherryTree .ctb", ctb, "cherrytree", false},
          MemorySource{"Markdown folder", markdown, "markdown", false},
          MemorySource{".ctd of 200,000 empty nodes", tinyNodes, "cherrytree", true},
          MemorySource{".ctd of a node shared 1,000 times", sharedNode, "cherrytree", true},
          MemorySource{"20,000 Markdown files of 12 bytes", tinyFiles, "markdown", false}}) {
        const SourceSize size = sourceSize(source.path);
        const PeakMemoryLauncher::Run run = cliRun(source.path, source.from);
        const qint64 added = run.peak - program.peak;
        const bool within = added <= 3 * size.onDisk && run.succeeded != source.refused;
        std::printf("  %-34s %7.2f MB, %7.2f MB on disk  %-8s added %7.2f MB  %6.2fx on disk (%.2fx bytes)  %s\n",
                    source.what, double(size.bytes) / (1 << 20), double(size.onDisk) / (1 << 20),
                    run.succeeded ? "imported" : "refused", double(added) / (1 << 20),
                    double(added) / double(size.onDisk), double(added) / double(size.bytes),
                    within ? "ok" : "TOO MUCH");
        met = within && met;
    }
    return met ? 0 : 1;
}
