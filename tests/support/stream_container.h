#pragma once

#include "database/strong_container.h"

#include <QByteArray>

namespace lexora::test {

// A version 1 strong container of plain, written from the layout in docs/strong-encryption.md
// (the program itself writes version 2 only): files saved by earlier versions must keep opening.
QByteArray streamContainer(const QByteArray &plain, const QByteArray &password, const KdfParams &kdf,
                           quint32 chunkSize);

} // namespace lexora::test
