#pragma once

#include "document/document.h"

namespace lexora {

// Calls slot on receiver at every change of the document, also the changes undo does not
// record; a change of the tree's shape and a replacement or merge of the whole database before
// it happens, so that work on the old state can be thrown away before it reads a node that is
// gone.
template <class Receiver>
void onEveryChange(Document &document, Receiver *receiver, void (Receiver::*slot)())
{
    for (auto signal : {&Document::undoStateChanged, &Document::encryptionChanged,
                        &Document::templatesChanged, &Document::includedFilesChanged,
                        &Document::trayChanged, &Document::treeAboutToBeSorted,
                        &Document::databaseAboutToBeReplaced, &Document::databaseAboutToBeMerged})
        QObject::connect(&document, signal, receiver, slot);
    for (auto signal : {&Document::nodeAdded, &Document::subtreeAboutToBeRemoved,
                        &Document::nodeRenamed, &Document::nodeMoved, &Document::childrenAboutToBeSorted,
                        &Document::itemChanged})
        QObject::connect(&document, signal, receiver, slot);
    QObject::connect(&document, &Document::modifiedChanged, receiver, slot);
    QObject::connect(&document, &Document::fileNameChanged, receiver, slot);
}

} // namespace lexora
