#pragma once

#include "support/error.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <variant>
#include <vector>

// A CherryTree file as read, before it becomes keys and items: the node tree, each node with its
// runs of rich text and the objects CherryTree anchors in that text by character offset.
namespace lexora::cherrytree {

struct TextRun {
    QString text;
    QMap<QString, QString> attributes; // as stored: "weight" -> "heavy", "link" -> "webs URL", ...
};

struct CodeBox {
    QString language;
    QString text;
};
// The rows as CherryTree stores them: the header row last.
struct Table {
    std::vector<std::vector<QString>> rows;
};
struct Picture {
    QByteArray png;
};
struct AttachedFile {
    QString name;
    QByteArray bytes;
};
struct Anchor {
    QString name;
};

struct Embedded {
    // Position in the node's text, in characters, where each object before it counts as one.
    qint64 offset = 0;
    std::variant<CodeBox, Table, Picture, AttachedFile, Anchor> object;
};

// The syntax of a rich-text node; any other makes the node a code node of that language.
inline constexpr QStringView RichTextSyntax = u"custom-colors";

struct Node {
    qint64 id = 0;
    qint64 masterId = 0; // a shared node shows name and text of this node
    QString name;
    QString syntax = RichTextSyntax.toString();
    qint64 created = 0; // Unix seconds; 0 where the file stores none
    qint64 modified = 0;
    std::vector<TextRun> runs;
    std::vector<Embedded> embedded; // by offset
    std::vector<Node> children;
};

// Orders objects by offset, those at one offset as they came. CherryTree writes them so, but a
// ".ctb" keeps each kind in a table of its own and a file edited by hand may have any order.
void sortByOffset(std::vector<Embedded> &embedded);

// Nesting deeper than this is refused, so that no file can exhaust the stack.
inline constexpr int MaxDepth = 1000;

// The refusal of a file that cannot be read as CherryTree file; where names the place in it
// ("Zeile 3, Spalte 7"), or is empty.
Error damagedFile(const QString &file, const QString &where, const QString &what);

// A file becomes keys and items that take no more than about three times its size in memory.
// Each node costs about NodeMemoryCost as key or item beyond its text, so a file of many empty
// nodes is refused while it is read, and one whose items would hold more text than the budget
// (a shared node's text counts for each item showing it) after it.
inline constexpr qint64 NodeMemoryCost = 640;

// What a file's keys and items may take, and what they take so far; spending beyond it throws
// the refusal of the file.
class MemoryBudget {
public:
    MemoryBudget(const QString &file, qint64 fileSize);
    void spend(qint64 bytes);

private:
    QString m_file;
    qint64 m_left;
};

} // namespace lexora::cherrytree
