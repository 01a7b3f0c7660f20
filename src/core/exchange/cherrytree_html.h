#pragma once

#include "exchange/cherrytree_tree.h"

#include <functional>

namespace lexora::cherrytree {

// Where the page of a node points outside itself.
struct PageTargets {
    // The name of the item a link to the node of this id leads to; empty when there is none.
    std::function<QString(qint64 nodeId)> itemName;
    // Takes a file into the database under a free name made from wanted; returns that name.
    std::function<QString(const QString &wanted, QByteArray bytes)> includeFile;
    // Told what the page leaves out, one German sentence.
    std::function<void(const QString &note)> note;
};

// The page code of a node, HTML with '\n' line ends: a code node as one "<pre>", rich text with
// its objects where their offsets put them. Moves the bytes of pictures and files out of node.
QString pageHtml(Node &node, const PageTargets &targets);

} // namespace lexora::cherrytree
