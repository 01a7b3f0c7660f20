#pragma once

#include "exchange/cherrytree_tree.h"

#include <QByteArray>
#include <QIODevice>

namespace lexora {
class Progress;
}

// CherryTree's XML: the whole ".ctd" file, and the pieces of it that a ".ctb" file keeps in its
// tables (a node's rich text, a table). file names the source in refusals.
namespace lexora::cherrytree {

// The top-level nodes of a ".ctd" file read from source; progress is told the bytes read.
std::vector<Node> readCtd(QIODevice &source, const QString &file, Progress &progress);

// The runs of a "<node>" element of rich text, as a ".ctb" file stores a node's text.
std::vector<TextRun> readRichText(const QByteArray &xml, const QString &file, qint64 nodeId);
// A "<table>" element, as a ".ctb" file stores a table.
Table readTable(const QByteArray &xml, const QString &file, qint64 nodeId);

} // namespace lexora::cherrytree
