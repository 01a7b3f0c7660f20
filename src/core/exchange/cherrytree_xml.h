#pragma once

#include "exchange/cherrytree_tree.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QXmlStreamAttributes>

namespace lexora {
class Progress;
}

// CherryTree's XML: the whole ".ctd" file, and the pieces of it that a ".ctb" file keeps in its
// tables (a node's rich text, a table). file names the source in refusals.
namespace lexora::cherrytree {

// The attributes of rich-text runs: their names, their common values (weights, styles, colours)
// and whole sets of them are the same few many times over in a file, so each is kept once and
// shared by the runs that have it. One serves all the pieces of a file.
class SharedAttributes {
public:
    QMap<QString, QString> attributesOf(const QXmlStreamAttributes &attributes);

private:
    static constexpr qsizetype kKept = 64;
    QString shared(QStringView text);
    QList<QString> m_strings;
    QList<QMap<QString, QString>> m_sets;
};

// The top-level nodes of a ".ctd" file read from source; progress is told the bytes read.
std::vector<Node> readCtd(QIODevice &source, const QString &file, Progress &progress);

// The runs of a "<node>" element of rich text, as a ".ctb" file stores a node's text.
std::vector<TextRun> readRichText(const QByteArray &xml, const QString &file, qint64 nodeId,
                                  SharedAttributes &shared);
// A "<table>" element, as a ".ctb" file stores a table.
Table readTable(const QByteArray &xml, const QString &file, qint64 nodeId);

} // namespace lexora::cherrytree
